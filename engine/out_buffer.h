/* SPDX-License-Identifier: BSD-3-Clause */
/* Direct writes into the output string: reserve room, write through a
 * pointer, then commit the new length. Room comes from smart_str's own
 * allocation, asked for geometrically: growth at least doubles the buffer,
 * so appending many small pieces stays linear, and it is sized from what
 * has been written, never from an estimate of what is to come. Callers ask
 * for room in bounded pieces (an encoder chunk, one value of a short kind),
 * so the buffer never runs far ahead of the text. smart_str_alloc checks
 * the sizes against overflow and ends the request with PHP's own error when
 * they cannot fit. */
#ifndef QUORLIN_OUT_BUFFER_H
#define QUORLIN_OUT_BUFFER_H

#include "quorlin_engine.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

/* Marks the whole 2 MiB spans of [p, p + n), memory about to be written, for
 * huge pages, then faults its pages in with one call. Large
 * blocks come fresh from the kernel, and touching them page by page costs a
 * fault per 4 KiB; a huge page costs one fault and one clear per 2 MiB. Only
 * memory certain to be written is advised, so the advice never makes the
 * process hold more than the text will fill. A kernel without this advice
 * changes nothing but the speed. */
static inline void quorlin_out_advise(char *p, size_t n)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE) && defined(MADV_HUGEPAGE)
	const uintptr_t page = 4096;
	const uintptr_t huge = (uintptr_t)2 << 20;
	uintptr_t from = (uintptr_t)p;
	uintptr_t to = from + n;
	uintptr_t span_from = (from + huge - 1) & ~(huge - 1);
	uintptr_t span_to = to & ~(huge - 1);
	if (span_to > span_from) {
		madvise((void *)span_from, span_to - span_from, MADV_HUGEPAGE);
	}
	from = (from + page - 1) & ~(page - 1);
	to &= ~(page - 1);
	if (to > from) {
		madvise((void *)from, to - from, MADV_POPULATE_WRITE);
	}
#else
	(void)p;
	(void)n;
#endif
}

/* Grows `out` so that `n` more bytes fit: to the larger of what is needed
 * and twice what it holds. A block that stays within the allocator's small
 * sizes grows to exactly that: smart_str_alloc rounds every growth up to a
 * page, which would make a large block of a short text and cost a shrinking
 * copy when it is handed over (a 256-byte value took 125 ns that way,
 * against 81). */
static zend_never_inline void quorlin_out_grow(smart_str *out, size_t n)
{
	if (!out->s) {
		/* The first reservation: the room the start asked for, or more.
		 * Past the small sizes the allocator gives whole pages, and all of
		 * their room is used. */
		size_t a = n > out->a ? n : out->a;
		if (a < SIZE_MAX / 2) {
			size_t block = _ZSTR_STRUCT_SIZE(a);
			if (block > ZEND_MM_MAX_SMALL_SIZE) {
				a = ZEND_MM_ALIGNED_SIZE_EX(block, ZEND_MM_PAGE_SIZE) - _ZSTR_STRUCT_SIZE(0);
			}
			out->s = zend_string_alloc(a, 0);
		} else {
			out->s = zend_string_safe_alloc(1, a, 0, 0);
		}
		ZSTR_LEN(out->s) = 0;
		out->a = a;
		return;
	}
	size_t len = ZSTR_LEN(out->s);
	size_t want = n;
	if (out->a <= SIZE_MAX / 2 && 2 * out->a - len > want) {
		want = 2 * out->a - len;
	}
	const size_t small = ZEND_MM_MAX_SMALL_SIZE - _ZSTR_HEADER_SIZE - 8;
	if (want <= small && len <= small - want) {
		out->s = zend_string_extend(out->s, len + want, 0);
		ZSTR_LEN(out->s) = len;
		out->a = len + want;
		return;
	}
	smart_str_alloc(out, want, 0);
}

/* Starts an empty `out` that will take room for exactly `n` bytes, or for
 * the first reservation when that asks for more. Nothing is allocated
 * before the first write, which then sizes the block: a template that is
 * one expression gets a block for its value, not a small one and a copy.
 * smart_str_alloc would round anything past 231 bytes up to a page, which
 * costs a large block and a shrinking copy at the end of every call:
 * measured alternately, a REST template took 255 ns that way against 220. */
static inline void quorlin_out_start(smart_str *out, size_t n)
{
	out->s = nullptr;
	out->a = n;
}

/* Makes room for `n` more bytes and returns where they go. */
static zend_always_inline char *quorlin_out_reserve(smart_str *out, size_t n)
{
	if (UNEXPECTED(!out->s) || UNEXPECTED(out->a - ZSTR_LEN(out->s) < n)) {
		quorlin_out_grow(out, n);
	}
	return ZSTR_VAL(out->s) + ZSTR_LEN(out->s);
}

/* Makes room for `n` more bytes, the first `written` of which will all be
 * written: those are faulted in ahead when there are many. */
static inline void quorlin_out_reserve_written(smart_str *out, size_t n, size_t written)
{
	char *w = quorlin_out_reserve(out, n);
	if (written >= ((size_t)256 << 10)) {
		quorlin_out_advise(w, written);
	}
}

/* Makes room for `n` more bytes that will all be written. */
static inline void quorlin_out_reserve_written(smart_str *out, size_t n)
{
	quorlin_out_reserve_written(out, n, n);
}

/* The end of the room: a writer may use all of it, past what it reserved. */
static zend_always_inline const char *quorlin_out_limit(const smart_str *out)
{
	return ZSTR_VAL(out->s) + out->a;
}

/* Sets the length after writing up to `end` through a reserved pointer. */
static zend_always_inline void quorlin_out_commit(smart_str *out, const char *end)
{
	ZSTR_LEN(out->s) = (size_t)(end - ZSTR_VAL(out->s));
}

static zend_always_inline size_t quorlin_out_len(const smart_str *out)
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

static zend_always_inline void quorlin_out_byte(smart_str *out, char c)
{
	char *w = quorlin_out_reserve(out, 1);
	*w++ = c;
	quorlin_out_commit(out, w);
}

/* Copies n <= 16 bytes with two overlapping moves instead of a call. */
static zend_always_inline void quorlin_copy_short(char *w, const char *p, size_t n)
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

static zend_always_inline void quorlin_out_bytes(smart_str *out, const char *p, size_t n)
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
static zend_always_inline zend_string *quorlin_out_extract(smart_str *out)
{
	if (!out->s) {
		return ZSTR_EMPTY_ALLOC();
	}
	size_t len = ZSTR_LEN(out->s);
	size_t spare = out->a - len;
	zend_string *s = out->s;
	out->s = nullptr;
	out->a = 0;
	if (spare > 256 && spare > len / 4) {
		s = zend_string_truncate(s, len, 0);
	}
	ZSTR_VAL(s)[len] = '\0';
	return s;
}

#endif
