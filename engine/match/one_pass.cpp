/* SPDX-License-Identifier: BSD-3-Clause */
/* The single-thread run. With no other thread there is nothing to prefer:
 * one state and one set of slots, updated in place. Before each byte the
 * epsilon edges are followed from the state the thread is in to every
 * state that can read that byte (the lookahead sets prune the rest); one
 * such path goes on, none ends the run, two hand it to the full
 * simulation. What follows from a state and a byte (the slots set on the
 * way, the state that reads the byte and how it reads on) depends on
 * nothing else, so it is kept in a cache across runs: on a route, a byte
 * costs one look-up, and runs of fixed text and of plain characters are
 * read at once. */
#include "one_pass.h"
#include "transitions.h"
#include "simulate.h"
#include "work.h"

namespace {

/* Epsilon paths deeper than this hand the URI to the full simulation. */
constexpr int MAX_DEPTH = 128;

struct finder {
	const qm_automaton *a;
	qm_work *w;
	int next; /* the next byte, -1 at the end */
	int found;
	uint32_t state;
	int32_t ops[MAX_DEPTH];
	int op_count;
	int32_t found_ops[MAX_DEPTH];
	int found_count;
	bool deep;

	bool viable(uint32_t s) const
	{
		return next >= 0 ? qm_set_has(a, a->first[s], (unsigned char)next) : a->ends[s] != 0;
	}

	void record(uint32_t s)
	{
		if (++found == 1) {
			state = s;
			found_count = op_count;
			memcpy(found_ops, ops, sizeof(int32_t) * (size_t)op_count);
		}
	}

	void explore(uint32_t s, int depth)
	{
		qm_spend(w, 1);
		if (found > 1 || deep || !viable(s)) {
			return;
		}
		if (depth >= MAX_DEPTH) {
			deep = true;
			return;
		}
		const qm_node &n = a->nodes[a->node_of[s]];
		if (n.kind == QM_CTRL) {
			if (s == a->final_state) {
				record(s);
				return;
			}
			for (uint32_t i = 0; i < n.edge_count && found <= 1; i++) {
				const qm_edge &e = a->edges[n.edge_off + i];
				ops[op_count++] = e.slot;
				explore(e.target, depth + 1);
				op_count--;
			}
			return;
		}
		if (next >= 0) {
			bool reads;
			if (n.kind == QM_LIT) {
				reads = (unsigned char)a->bytes[n.lit_off + (s - n.base)] == (unsigned char)next;
			} else {
				uint32_t to[2];
				reads = qm_byte_step(a, n, s - n.base, (unsigned char)next, to) > 0;
			}
			if (reads) {
				record(s);
			}
		}
		if (n.kind == QM_RUN) {
			uint32_t at = s - n.base;
			if ((at == QM_READY0 && n.accept0) || (at == QM_READY1 && n.accept1)) {
				ops[op_count++] = -1;
				explore(n.exit, depth + 1);
				op_count--;
			}
		}
	}

	/* From the states `from` entered at `pos`: the one way on, applied to
	 * the slots. */
	qm_one_pass_result settle(const uint32_t *from, int count, size_t pos, size_t *slots, uint32_t *out)
	{
		found = 0;
		op_count = 0;
		deep = false;
		for (int i = 0; i < count; i++) {
			explore(from[i], 0);
		}
		if (deep || found > 1) {
			return QM_ONE_PASS_AMBIGUOUS;
		}
		if (found == 0) {
			return QM_ONE_PASS_NO_MATCH;
		}
		qm_spend(w, (size_t)found_count + 1);
		for (int i = 0; i < found_count; i++) {
			if (found_ops[i] >= 0) {
				slots[found_ops[i]] = pos;
			}
		}
		*out = state;
		return QM_ONE_PASS_MATCH;
	}
};

/* How the state that reads the byte goes on. */
enum : uint8_t {
	ACT_END,  /* the end of the URI: the final state is reached */
	ACT_FAIL, /* no state reads the byte */
	ACT_TWO,  /* two states can read it: the full simulation runs */
	ACT_STEP, /* reads it into state x */
	ACT_FORK, /* reads it into states x and y (after a separator) */
	ACT_LIT,  /* fixed text: the z bytes at y of the automaton's bytes, then state x */
	ACT_RUN,  /* raw characters that keep the thread in state x, while in bitmap y (byte table z) */
	ACT_PCT,  /* the "%" of a triplet into state x; an ASCII triplet at once, by RUN node y */
};

} // namespace

