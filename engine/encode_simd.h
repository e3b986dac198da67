/* Vector scan for runs of bytes that pass a character set unchanged. */
#ifndef QUORLIN_ENCODE_SIMD_H
#define QUORLIN_ENCODE_SIMD_H

#include "encode.h"

/* Copies the leading run of bytes of [p, p + n) that pass `set` to `w` and
 * returns its length. Only whole blocks are scanned (16 bytes, or 32 where
 * the CPU has AVX2), so up to a block less than the run may be reported; a
 * block is loaded only when it lies within the input, and a block holding a
 * byte that does not pass is still stored whole, so `w` needs room for n
 * bytes. */
size_t quorlin_pass_run(char *w, const unsigned char *p, size_t n, quorlin_set set);

#endif
