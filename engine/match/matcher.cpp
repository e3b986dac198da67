/* SPDX-License-Identifier: BSD-3-Clause */
/* A template's matcher: build, run, release. */
#include "matcher.h"
#include "one_pass.h"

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
	qm_scratch *s = &m->scratch;
	/* Limits belong to one URI. */
	for (size_t i = 0; i < s->limits.len; i++) {
		s->limited[s->limits[i].var] = 0;
	}
	s->limits.len = 0;
	/* A map that repeats a key is the one unsound share the automaton
	 * cannot see; each such share found rules that share out and runs
	 * again. The number of runs is bounded, so time stays linear. */
	for (int run = 0; run <= QM_MAX_RERUNS; run++) {
		/* The first run goes with one thread as long as it can. */
		qm_one_pass_result one = run == 0 ? qm_one_pass(&m->automaton, s, uri, len, m->slots) : QM_ONE_PASS_AMBIGUOUS;
		if (one == QM_ONE_PASS_NO_MATCH) {
			return false;
		}
		if (one == QM_ONE_PASS_AMBIGUOUS && !qm_simulate(&m->automaton, s, uri, len, m->slots)) {
			return false;
		}
		qm_limit limit;
		bool read = qm_decode(&m->automaton, uri, m->slots, &m->decoded, &limit);
		if (read) {
			return true;
		}
		if (limit.var == QM_NONE) {
			return false;
		}
		if (!s->limited.p) {
			/* The first run went with one thread and set up nothing. */
			s->limited.reserve(m->automaton.vars.len + 1);
			s->limited.len = m->automaton.vars.len;
			memset(s->limited.p, 0, m->automaton.vars.len + 1);
		}
		s->limits.push(limit);
		s->limited[limit.var] = 1;
	}
	return false;
}
