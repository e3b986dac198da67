/* SPDX-License-Identifier: BSD-3-Clause */
/* The simulation of the matching automaton. */
#include "simulate.h"
#include "uri_chars.h"
#include "transitions.h"

namespace {

struct runner {
	const qm_automaton *a;
	qm_scratch *s;
	int next; /* the byte at the position being entered, -1 at the end */
	qm_work *w;

	qm_thread_head &head(uint32_t b) { return s->heads.p[b]; }
	qm_capture &cap(uint32_t c) { return s->captures.p[c]; }

	uint32_t new_head()
	{
		uint32_t b;
		if (s->free_heads.len) {
			b = s->free_heads.p[--s->free_heads.len];
		} else {
			b = (uint32_t)s->refs.len;
			s->refs.push(0);
			s->heads.push(qm_thread_head{QM_NONE, QM_NONE, QM_UNSET});
		}
		s->refs[b] = 0;
		return b;
	}

	uint32_t new_capture()
	{
		if (s->free_captures.len) {
			return s->free_captures.p[--s->free_captures.len];
		}
		if (s->captures.len == UINT32_MAX - 1) {
			zend_error_noreturn(E_ERROR, "Template too large to match");
		}
		s->captures.push(qm_capture{});
		return (uint32_t)(s->captures.len - 1);
	}

	void hold(uint32_t c)
	{
		if (c != QM_NONE) {
			cap(c).refs++;
		}
	}

	void release_vars(uint32_t c)
	{
		while (c != QM_NONE && --cap(c).refs == 0) {
			s->free_captures.push(c);
			c = cap(c).parent;
		}
	}

	void release_exprs(uint32_t c)
	{
		while (c != QM_NONE && --cap(c).refs == 0) {
			s->free_captures.push(c);
			release_vars(cap(c).more);
			c = cap(c).parent;
		}
	}

	void free_head(uint32_t b)
	{
		qm_thread_head &h = head(b);
		release_exprs(h.exprs);
		release_vars(h.vars);
		h.exprs = h.vars = QM_NONE;
		s->free_heads.push(b);
	}

	void unref(uint32_t b)
	{
		if (--s->refs[b] == 0) {
			free_head(b);
		}
	}

	void drop_if_unused(uint32_t b)
	{
		if (s->refs[b] == 0) {
			free_head(b);
		}
	}

	/* A copy of head b, holding what it holds. */
	uint32_t copy_head(uint32_t b)
	{
		uint32_t d = new_head();
		qm_thread_head h = head(b);
		hold(h.exprs);
		hold(h.vars);
		head(d) = h;
		return d;
	}

	/* The start of variable `var`'s text in head b: the thread reads that
	 * variable, so it is the latest of its expression's list. */
	size_t var_start(uint32_t b, uint32_t var)
	{
		for (uint32_t c = head(b).vars; c != QM_NONE; c = cap(c).parent) {
			if (cap(c).index == var) {
				return cap(c).pos;
			}
		}
		return QM_UNSET;
	}

	/* Whether capture slot `slot` of head b holds `pos` already. */
	bool holds(uint32_t b, int32_t slot, size_t pos)
	{
		const qm_thread_head &h = head(b);
		const uint32_t v0 = 2 * (uint32_t)a->exprs.len;
		if ((uint32_t)slot >= v0) {
			return h.vars != QM_NONE && cap(h.vars).index == (uint32_t)slot - v0 && cap(h.vars).pos == pos;
		}
		if (slot % 2 == 0) {
			return h.start == pos;
		}
		return h.exprs != QM_NONE && cap(h.exprs).index == (uint32_t)slot / 2 && cap(h.exprs).pos == pos
		       && h.start == QM_UNSET && h.vars == QM_NONE;
	}

	/* Records `pos` in capture slot `slot` of head b (held by no one else):
	 * an expression's start, a variable's start, or an expression's end,
	 * which closes the expression into the list of those read. */
	void set(uint32_t b, int32_t slot, size_t pos)
	{
		qm_thread_head &h = head(b);
		const uint32_t v0 = 2 * (uint32_t)a->exprs.len;
		qm_spend(w, 1);
		if ((uint32_t)slot >= v0) {
			uint32_t c = new_capture();
			qm_capture &e = cap(c);
			e.pos = pos;
			e.start = QM_UNSET;
			e.parent = h.vars;
			e.refs = 1;
			e.index = (uint32_t)slot - v0;
			e.more = h.vars == QM_NONE ? 1 : cap(h.vars).more + 1;
			head(b).vars = c;
		} else if (slot % 2 == 0) {
			h.start = pos;
		} else {
			uint32_t c = new_capture();
			qm_capture &e = cap(c);
			qm_thread_head &hh = head(b);
			e.pos = pos;
			e.start = hh.start;
			e.parent = hh.exprs;
			e.refs = 1;
			e.index = (uint32_t)slot / 2;
			e.more = hh.vars;
			hh.exprs = c;
			hh.vars = QM_NONE;
			hh.start = QM_UNSET;
		}
	}

