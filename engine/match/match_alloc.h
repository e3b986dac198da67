/* SPDX-License-Identifier: BSD-3-Clause */
/* Request memory for the matcher: a growable array of plain values on
 * emalloc. The matcher is built with -fno-exceptions and a fatal error may
 * leave a call by longjmp, so nothing here has a destructor that must run:
 * whatever a cut-short call allocated is reclaimed with the request. */
#ifndef QUORLIN_MATCH_ALLOC_H
#define QUORLIN_MATCH_ALLOC_H

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" {
#include "php.h" /* for the request allocator only */
}

template <typename T>
struct qm_vec {
	T *p = nullptr;
	size_t len = 0;
	size_t cap = 0;

	void reserve(size_t n)
	{
		if (n <= cap) {
			return;
		}
		size_t c = cap ? cap : 8;
		while (c < n) {
			c = c > SIZE_MAX / 4 ? n : 2 * c;
		}
		/* safe_erealloc checks c * sizeof(T) for overflow. */
		p = (T *)safe_erealloc(p, c, sizeof(T), 0);
		cap = c;
	}
	void push(const T &v)
	{
		if (len == cap) {
			reserve(len + 1);
		}
		p[len++] = v;
	}
	T &operator[](size_t i) { return p[i]; }
	const T &operator[](size_t i) const { return p[i]; }
	void release()
	{
		if (p) {
			efree(p);
		}
		p = nullptr;
		len = cap = 0;
	}
};

#endif
