/* Vector scans of text: runs of bytes that pass a character set unchanged,
 * short values that pass whole, and the next brace of a template. */
#ifndef QUORLIN_SCAN_SIMD_H
#define QUORLIN_SCAN_SIMD_H

#include "encode.h"

/* Copies the leading run of bytes of [p, p + n) that pass `set` to `w` and
 * returns its length. Only whole blocks are scanned (16 bytes, or 32 where
 * the CPU has AVX2), so up to a block less than the run may be reported; a
 * block is loaded only when it lies within the input, and a block holding a
 * byte that does not pass is still stored whole, so `w` needs room for n
 * bytes. */
size_t quorlin_pass_run(char *w, const unsigned char *p, size_t n, quorlin_set set);

/* Whether every byte of [p, p + n), n < 16, passes `set`. Reads only those
 * bytes (two overlapping loads). */
bool quorlin_short_passes(const unsigned char *p, size_t n, quorlin_set set);

/* First "{" or "}" in [p, end), or end. `begin` is the start of the buffer
 * that holds [p, end): a short tail is scanned with a block ending at end
 * when the buffer is long enough. */
const char *quorlin_find_brace(const char *begin, const char *p, const char *end);

#endif
