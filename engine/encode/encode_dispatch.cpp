/* SPDX-License-Identifier: BSD-3-Clause */
/* Start-up choice of the encoder's path. It is made once, before any
 * request runs, and only read afterwards. */
#include "encode/encode_dispatch.h"

extern "C" {
#include "Zend/zend_cpuinfo.h"
}

#include <cstdio>
#include <cstdlib>
#include <cstring>

// One start-up call picks a vector level from the CPU and the QUORLIN_SIMD environment variable,
// then fills this table with a block encoder for each row and writes a description of the choice.
// The encoding loops read the table, and a null entry sends them to the scalar loop.
quorlin_blocks_fn quorlin_encoder_blocks[QUORLIN_ROWS];

namespace {

// Indexed by quorlin_simd_level, so the order must match the enum: a name's index is cast straight
// to a level.
const char *const level_names[] = {"scalar", "sse2", "ssse3", "avx2"};

char path_text[160] = "scalar";

/* The best level of this build on this CPU. SSE2 is part of x86-64. */
quorlin_simd_level best_level()
{
#if QUORLIN_HAVE_SIMD
	if (!zend_cpu_supports_ssse3()) {
		return QUORLIN_LEVEL_SSE2;
	}
	return zend_cpu_supports_avx2() ? QUORLIN_LEVEL_AVX2 : QUORLIN_LEVEL_SSSE3;
#else
	return QUORLIN_LEVEL_SCALAR;
#endif
}

} // namespace

void quorlin_encoder_startup()
{
	quorlin_simd_level best = best_level();
	quorlin_simd_level level = best;
	const char *asked = getenv("QUORLIN_SIMD");
	const char *why = nullptr;
	if (asked && *asked) {
		int named = -1;
		for (int i = 0; i < 4; i++) {
			if (strcmp(asked, level_names[i]) == 0) {
				named = i;
			}
		}
		if (named < 0) {
			why = "not a level";
		} else if (named > best) {
			// A refused request leaves the best level in force.
			why = "not supported here";
		} else {
			level = (quorlin_simd_level)named;
		}
	}
	for (int row = 0; row < QUORLIN_ROWS; row++) {
		quorlin_encoder_blocks[row] = quorlin_blocks_for(level, row);
	}
	quorlin_vector_scans = level != QUORLIN_LEVEL_SCALAR;
	if (why) {
		// The cap of 40 characters on the variable's value keeps the longest message at 90, well
		// within path_text.
		snprintf(path_text, sizeof(path_text), "%s (QUORLIN_SIMD=%.40s refused: %s)",
		         level_names[level], asked, why);
	} else {
		// Naming the best level outright adds no suffix; only a lower one counts as forced.
		snprintf(path_text, sizeof(path_text), "%s%s", level_names[level],
		         level < best ? " (forced by QUORLIN_SIMD)" : "");
	}
}

const char *quorlin_encoder_vector_code()
{
#if QUORLIN_HAVE_SIMD
	return "SSE2, SSSE3, AVX2";
#elif defined(QUORLIN_NO_SIMD)
	return "none (built with --disable-quorlin-simd)";
#else
	return "none (portable build for this CPU)";
#endif
}

const char *quorlin_encoder_path()
{
	return path_text;
}
