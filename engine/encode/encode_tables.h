/* SPDX-License-Identifier: BSD-3-Clause */
/* Constant tables of the percent-encoder. */
#ifndef QUORLIN_ENCODE_TABLES_H
#define QUORLIN_ENCODE_TABLES_H

#include "char_sets.h"
#include <cstdint>

#include "encode/encode.h"

/* What one byte becomes: `len` bytes of `b` (1 for a byte that passes, 3 for
 * a triplet). Every byte of 0x80 and above is a triplet here: whether it
 * belongs to a valid sequence is the UTF-8 automaton's business. Literal
 * text's own stops ("{", "}" and "%") have len 0. Entries are four bytes so
 * that one unaligned 4-byte copy writes any of them; the fourth byte lands
 * in room that the next write overwrites. */
struct quorlin_byte_code {
	char b[3];
	unsigned char len;
};

/* Rows: QUORLIN_SET_U, QUORLIN_SET_UR, and the literal row (U+R that also
 * stops at the bytes the template processor handles itself). */
enum : int { QUORLIN_ROW_LITERAL = 2, QUORLIN_ROWS = 3 };

/* States of the UTF-8 automaton, as bit offsets into a byte's transition
 * word: the next state is (word >> state) & 63, a shift that does not wait
 * for a table load on the previous state. Rejection is 0, so that a
 * continuation after it stays rejected. */
enum : unsigned {
	QUORLIN_UTF8_REJECT = 0,
	QUORLIN_UTF8_ACCEPT = 6, /* between characters */
	QUORLIN_UTF8_NEED1 = 12, /* continuation bytes still due: 1, 2, 3 */
	QUORLIN_UTF8_NEED2 = 18,
	QUORLIN_UTF8_NEED3 = 24,
	QUORLIN_UTF8_AFTER_E0 = 30, /* A0..BF due, then one more */
	QUORLIN_UTF8_AFTER_F0 = 36, /* 90..BF due, then two more */
};

struct quorlin_encode_tables {
	quorlin_byte_code code[QUORLIN_ROWS][256];
	/* 1 for a byte that passes the set unchanged, for short checks. */
	unsigned char passes[2][256];
	/* Transition words of the automaton; the literal row's also reject
	 * literal text's stops. Valid sequences are the encoder's: leads C2..F7
	 * with their continuations, no overlong three- or four-byte forms;
	 * surrogates and code points above U+10FFFF are accepted. */
	uint64_t utf8[2][256];

	static constexpr uint64_t edge(unsigned from, unsigned to)
	{
		return (uint64_t)to << from;
	}

	static constexpr uint64_t transitions(int b)
	{
		if (b < 0x80) {
			return edge(QUORLIN_UTF8_ACCEPT, QUORLIN_UTF8_ACCEPT);
		}
		if (b < 0xC0) {
			uint64_t t = edge(QUORLIN_UTF8_NEED1, QUORLIN_UTF8_ACCEPT)
			             | edge(QUORLIN_UTF8_NEED2, QUORLIN_UTF8_NEED1)
			             | edge(QUORLIN_UTF8_NEED3, QUORLIN_UTF8_NEED2);
			if (b >= 0xA0) {
				t |= edge(QUORLIN_UTF8_AFTER_E0, QUORLIN_UTF8_NEED1);
			}
			if (b >= 0x90) {
				t |= edge(QUORLIN_UTF8_AFTER_F0, QUORLIN_UTF8_NEED2);
			}
			return t;
		}
		unsigned next = b < 0xC2   ? QUORLIN_UTF8_REJECT
		                : b < 0xE0 ? QUORLIN_UTF8_NEED1
		                : b == 0xE0 ? QUORLIN_UTF8_AFTER_E0
		                : b < 0xF0 ? QUORLIN_UTF8_NEED2
		                : b == 0xF0 ? QUORLIN_UTF8_AFTER_F0
		                : b < 0xF8 ? QUORLIN_UTF8_NEED3
		                           : QUORLIN_UTF8_REJECT;
		return edge(QUORLIN_UTF8_ACCEPT, next);
	}

	constexpr quorlin_encode_tables() : code{}, passes{}, utf8{}
	{
		const char *hex = quorlin_hex_digits;
		const char *unreserved = quorlin_unreserved;
		const char *reserved = quorlin_reserved;
		for (int b = 0; b < 256; b++) {
			for (int r = 0; r < QUORLIN_ROWS; r++) {
				code[r][b] = quorlin_byte_code{{'%', hex[b >> 4], hex[b & 15]}, 3};
			}
			utf8[0][b] = utf8[1][b] = transitions(b);
		}
		for (const char *p = unreserved; *p; p++) {
			for (int r = 0; r < QUORLIN_ROWS; r++) {
				code[r][(unsigned char)*p] = quorlin_byte_code{{*p, 0, 0}, 1};
			}
		}
		for (const char *p = reserved; *p; p++) {
			for (int r = 1; r < QUORLIN_ROWS; r++) {
				code[r][(unsigned char)*p] = quorlin_byte_code{{*p, 0, 0}, 1};
			}
		}
		for (const char *p = "{}%"; *p; p++) {
			code[QUORLIN_ROW_LITERAL][(unsigned char)*p] = quorlin_byte_code{{0, 0, 0}, 0};
			utf8[1][(unsigned char)*p] = 0;
		}
		for (int r = 0; r < 2; r++) {
			for (int b = 0; b < 256; b++) {
				passes[r][b] = code[r][b].len == 1;
			}
		}
	}
};

extern const quorlin_encode_tables quorlin_tables;

#endif
