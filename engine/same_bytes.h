/* SPDX-License-Identifier: BSD-3-Clause */
/* Equality of short byte ranges by word loads, for names: those of a
 * template against a table's keys, and against each other while a form is
 * compiled. */
#ifndef QUORLIN_SAME_BYTES_H
#define QUORLIN_SAME_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

/* Whether the first and the last sizeof(W) bytes of a and b agree; for
 * sizeof(W) <= n <= 2 * sizeof(W) that is all n bytes. */
template <typename W>
static inline bool quorlin_same_ends(const char *a, const char *b, size_t n)
{
	W x1, y1, x2, y2;
	memcpy(&x1, a, sizeof(W));
	memcpy(&y1, b, sizeof(W));
	memcpy(&x2, a + n - sizeof(W), sizeof(W));
	memcpy(&y2, b + n - sizeof(W), sizeof(W));
	return ((x1 ^ y1) | (x2 ^ y2)) == 0;
}

/* Compares n bytes with overlapping word loads, reading nothing outside
 * either range. */
static inline bool quorlin_same_bytes(const char *a, const char *b, size_t n)
{
	if (n >= 8) {
		size_t i = 0;
		for (; i + 16 < n; i += 8) {
			if (!quorlin_same_ends<uint64_t>(a + i, b + i, 8)) {
				return false;
			}
		}
		return quorlin_same_ends<uint64_t>(a + i, b + i, n - i);
	}
	if (n >= 4) {
		return quorlin_same_ends<uint32_t>(a, b, n);
	}
	if (n >= 2) {
		return quorlin_same_ends<uint16_t>(a, b, n);
	}
	return n == 0 || a[0] == b[0];
}

#endif