/* What follows from the state the thread is in, the byte (-1 at the end)
 * and whether rule 0 keeps the position for fixed text: the slots set at
 * the position and the action. A miss is only slower. */
struct qm_settle_entry {
	uint64_t key; /* see key_of(); 0 for an empty entry */
	uint32_t x, y, z;
	union {
		int32_t ops[2];   /* the slots to set, when ops_len <= 2 */
		uint32_t ops_off; /* else where they are in qm_scratch::settle_ops */
	};
	uint8_t ops_len; /* at most MAX_DEPTH */
	uint8_t action;
};
static_assert(sizeof(qm_settle_entry) == 32, "two entries a 64-byte line");

/* Two ways a set: two keys that hash alike both stay. */
constexpr int SETTLE_BITS = 8;
constexpr size_t SETTLE_SETS = size_t(1) << SETTLE_BITS;
constexpr size_t SETTLE_ENTRIES = 2 * SETTLE_SETS;
constexpr uint32_t RUN_TABLES = 8;

struct qm_settle_cache {
	qm_settle_entry entries[SETTLE_ENTRIES];
	/* The bitmaps of the first runs met as tables of a byte a byte, which
	 * a run reads with one load a byte; later ones are read as bitmaps. */
	uint32_t run_sets[RUN_TABLES];
	uint32_t run_tables;
	uint8_t run_table[RUN_TABLES][256];
};

