/* SPDX-License-Identifier: BSD-3-Clause */
/* Byte classes of URI text as expansion writes it: the two character sets
 * of the operator table (unreserved U, unreserved and reserved U+R), upper-
 * case hex digits, and the bytes a URI cannot hold raw. The sets are the
 * encoder's own (char_sets.h); the matcher only lays them out its way. */
#ifndef QUORLIN_MATCH_URI_CHARS_H
#define QUORLIN_MATCH_URI_CHARS_H

#include "char_sets.h"
#include <cstdint>

enum : uint8_t {
	QM_U = 1,         /* unreserved */
	QM_R = 2,         /* reserved */
	QM_HEX_UPPER = 4, /* 0-9 A-F */
	QM_HEX_ANY = 8,   /* 0-9 A-F a-f */
	QM_UNSAFE = 16,   /* never raw in a URI: controls, space, "<>\^`{|}, DEL, 0x80 up */
};

struct qm_char_table {
	uint8_t c[256];
	int8_t hex[256]; /* value of a hex digit of either case, -1 otherwise */

	constexpr qm_char_table() : c{}, hex{}
	{
		const char *u = quorlin_unreserved;
		const char *r = quorlin_reserved;
		const char *unsafe = " \"<>\\^`{|}";
		for (int b = 0; b < 256; b++) {
			hex[b] = -1;
			if (b < 0x20 || b >= 0x7F) {
				c[b] |= QM_UNSAFE;
			}
		}
		for (const char *p = u; *p; p++) {
			c[(unsigned char)*p] |= QM_U;
		}
		for (const char *p = r; *p; p++) {
			c[(unsigned char)*p] |= QM_R;
		}
		for (const char *p = unsafe; *p; p++) {
			c[(unsigned char)*p] |= QM_UNSAFE;
		}
		for (int d = 0; d < 10; d++) {
			c['0' + d] |= QM_HEX_UPPER | QM_HEX_ANY;
			hex['0' + d] = (int8_t)d;
		}
		for (int d = 0; d < 6; d++) {
			c['A' + d] |= QM_HEX_UPPER | QM_HEX_ANY;
			c['a' + d] |= QM_HEX_ANY;
			hex['A' + d] = hex['a' + d] = (int8_t)(10 + d);
		}
	}
};

inline constexpr qm_char_table qm_chars;

/* Whether expansion writes byte b raw with the set of `allow` (U+R when
 * true, U otherwise). */
inline bool qm_passes(unsigned char b, bool allow)
{
	return qm_chars.c[b] & (allow ? (QM_U | QM_R) : QM_U);
}

#endif
