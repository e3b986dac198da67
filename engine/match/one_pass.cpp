/* SPDX-License-Identifier: BSD-3-Clause */
/* The single-thread run. With no other thread there is nothing to prefer:
 * one state and one set of slots, updated in place. After each byte the
 * epsilon edges are followed from the new state to every state that can
 * read the next byte (the lookahead sets prune the rest); one such path
 * goes on, none ends the run, two hand it to the full simulation. */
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

/* finder::settle from one state, through the scratch's cache. */
qm_one_pass_result settle_miss(finder &f, qm_scratch *s, qm_settle_entry &e, uint64_t key, uint32_t from, size_t pos,
                               size_t *slots, uint32_t *out)
{
	qm_one_pass_result r = f.settle(&from, 1, pos, slots, out);
	if (s->settle_ops.len + MAX_DEPTH > (1 << 16)) {
		/* The slot lists grew large: start the cache again. */
		memset(s->settle, 0, sizeof(qm_settle_entry) * QM_SETTLE_ENTRIES);
		s->settle_ops.len = 0;
	}
	e.key = key;
	e.result = (uint8_t)r;
	e.state = r == QM_ONE_PASS_MATCH ? *out : 0;
	e.ops_off = (uint32_t)s->settle_ops.len;
	e.ops_len = 0;
	if (r == QM_ONE_PASS_MATCH) {
		for (int i = 0; i < f.found_count; i++) {
			if (f.found_ops[i] >= 0) {
				s->settle_ops.push(f.found_ops[i]);
				e.ops_len++;
			}
		}
		if (e.ops_len <= 3) {
			/* Few slots (the usual case): kept in the entry itself. */
			for (uint32_t i = 0; i < e.ops_len; i++) {
				e.ops[i] = s->settle_ops[e.ops_off + i];
			}
			s->settle_ops.len = e.ops_off;
		}
	}
	return r;
}

inline qm_one_pass_result settle_one(finder &f, qm_scratch *s, uint32_t from, size_t pos, size_t *slots,
                                     uint32_t *out)
{
	const uint64_t key = ((uint64_t)from << 9 | (uint64_t)(f.next + 1)) | (uint64_t(1) << 63);
	qm_settle_entry &e = s->settle[(key * 0x9E3779B97F4A7C15ull) >> 54];
	if (__builtin_expect(e.key != key, 0)) {
		return settle_miss(f, s, e, key, from, pos, slots, out);
	}
	const uint32_t n = e.ops_len;
	qm_spend(f.w, 1 + n);
	if (e.result == QM_ONE_PASS_MATCH) {
		const int32_t *ops = n <= 3 ? e.ops : s->settle_ops.p + e.ops_off;
		for (uint32_t i = 0; i < n; i++) {
			slots[ops[i]] = pos;
		}
		*out = e.state;
	}
	return (qm_one_pass_result)e.result;
}

/* Fixed text is mostly a few bytes: compared in place, not by a call. */
inline bool same_bytes(const unsigned char *x, const char *y, size_t n)
{
	if (n > 16) {
		return !memcmp(x, y, n);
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
	qm_spend(w, a->slots + 1);
	for (uint32_t i = 0; i < a->slots; i++) {
		slots[i] = QM_UNSET;
	}
	if (!s->settle) {
		s->settle = (qm_settle_entry *)ecalloc(QM_SETTLE_ENTRIES, sizeof(qm_settle_entry));
	}
	/* The automaton's arrays, read at every byte. */
	const qm_node *nodes = a->nodes.p;
	const uint32_t *node_of = a->node_of.p;
	const uint8_t *eps = a->eps.p;
	const uint32_t *first = a->first.p;
	const uint64_t *sets = a->raw_sets.p;
	auto has = [sets](uint32_t set, unsigned char b) { return (sets[4 * (size_t)set + (b >> 6)] >> (b & 63)) & 1; };
	/* Runs of raw characters stop at the positions rule 0 keeps for fixed
	 * text, the earlier one first. */
	size_t stop_a = anchors.fragment < anchors.query ? anchors.fragment : anchors.query;
	size_t stop_b = anchors.fragment < anchors.query ? anchors.query : anchors.fragment;
	finder f;
	f.a = a;
	f.w = w;
	f.next = len ? uri[0] : -1;
	uint32_t cur;
	qm_one_pass_result r = settle_one(f, s, 0, 0, slots, &cur);
	size_t p = 0;
	while (r == QM_ONE_PASS_MATCH && p < len) {
		const qm_node &n = nodes[node_of[cur]];
		uint32_t to[2];
		int count;
		const unsigned char c = uri[p];
		if (n.kind == QM_RUN && has(n.solo, c) && !anchors.at(p)
		    && (cur == n.base + QM_READY1
		        || (cur == n.base + QM_READY0 && (qm_chars.c[c] & QM_U) && !(n.accept0 && c == (unsigned char)n.sep)))) {
			/* Raw characters that keep the thread where it is (after the
			 * first, from the start of a piece: an unreserved character
			 * that is not the separator reads into that same state). */
			while (stop_a <= p) {
				stop_a = stop_b;
				stop_b = QM_UNSET;
			}
			const size_t end = stop_a < len ? stop_a : len;
			const uint64_t *solo = sets + 4 * (size_t)n.solo;
			size_t q = p + 1;
			while (q < end && ((solo[uri[q] >> 6] >> (uri[q] & 63)) & 1)) {
				q++;
			}
			qm_spend(w, q - p);
			p = q;
			cur = n.base + QM_READY1;
			to[0] = cur;
			count = 1;
		} else {
			if (n.kind == QM_LIT) {
				/* The rest of the fixed text at once: its states have no
				 * epsilon edges. */
				size_t at = cur - n.base, rest = n.lit_len - at;
				qm_spend(w, (rest < len - p ? rest : len - p) + 1);
				count = rest <= len - p && same_bytes(uri + p, a->bytes.p + n.lit_off + at, rest) ? 1 : 0;
				to[0] = n.base + n.lit_len;
				p += rest;
			} else if (n.kind == QM_RUN) {
				/* Where rule 0 holds, only fixed text reads. */
				count = anchors.at(p) ? 0 : qm_byte_step(a, n, cur - n.base, uri[p], to);
				qm_spend(w, 1);
				p++;
			} else {
				count = 0; /* the final state reads nothing */
			}
		}
		if (count == 0) {
			return QM_ONE_PASS_NO_MATCH;
		}
		f.next = p < len ? uri[p] : -1;
		if (count == 1 && f.next >= 0) {
			/* No epsilon edges to follow: a state without them, or a
			 * character boundary whose way out (the expression's end)
			 * cannot read the next byte. */
			const uint32_t t = to[0];
			bool alone = !eps[t];
			if (!alone) {
				const qm_node &tn = nodes[node_of[t]];
				alone = tn.kind == QM_RUN && !has(first[tn.exit], (unsigned char)f.next);
			}
			if (alone) {
				cur = t;
				continue;
			}
		}
		r = count == 1 ? settle_one(f, s, to[0], p, slots, &cur) : f.settle(to, count, p, slots, &cur);
	}
	if (r != QM_ONE_PASS_MATCH) {
		return r;
	}
	return cur == a->final_state ? QM_ONE_PASS_MATCH : QM_ONE_PASS_NO_MATCH;
}
