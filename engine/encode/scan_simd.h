/* SPDX-License-Identifier: BSD-3-Clause */
/* Vector code of the encoder and the template scan: whole blocks of text
 * encoded at once, short values that pass whole, and the next brace. */
#ifndef QUORLIN_SCAN_SIMD_H
#define QUORLIN_SCAN_SIMD_H

#include "encode/encode.h"
#include "encode/encode_tables.h"

/* Vector code is built for x86-64 unless the build leaves it out. */
#if (defined(__x86_64__) || defined(_M_X64)) && !defined(QUORLIN_NO_SIMD)
#define QUORLIN_HAVE_SIMD 1
#else
#define QUORLIN_HAVE_SIMD 0
#endif

/* Encoding paths, lowest first. SSE2 copies blocks that pass whole; SSSE3
 * also validates UTF-8 and expands mixed blocks in registers, 32 bytes at a
 * time as two halves (16 for short text and tails); AVX2 does the same on
 * 256-bit registers. */
enum quorlin_simd_level : int {
	QUORLIN_LEVEL_SCALAR = 0,
	QUORLIN_LEVEL_SSE2 = 1,
	QUORLIN_LEVEL_SSSE3 = 2,
	QUORLIN_LEVEL_AVX2 = 3,
};

/* Encodes whole blocks of [p, stop) into *wp with one row of the tables
 * and returns where it stopped, always between characters: at a block that
 * it leaves to the scalar loop (malformed UTF-8, a byte its level does not
 * expand, a literal stop that is not the first byte to stop at), at the
 * first literal stop, where less than a block is left (the SSSE3 and AVX2
 * forms take such a tail too, through the block that ends at stop, when
 * the text readable from `begin` holds one), or where the room
 * up to limit is short for the next block (its own size when it passes
 * whole, three bytes a byte and 16 more otherwise). */
using quorlin_blocks_fn = const unsigned char *(*)(char **wp, const char *limit,
                                                   const unsigned char *p, const unsigned char *stop,
                                                   const unsigned char *begin);


/* The block encoder of `level` for table row `row` (null at the scalar
 * level or when the build has no vector code). */
quorlin_blocks_fn quorlin_blocks_for(quorlin_simd_level level, int row);

/* Whether the scans below use vector code: true from start-up on unless
 * the scalar level is in use. */
extern bool quorlin_vector_scans;

/* Whether every byte of [p, p + n), 8 <= n < 32, passes `set`. Reads only
 * those bytes (two overlapping loads). */
bool quorlin_short_passes_wide(const unsigned char *p, size_t n, quorlin_set set);

/* Whether every byte of [p, p + n), n < 32, passes `set`. Values under 8
 * bytes, the most common, are looked up in the byte table without a call. */
static inline bool quorlin_short_passes(const unsigned char *p, size_t n, quorlin_set set)
{
	if (n < 8) {
		const unsigned char *passes = quorlin_tables.passes[set];
		unsigned ok = 1;
		for (size_t i = 0; i < n; i++) {
			ok &= passes[p[i]];
		}
		return ok;
	}
	return quorlin_short_passes_wide(p, n, set);
}

/* Copies the 16 bytes at p to w and returns the length of their leading
 * run of bytes that pass U+R (16 when all do). */
size_t quorlin_literal_run16(char *w, const unsigned char *p);

/* First "{" or "}" in [p, end), or end. `begin` is the start of the buffer
 * that holds [p, end): a short tail is scanned with a block ending at end
 * when the buffer is long enough. */
const char *quorlin_find_brace(const char *begin, const char *p, const char *end);

#endif