	/* The preference between two lists of variables of one expression:
	 * more variables with text, then the earlier variables, then later
	 * starts of the earlier ones first (the earlier take the most). */
	int prefer_vars(uint32_t x, uint32_t y)
	{
		if (x == y) {
			return 0;
		}
		uint32_t gx = x == QM_NONE ? 0 : cap(x).more, gy = y == QM_NONE ? 0 : cap(y).more;
		if (gx != gy) {
			return gx > gy ? 1 : -1;
		}
		/* Same lengths: the lists differ in their latest entries, down to
		 * the first one they share. Kept after the entries the caller keeps
		 * in `pairs`. */
		const size_t base = s->pairs.len;
		for (; x != y; x = cap(x).parent, y = cap(y).parent) {
			s->pairs.push(x);
			s->pairs.push(y);
		}
		qm_spend(w, s->pairs.len - base);
		int c = 0;
		for (size_t i = s->pairs.len; i > base && !c; i -= 2) {
			const qm_capture &cx = cap(s->pairs[i - 2]), &cy = cap(s->pairs[i - 1]);
			if (cx.index != cy.index) {
				c = cx.index < cy.index ? 1 : -1;
			}
		}
		for (size_t i = s->pairs.len; i > base && !c; i -= 2) {
			const qm_capture &cx = cap(s->pairs[i - 2]), &cy = cap(s->pairs[i - 1]);
			if (cx.pos != cy.pos) {
				c = cx.pos > cy.pos ? 1 : -1;
			}
		}
		s->pairs.len = base;
		return c;
	}

	/* The preference between two threads at the same state and position,
	 * > 0 when `x` is preferred. Both have passed the same expressions, so
	 * they differ only in positions. In order: the expressions' ends,
	 * leftmost first, later preferred (the leftmost expression takes the
	 * longest text); then, expression by expression, the variables (as
	 * prefer_vars). An expression with no text holds no value, whatever
	 * path read it. */
	int prefer(uint32_t bx, uint32_t by)
	{
		const qm_thread_head x = head(bx), y = head(by);
		s->pairs.len = 0;
		if (x.exprs != y.exprs) {
			/* The expressions where the lists differ, newest first. */
			for (uint32_t ex = x.exprs, ey = y.exprs; ex != ey; ex = cap(ex).parent, ey = cap(ey).parent) {
				s->pairs.push(ex);
				s->pairs.push(ey);
			}
			const size_t n = s->pairs.len;
			qm_spend(w, n);
			for (size_t i = n; i > 0; i -= 2) {
				const size_t ex = cap(s->pairs[i - 2]).pos, ey = cap(s->pairs[i - 1]).pos;
				if (ex != ey) {
					return ex > ey ? 1 : -1;
				}
			}
			/* The same ends: the variables, oldest expression first. */
			for (size_t i = n; i > 0; i -= 2) {
				const qm_capture &cx = cap(s->pairs[i - 2]), &cy = cap(s->pairs[i - 1]);
				if (cx.pos == cx.start) {
					continue;
				}
				int c = prefer_vars(cx.more, cy.more);
				if (c) {
					return c;
				}
			}
		}
		if (x.start == QM_UNSET) {
			return 0;
		}
		return prefer_vars(x.vars, y.vars);
	}

	/* Fills the slots of head b into out (a->slots of them). */
	void write_slots(uint32_t b, size_t *out)
	{
		const uint32_t v0 = 2 * (uint32_t)a->exprs.len;
		for (uint32_t i = 0; i < a->slots; i++) {
			out[i] = QM_UNSET;
		}
		const qm_thread_head &h = head(b);
		uint32_t e = h.exprs;
		uint32_t vars = h.vars;
		size_t start = h.start;
		for (;;) {
			for (uint32_t c = vars; c != QM_NONE; c = cap(c).parent) {
				out[v0 + cap(c).index] = cap(c).pos;
			}
			if (e == QM_NONE) {
				break;
			}
			const qm_capture &ce = cap(e);
			out[qm_slot_start(ce.index)] = ce.start;
			out[qm_slot_end(ce.index)] = ce.pos;
			vars = ce.more;
			e = ce.parent;
		}
		(void)start;
	}

