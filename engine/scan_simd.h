/* SPDX-License-Identifier: BSD-3-Clause */
/* Vector scans of text: runs of bytes that pass a character set unchanged,
 * short values that pass whole, and the next brace of a template. */
#ifndef QUORLIN_SCAN_SIMD_H
#define QUORLIN_SCAN_SIMD_H

#include "encode.h"
#include "encode_tables.h"

/* Copies the leading run of bytes of [p, p + n) that pass `set` to `w` and
 * returns its length. Only whole blocks are scanned (16 bytes, or 32 where
 * the CPU has AVX2), so up to a block less than the run may be reported; a
 * block is loaded only when it lies within the input, and a block holding a
 * byte that does not pass is still stored whole, so `w` needs room for n
 * bytes. */
size_t quorlin_pass_run(char *w, const unsigned char *p, size_t n, quorlin_set set);

/* Encodes the 16-byte block at p as triplets when every byte of it leaves
 * as one: no byte passes `set` and the non-ASCII bytes are valid UTF-8
 * sequences (validated a block at a time; p starts a character). Writes 48
 * bytes at w and returns how many input bytes it encoded: 13 to 16, a
 * sequence cut by the block's end is left for the next call. Returns 0 when
 * the block does not qualify or the CPU lacks SSSE3. */
size_t quorlin_triplet_block(char *w, const unsigned char *p, quorlin_set set);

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

/* First "{" or "}" in [p, end), or end. `begin` is the start of the buffer
 * that holds [p, end): a short tail is scanned with a block ending at end
 * when the buffer is long enough. */
const char *quorlin_find_brace(const char *begin, const char *p, const char *end);

#endif
