/* SPDX-License-Identifier: BSD-3-Clause */
/* Direct writes into the output string: reserve room, write through a
 * pointer, then commit the new length. The string is managed here rather
 * than by smart_str's own growth, which starts every buffer at 256 bytes
 * and rounds to pages: the first reservation sizes the buffer and growth
 * doubles it, so appending many small pieces stays linear. */
#ifndef QUORLIN_OUT_BUFFER_H
#define QUORLIN_OUT_BUFFER_H

#include "quorlin_engine.h"

/* Grows `out` so that `n` more bytes fit. */
static zend_never_inline void quorlin_out_grow(smart_str *out, size_t n)
{
	size_t len = out->s ? ZSTR_LEN(out->s) : 0;
	size_t cap = len + n;
	if (cap < 2 * out->a && n < out->a) {
		cap = 2 * out->a; /* small requests double; a large one is taken as it is */
	}
	if (!out->s) {
		out->s = zend_string_alloc(cap, 0);
	} else {
		out->s = (zend_string *)erealloc2(out->s, _ZSTR_STRUCT_SIZE(cap), _ZSTR_HEADER_SIZE + len);
	}
	ZSTR_LEN(out->s) = len;
	out->a = cap;
}

/* Gives an empty `out` room for `n` bytes, without the growth call. */
static inline void quorlin_out_start(smart_str *out, size_t n)
{
	out->s = zend_string_alloc(n, 0);
	ZSTR_LEN(out->s) = 0;
	out->a = n;
}

/* Makes room for `n` more bytes and returns where they go. The buffer has
 * been started (quorlin_process does it before anything is written), so
 * only the room is checked. */
static inline char *quorlin_out_reserve(smart_str *out, size_t n)
{
	ZEND_ASSERT(out->s);
	if (UNEXPECTED(out->a - ZSTR_LEN(out->s) < n)) {
		quorlin_out_grow(out, n);
	}
	return ZSTR_VAL(out->s) + ZSTR_LEN(out->s);
}

/* Sets the length after writing up to `end` through a reserved pointer. */
static inline void quorlin_out_commit(smart_str *out, const char *end)
{
	ZSTR_LEN(out->s) = (size_t)(end - ZSTR_VAL(out->s));
}

static inline size_t quorlin_out_len(const smart_str *out)
{
	return out->s ? ZSTR_LEN(out->s) : 0;
}

/* Drops everything written after `len` (a tentative "=" before an array
 * whose entries rendered nothing). */
static inline void quorlin_out_truncate(smart_str *out, size_t len)
{
	if (out->s) {
		ZSTR_LEN(out->s) = len;
	}
}

static inline void quorlin_out_byte(smart_str *out, char c)
{
	char *w = quorlin_out_reserve(out, 1);
	*w++ = c;
	quorlin_out_commit(out, w);
}

/* Copies n <= 16 bytes with two overlapping moves instead of a call. */
static inline void quorlin_copy_short(char *w, const char *p, size_t n)
{
	if (n >= 8) {
		uint64_t a, b;
		memcpy(&a, p, 8);
		memcpy(&b, p + n - 8, 8);
		memcpy(w, &a, 8);
		memcpy(w + n - 8, &b, 8);
	} else if (n >= 4) {
		uint32_t a, b;
		memcpy(&a, p, 4);
		memcpy(&b, p + n - 4, 4);
		memcpy(w, &a, 4);
		memcpy(w + n - 4, &b, 4);
	} else {
		for (size_t i = 0; i < n; i++) {
			w[i] = p[i];
		}
	}
}

static inline void quorlin_out_bytes(smart_str *out, const char *p, size_t n)
{
	char *w = quorlin_out_reserve(out, n);
	if (n <= 16) {
		quorlin_copy_short(w, p, n);
	} else if (n <= 32) {
		quorlin_copy_short(w, p, 16);
		quorlin_copy_short(w + n - 16, p + n - 16, 16);
	} else {
		memcpy(w, p, n);
	}
	quorlin_out_commit(out, w + n);
}

/* Hands the text over as a zero-terminated string. The spare room is given
 * back only when it is large, absolutely and relatively: shrinking a small
 * block costs a copy. */
static inline zend_string *quorlin_out_extract(smart_str *out)
{
	if (!out->s) {
		return ZSTR_EMPTY_ALLOC();
	}
	zend_string *s = out->s;
	size_t len = ZSTR_LEN(s);
	size_t spare = out->a - len;
	if (spare > 256 && spare > len / 4) {
		s = (zend_string *)erealloc(s, _ZSTR_STRUCT_SIZE(len));
	}
	ZSTR_VAL(s)[len] = '\0';
	out->s = nullptr;
	out->a = 0;
	return s;
}

#endif
