/* SPDX-License-Identifier: BSD-3-Clause */
/* The simulation of the matching automaton. */
#include "simulate.h"
#include "uri_chars.h"
#include "transitions.h"

namespace {

/* The preference between two threads at the same state and position, > 0
 * when `x` is preferred. Both have passed the same expressions, so they
 * differ only in positions. In order: the expressions' ends, leftmost first,
 * later preferred (the leftmost expression takes the longest text); then,
 * expression by expression, more variables with text, the earlier
 * variables, and later starts of the later variables (the earlier take
 * the most). An expression with no text holds no value, whatever path
 * read it. */
int prefer(const qm_automaton *a, const size_t *x, const size_t *y)
{
	const size_t n = a->exprs.len;
	for (size_t e = 0; e < n; e++) {
		size_t ex = x[qm_slot_end(e)], ey = y[qm_slot_end(e)];
		if (ex == QM_UNSET || ey == QM_UNSET) {
			break;
		}
		if (ex != ey) {
			return ex > ey ? 1 : -1;
		}
	}
	const size_t v0 = 2 * n;
	for (size_t e = 0; e < n; e++) {
		if (x[qm_slot_start(e)] == QM_UNSET) {
			break;
		}
		size_t end = x[qm_slot_end(e)];
		if (end != QM_UNSET && end == x[qm_slot_start(e)]) {
			continue;
		}
		const qm_expr_info &ex = a->exprs[e];
		uint32_t gx = 0, gy = 0;
		for (uint32_t v = ex.var_begin; v < ex.var_end; v++) {
			gx += x[v0 + v] != QM_UNSET;
			gy += y[v0 + v] != QM_UNSET;
		}
		if (gx != gy) {
			return gx > gy ? 1 : -1;
		}
		for (uint32_t v = ex.var_begin; v < ex.var_end; v++) {
			bool dx = x[v0 + v] != QM_UNSET, dy = y[v0 + v] != QM_UNSET;
			if (dx != dy) {
				return dx ? 1 : -1;
			}
		}
		for (uint32_t v = ex.var_begin; v < ex.var_end; v++) {
			if (x[v0 + v] != y[v0 + v]) {
				return x[v0 + v] > y[v0 + v] ? 1 : -1;
			}
		}
	}
	return 0;
}

struct runner {
	const qm_automaton *a;
	qm_scratch *s;
	uint32_t S;
	int next; /* the byte at the position being entered, -1 at the end */
	qm_work *w;

	size_t *block(uint32_t b) { return s->blocks.p + (size_t)b * S; }

	uint32_t new_block()
	{
		uint32_t b;
		if (s->free_blocks.len) {
			b = s->free_blocks.p[--s->free_blocks.len];
		} else {
			b = (uint32_t)s->refs.len;
			s->refs.push(0);
			s->blocks.reserve(s->blocks.len + S);
			s->blocks.len += S;
		}
		s->refs[b] = 0;
		return b;
	}

	void unref(uint32_t b)
	{
		if (--s->refs[b] == 0) {
			s->free_blocks.push(b);
		}
	}

	void drop_if_unused(uint32_t b)
	{
		if (s->refs[b] == 0) {
			s->free_blocks.push(b);
		}
	}

	uint32_t variant(uint32_t state, uint32_t b)
	{
		uint32_t var = a->nodes[a->node_of[state]].var;
		if (var == QM_NONE || !s->limited[var]) {
			return 0;
		}
		const size_t start = block(b)[qm_slot_var(a, var)];
		const size_t *lo = s->cuts.p + s->cut_begin[var], *hi = s->cuts.p + s->cut_begin[var + 1];
		/* Interval index: the number of cuts at or below the start. */
		size_t k = 0;
		for (size_t n = (size_t)(hi - lo); n > 0;) {
			size_t half = n / 2;
			if (lo[k + half] <= start) {
				k += half + 1;
				n -= half + 1;
			} else {
				n = half;
			}
		}
		return s->var_variant[var] + (uint32_t)k;
	}

	/* Whether a thread at `state` can go on: read the next byte, or reach
	 * the final state at the end. */
	bool viable(uint32_t state) const
	{
		return next >= 0 ? qm_set_has(a, a->first[state], (unsigned char)next) : a->ends[state] != 0;
	}

	/* Offers the thread `b` to `state` of generation g. */
	void offer(int g, uint32_t state, uint32_t b)
	{
		if (!viable(state)) {
			return;
		}
		const uint32_t x = s->width == 1 ? state : state * s->width + variant(state, b);
		uint32_t old = s->thread[g][x];
		if (old == QM_NONE) {
			s->thread[g][x] = b;
			s->refs[b]++;
			s->list[g][s->count[g]++] = x;
			if (a->eps[state]) {
				s->pending[x >> 6] |= uint64_t(1) << (x & 63);
			}
			return;
		}
		if (old != b) {
			qm_spend(w, S + 1);
		}
		if (old != b && prefer(a, block(b), block(old)) > 0) {
			s->thread[g][x] = b;
			s->refs[b]++;
			unref(old);
		}
	}

