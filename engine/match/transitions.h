/* SPDX-License-Identifier: BSD-3-Clause */
/* The byte transitions of the matching automaton's states. */
#ifndef QUORLIN_MATCH_TRANSITIONS_H
#define QUORLIN_MATCH_TRANSITIONS_H

#include "automaton.h"
#include "uri_chars.h"

/* The states that state `at` of RUN node n reaches by reading c, into
 * to[] (at most two: after a separator, the same variable's next piece
 * and a later variable). Returns their number. */
static inline int qm_byte_step(const qm_automaton *a, const qm_node &n, uint32_t at, unsigned char c, uint32_t *to)
{
	const uint32_t base = n.base;
	int count = 0;
	int h;
#define PUT(x) (to[count++] = (x))
	switch (at) {
		case QM_READY0:
		case QM_READY1:
			if (c == (unsigned char)n.sep && (at == QM_READY0 ? n.accept0 : n.accept1)) {
				if (n.sep_same != QM_NONE) {
					PUT(n.sep_same);
				}
				if (n.sep_next != QM_NONE) {
					PUT(n.sep_next);
				}
			} else if (c == '=' && n.eq != QM_NONE) {
				PUT(n.eq);
			} else if (qm_raw_has(a, n.raw, c)) {
				uint32_t t = (qm_chars.c[c] & QM_U) ? base + QM_READY1 : n.on_reserved_raw;
				if (t != QM_NONE) {
					PUT(t);
				}
			} else if (c == '%' && n.pct) {
				PUT(base + QM_PCT);
			}
			return count;
		case QM_PCT:
			if (!(qm_chars.c[c] & QM_HEX_UPPER)) {
				return count;
			}
			h = qm_chars.hex[c];
			if (h < 8) {
				PUT(base + QM_ASCII_HI + h);
			} else if (h >= 12) {
				PUT(base + QM_LEAD_C + (h - 12));
			}
			return count;
		case QM_LEAD_C:
		case QM_LEAD_D:
		case QM_LEAD_E:
		case QM_LEAD_F: {
			if (!(qm_chars.c[c] & QM_HEX_UPPER)) {
				return count;
			}
			h = qm_chars.hex[c];
			uint32_t next;
			if (at == QM_LEAD_C) {
				if (h < 2) {
					return count; /* C0, C1: overlong */
				}
				next = 0; /* (1,80) */
			} else if (at == QM_LEAD_D) {
				next = 0;
			} else if (at == QM_LEAD_E) {
				next = h == 0 ? 3 : 1; /* (2,A0) : (2,80) */
			} else {
				if (h >= 8) {
					return count; /* F8-FF */
				}
				next = h == 0 ? 4 : 2; /* (3,90) : (3,80) */
			}
			PUT(base + QM_CONT_PCT + next);
			return count;
		}
		default:
			break;
	}
	if (at >= QM_ASCII_HI && at < QM_ASCII_HI + 8) {
		if (!(qm_chars.c[c] & QM_HEX_UPPER)) {
			return count;
		}
		unsigned char byte = (unsigned char)((at - QM_ASCII_HI) * 16 + qm_chars.hex[c]);
		/* An unreserved character is never written as a triplet; a
		 * reserved one is, in map keys (encoded with U) under every
		 * operator. */
		if (!qm_passes(byte, false)) {
			uint32_t t = (qm_chars.c[byte] & QM_R) ? n.on_reserved_triplet : base + QM_READY1;
			if (t != QM_NONE) {
				PUT(t);
			}
		}
		return count;
	}
	if (at >= QM_CONT_PCT && at < QM_CONT_HI) {
		if (c == '%') {
			PUT(base + QM_CONT_HI + (at - QM_CONT_PCT));
		}
		return count;
	}
	if (at >= QM_CONT_HI && at < QM_CONT_LO) {
		if (!(qm_chars.c[c] & QM_HEX_UPPER)) {
			return count;
		}
		h = qm_chars.hex[c];
		uint32_t which = at - QM_CONT_HI;
		int lo = which == 3 ? 0xA : which == 4 ? 0x9 : 0x8;
		if (h < lo || h > 0xB) {
			return count;
		}
		static const uint32_t remaining[5] = {1, 2, 3, 2, 3};
		PUT(base + QM_CONT_LO + remaining[which] - 1);
		return count;
	}
	/* QM_CONT_LO + k - 1: the low digit of a continuation byte. */
	if (!(qm_chars.c[c] & QM_HEX_UPPER)) {
		return count;
	}
	uint32_t k = at - QM_CONT_LO + 1;
	PUT(k == 1 ? base + QM_READY1 : base + QM_CONT_PCT + (k - 1 == 1 ? 0 : 1));
	return count;
#undef PUT
}

#endif