namespace {

/* The table of bitmap `set`, made if there is room, or QM_NONE. */
uint32_t run_table_of(qm_settle_cache *cache, const qm_automaton *a, uint32_t set)
{
	for (uint32_t i = 0; i < cache->run_tables; i++) {
		if (cache->run_sets[i] == set) {
			return i;
		}
	}
	if (cache->run_tables == RUN_TABLES) {
		return QM_NONE;
	}
	const uint32_t i = cache->run_tables++;
	cache->run_sets[i] = set;
	for (int b = 0; b < 256; b++) {
		cache->run_table[i][b] = qm_set_has(a, set, (unsigned char)b);
	}
	return i;
}

inline uint64_t key_of(uint32_t state, int next, bool anchored)
{
	return (uint64_t)state << 10 | (uint64_t)anchored << 9 | (uint64_t)(next + 1) | (uint64_t(1) << 63);
}

/* How `st`, which the epsilon edges reached, reads `next` at a position
 * that rule 0 keeps for fixed text or not. */
void action_of(qm_settle_cache *cache, const qm_automaton *a, uint32_t st, int next, bool anchored, qm_settle_entry *e)
{
	if (next < 0) {
		e->action = st == a->final_state ? ACT_END : ACT_FAIL;
		return;
	}
	const unsigned char c = (unsigned char)next;
	const qm_node &n = a->nodes[a->node_of[st]];
	e->action = ACT_FAIL;
	if (n.kind == QM_LIT) {
		/* The rest of the fixed text at once: its states have no epsilon
		 * edges. */
		const uint32_t at = st - n.base;
		e->action = ACT_LIT;
		e->x = n.base + n.lit_len;
		e->y = n.lit_off + at;
		e->z = n.lit_len - at;
		return;
	}
	if (n.kind != QM_RUN || anchored) {
		return; /* the final state reads nothing; where rule 0 holds, only fixed text reads */
	}
	/* Raw characters that keep the thread in a piece's text: from the start
	 * of the piece, an unreserved character that is not the separator. */
	if (qm_set_has(a, n.solo, c)
	    && (st == n.base + QM_READY1
	        || (st == n.base + QM_READY0 && (qm_chars.c[c] & QM_U) && !(n.accept0 && c == (unsigned char)n.sep)))) {
		e->action = ACT_RUN;
		e->x = n.base + QM_READY1;
		e->y = n.solo;
		e->z = run_table_of(cache, a, n.solo);
		return;
	}
	uint32_t to[2];
	const int count = qm_byte_step(a, n, st - n.base, c, to);
	if (count == 1 && c == '%' && n.pct && to[0] == n.base + QM_PCT) {
		e->action = ACT_PCT;
		e->x = to[0];
		e->y = (uint32_t)a->node_of[st];
	} else if (count == 1) {
		e->action = ACT_STEP;
		e->x = to[0];
	} else if (count == 2) {
		e->action = ACT_FORK;
		e->x = to[0];
		e->y = to[1];
	}
}

/* Follows the epsilon edges from `from` (count states) before `next`,
 * sets the slots on the way to `pos`, and fills `e` but for its key. */
void settle_into(finder &f, qm_scratch *s, const uint32_t *from, int count, size_t pos, bool anchored, size_t *slots,
                 qm_settle_entry *e)
{
	uint32_t st = 0;
	const qm_one_pass_result r = f.settle(from, count, pos, slots, &st);
	e->ops_len = 0;
	if (r != QM_ONE_PASS_MATCH) {
		e->action = r == QM_ONE_PASS_AMBIGUOUS ? ACT_TWO : ACT_FAIL;
		return;
	}
	const size_t off = s->settle_ops.len;
	for (int i = 0; i < f.found_count; i++) {
		if (f.found_ops[i] >= 0) {
			s->settle_ops.push(f.found_ops[i]);
			e->ops_len++;
		}
	}
	if (e->ops_len <= 2) {
		/* Few slots (the usual case): kept in the entry itself. */
		for (uint32_t i = 0; i < e->ops_len; i++) {
			e->ops[i] = s->settle_ops[off + i];
		}
		s->settle_ops.len = off;
	} else {
		e->ops_off = (uint32_t)off;
	}
	action_of(s->settle, f.a, st, f.next, anchored, e);
}

/* Fixed text is mostly a few bytes: compared in place, a word at a time,
 * not by a call. */
inline bool same_bytes(const unsigned char *x, const char *y, size_t n)
{
	if (n > 16) {
		return !memcmp(x, y, n);
	}
	auto word = [](const void *p, size_t k) {
		uint64_t v = 0;
		memcpy(&v, p, k);
		return v;
	};
	if (n >= 8) {
		/* Two words that overlap where n < 16. */
		return word(x, 8) == word(y, 8) && word(x + n - 8, 8) == word(y + n - 8, 8);
	}
	if (n >= 4) {
		return word(x, 4) == word(y, 4) && word(x + n - 4, 4) == word(y + n - 4, 4);
	}
	for (size_t i = 0; i < n; i++) {
		if (x[i] != (unsigned char)y[i]) {
			return false;
		}
	}
	return true;
}

} // namespace