	/* Follows the epsilon edges of every pending state, lowest first; edges
	 * only lead upwards, so each state is final when its turn comes. */
	void closure(int g, size_t pos)
	{
		const uint32_t words = (uint32_t)(((size_t)a->states * s->width + 63) / 64);
		qm_spend(w, words);
		for (uint32_t wd = 0; wd < words; wd++) {
			while (s->pending[wd]) {
				if (UNEXPECTED(qm_spent(w))) {
					/* The run stops before the next byte: nothing more
					 * to close. */
					s->pending[wd] = 0;
					break;
				}
				uint64_t bits = s->pending[wd];
				uint32_t x = wd * 64 + (uint32_t)__builtin_ctzll(bits);
				s->pending[wd] = bits & (bits - 1);
				uint32_t b = s->thread[g][x];
				uint32_t state = x / s->width;
				const qm_node &n = a->nodes[a->node_of[state]];
				qm_spend(w, 1 + n.edge_count);
				if (n.kind == QM_CTRL && state != a->final_state) {
					/* Done with this state: its thread's hold passes to
					 * this loop, and a block no one else holds is changed
					 * in place rather than copied. */
					s->thread[g][x] = QM_NONE;
					uint32_t derived = QM_NONE;
					int32_t derived_slot = -1;
					for (uint32_t i = 0; i < n.edge_count; i++) {
						const qm_edge &e = a->edges[n.edge_off + i];
						if (!viable(e.target)) {
							continue;
						}
						uint32_t use = b;
						if (e.slot >= 0 && block(b)[e.slot] != pos) {
							if (n.uniform && s->refs[b] == 1) {
								block(b)[e.slot] = pos;
							} else {
								if (derived == QM_NONE || derived_slot != e.slot) {
									if (derived != QM_NONE) {
										drop_if_unused(derived);
									}
									derived = new_block();
									qm_spend(w, S);
									memcpy(block(derived), block(b), sizeof(size_t) * S);
									block(derived)[e.slot] = pos;
									derived_slot = e.slot;
								}
								use = derived;
							}
						}
						offer(g, e.target, use);
					}
					if (derived != QM_NONE) {
						drop_if_unused(derived);
					}
					unref(b);
				} else if (n.kind == QM_CTRL) {
					/* The final state keeps its thread. */
				} else if (!barred_end(n, b, pos)) {
					/* A run at a character boundary that may end a piece:
					 * the expression may end here. */
					offer(g, n.exit, b);
				}
			}
		}
	}

	/* Whether a limit stops the thread `b` of node n from reading on at
	 * position p (other than by leaving at a separator). */
	bool stopped(const qm_node &n, uint32_t b, size_t p)
	{
		if (!s->limited.len || !s->limited[n.var]) {
			return false;
		}
		const size_t start = block(b)[qm_slot_var(a, n.var)];
		qm_spend(w, s->limits.len);
		for (size_t i = 0; i < s->limits.len; i++) {
			const qm_limit &l = s->limits[i];
			if (!l.exact && l.var == n.var && l.low <= start && start <= l.start && p >= l.limit
			    && (!l.form || l.form == n.form)) {
				return true;
			}
		}
		return false;
	}

	/* Whether a limit forbids the share of node n's variable in thread b to
	 * end at p. */
	bool barred_end(const qm_node &n, uint32_t b, size_t p)
	{
		if (!s->limited.len || !s->limited[n.var]) {
			return false;
		}
		const size_t start = block(b)[qm_slot_var(a, n.var)];
		qm_spend(w, s->limits.len);
		for (size_t i = 0; i < s->limits.len; i++) {
			const qm_limit &l = s->limits[i];
			if (l.exact && l.var == n.var && l.low <= start && start <= l.start && p == l.limit
			    && (!l.form || l.form == n.form)) {
				return true;
			}
		}
		return false;
	}

	void step_run(int g, const qm_node &n, uint32_t at, unsigned char c, uint32_t b, size_t p)
	{
		if (UNEXPECTED(stopped(n, b, p))) {
			if ((at == QM_READY0 || at == QM_READY1) && c == (unsigned char)n.sep
			    && (at == QM_READY0 ? n.accept0 : n.accept1) && n.sep_next != QM_NONE
			    && !barred_end(n, b, p)) {
				offer(g, n.sep_next, b);
			}
			return;
		}
		uint32_t to[2];
		const int count = qm_byte_step(a, n, at, c, to);
		for (int i = 0; i < count; i++) {
			if (to[i] == n.sep_next && at <= QM_READY1 && c == (unsigned char)n.sep && barred_end(n, b, p)) {
				continue;
			}
			offer(g, to[i], b);
		}
	}