	uint32_t variant(uint32_t state, uint32_t b)
	{
		uint32_t var = a->nodes[a->node_of[state]].var;
		if (var == QM_NONE || !s->limited[var]) {
			return 0;
		}
		const size_t start = var_start(b, var);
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

	uint32_t state_of(uint32_t x) const { return s->width == 1 ? x : x / s->width; }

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
			/* Control states hand their thread on in the closure. */
			if (a->stays[state]) {
				s->list[g][s->count[g]++] = x;
			}
			const uint32_t gate = a->gate[state];
			if (gate != QM_NONE && (gate == state || viable(gate))) {
				s->pending[x >> 6] |= uint64_t(1) << (x & 63);
			}
			return;
		}
		qm_spend(w, 1);
		if (old != b && prefer(b, old) > 0) {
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
					 * to close, but the control states' threads to drop. */
					for (uint32_t v = wd; v < words; v++) {
						for (uint64_t bits = s->pending[v]; bits; bits &= bits - 1) {
							const uint32_t x = v * 64 + (uint32_t)__builtin_ctzll(bits);
							if (!a->stays[state_of(x)]) {
								unref(s->thread[g][x]);
								s->thread[g][x] = QM_NONE;
							}
						}
						s->pending[v] = 0;
					}
					return;
				}
				uint64_t bits = s->pending[wd];
				uint32_t x = wd * 64 + (uint32_t)__builtin_ctzll(bits);
				s->pending[wd] = bits & (bits - 1);
				uint32_t b = s->thread[g][x];
				uint32_t state = state_of(x);
				const qm_node &n = a->nodes[a->node_of[state]];
				qm_spend(w, 1 + n.edge_count);
				if (n.kind == QM_CTRL && state != a->final_state) {
					/* Done with this state: its thread's hold passes to
					 * this loop, and a head no one else holds is changed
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
							if (e.slot >= 0 && !holds(b, e.slot, pos)) {
								if (n.uniform && s->refs[b] == 1) {
									set(b, e.slot, pos);
								} else {
									if (derived == QM_NONE || derived_slot != e.slot) {
										if (derived != QM_NONE) {
											drop_if_unused(derived);
										}
										derived = copy_head(b);
										set(derived, e.slot, pos);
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
		const size_t start = var_start(b, n.var);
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
		const size_t start = var_start(b, n.var);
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
	if (s->states == a->states && s->slots == a->slots && s->width == width) {
		return;
	}
	qm_spend(w, 3 * (size_t)a->states * width);
	for (int g = 0; g < 2; g++) {
		if (s->thread[g]) {
			efree(s->thread[g]);
			efree(s->list[g]);
		}
	}
	if (s->pending) {
		efree(s->pending);
	}
	s->states = a->states;
	s->slots = a->slots;
	s->width = width;
	/* safe_emalloc checks the products; an id is a uint32_t. */
	size_t ids = (size_t)a->states * width;
	if (ids > UINT32_MAX - 64) {
		zend_error_noreturn(E_ERROR, "Template too large to match");
	}
	for (int g = 0; g < 2; g++) {
		s->thread[g] = (uint32_t *)safe_emalloc(ids, sizeof(uint32_t), 0);
		memset(s->thread[g], 0xFF, sizeof(uint32_t) * ids);
		s->list[g] = (uint32_t *)safe_emalloc(ids, sizeof(uint32_t), 0);
		s->count[g] = 0;
	}
	s->pending = (uint64_t *)ecalloc((ids + 63) / 64, sizeof(uint64_t));
}

} // namespace

bool qm_simulate(const qm_automaton *a, qm_scratch *s, const unsigned char *uri, size_t len, qm_anchors anchors,
                 size_t *out, qm_work *w)
{
	scratch_fit(s, a, w);
	qm_spend(w, a->vars.len + 1);
	s->simulated++;
	runner r{a, s, len ? uri[0] : -1, w};
	int g = 0;
	uint32_t start = r.new_head();
	r.offer(g, 0, start);
	r.drop_if_unused(start);
	r.closure(g, 0);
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
			const uint32_t state = r.state_of(x);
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
			const uint32_t state = r.state_of(x);
			const qm_node &n = a->nodes[a->node_of[state]];
			const uint32_t b = s->thread[g][x];
			if (n.kind == QM_LIT) {
				if (c == (unsigned char)a->bytes[n.lit_off + (state - n.base)]) {
					r.offer(h, state + 1, b);
				}
			} else if (n.kind == QM_RUN) {
				if (!anchors.at(p)) {
					r.step_run(h, n, state - n.base, c, b, p);
				} else {
					/* Rule 0 keeps the anchor for fixed text: note that a
					 * value could have read on here. */
					uint32_t to[2];
					if (qm_byte_step(a, n, state - n.base, c, to) > 0) {
						s->anchor_reads |= p == anchors.fragment ? 1 : 2;
					}
				}
			}
		}
		r.retire(g);
		r.closure(h, p + 1);
		g = h;
	}
	uint32_t won = s->thread[g][(size_t)a->final_state * s->width];
	bool ok = won != QM_NONE && !qm_spent(w);
	if (ok) {
		qm_spend(w, a->slots);
		r.write_slots(won, out);
	}
	r.retire(g);
	/* What a long URI needed is not kept with the object: every entry is
	 * free again, and the lists of a short one fit in a few per state. */
	if (s->captures.cap > 4 * ((size_t)a->states + a->slots) + 4096) {
		s->captures.release();
		s->free_captures.release();
	}
	if (s->heads.cap > 4 * (size_t)a->states * s->width + 4096) {
		s->heads.release();
		s->refs.release();
		s->free_heads.release();
	}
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
	s->heads.release();
	s->refs.release();
	s->free_heads.release();
	s->captures.release();
	s->free_captures.release();
	s->pairs.release();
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
}
