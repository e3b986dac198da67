/* SPDX-License-Identifier: BSD-3-Clause */
/* The simulation of the matching automaton. */
#include "simulate.h"
#include "uri_chars.h"
#include "transitions.h"

namespace {

void step_cache_clear(qm_scratch *s);

struct runner {
	const qm_automaton *a;
	qm_scratch *s;
	int next; /* the byte at the position being entered, -1 at the end */
	qm_work *w;
	/* The first variable slot, kept here: stores of positions could
	 * otherwise be the automaton's length, to be read again. */
	uint32_t v0 = 2 * (uint32_t)a->exprs.len;

	qm_thread_head &head(uint32_t b) { return s->heads.p[b]; }
	qm_capture &cap(uint32_t c) { return s->captures.p[c]; }

	/* Heads and list entries are never given back one by one: gc() marks
	 * what the threads hold between two steps, and what it did not mark
	 * is taken again, in order, up to where the lists ended then. */
	uint32_t new_head()
	{
		s->taken++;
		while (s->head_cursor < s->head_limit && s->marks.p[s->head_cursor]) {
			s->head_cursor++;
		}
		uint32_t b;
		if (s->head_cursor < s->head_limit) {
			b = (uint32_t)s->head_cursor++;
			s->heads.p[b] = qm_thread_head{QM_NONE, QM_NONE, QM_UNSET};
		} else {
			if (s->heads.len == UINT32_MAX - 1) {
				zend_error_noreturn(E_ERROR, "Template too large to match");
			}
			b = (uint32_t)s->heads.len;
			s->heads.push(qm_thread_head{QM_NONE, QM_NONE, QM_UNSET});
		}
		return b;
	}

	uint32_t new_capture()
	{
		s->taken++;
		while (s->capture_cursor < s->capture_limit && s->capture_marks.p[s->capture_cursor]) {
			s->capture_cursor++;
		}
		if (s->capture_cursor < s->capture_limit) {
			return (uint32_t)s->capture_cursor++;
		}
		if (s->captures.len == UINT32_MAX - 1) {
			zend_error_noreturn(E_ERROR, "Template too large to match");
		}
		s->captures.push(qm_capture{});
		return (uint32_t)(s->captures.len - 1);
	}

	/* Returns the number of entries it marked. */
	size_t mark_vars(uint32_t c)
	{
		size_t n = 0;
		for (; c != QM_NONE && !s->capture_marks.p[c]; c = cap(c).parent) {
			s->capture_marks.p[c] = 1;
			n++;
		}
		return n;
	}

	/* Marks every head and entry that a thread of generation g holds. */
	void gc(int g)
	{
		const size_t heads = s->heads.len, caps = s->captures.len;
		qm_spend(w, heads + caps + s->count[g]);
		s->marks.reserve(heads);
		memset(s->marks.p, 0, heads);
		s->capture_marks.reserve(caps);
		memset(s->capture_marks.p, 0, caps);
		size_t kept = 0;
		auto mark = [&](uint32_t b) {
			kept += !s->marks.p[b];
			s->marks.p[b] = 1;
			for (uint32_t c = head(b).exprs; c != QM_NONE && !s->capture_marks.p[c]; c = cap(c).parent) {
				s->capture_marks.p[c] = 1;
				kept += 1 + mark_vars(cap(c).more);
			}
			kept += mark_vars(head(b).vars);
		};
		for (uint32_t i = 0; i < s->count[g]; i++) {
			mark(s->thread[g][s->list[g][i]]);
		}
		/* And the threads waiting in long literals. */
		for (size_t k = 0; s->waiting_count && k < s->longs.len; k++) {
			const qm_long_literal &l = s->longs[k];
			const uint32_t m = a->nodes[l.node].lit_len;
			for (uint32_t i = 0; i < l.count; i++) {
				mark(s->waiting[l.ring_off + (l.first + i) % m].head);
			}
		}
		qm_spend(w, kept);
		s->head_cursor = s->capture_cursor = 0;
		s->head_limit = heads;
		s->capture_limit = caps;
		s->taken = 0;
		s->kept = kept;
	}

