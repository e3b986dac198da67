/* SPDX-License-Identifier: BSD-3-Clause */
/* Constant tables of the percent-encoder. */
#ifndef QUORLIN_ENCODE_TABLES_H
#define QUORLIN_ENCODE_TABLES_H

#include "encode.h"

/* What one byte becomes: `len` bytes of `b` (1 for a byte that passes, 3 for
 * a triplet), or len 0 when the byte needs a closer look (a UTF-8 lead or
 * continuation byte; for literal text also "{", "}" and "%"). Entries are
 * four bytes so that one unaligned 4-byte copy writes any of them; the
 * fourth byte lands in room that the next write overwrites. */
struct quorlin_byte_code {
	char b[3];
	unsigned char len;
};

/* Rows: QUORLIN_SET_U, QUORLIN_SET_UR, and the literal row (U+R that also
 * stops at the bytes the template processor handles itself). */
enum : int { QUORLIN_ROW_LITERAL = 2 };

struct quorlin_encode_tables {
	quorlin_byte_code code[3][256];
	/* "%XX" of every byte, for the bytes of UTF-8 sequences. */
	quorlin_byte_code triplet[256];
	/* 1 for a byte that passes the set unchanged, for short checks. */
	unsigned char passes[2][256];

	constexpr quorlin_encode_tables() : code{}, triplet{}, passes{}
	{
		const char *hex = "0123456789ABCDEF";
		const char *unreserved =
			"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
		const char *reserved = ":/?#[]@!$&'()*+,;=";
		for (int b = 0; b < 256; b++) {
			triplet[b] = quorlin_byte_code{{'%', hex[b >> 4], hex[b & 15]}, 3};
			for (int r = 0; r < 3; r++) {
				code[r][b] = b < 0x80 ? triplet[b] : quorlin_byte_code{{0, 0, 0}, 0};
			}
		}
		for (const char *p = unreserved; *p; p++) {
			for (int r = 0; r < 3; r++) {
				code[r][(unsigned char)*p] = quorlin_byte_code{{*p, 0, 0}, 1};
			}
		}
		for (const char *p = reserved; *p; p++) {
			for (int r = 1; r < 3; r++) {
				code[r][(unsigned char)*p] = quorlin_byte_code{{*p, 0, 0}, 1};
			}
		}
		for (const char *p = "{}%"; *p; p++) {
			code[QUORLIN_ROW_LITERAL][(unsigned char)*p] = quorlin_byte_code{{0, 0, 0}, 0};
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