qm_one_pass_result qm_one_pass(const qm_automaton *a, qm_scratch *s, const unsigned char *uri, size_t len,
                               qm_anchors anchors, size_t *slots, qm_work *w)
{
	for (uint32_t i = 0; i < a->slots; i++) {
		slots[i] = QM_UNSET;
	}
	if (!s->settle) {
		s->settle = (qm_settle_cache *)ecalloc(1, sizeof(qm_settle_cache));
	}
	qm_settle_entry *const cache = s->settle->entries;
	const uint64_t *const sets = a->raw_sets.p;
	const char *const bytes = a->bytes.p;
	/* The work of the loop, kept here and added to `w` on the way out. */
	size_t spent = a->slots + 1;
	/* The positions rule 0 keeps for fixed text, the earlier one first:
	 * runs of raw characters and triplets read at once stop before them. */
	size_t stop_a = anchors.fragment < anchors.query ? anchors.fragment : anchors.query;
	size_t stop_b = anchors.fragment < anchors.query ? anchors.query : anchors.fragment;
	auto stop_after = [&](size_t p) {
		while (stop_a <= p) {
			stop_a = stop_b;
			stop_b = QM_UNSET;
		}
		return stop_a < len ? stop_a : len;
	};
	finder f;
	f.a = a;
	f.w = w;
	uint32_t at[2] = {0, 0}; /* the state the thread is in; two after a separator */
	int threads = 1;
	size_t p = 0;
	qm_one_pass_result r = QM_ONE_PASS_NO_MATCH;
	for (;;) {
		const int next = p < len ? uri[p] : -1;
		const bool anchored = anchors.at(p);
		const qm_settle_entry *e;
		qm_settle_entry fork;
		if (threads == 1) {
			const uint64_t key = key_of(at[0], next, anchored);
			qm_settle_entry *c = cache + 2 * ((key * 0x9E3779B97F4A7C15ull) >> (64 - SETTLE_BITS));
			if (__builtin_expect(c->key == key || (++c)->key == key, 1)) {
				const uint32_t n = c->ops_len;
				spent += 1 + n;
				if (n) {
					/* Most steps set no slot. */
					const int32_t *ops = n <= 2 ? c->ops : s->settle_ops.p + c->ops_off;
					for (uint32_t i = 0; i < n; i++) {
						slots[ops[i]] = p;
					}
				}
			} else {
				if (s->settle_ops.len + MAX_DEPTH > (1 << 16)) {
					/* The slot lists grew large: start the cache again. */
					memset(cache, 0, sizeof(qm_settle_entry) * SETTLE_ENTRIES);
					s->settle_ops.len = 0;
				}
				/* The newest key takes the first way, the one it held goes
				 * to the second. */
				c[0] = c[-1];
				c--;
				f.next = next;
				settle_into(f, s, at, 1, p, anchored, slots, c);
				c->key = key;
			}
			e = c;
		} else {
			const size_t off = s->settle_ops.len;
			f.next = next;
			settle_into(f, s, at, threads, p, anchored, slots, &fork);
			s->settle_ops.len = off;
			e = &fork;
		}
		threads = 1;
		if (e->action == ACT_RUN) {
			const size_t end = stop_after(p);
			size_t q = p + 1;
			if (e->z != QM_NONE) {
				const uint8_t *run = s->settle->run_table[e->z];
				while (q < end && run[uri[q]]) {
					q++;
				}
			} else {
				const uint64_t *run = sets + 4 * (size_t)e->y;
				while (q < end && ((run[uri[q] >> 6] >> (uri[q] & 63)) & 1)) {
					q++;
				}
			}
			spent += q - p;
			at[0] = e->x;
			p = q;
		} else if (e->action == ACT_LIT) {
			const size_t rest = e->z;
			spent += (rest < len - p ? rest : len - p) + 1;
			if (rest > len - p || !same_bytes(uri + p, bytes + e->y, rest)) {
				break;
			}
			at[0] = e->x;
			p += rest;
		} else if (e->action == ACT_STEP) {
			spent++;
			at[0] = e->x;
			p++;
		} else if (e->action == ACT_PCT) {
			/* An ASCII triplet: "%", a digit 0-7, a digit, as the RUN
			 * node's states read them one by one. Anything else goes on
			 * a byte at a time. */
			const unsigned char h = p + 2 < len ? uri[p + 1] : 0, l = p + 2 < len ? uri[p + 2] : 0;
			if ((qm_chars.c[h] & qm_chars.c[l] & QM_HEX_UPPER) && qm_chars.hex[h] < 8 && p + 2 < stop_after(p)) {
				const unsigned char byte = (unsigned char)(qm_chars.hex[h] * 16 + qm_chars.hex[l]);
				const qm_node &n = a->nodes[e->y];
				/* An unreserved character is never written as a triplet. */
				const uint32_t t = qm_passes(byte, false)      ? QM_NONE
				                   : (qm_chars.c[byte] & QM_R) ? n.on_reserved_triplet
				                                               : n.base + QM_READY1;
				spent += 3;
				if (t == QM_NONE) {
					break;
				}
				at[0] = t;
				p += 3;
			} else {
				spent++;
				at[0] = e->x;
				p++;
			}
		} else if (e->action == ACT_FORK) {
			spent++;
			at[0] = e->x;
			at[1] = e->y;
			threads = 2;
			p++;
		} else {
			r = e->action == ACT_END   ? QM_ONE_PASS_MATCH
			    : e->action == ACT_TWO ? QM_ONE_PASS_AMBIGUOUS
			                           : QM_ONE_PASS_NO_MATCH;
			break;
		}
	}
	qm_spend(w, spent);
	return r;
}