	/* A copy of head b. */
	uint32_t copy_head(uint32_t b)
	{
		uint32_t d = new_head();
		/* Field by field, as the fields are written: a copy in one wide
		 * load would wait for a head just set in place to be stored. */
		uint32_t exprs = head(b).exprs, vars = head(b).vars;
		size_t start = head(b).start;
		__asm__("" : "+r"(exprs), "+r"(vars), "+r"(start));
		qm_thread_head &h = head(d);
		h.exprs = exprs;
		h.vars = vars;
		h.start = start;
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

	/* The jump of a new entry after `parent` (QM_NONE for the first) in a
	 * list whose entries have the given depths: two steps back where the
	 * parent's jump and its jump's jump span the same depth, else the
	 * parent (skew-binary, so that any older entry is a few jumps away). */
	template <typename Depth>
	uint32_t jump_from(uint32_t parent, Depth depth)
	{
		if (parent == QM_NONE) {
			return QM_NONE;
		}
		const uint32_t pj = cap(parent).jump;
		if (pj == QM_NONE) {
			return parent;
		}
		const uint32_t pjj = cap(pj).jump;
		const uint32_t dj = depth(pj), djj = pjj == QM_NONE ? 0 : depth(pjj);
		return depth(parent) - dj == dj - djj ? pjj : parent;
	}

	/* Records `pos` in capture slot `slot` of head b (held by no one else):
	 * an expression's start, a variable's start, or an expression's end,
	 * which closes the expression into the list of those read. */
	void set(uint32_t b, int32_t slot, size_t pos)
	{
		qm_spend(w, 1);
		set_slot(b, slot, pos);
	}

	/* As set(), for a replayed step, which counts its slots beforehand. */
	__attribute__((always_inline)) void set_slot(uint32_t b, int32_t slot, size_t pos)
	{
		if ((uint32_t)slot >= v0) {
			var_at(b, (uint32_t)slot - v0, pos);
		} else if (slot % 2 == 0) {
			head(b).start = pos;
		} else {
			end_at(b, (uint32_t)slot / 2, pos);
		}
	}

	/* The start of variable `index` at pos, into its expression's list. */
	__attribute__((always_inline)) void var_at(uint32_t b, uint32_t index, size_t pos)
	{
		uint32_t c = new_capture();
		qm_capture &e = cap(c);
		const uint32_t parent = head(b).vars;
		e.pos = pos;
		e.parent = parent;
		e.index = index;
		/* The list's length, the index of its oldest entry (in `start`),
		 * and a jump, as for expressions but by length. */
		e.more = parent == QM_NONE ? 1 : cap(parent).more + 1;
		e.start = parent == QM_NONE ? index : cap(parent).start;
		e.jump = jump_from(parent, [&](uint32_t k) { return cap(k).more; });
		head(b).vars = c;
	}

	/* The end of expression `index` at pos, which closes it into the list
	 * of those read. */
	__attribute__((always_inline)) void end_at(uint32_t b, uint32_t index, size_t pos)
	{
		uint32_t c = new_capture();
		qm_capture &e = cap(c);
		qm_thread_head &hh = head(b);
		e.pos = pos;
		e.start = hh.start;
		e.parent = hh.exprs;
		e.index = index;
		e.more = hh.vars;
		/* Depth is the index + 1: every expression before has its entry. */
		e.jump = jump_from(hh.exprs, [&](uint32_t k) { return cap(k).index + 1; });
		hh.exprs = c;
		hh.vars = QM_NONE;
		hh.start = QM_UNSET;
	}

	/* Moves two different lists of the same length down to their entries
	 * just past where they meet (whose parents are the same), by jumps
	 * where those land apart: steps logarithmic in the lists' length. */
	void meet(uint32_t &ex, uint32_t &ey)
	{
		const qm_capture *c = s->captures.p;
		size_t n = 1;
		while (c[ex].parent != c[ey].parent) {
			if (c[ex].jump != c[ey].jump) {
				ex = c[ex].jump;
				ey = c[ey].jump;
			} else {
				ex = c[ex].parent;
				ey = c[ey].parent;
			}
			n++;
		}
		qm_spend(w, n);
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
		/* The entries just past where the lists meet: where their indices
		 * differ, that decides; where both lists hold the same run of
		 * variables without a gap, the starts there decide. */
		{
			const qm_capture *c = s->captures.p;
			uint32_t ex = x, ey = y;
			meet(ex, ey);
			if (c[ex].index != c[ey].index) {
				return c[ex].index < c[ey].index ? 1 : -1;
			}
			const bool runs = c[x].index == c[y].index && c[x].start == c[y].start
			                  && c[x].index - c[x].start + 1 == gx;
			if (runs && c[ex].pos != c[ey].pos) {
				return c[ex].pos > c[ey].pos ? 1 : -1;
			}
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
		if (x.exprs != y.exprs) {
			/* The oldest end that differs decides: the entries just past
			 * where the lists meet, found by jumps where they land apart. */
			const qm_capture *c = s->captures.p;
			uint32_t ex = x.exprs, ey = y.exprs;
			meet(ex, ey);
			if (c[ex].pos != c[ey].pos) {
				return c[ex].pos > c[ey].pos ? 1 : -1;
			}
			/* Rare: the same end there (entries made apart). */
			int decided = 0;
			size_t n = 0;
			for (ex = x.exprs, ey = y.exprs; ex != ey; ex = c[ex].parent, ey = c[ey].parent, n++) {
				if (c[ex].pos != c[ey].pos) {
					decided = c[ex].pos > c[ey].pos ? 1 : -1;
				}
			}
			qm_spend(w, n + 1);
			if (decided) {
				return decided;
			}
			/* The same ends: the variables, oldest expression first. */
			s->pairs.len = 0;
			for (uint32_t ex = x.exprs, ey = y.exprs; ex != ey; ex = c[ex].parent, ey = c[ey].parent) {
				s->pairs.push(ex);
				s->pairs.push(ey);
			}
			for (size_t i = s->pairs.len; i > 0; i -= 2) {
				const qm_capture &cx = cap(s->pairs[i - 2]), &cy = cap(s->pairs[i - 1]);
				if (cx.pos == cx.start) {
					continue;
				}
				int d = prefer_vars(cx.more, cy.more);
				if (d) {
					return d;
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

	/* Operations of a recorded step (3 words each: code, a, b). */
	enum : uint32_t {
		OP_STEP,  /* a: index in the list of the threads read from, b: the entry it goes to */
		OP_TAKE,  /* a: a control state's entry, whose thread its edges take; b: its edges set one slot */
		OP_EDGE,  /* a: slot + 1 (0 for none), b: the entry it goes to */
		OP_DROP,  /* the end of a control state's edges */
		OP_EXIT,  /* a: a run's entry, whose thread goes to entry b (the expression's exit) */
		OP_RETIRE, /* the threads read from are done */
		OP_MET,    /* before the operation whose thread met another: a is 1 when it won */
	};
	qm_vec<uint32_t> *rec = nullptr; /* the step being recorded, if any */

	void emit(uint32_t code, uint32_t x, uint32_t y)
	{
		if (rec) {
			rec->push(code);
			rec->push(x);
			rec->push(y);
		}
	}

	/* Puts thread b at entry x of generation g, or where a thread is there
	 * already keeps the preferred one. True when it was the first. */
	bool put(int g, uint32_t x, uint32_t b)
	{
		uint32_t old = s->thread[g][x];
		if (old == QM_NONE) {
			s->thread[g][x] = b;
			/* Control states hand their thread on in the closure. */
			if (a->stays[state_of(x)]) {
				s->list[g][s->count[g]++] = x;
			}
			return true;
		}
		qm_spend(w, 1);
		const bool won = old != b && prefer(b, old) > 0;
		emit(OP_MET, won, 0);
		if (won) {
			s->thread[g][x] = b;
		}
		return false;
	}

	/* Marks entry x as awaiting its epsilon edges; the closure reads the
	 * words between the lowest and the highest marked. */
	void pend(uint32_t x)
	{
		const uint32_t wd = x >> 6;
		s->pending[wd] |= uint64_t(1) << (x & 63);
		s->pend_lo = wd < s->pend_lo ? wd : s->pend_lo;
		s->pend_hi = wd > s->pend_hi ? wd : s->pend_hi;
	}

	/* Offers the thread `b` to `state` of generation g; returns the entry
	 * it went to, QM_NONE if it cannot go on from there. */
	uint32_t offer(int g, uint32_t state, uint32_t b)
	{
		if (!viable(state)) {
			return QM_NONE;
		}
		const uint32_t x = s->width == 1 ? state : state * s->width + variant(state, b);
		if (put(g, x, b)) {
			const uint32_t gate = a->gate[state];
			if (gate != QM_NONE && (gate == state || viable(gate))) {
				pend(x);
			}
		}
		return x;
	}

	/* The epsilon edges of a control state: the thread taken from it, and
	 * the copy with one slot set that edges setting that slot share. */
	uint32_t edge_from = QM_NONE, derived = QM_NONE;
	int32_t derived_slot = -1;

	void take(int g, uint32_t x)
	{
		edge_from = s->thread[g][x];
		s->thread[g][x] = QM_NONE;
		derived = QM_NONE;
		derived_slot = -1;
	}

	/* The head that an edge setting `slot` (-1 for none) passes on. */
	uint32_t edge_head(int32_t slot, size_t pos)
	{
		if (slot < 0) {
			return edge_from;
		}
		if (derived == QM_NONE || derived_slot != slot) {
			derived = copy_head(edge_from);
			set(derived, slot, pos);
			derived_slot = slot;
		}
		return derived;
	}

	/* Values of a step's program (3 words each: kind, a, b), then the
	 * next list (2 words each: value, entry). */
	enum : uint32_t {
		V_SOURCE, /* a: the entry of the thread read from */
		V_SET,    /* a: value, b: slot; a value no other uses is changed in place */
		V_SET_IN_PLACE,
		V_PREFER, /* a: the value there first, b: the value that meets it */
		/* A compiled program's sets, by the slot's kind (b: the index of
		 * the expression or variable), on a copy or in place. */
		R_START, R_START_IN, R_END, R_END_IN, R_VAR, R_VAR_IN,
	};

	/* Compiles the recorded operations of a step from configuration
	 * `from` into a program appended to s->step_ops; false when it does not
	 * fit. `settled` tells whether the program decides which threads of
	 * the next list, at `pos`, are fresh (so the configuration it leads to
	 * is always the same). */
	bool compile(const uint32_t *op, size_t n, uint32_t from, int h, size_t pos, size_t limit, bool &settled)
	{
		qm_vec<uint32_t> &out = s->step_ops;
		qm_vec<uint32_t> &users = s->values;
		const size_t base = out.len;
		/* Per value (9 words): the value it was set from through slots set
		 * at this position (itself for a thread read from or a preferred
		 * one), the value set from, the number of slots set since, 1 once
		 * an expression started on the way, the number of expressions it
		 * closed on the way, and 1 when its root holds no end at this
		 * position. Two values set from the same thread read from, or from
		 * the same value once they share the start of an expression, differ
		 * only by slots set at this position after all that holds values:
		 * they meet with the same outcome every time, so the recorded one
		 * stands for the comparison. Then what tells fresh threads (see
		 * config()): the number of expressions it has closed, whether it is
		 * fresh here (FRESH, STALE or, for the preferred of a fresh and a
		 * stale one, UNSURE), and of a thread read from, whether it was
		 * fresh in the list it was read from. */
		qm_vec<uint32_t> &info = s->pairs;
		constexpr uint32_t W = 9;
		enum : uint32_t { STALE, FRESH, UNSURE };
		const uint32_t from_len = s->configs[from];
		const uint32_t *from_bits = s->configs.p + from + 1 + from_len;
		info.len = 0;
		const uint32_t starts = 2 * (uint32_t)a->exprs.len;
		out.push(0); /* values */
		out.push(0); /* entries of the next list */
		out.push(0); /* units of work beyond one per value and entry: the slots set */
		uint32_t count = 0;
		auto value = [&](uint32_t kind, uint32_t x, uint32_t y, uint32_t was_fresh = 0) {
			out.push(kind);
			out.push(x);
			out.push(y);
			/* Copies: push may move the array they would refer into. */
			const bool set = kind == V_SET;
			const bool ends = set && y < starts && y % 2 == 1;
			const uint32_t root = set ? info[W * x] : count, parent = set ? x : QM_NONE;
			const uint32_t depth = set ? info[W * x + 2] + 1 : 0;
			const uint32_t started = set && (info[W * x + 3] || (y < starts && y % 2 == 0));
			const uint32_t closes = set ? info[W * x + 4] + ends : 0;
			const uint32_t older = kind == V_SOURCE
			                       || (kind == V_PREFER && info[W * x + 5] && !info[W * x + 4] && info[W * y + 5]
			                           && !info[W * y + 4])
			                       || (set && info[W * x + 5]);
			const uint32_t closed = kind == V_SOURCE ? s->closed[state_of(x)] : info[W * x + 6] + ends;
			const uint32_t fresh = kind == V_SOURCE ? STALE
			                       : kind == V_PREFER ? (info[W * x + 7] == info[W * y + 7] ? info[W * x + 7] : UNSURE)
			                       : ends && !info[W * x + 6] ? FRESH
			                                                  : info[W * x + 7];
			info.push(root);
			info.push(parent);
			info.push(depth);
			info.push(started);
			info.push(closes);
			info.push(older);
			info.push(closed);
			info.push(fresh);
			info.push(was_fresh);
			return count++;
		};
		uint32_t *at = s->value_at;
		uint32_t cur = QM_NONE;
		uint32_t by_slot = QM_NONE, by_slot_value = QM_NONE;
		uint32_t met = 0;
		auto same_outcome = [&](uint32_t u, uint32_t v) {
			const uint32_t r = info[W * u];
			if (r != info[W * v]) {
				return false;
			}
			if (out[base + 3 + 3 * r] == V_SOURCE) {
				return true;
			}
			/* Where the two were set apart. */
			while (info[W * u + 2] > info[W * v + 2]) {
				u = info[W * u + 1];
			}
			while (info[W * v + 2] > info[W * u + 2]) {
				v = info[W * v + 1];
			}
			while (u != v) {
				u = info[W * u + 1];
				v = info[W * v + 1];
			}
			return info[W * u + 3] != 0;
		};
		/* Of two values at state x from roots that hold no end at this
		 * position, the one that closed more expressions here, when its
		 * root closed none: the other closed the first expression earlier,
		 * so the oldest end that differs, the first, is later in this one,
		 * which prefer() decides for every time. QM_NONE when it takes a
		 * comparison. */
		auto winner = [&](uint32_t x, uint32_t u, uint32_t v) {
			const uint32_t ru = info[W * u], rv = info[W * v];
			const uint32_t ku = info[W * u + 4], kv = info[W * v + 4];
			if (!info[W * ru + 5] || !info[W * rv + 5]) {
				return QM_NONE;
			}
			if (ku == kv) {
				/* Two threads read from that close nothing here: where one
				 * was fresh and the other not, all of the first's ends are
				 * at the last position and the other's first end is before,
				 * so the first is preferred. */
				if (ku || !s->closed[x] || out[base + 3 + 3 * ru] != V_SOURCE || out[base + 3 + 3 * rv] != V_SOURCE
				    || info[W * ru + 8] == info[W * rv + 8]) {
					return QM_NONE;
				}
				return info[W * ru + 8] ? u : v;
			}
			const uint32_t more = ku > kv ? u : v, k = ku > kv ? ku : kv;
			return s->closed[x] == k ? more : QM_NONE;
		};
		auto put_value = [&](uint32_t x, uint32_t v) {
			if (at[x] == QM_NONE) {
				at[x] = v;
			} else if (at[x] != v) {
				if (same_outcome(at[x], v)) {
					at[x] = met ? v : at[x];
				} else if (const uint32_t won = winner(x, at[x], v); won != QM_NONE) {
					at[x] = won;
				} else {
					at[x] = value(V_PREFER, at[x], v);
				}
			}
		};
		for (const uint32_t *end = op + 3 * n; op < end; op += 3) {
			switch (op[0]) {
				case OP_STEP:
					put_value(op[2], value(V_SOURCE, s->list[h ^ 1][op[1]], 0, from_bits[op[1] / 32] >> (op[1] % 32) & 1));
					break;
				case OP_TAKE:
					cur = at[op[1]];
					at[op[1]] = QM_NONE;
					by_slot = by_slot_value = QM_NONE;
					break;
				case OP_EDGE:
					if (op[1] == 0) {
						put_value(op[2], cur);
					} else {
						if (by_slot != op[1]) {
							by_slot = op[1];
							by_slot_value = value(V_SET, cur, op[1] - 1);
						}
						put_value(op[2], by_slot_value);
					}
					break;
				case OP_EXIT:
					put_value(op[2], at[op[1]]);
					break;
				case OP_MET:
					met = op[1];
					break;
				default:
					break;
			}
		}
		const uint32_t entries = s->count[h];
		settled = true;
		for (uint32_t i = 0; i < entries; i++) {
			const uint32_t x = s->list[h][i];
			const uint32_t fresh = info[W * at[x] + 6] && state_of(x) != a->final_state ? info[W * at[x] + 7] : STALE;
			const bool is = this->fresh(x, s->thread[h][x], pos);
			ZEND_ASSERT(fresh == UNSURE || (fresh == FRESH) == is);
			settled = settled && fresh != UNSURE && (fresh == FRESH) == is;
			out.push(at[x]);
			out.push(x);
			at[x] = QM_NONE;
		}
		/* Only the values the next list holds, and those they are made
		 * from, are kept: a thread that lost where it met another, and the
		 * copies set from it on the way, are never made in a replay. */
		uint32_t *v = out.p + base + 3;
		uint32_t *next = v + 3 * count;
		qm_vec<uint32_t> &kept = s->pairs;
		kept.len = 0;
		kept.reserve(count + 1);
		memset(kept.p, 0, sizeof(uint32_t) * count);
		for (uint32_t i = 0; i < entries; i++) {
			kept[next[2 * i]] = 1;
		}
		for (uint32_t k = count; k-- > 0;) {
			if (kept[k] && v[3 * k] != V_SOURCE) {
				kept[v[3 * k + 1]] = 1;
				if (v[3 * k] == V_PREFER) {
					kept[v[3 * k + 2]] = 1;
				}
			}
		}
		uint32_t live = 0;
		for (uint32_t k = 0; k < count; k++) {
			if (!kept[k]) {
				kept[k] = QM_NONE;
				continue;
			}
			kept[k] = live;
			const uint32_t kind = v[3 * k], x = v[3 * k + 1], y = v[3 * k + 2];
			v[3 * live] = kind;
			v[3 * live + 1] = kind == V_SOURCE ? x : kept[x];
			v[3 * live + 2] = kind == V_PREFER ? kept[y] : y;
			live++;
		}
		users.len = 0;
		for (uint32_t k = 0; k < live; k++) {
			users.push(0);
			if (v[3 * k] != V_SOURCE) {
				users[v[3 * k + 1]]++;
			}
			if (v[3 * k] == V_PREFER) {
				users[v[3 * k + 2]]++;
			}
		}
		for (uint32_t i = 0; i < entries; i++) {
			const uint32_t val = kept[next[2 * i]];
			v[3 * live + 2 * i] = val;
			v[3 * live + 2 * i + 1] = next[2 * i + 1];
			users[val]++;
		}
		count = live;
		out.len = base + 3 + 3 * (size_t)live + 2 * (size_t)entries;
		out[base] = count;
		out[base + 1] = entries;
		/* A value set from one no other uses takes its head over. */
		for (uint32_t k = 0; k < count; k++) {
			out[base + 2] += v[3 * k] == V_SET;
			const uint32_t from = v[3 * k + 1];
			if (v[3 * k] == V_SET && (v[3 * from] == V_SET || v[3 * from] == V_SET_IN_PLACE) && users[from] == 1) {
				v[3 * k] = V_SET_IN_PLACE;
			}
		}
		for (uint32_t k = 0; k < count; k++) {
			if (v[3 * k] == V_SET || v[3 * k] == V_SET_IN_PLACE) {
				const uint32_t slot = v[3 * k + 2], in_place = v[3 * k] == V_SET_IN_PLACE;
				v[3 * k] = (slot >= v0 ? R_VAR : slot % 2 == 0 ? R_START : R_END) + in_place;
				v[3 * k + 2] = slot >= v0 ? slot - v0 : slot / 2;
			}
		}
		if (out.len > limit) {
			/* Full: start again if the program is small, else leave it. */
			const bool small = out.len - base < limit / 8;
			out.len = base;
			if (small) {
				step_cache_clear(s);
			}
			return false;
		}
		return true;
	}

	/* Runs a step's program from generation g to h, entering `pos`. */
	void replay(const uint32_t *prog, int g, int h, size_t pos)
	{
		const uint32_t count = prog[0], entries = prog[1];
		const uint32_t *v = prog + 3;
		s->values.reserve(count);
		uint32_t *val = s->values.p;
		qm_spend(w, count + entries + prog[2]);
		for (uint32_t k = 0; k < count; k++, v += 3) {
			uint32_t b;
			switch (v[0]) {
				case V_SOURCE:
					b = s->thread[g][v[1]];
					break;
				/* In place: the head is a copy no other value holds. */
				case R_START:
					b = copy_head(val[v[1]]);
					head(b).start = pos;
					break;
				case R_START_IN:
					b = val[v[1]];
					head(b).start = pos;
					break;
				case R_END:
					b = copy_head(val[v[1]]);
					end_at(b, v[2], pos);
					break;
				case R_END_IN:
					b = val[v[1]];
					end_at(b, v[2], pos);
					break;
				case R_VAR:
					b = copy_head(val[v[1]]);
					var_at(b, v[2], pos);
					break;
				case R_VAR_IN:
					b = val[v[1]];
					var_at(b, v[2], pos);
					break;
				default: {
					const uint32_t o = val[v[1]], n = val[v[2]];
					b = o;
					if (o == n) {
						break;
					}
					/* Mostly the lists differ in their few newest entries
					 * and share what is older: the oldest of those that
					 * differ in their ends decides, as in prefer(). */
					uint32_t en = head(n).exprs, eo = head(o).exprs;
					bool decided = false;
					if (en != eo && en != QM_NONE) {
						for (uint32_t d = 1; d <= 4; d++) {
							const qm_capture &cn = cap(en), &co = cap(eo);
							if (cn.parent == co.parent) {
								if (cn.pos != co.pos) {
									qm_spend(w, d);
									b = cn.pos > co.pos ? n : o;
									decided = true;
								}
								break;
							}
							en = cn.parent;
							eo = co.parent;
						}
					}
					if (!decided && prefer(n, o) > 0) {
						b = n;
					}
					break;
				}
			}
			val[k] = b;
		}
		retire(g);
		for (uint32_t i = 0; i < entries; i++, v += 2) {
			s->list[h][i] = v[1];
			s->thread[h][v[1]] = val[v[0]];
		}
		s->count[h] = entries;
	}

	/* Follows the epsilon edges of every pending state, lowest first; edges
	 * only lead upwards, so each state is final when its turn comes. */
	/* False when the budget ran out on the way. */
	bool closure(int g, size_t pos)
	{
		/* Edges only lead upwards: the highest word marked grows while the
		 * words are read, never the lowest. */
		const uint32_t lo = s->pend_lo;
		for (uint32_t wd = lo; wd <= s->pend_hi; wd++) {
			qm_spend(w, 1);
			while (s->pending[wd]) {
				if (UNEXPECTED(qm_spent(w))) {
					/* The run stops before the next byte: nothing more
					 * to close, but the control states' threads to drop. */
					for (uint32_t v = wd; v <= s->pend_hi; v++) {
						for (uint64_t bits = s->pending[v]; bits; bits &= bits - 1) {
							const uint32_t x = v * 64 + (uint32_t)__builtin_ctzll(bits);
							if (!a->stays[state_of(x)]) {
								s->thread[g][x] = QM_NONE;
							}
						}
						s->pending[v] = 0;
					}
					s->pend_lo = UINT32_MAX;
					s->pend_hi = 0;
					return false;
				}
				uint64_t bits = s->pending[wd];
				uint32_t x = wd * 64 + (uint32_t)__builtin_ctzll(bits);
				s->pending[wd] = bits & (bits - 1);
				uint32_t state = state_of(x);
				const qm_node &n = a->nodes[a->node_of[state]];
				qm_spend(w, 1 + n.edge_count);
				if (n.kind == QM_CTRL && state != a->final_state) {
					emit(OP_TAKE, x, n.uniform);
					take(g, x);
					for (uint32_t i = 0; i < n.edge_count; i++) {
						const qm_edge &e = a->edges[n.edge_off + i];
						if (!viable(e.target)) {
							continue;
						}
						uint32_t to = offer(g, e.target, edge_head(e.slot, pos));
						emit(OP_EDGE, (uint32_t)(e.slot + 1), to);
					}
					emit(OP_DROP, 0, 0);
				} else if (n.kind == QM_CTRL) {
					/* The final state keeps its thread. */
				} else if (!barred_end(n, s->thread[g][x], pos)) {
					/* A run at a character boundary that may end a piece:
					 * the expression may end here. */
					uint32_t to = offer(g, n.exit, s->thread[g][x]);
					if (to != QM_NONE) {
						emit(OP_EXIT, x, to);
					}
				}
			}
		}
		s->pend_lo = UINT32_MAX;
		s->pend_hi = 0;
		return true;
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

	/* The byte step of the thread `b` at run node n (the i-th of the list),
	 * into generation g. */
	void step_run(int g, uint32_t i, const qm_node &n, uint32_t at, unsigned char c, uint32_t b, size_t p)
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
		for (int k = 0; k < count; k++) {
			if (to[k] == n.sep_next && at <= QM_READY1 && c == (unsigned char)n.sep && barred_end(n, b, p)) {
				continue;
			}
			uint32_t x = offer(g, to[k], b);
			if (x != QM_NONE) {
				emit(OP_STEP, i, x);
			}
		}
	}

	/* Whether the thread b at entry x, at position pos, closed every
	 * expression it holds there (and holds one): its oldest end, reached by
	 * jumps, is there. Told only of threads that go on reading: the final
	 * state's is never compared again. */
	bool fresh(uint32_t x, uint32_t b, size_t pos)
	{
		uint32_t e = head(b).exprs;
		if (state_of(x) == a->final_state || e == QM_NONE || cap(e).pos != pos) {
			return false;
		}
		/* A jump past the first entry is left as QM_NONE. */
		size_t n = 1;
		for (; cap(e).parent != QM_NONE; n++) {
			e = cap(e).jump != QM_NONE ? cap(e).jump : cap(e).parent;
		}
		qm_spend(w, n);
		return cap(e).pos == pos;
	}

	/* The step cache's configuration of generation g's list at position
	 * pos: its offset in s->configs, found or added; QM_NONE when the cache
	 * is full. A configuration is the states, then a bit per entry for the
	 * threads that are fresh there. */
	uint32_t config(int g, size_t pos)
	{
		const uint32_t n = s->count[g];
		const uint32_t *l = s->list[g];
		const uint32_t fw = (n + 31) / 32;
		uint32_t *f = s->fresh_bits;
		memset(f, 0, sizeof(uint32_t) * fw);
		uint64_t hash = n;
		for (uint32_t i = 0; i < n; i++) {
			hash = (hash ^ l[i]) * 0x100000001B3ull;
			f[i / 32] |= (uint32_t)fresh(l[i], s->thread[g][l[i]], pos) << (i % 32);
		}
		for (uint32_t i = 0; i < fw; i++) {
			hash = (hash ^ f[i]) * 0x100000001B3ull;
		}
		qm_spend(w, 2 * n + 1);
		if (!s->config_index.len) {
			return QM_NONE;
		}
		const size_t mask = s->config_index.len - 1;
		for (size_t k = (size_t)(hash ^ (hash >> 31)) & mask;; k = (k + 1) & mask) {
			const uint32_t off = s->config_index[k];
			if (off == QM_NONE) {
				/* Each configuration takes a word or more: the index stays
				 * at most half full. */
				if (s->configs.len + n + fw + 1 > s->config_index.len / 2) {
					return QM_NONE;
				}
				s->config_index[k] = (uint32_t)s->configs.len;
				s->configs.push(n);
				for (uint32_t i = 0; i < n; i++) {
					s->configs.push(l[i]);
				}
				for (uint32_t i = 0; i < fw; i++) {
					s->configs.push(f[i]);
				}
				return s->config_index[k];
			}
			if (s->configs[off] == n && !memcmp(s->configs.p + off + 1, l, sizeof(uint32_t) * n)
			    && !memcmp(s->configs.p + off + 1 + n, f, sizeof(uint32_t) * fw)) {
				return off;
			}
		}
	}

	/* Whether long literal l's text starts at e of the URI: its scan, which
	 * only goes forward, read up to where the text would end. */
	bool occurs_at(qm_long_literal &l, const unsigned char *uri, size_t e)
	{
		const qm_node &n = a->nodes[l.node];
		const char *lit = a->bytes.p + n.lit_off;
		const uint32_t m = n.lit_len;
		const uint32_t *fail = s->fail.p + l.fail_off;
		const size_t to = e + m;
		size_t steps = 0;
		while (l.scanned < to) {
			const unsigned char c = uri[l.scanned++];
			while (l.matched && (unsigned char)lit[l.matched] != c) {
				l.matched = fail[l.matched - 1];
				steps++;
			}
			l.matched += (unsigned char)lit[l.matched] == c;
			steps++;
			if (l.matched == m) {
				l.last_end = l.scanned;
				l.matched = fail[m - 1];
			}
		}
		qm_spend(w, steps);
		return l.last_end == to;
	}

	/* Takes the threads of generation g (at position p) that stand at the
	 * first byte of a long literal out of the list: each waits to land
	 * after the literal where the URI holds it, else it is dropped. True
	 * when the list changed. */
	bool pull_long(int g, size_t p, const unsigned char *uri, size_t len)
	{
		uint32_t kept = 0;
		const uint32_t n = s->count[g];
		qm_spend(w, n);
		for (uint32_t i = 0; i < n; i++) {
			const uint32_t x = s->list[g][i];
			const uint32_t at = s->long_at[x];
			if (!at) {
				s->list[g][kept++] = x;
				continue;
			}
			qm_long_literal &l = s->longs[at - 1];
			const uint32_t m = a->nodes[l.node].lit_len;
			const uint32_t b = s->thread[g][x];
			s->thread[g][x] = QM_NONE;
			if (p + m <= len && occurs_at(l, uri, p)) {
				s->waiting[l.ring_off + (l.first + l.count) % m] = qm_waiting{p + m, b};
				l.count++;
				s->waiting_count++;
			}
		}
		s->count[g] = kept;
		return kept != n;
	}

	/* Whether a waiting thread lands at position q. */
	bool lands(size_t q)
	{
		qm_spend(w, s->longs.len);
		for (size_t k = 0; k < s->longs.len; k++) {
			const qm_long_literal &l = s->longs[k];
			if (l.count && s->waiting[l.ring_off + l.first].at == q) {
				return true;
			}
		}
		return false;
	}

	/* Offers the threads that land at position q to generation h, each at
	 * the state after its literal, as its last byte would have. */
	void land(int h, size_t q)
	{
		for (size_t k = 0; k < s->longs.len; k++) {
			qm_long_literal &l = s->longs[k];
			const qm_node &n = a->nodes[l.node];
			while (l.count && s->waiting[l.ring_off + l.first].at == q) {
				offer(h, n.base + n.lit_len, s->waiting[l.ring_off + l.first].head);
				l.first = (l.first + 1) % n.lit_len;
				l.count--;
				s->waiting_count--;
			}
		}
	}

	void retire(int g)
	{
		for (uint32_t i = 0; i < s->count[g]; i++) {
			s->thread[g][s->list[g][i]] = QM_NONE;
		}
		s->count[g] = 0;
	}
};

/* Words the step cache may hold in configurations and in operations. */
size_t step_cache_words(const qm_automaton *a)
{
	size_t n = 4 * (size_t)a->states + 1024;
	return n < (1u << 16) ? n : (1u << 16);
}

void step_cache_clear(qm_scratch *s)
{
	memset(s->steps, 0, sizeof(qm_step_entry) * QM_STEP_ENTRIES);
	s->configs.len = 0;
	memset(s->config_index.p, 0xFF, sizeof(uint32_t) * s->config_index.len);
	s->step_ops.len = 0;
}

void step_cache_start(qm_scratch *s, const qm_automaton *a)
{
	const size_t words = step_cache_words(a);
	s->steps = (qm_step_entry *)ecalloc(QM_STEP_ENTRIES, sizeof(qm_step_entry));
	s->configs.reserve(words);
	size_t index = 64;
	while (index < words) {
		index *= 2;
	}
	s->config_index.reserve(index);
	s->config_index.len = index;
	s->step_ops.reserve(words);
	s->value_at = (uint32_t *)safe_emalloc(a->states, sizeof(uint32_t), 0);
	memset(s->value_at, 0xFF, sizeof(uint32_t) * a->states);
	/* Per state, the expressions every thread there has closed: those
	 * whose end edge leads to it or to a state before it. */
	s->closed.reserve(a->states);
	s->closed.len = a->states;
	memset(s->closed.p, 0, sizeof(uint32_t) * a->states);
	const uint32_t starts = 2 * (uint32_t)a->exprs.len;
	for (size_t i = 0; i < a->edges.len; i++) {
		const qm_edge &e = a->edges[i];
		if (e.slot >= 0 && (uint32_t)e.slot < starts && e.slot % 2 == 1 && e.target < a->states) {
			s->closed[e.target]++;
		}
	}
	for (uint32_t x = 1; x < a->states; x++) {
		s->closed[x] += s->closed[x - 1];
	}
	step_cache_clear(s);
}

/* The long literals of the automaton, their failure tables and rings:
 * once per matcher, as its tables are. Literals of names are left to the
 * byte-by-byte run (a limit may name their variable). */
void longs_build(qm_scratch *s, const qm_automaton *a)
{
	s->long_at.reserve(a->states);
	s->long_at.len = a->states;
	memset(s->long_at.p, 0, sizeof(uint32_t) * a->states);
	size_t ring = 0;
	for (size_t i = 0; i < a->nodes.len; i++) {
		const qm_node &n = a->nodes[i];
		if (n.kind != QM_LIT || n.lit_len < QM_LONG_LITERAL || n.var != QM_NONE) {
			continue;
		}
		const char *lit = a->bytes.p + n.lit_off;
		const uint32_t off = (uint32_t)s->fail.len;
		s->fail.push(0);
		for (uint32_t q = 1, k = 0; q < n.lit_len; q++) {
			while (k && lit[q] != lit[k]) {
				k = s->fail[off + k - 1];
			}
			k += lit[q] == lit[k];
			s->fail.push(k);
		}
		s->longs.push(qm_long_literal{(uint32_t)i, off, 0, QM_UNSET, 0, (uint32_t)ring, 0, 0});
		s->long_at[n.base] = (uint32_t)s->longs.len;
		ring += n.lit_len;
	}
	s->waiting.reserve(ring + 1);
	s->waiting.len = ring;
	if (!s->longs.len) {
		s->long_at.release();
	}
	s->longs_ready = true;
}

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
	/* The first table is the matcher's own, kept with the object and sized
	 * by the template as the automaton is: not a URI's work. A wider one,
	 * for a URI's limits, is. */
	if (old) {
		qm_spend(w, 3 * (cap - old) + old);
	}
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
	s->fresh_bits = (uint32_t *)safe_erealloc(s->fresh_bits, cap / 32 + 1, sizeof(uint32_t), 0);
	const size_t old_words = (old + 63) / 64, words = (cap + 63) / 64;
	s->pending = (uint64_t *)safe_erealloc(s->pending, words, sizeof(uint64_t), 0);
	memset(s->pending + old_words, 0, sizeof(uint64_t) * (words - old_words));
}

} // namespace

bool qm_simulate(const qm_automaton *a, qm_scratch *s, const unsigned char *uri, size_t len, qm_anchors anchors,
                 size_t *out, qm_work *w)
{
	scratch_fit(s, a, w);
	qm_spend(w, a->vars.len + 1);
	s->simulated++;
	if (!s->longs_ready) {
		longs_build(s, a);
	}
	/* With variants a literal's threads are told apart by more than their
	 * states: they go byte by byte. */
	const bool longs = s->longs.len && s->width == 1;
	for (size_t k = 0; k < s->longs.len; k++) {
		qm_long_literal &l = s->longs[k];
		l.scanned = l.matched = 0;
		l.last_end = QM_UNSET;
		l.first = l.count = 0;
	}
	s->waiting_count = 0;
	runner r{a, s, len ? uri[0] : -1, w};
	/* Steps are recorded where nothing but the states and the bytes decide
	 * them: no limits, and so one variant. */
	const bool cacheable = s->width == 1 && !s->limits.len;
	if (cacheable && !s->steps) {
		step_cache_start(s, a);
	}
	uint32_t cfg = QM_NONE;
	int g = 0;
	/* Every head and entry of an earlier run is free. */
	s->heads.len = s->captures.len = 0;
	s->head_cursor = s->head_limit = s->capture_cursor = s->capture_limit = 0;
	s->taken = s->kept = 0;
	r.offer(g, 0, r.new_head());
	r.closure(g, 0);
	for (size_t p = 0; p < len && (s->count[g] || s->waiting_count); p++) {
		if (UNEXPECTED(qm_spent(w))) {
			/* The budget of the URI is spent: no answer. */
			r.retire(g);
			return false;
		}
		if (s->taken > 2 * s->kept + 1024) {
			r.gc(g);
		}
		if (longs && r.pull_long(g, p, uri, len)) {
			cfg = QM_NONE;
		}
		/* A step where a waiting thread lands is not the one recorded. */
		const bool landing = s->waiting_count && r.lands(p + 1);
		if (s->count[g] == 1 && !s->waiting_count) {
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
					r.pend(x);
					r.closure(g, q);
				}
				p = q - 1;
				cfg = QM_NONE;
				continue;
			}
		}
		const unsigned char c = uri[p];
		const int h = g ^ 1;
		r.next = p + 1 < len ? uri[p + 1] : -1;
		qm_spend(w, 2 * s->count[g] + 1);
		qm_step_entry *entry = nullptr;
		uint64_t key = 0;
		if (cacheable && !anchors.at(p) && !landing) {
			if (cfg == QM_NONE && (cfg = r.config(g, p)) == QM_NONE) {
				step_cache_clear(s);
				cfg = r.config(g, p);
			}
			if (cfg != QM_NONE) {
				key = (uint64_t)(cfg + 1) << 17 | (uint64_t)c << 9 | (uint64_t)(r.next + 1);
				entry = &s->steps[(key * 0x9E3779B97F4A7C15ull) >> 56];
				if (entry->key == key) {
					r.replay(s->step_ops.p + entry->ops_off, g, h, p + 1);
					cfg = entry->next;
					g = h;
					continue;
				}
				s->recording.len = 0;
				r.rec = &s->recording;
			}
		}
		for (uint32_t i = 0; i < s->count[g]; i++) {
			const uint32_t x = s->list[g][i];
			const uint32_t state = r.state_of(x);
			const qm_node &n = a->nodes[a->node_of[state]];
			const uint32_t b = s->thread[g][x];
			if (n.kind == QM_LIT) {
				if (c == (unsigned char)a->bytes[n.lit_off + (state - n.base)]) {
					uint32_t to = r.offer(h, state + 1, b);
					if (to != QM_NONE) {
						r.emit(runner::OP_STEP, i, to);
					}
				}
			} else if (n.kind == QM_RUN) {
				if (!anchors.at(p)) {
					r.step_run(h, i, n, state - n.base, c, b, p);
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
		r.emit(runner::OP_RETIRE, 0, 0);
		r.retire(g);
		if (landing) {
			r.land(h, p + 1);
		}
		const bool closed = r.closure(h, p + 1);
		const uint32_t from = cfg;
		cfg = QM_NONE;
		if (r.rec) {
			r.rec = nullptr;
			const size_t start = s->step_ops.len;
			bool settled = false;
			if (closed && r.compile(s->recording.p, s->recording.len / 3, from, h, p + 1, step_cache_words(a), settled)) {
				cfg = r.config(h, p + 1);
				if (cfg != QM_NONE) {
					/* Where the program cannot tell which of the next
					 * threads are fresh, a replay finds out. */
					*entry = qm_step_entry{key, (uint32_t)start, (uint32_t)(s->step_ops.len - start),
					                       settled ? cfg : QM_NONE};
				} else {
					s->step_ops.len = start;
				}
			}
			if (s->recording.cap > 4096) {
				s->recording.release();
			}
		}
		g = h;
	}
	uint32_t won = s->thread[g][(size_t)a->final_state * s->width];
	bool ok = won != QM_NONE && !qm_spent(w);
	if (ok) {
		qm_spend(w, a->slots);
		r.write_slots(won, out);
	}
	r.retire(g);
	/* What a long URI needed is not kept with the object: the lists of a
	 * short one fit in a few entries per state. */
	if (s->captures.cap > 4 * ((size_t)a->states + a->slots) + 4096) {
		s->captures.release();
		s->capture_marks.release();
	}
	if (s->heads.cap > 4 * (size_t)a->states * s->width + 4096) {
		s->heads.release();
		s->marks.release();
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
	if (s->fresh_bits) {
		efree(s->fresh_bits);
		s->fresh_bits = nullptr;
	}
	s->heads.release();
	s->marks.release();
	s->captures.release();
	s->capture_marks.release();
	s->pairs.release();
	if (s->steps) {
		efree(s->steps);
		s->steps = nullptr;
	}
	s->configs.release();
	s->config_index.release();
	s->step_ops.release();
	s->recording.release();
	s->values.release();
	if (s->value_at) {
		efree(s->value_at);
		s->value_at = nullptr;
	}
	s->closed.release();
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
	s->long_at.release();
	s->longs.release();
	s->fail.release();
	s->waiting.release();
	s->longs_ready = false;
	s->states = s->slots = s->width = 0;
	s->ids_cap = 0;
}
