/* Direct writes into a smart_str: reserve room, write through a pointer,
 * then commit the new length. Growth doubles the capacity so that appending
 * many small pieces stays linear. */
#ifndef QUORLIN_OUT_BUFFER_H
#define QUORLIN_OUT_BUFFER_H

#include "quorlin_engine.h"

/* Makes room for `n` more bytes and returns where they go. */
static inline char *quorlin_out_reserve(smart_str *out, size_t n)
{
	if (UNEXPECTED(!out->s)) {
		smart_str_alloc(out, n, 0);
	} else if (UNEXPECTED(out->a - ZSTR_LEN(out->s) < n)) {
		smart_str_alloc(out, n > out->a ? n : out->a, 0);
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

/* Drops everything written after `len` (undefined variables roll back). */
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

static inline void quorlin_out_bytes(smart_str *out, const char *p, size_t n)
{
	if (n) {
		char *w = quorlin_out_reserve(out, n);
		memcpy(w, p, n);
		quorlin_out_commit(out, w + n);
	}
}

#endif
