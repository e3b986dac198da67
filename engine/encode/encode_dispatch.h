/* SPDX-License-Identifier: BSD-3-Clause */
/* The encoder's path, chosen once at module start-up from what the build
 * and the CPU support and what QUORLIN_SIMD asks for. */
#ifndef QUORLIN_ENCODE_DISPATCH_H
#define QUORLIN_ENCODE_DISPATCH_H

#include "encode/scan_simd.h"

/* Block encoders in use for each table row; all null (the scalar loop
 * alone) until start-up picks a vector level. */
extern quorlin_blocks_fn quorlin_encoder_blocks[QUORLIN_ROWS];

/* Picks the level: the best the CPU has, or the lower one that the
 * environment variable QUORLIN_SIMD names (avx2, ssse3, sse2, scalar). */
void quorlin_encoder_startup();

/* For the module's information: the vector code the build holds, and the
 * path in use with the reason when it is not the one asked for. */
const char *quorlin_encoder_vector_code();
const char *quorlin_encoder_path();

#endif
