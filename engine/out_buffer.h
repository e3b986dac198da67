/* SPDX-License-Identifier: BSD-3-Clause */
/* Direct writes into the output string: reserve room, write through a
 * pointer, then commit the new length. Room is asked for geometrically:
 * growth at least doubles the buffer, so appending many small pieces stays
 * linear, and it is sized from what has been written, never from an
 * estimate of what is to come. Callers ask for room in bounded pieces (an
 * encoder chunk, one value of a short kind), so the buffer never runs far
 * ahead of the text. Sizes past what a string can hold end the request
 * with PHP's own error. */
#ifndef QUORLIN_OUT_BUFFER_H
#define QUORLIN_OUT_BUFFER_H

#include "mem_block.h"

/* Faults in the pages of [p, p + n), memory certain to be written, with one
 * call instead of a fault each 4 KiB. */
static inline void quorlin_out_advise(char *p, size_t n)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
	quorlin_block_advise(p, n, 4096, MADV_POPULATE_WRITE);
#else
	(void)p;
	(void)n;
#endif
}

static constexpr bool quorlin_out_is_mapping(size_t room)
{
	return quorlin_block_is_mapping(_ZSTR_STRUCT_SIZE(room));
}

/* The room to give a string asked to hold `a` bytes, as quorlin_block_fit
 * sizes its block. Within the small sizes that is exactly `a`: rounding up
 * to a page would make a large block of a short text and cost a shrinking
 * copy when it is handed over (a 256-byte value took 125 ns that way,
 * against 81). */
static inline size_t quorlin_out_fit(size_t a)
{
	return quorlin_block_fit(_ZSTR_STRUCT_SIZE(a)) - _ZSTR_STRUCT_SIZE(0);
}

/* A new empty string with room for `a` bytes, as quorlin_out_fit sizes it.
 * A mapping is marked before anything is written to it, its header
 * included, so it is allocated raw and its header set as
 * zend_string_alloc() sets it. */
static inline zend_string *quorlin_out_new_block(size_t a)
{
	zend_string *s;
	if (!quorlin_out_is_mapping(a)) {
		s = zend_string_alloc(a, 0);
	} else {
		s = (zend_string *)quorlin_block_alloc(_ZSTR_STRUCT_SIZE(a));
		GC_SET_REFCOUNT(s, 1);
		GC_TYPE_INFO(s) = GC_STRING;
		ZSTR_H(s) = 0;
	}
	ZSTR_LEN(s) = 0;
	return s;
}

/* Grows `out` so that `n` more bytes fit: to the larger of what is needed
 * and twice what it holds, so that appending many small pieces stays
 * linear. The first reservation takes the room the start asked for, or
 * more. */
static zend_never_inline void quorlin_out_grow(smart_str *out, size_t n)
{
	const size_t small = ZEND_MM_MAX_SMALL_SIZE - ZEND_MM_OVERHEAD - _ZSTR_STRUCT_SIZE(0);
	if (!out->s) {
		size_t a = n > out->a ? n : out->a;
		if (EXPECTED(a <= small)) {
			out->s = zend_string_alloc(a, 0);
			ZSTR_LEN(out->s) = 0;
		} else {
			if (UNEXPECTED(a > quorlin_block_most)) {
				zend_error_noreturn(E_ERROR, "Possible integer overflow in memory allocation (%zu)", a);
			}
			a = quorlin_out_fit(a);
			out->s = quorlin_out_new_block(a);
		}
		out->a = a;
		return;
	}
	size_t len = ZSTR_LEN(out->s);
	if (UNEXPECTED(n > quorlin_block_most - len)) {
		zend_error_noreturn(E_ERROR, "Possible integer overflow in memory allocation (%zu + %zu)", len, n);
	}
	size_t a = quorlin_block_grown(_ZSTR_STRUCT_SIZE(out->a), _ZSTR_STRUCT_SIZE(len + n)) - _ZSTR_STRUCT_SIZE(0);
	out->s = (zend_string *)quorlin_block_resize((char *)out->s, _ZSTR_HEADER_SIZE + len,
	                                             _ZSTR_STRUCT_SIZE(out->a), _ZSTR_STRUCT_SIZE(a));
	out->a = a;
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

/* Makes room at once for text that writes at least `len` bytes: the
 * length and some spare. Up to 2 KiB the spare is a quarter of the length
 * (256 bytes at least), which the hand-over keeps rather than shrink a
 * small block by a copy; past that it is half the length, which a large
 * block or a mapping gives back in place. Text that passes unchanged, or
 * with up to an eighth (a quarter past 2 KiB) of its bytes encoded, then
 * never grows the buffer. The `len` bytes certain to be written are faulted
 * in ahead when there are many. */
constexpr size_t quorlin_out_spare_min = 256;

static inline void quorlin_out_reserve_text(smart_str *out, size_t len)
{
	const size_t short_text = 2048;
	size_t spare = len > short_text ? len / 2 : len / 4 > quorlin_out_spare_min ? len / 4 : quorlin_out_spare_min;
	char *w = quorlin_out_reserve(out, zend_safe_address_guarded(1, len, spare));
	if (len >= ((size_t)256 << 10)) {
		quorlin_out_advise(w, len);
	}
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

/* Copies n bytes: the pieces of a template are mostly a few dozen bytes,
 * copied inline rather than by a call. */
static zend_always_inline void quorlin_copy_bytes(char *w, const char *p, size_t n)
{
	if (n <= 16) {
		quorlin_copy_short(w, p, n);
	} else if (n <= 32) {
		quorlin_copy_short(w, p, 16);
		quorlin_copy_short(w + n - 16, p + n - 16, 16);
	} else {
		memcpy(w, p, n);
	}
}

static zend_always_inline void quorlin_out_bytes(smart_str *out, const char *p, size_t n)
{
	char *w = quorlin_out_reserve(out, n);
	quorlin_copy_bytes(w, p, n);
	quorlin_out_commit(out, w + n);
}

/* Gives back the spare room of `s`, which has `a` bytes of room, when it is
 * large, absolutely and relatively: shrinking a small block costs a copy.
 * The block shrinks to the size quorlin_out_fit gives its text, so that a
 * mapping keeps whole chunks and is cut in place. */
static zend_never_inline zend_string *quorlin_out_shrink(zend_string *s, size_t a)
{
	size_t len = ZSTR_LEN(s);
	size_t fit = quorlin_out_fit(len);
	if (fit > a) {
		fit = quorlin_block_pages(_ZSTR_STRUCT_SIZE(len)) - _ZSTR_STRUCT_SIZE(0);
	}
	/* A mapping keeps text that fills half of it: cut below the mapping
	 * sizes, it would be copied into a chunk. */
	bool keep = quorlin_out_is_mapping(a) && !quorlin_out_is_mapping(fit) && len >= a / 2;
	if (!keep && a - fit > 256 && a - fit > len / 4) {
		s = zend_string_realloc(s, fit, 0);
		ZSTR_LEN(s) = len;
	}
	return s;
}

/* Hands the text over as a zero-terminated string. */
static zend_always_inline zend_string *quorlin_out_extract(smart_str *out)
{
	if (!out->s) {
		return ZSTR_EMPTY_ALLOC();
	}
	zend_string *s = out->s;
	size_t len = ZSTR_LEN(s);
	size_t spare = out->a - len;
	if (UNEXPECTED(spare > 256) && spare > len / 4) {
		s = quorlin_out_shrink(s, out->a);
	}
	out->s = nullptr;
	out->a = 0;
	ZSTR_VAL(s)[len] = '\0';
	return s;
}

#endif