	/* Drops the threads at epsilon-only states (they read nothing), but
	 * the final state's. */
	void compact(int g)
	{
		uint32_t kept = 0;
		for (uint32_t i = 0; i < s->count[g]; i++) {
			uint32_t x = s->list[g][i];
			uint32_t state = x / s->width;
			if (a->nodes[a->node_of[state]].kind == QM_CTRL && state != a->final_state) {
				if (s->thread[g][x] != QM_NONE) {
					unref(s->thread[g][x]);
					s->thread[g][x] = QM_NONE;
				}
			} else {
				s->list[g][kept++] = x;
			}
		}
		s->count[g] = kept;
	}

	void retire(int g)
	{
		for (uint32_t i = 0; i < s->count[g]; i++) {
			uint32_t x = s->list[g][i];
			if (s->thread[g][x] != QM_NONE) {
				unref(s->thread[g][x]);
				s->thread[g][x] = QM_NONE;
			}
		}
		s->count[g] = 0;
	}
};

void scratch_fit(qm_scratch *s, const qm_automaton *a, qm_work *w)
{
	if (!s->limited.p) {
		s->limited.reserve(a->vars.len + 1);
		s->limited.len = a->vars.len;
		memset(s->limited.p, 0, a->vars.len + 1);
	}
	/* The variants of this run's limits: per limited variable, one per
	 * interval between the bounds of its limits. */
	s->cuts.len = 0;
	s->cut_begin.reserve(a->vars.len + 1);
	s->cut_begin.len = a->vars.len + 1;
	s->var_variant.reserve(a->vars.len + 1);
	s->var_variant.len = a->vars.len;
	uint32_t width = 1;
	for (uint32_t v = 0; v < a->vars.len; v++) {
		s->cut_begin[v] = (uint32_t)s->cuts.len;
		s->var_variant[v] = 0;
		if (!s->limited[v]) {
			continue;
		}
		size_t first = s->cuts.len;
		for (size_t i = 0; i < s->limits.len; i++) {
			const qm_limit &l = s->limits[i];
			if (l.var == v) {
				s->cuts.push(l.low);
				s->cuts.push(l.start + 1);
			}
		}
		/* Sorted, without repeats (a few dozen at most). */
		for (size_t i = first + 1; i < s->cuts.len; i++) {
			size_t x = s->cuts[i], j = i;
			for (; j > first && s->cuts[j - 1] > x; j--) {
				s->cuts[j] = s->cuts[j - 1];
			}
			s->cuts[j] = x;
		}
		size_t w = first;
		for (size_t i = first; i < s->cuts.len; i++) {
			if (w == first || s->cuts[w - 1] != s->cuts[i]) {
				s->cuts[w++] = s->cuts[i];
			}
		}
		s->cuts.len = w;
		s->var_variant[v] = width;
		width += (uint32_t)(w - first) + 1;
	}
	s->cut_begin[a->vars.len] = (uint32_t)s->cuts.len;

	qm_spend(w, a->vars.len + 2 * s->limits.len * s->limits.len);
	/* Every run leaves its tables empty (QM_NONE, no pending bit), so a
	 * table that holds this run's ids is used as it is, whatever width it
	 * had: a rerun with one more limit allocates nothing, and a wider one
	 * fills only the entries it adds. */
	const size_t ids = (size_t)a->states * width;
	s->width = width;
	if (s->states == a->states && s->slots == a->slots && ids <= s->ids_cap) {
		return;
	}
	/* safe_emalloc checks the products; an id is a uint32_t. */
	if (ids > UINT32_MAX - 64) {
		zend_error_noreturn(E_ERROR, "Template too large to match");
	}
	const bool keep = s->states == a->states && s->slots == a->slots && s->thread[0];
	const size_t old = keep ? s->ids_cap : 0;
	/* Grown by a quarter at least, so that reruns copy what they keep a
	 * bounded number of times. */
	size_t cap = old + old / 4 > ids ? old + old / 4 : ids;
	if (cap > UINT32_MAX - 64) {
		cap = ids;
	}
	qm_spend(w, 3 * (cap - old) + old);
	if (!keep) {
		for (int g = 0; g < 2; g++) {
			if (s->thread[g]) {
				efree(s->thread[g]);
				efree(s->list[g]);
				s->thread[g] = s->list[g] = nullptr;
			}
		}
		if (s->pending) {
			efree(s->pending);
			s->pending = nullptr;
		}
	}
	s->states = a->states;
	s->slots = a->slots;
	s->ids_cap = cap;
	for (int g = 0; g < 2; g++) {
		s->thread[g] = (uint32_t *)safe_erealloc(s->thread[g], cap, sizeof(uint32_t), 0);
		memset(s->thread[g] + old, 0xFF, sizeof(uint32_t) * (cap - old));
		if (s->list[g]) {
			efree(s->list[g]);
		}
		s->list[g] = (uint32_t *)safe_emalloc(cap, sizeof(uint32_t), 0);
		s->count[g] = 0;
	}
	const size_t old_words = (old + 63) / 64, words = (cap + 63) / 64;
	s->pending = (uint64_t *)safe_erealloc(s->pending, words, sizeof(uint64_t), 0);
	memset(s->pending + old_words, 0, sizeof(uint64_t) * (words - old_words));
}

} // namespace

