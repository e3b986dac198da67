/* SPDX-License-Identifier: BSD-3-Clause */
/* Lookahead sets of the matching automaton. A thread is offered to a
 * state only if the next byte can be read from there (or the URI ends and
 * the final state is reached), so the run carries almost no threads that
 * die a byte later; and a lone thread reading the raw characters of a
 * value runs through them without the machinery of the simulation. The
 * first-byte set of a state is that of every state it reaches by epsilon
 * edges, and those lead upwards: one pass from the last state down. */
#include "automaton.h"
#include "uri_chars.h"

namespace {

struct bits {
	uint64_t w[4] = {0, 0, 0, 0};

	void add(unsigned char b) { w[b >> 6] |= uint64_t(1) << (b & 63); }
	void merge(const qm_automaton *a, uint32_t set)
	{
		for (int i = 0; i < 4; i++) {
			w[i] |= a->raw_sets[4 * set + i];
		}
	}
	bool has(unsigned char b) const { return (w[b >> 6] >> (b & 63)) & 1; }
};

} // namespace

void qm_automaton_lookahead(qm_automaton *a)
{
	a->first.reserve(a->states);
	a->first.len = a->states;
	a->ends.reserve(a->states);
	a->ends.len = a->states;
	a->gate.reserve(a->states);
	a->gate.len = a->states;
	a->stays.reserve(a->states);
	a->stays.len = a->states;
	for (uint32_t state = 0; state < a->states; state++) {
		const qm_node &n = a->nodes[a->node_of[state]];
		a->gate[state] = !a->eps[state] ? QM_NONE : n.kind == QM_RUN ? n.exit : state;
		a->stays[state] = n.kind != QM_CTRL || state == a->final_state;
	}
	bits all;
	for (int i = 0; i < 4; i++) {
		all.w[i] = ~uint64_t(0);
	}
	const uint32_t any = qm_automaton_set(a, all.w);
	/* Literal bytes give single-byte sets: one each. */
	uint32_t single[256];
	for (uint32_t &x : single) {
		x = QM_NONE;
	}
	for (uint32_t state = a->states; state-- > 0;) {
		qm_node &n = a->nodes[a->node_of[state]];
		bits f;
		bool ends = false;
		if (n.kind == QM_LIT) {
			unsigned char c = (unsigned char)a->bytes[n.lit_off + (state - n.base)];
			if (single[c] == QM_NONE) {
				f.add(c);
				single[c] = qm_automaton_set(a, f.w);
			}
			a->first[state] = single[c];
			a->ends[state] = 0;
			continue;
		} else if (n.kind == QM_CTRL) {
			ends = state == a->final_state;
			for (uint32_t i = 0; i < n.edge_count; i++) {
				uint32_t t = a->edges[n.edge_off + i].target;
				f.merge(a, a->first[t]);
				ends = ends || a->ends[t];
			}
		} else {
			uint32_t at = state - n.base;
			if (at != QM_READY0 && at != QM_READY1) {
				a->first[state] = any;
				a->ends[state] = 0;
				continue;
			}
			bool accept = at == QM_READY0 ? n.accept0 : n.accept1;
			f.merge(a, n.raw);
			if (n.pct) {
				f.add('%');
			}
			if (n.eq != QM_NONE) {
				f.add('=');
			}
			if (accept) {
				if (n.sep_same != QM_NONE || n.sep_next != QM_NONE) {
					f.add((unsigned char)n.sep);
				}
				f.merge(a, a->first[n.exit]);
				ends = a->ends[n.exit];
			}
			if (at == QM_READY1) {
				/* Bytes that keep a lone thread where it is. */
				bits solo;
				for (int b = 0; b < 256; b++) {
					unsigned char c = (unsigned char)b;
					bool stays = qm_raw_has(a, n.raw, c) && n.on_reserved_raw == n.base + QM_READY1;
					stays = stays && !(c == '=' && n.eq != QM_NONE);
					stays = stays && !(accept && c == (unsigned char)n.sep);
					stays = stays && !(accept && qm_set_has(a, a->first[n.exit], c));
					if (stays) {
						solo.add(c);
					}
				}
				/* Split nodes (under + and #) change node on reserved raw
				 * bytes, but unreserved ones keep them. */
				if (n.on_reserved_raw != n.base + QM_READY1) {
					for (int b = 0; b < 256; b++) {
						unsigned char c = (unsigned char)b;
						bool u = qm_raw_has(a, n.raw, c) && qm_passes(c, false);
						if (u && !(accept && (c == (unsigned char)n.sep || qm_set_has(a, a->first[n.exit], c)))) {
							solo.add(c);
						}
					}
				}
				n.solo = qm_automaton_set(a, solo.w);
			}
		}
		a->first[state] = qm_automaton_set(a, f.w);
		a->ends[state] = ends;
	}
}
