/* SPDX-License-Identifier: BSD-3-Clause */
/* A template's matcher: build, run, release. */
#include "matcher.h"
#include "one_pass.h"

qm_matcher *qm_matcher_create(const qm_piece *pieces, size_t count)
{
	/* Zero-filled is the empty state of every member. */
	qm_matcher *m = (qm_matcher *)ecalloc(1, sizeof(qm_matcher));
	qm_automaton_build(&m->automaton, pieces, count);
	const qm_automaton &a = m->automaton;
	for (size_t i = 0; i < a.nodes.len; i++) {
		if (a.nodes[i].kind == QM_LIT) {
			const char *t = a.bytes.p + a.nodes[i].lit_off;
			m->fixed_hash = m->fixed_hash || memchr(t, '#', a.nodes[i].lit_len);
			m->fixed_query = m->fixed_query || memchr(t, '?', a.nodes[i].lit_len);
		}
	}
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

size_t qm_matcher_scale(const qm_matcher *m)
{
	return m->automaton.exprs.len + m->automaton.vars.len + 1;
}

void qm_matcher_start(qm_matcher *m, size_t len)
{
	m->work.spent = 0;
	m->work.budget = QM_BUDGET_PER_BYTE * qm_matcher_scale(m) * (len + 1);
}

namespace {

void add_limit(qm_matcher *m, const qm_limit &limit)
{
	qm_scratch *s = &m->scratch;
	if (!s->limited.p) {
		/* The first run went with one thread and set up nothing. */
		s->limited.reserve(m->automaton.vars.len + 1);
		s->limited.len = m->automaton.vars.len;
		memset(s->limited.p, 0, m->automaton.vars.len + 1);
	}
	s->limits.push(limit);
	s->limited[limit.var] = 1;
}

/* Runs the automaton with the limits found so far, and again with each one
 * its reading finds, at most `runs` times and while the budget lasts. */
bool run_limited(qm_matcher *m, const unsigned char *uri, size_t len, qm_anchors anchors, size_t max_entries,
                 int first, int runs)
{
	qm_scratch *s = &m->scratch;
	qm_work *w = &m->work;
	/* A map that repeats a key is the one unsound share the automaton
	 * cannot see; each such share found rules that share out and runs
	 * again, while the budget lasts. */
	for (int run = first; run < first + runs && !qm_spent(w); run++) {
		/* The first run goes with one thread as long as it can. */
		qm_one_pass_result one = run == 0 ? qm_one_pass(&m->automaton, s, uri, len, anchors, m->slots, w) : QM_ONE_PASS_AMBIGUOUS;
		if (one == QM_ONE_PASS_NO_MATCH) {
			return false;
		}
		if (one == QM_ONE_PASS_AMBIGUOUS && !qm_simulate(&m->automaton, s, uri, len, anchors, m->slots, w)) {
			return false;
		}
		qm_limit limit;
		bool read = qm_decode(&m->automaton, uri, m->slots, max_entries, nullptr, w, &m->decoded, &limit);
		if (read) {
			return true;
		}
		if (limit.var == QM_NONE) {
			return false;
		}
		add_limit(m, limit);
	}
	return false;
}

} // namespace

bool qm_matcher_run(qm_matcher *m, const unsigned char *uri, size_t len, qm_anchors anchors, size_t max_entries)
{
	qm_scratch *s = &m->scratch;
	/* Limits belong to one URI. */
	for (size_t i = 0; i < s->limits.len; i++) {
		s->limited[s->limits[i].var] = 0;
	}
	s->limits.len = 0;
	m->anchors = anchors;
	return run_limited(m, uri, len, anchors, max_entries, 0, QM_MAX_RERUNS + 1);
}

bool qm_matcher_run_again(qm_matcher *m, const unsigned char *uri, size_t len, size_t max_entries, const qm_limit *limits,
                          size_t count)
{
	for (size_t i = 0; i < count; i++) {
		add_limit(m, limits[i]);
	}
	return run_limited(m, uri, len, m->anchors, max_entries, 1, QM_MAX_RERUNS);
}

bool qm_matcher_reread(qm_matcher *m, const unsigned char *uri, size_t max_entries, const uint8_t *no_string)
{
	qm_limit limit;
	return qm_decode(&m->automaton, uri, m->slots, max_entries, no_string, &m->work, &m->decoded, &limit);
}