bool qm_simulate(const qm_automaton *a, qm_scratch *s, const unsigned char *uri, size_t len, qm_anchors anchors,
                 size_t *out, qm_work *w)
{
	scratch_fit(s, a, w);
	qm_spend(w, a->slots + a->vars.len + 1);
	runner r{a, s, a->slots, len ? uri[0] : -1, w};
	int g = 0;
	uint32_t start = r.new_block();
	for (uint32_t i = 0; i < a->slots; i++) {
		r.block(start)[i] = QM_UNSET;
	}
	r.offer(g, 0, start);
	r.drop_if_unused(start);
	r.closure(g, 0);
	r.compact(g);
	for (size_t p = 0; p < len && s->count[g]; p++) {
		if (UNEXPECTED(qm_spent(w))) {
			/* The budget of the URI is spent: no answer. */
			r.retire(g);
			return false;
		}
		if (s->count[g] == 1) {
			/* A lone thread in the raw characters of a value: run through
			 * them, then take the epsilon edges where they end. */
			const uint32_t x = s->list[g][0];
			const uint32_t state = x / s->width;
			const qm_node &n = a->nodes[a->node_of[state]];
			if (n.kind == QM_RUN && state == n.base + QM_READY1 && !(s->limited.len && s->limited[n.var])
			    && qm_set_has(a, n.solo, uri[p]) && !anchors.at(p)) {
				size_t q = p + 1;
				while (q < len && qm_set_has(a, n.solo, uri[q]) && !anchors.at(q)) {
					q++;
				}
				qm_spend(w, q - p);
				r.next = q < len ? uri[q] : -1;
				if (a->eps[state]) {
					s->pending[x >> 6] |= uint64_t(1) << (x & 63);
					r.closure(g, q);
					r.compact(g);
				}
				p = q - 1;
				continue;
			}
		}
		const unsigned char c = uri[p];
		const int h = g ^ 1;
		r.next = p + 1 < len ? uri[p + 1] : -1;
		qm_spend(w, 2 * s->count[g] + 1);
		for (uint32_t i = 0; i < s->count[g]; i++) {
			const uint32_t x = s->list[g][i];
			const uint32_t state = x / s->width;
			const qm_node &n = a->nodes[a->node_of[state]];
			const uint32_t b = s->thread[g][x];
			if (n.kind == QM_LIT) {
				if (c == (unsigned char)a->bytes[n.lit_off + (state - n.base)]) {
					r.offer(h, state + 1, b);
				}
			} else if (n.kind == QM_RUN && !anchors.at(p)) {
				r.step_run(h, n, state - n.base, c, b, p);
			}
		}
		r.retire(g);
		r.closure(h, p + 1);
		r.compact(h);
		g = h;
	}
	uint32_t won = s->thread[g][(size_t)a->final_state * s->width];
	bool ok = won != QM_NONE && !qm_spent(w);
	if (ok && a->slots) {
		memcpy(out, r.block(won), sizeof(size_t) * a->slots);
	}
	r.retire(g);
	return ok;
}

void qm_scratch_free(qm_scratch *s)
{
	for (int g = 0; g < 2; g++) {
		if (s->thread[g]) {
			efree(s->thread[g]);
			efree(s->list[g]);
		}
		s->thread[g] = s->list[g] = nullptr;
		s->count[g] = 0;
	}
	if (s->pending) {
		efree(s->pending);
		s->pending = nullptr;
	}
	s->blocks.release();
	s->refs.release();
	s->free_blocks.release();
	if (s->settle) {
		efree(s->settle);
		s->settle = nullptr;
	}
	s->settle_ops.release();
	s->limits.release();
	s->cuts.release();
	s->cut_begin.release();
	s->var_variant.release();
	s->limited.release();
	s->states = s->slots = s->width = 0;
	s->ids_cap = 0;
}
