/* A template's matcher: build, run, release. */
#include "matcher.h"

qm_matcher *qm_matcher_create(const qm_piece *pieces, size_t count)
{
	/* Zero-filled is the empty state of every member. */
	qm_matcher *m = (qm_matcher *)ecalloc(1, sizeof(qm_matcher));
	qm_automaton_build(&m->automaton, pieces, count);
	m->slots = (size_t *)safe_emalloc(m->automaton.slots + 1, sizeof(size_t), 0);
	return m;
}

void qm_matcher_free(qm_matcher *m)
{
	qm_automaton_free(&m->automaton);
	qm_scratch_free(&m->scratch);
	qm_decoded_free(&m->decoded);
	efree(m->slots);
	efree(m);
}

bool qm_matcher_run(qm_matcher *m, const unsigned char *uri, size_t len)
{
	if (!qm_simulate(&m->automaton, &m->scratch, uri, len, m->slots)) {
		return false;
	}
	return qm_decode(&m->automaton, uri, m->slots, &m->decoded);
}
