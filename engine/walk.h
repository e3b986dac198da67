/* The template walk shared by direct expansion and compilation: literal
 * text goes through the encoder into `out`, malformed expressions and
 * stray braces are copied with their state, and every parsed expression is
 * handed to the sink, whose status ends the walk when it is not OK. */
#ifndef QUORLIN_WALK_H
#define QUORLIN_WALK_H

#include "quorlin_engine.h"
#include "encode.h"
#include "out_buffer.h"
#include "parse.h"
#include "scan_simd.h"

inline bool quorlin_is_hex(unsigned char c)
{
	return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

/* `sink(expr)` gets each parsed expression, after a malformed one has been
 * copied verbatim; the record is released when it returns. */
template <class Sink>
quorlin_status quorlin_walk(const char *template_, size_t len, smart_str *out, int *state, Sink &sink)
{
	const char *p = template_;
	const char *end = template_ + len;
	*state = QUORLIN_ERROR_NONE;

	while (p < end) {
		/* Literal text up to the next byte the walk handles itself; no
		 * UTF-8 sequence holds one of those bytes. */
		if (*p != '{' && *p != '}' && *p != '%') {
			p = quorlin_encode_literal(out, p, end);
			if (p == end) {
				break;
			}
		}

		if (*p == '%') {
			if (end - p >= 3 && quorlin_is_hex((unsigned char)p[1]) && quorlin_is_hex((unsigned char)p[2])) {
				quorlin_out_bytes(out, p, 3);
				p += 3;
			} else {
				/* A "%" that starts no triplet is an ordinary byte. */
				quorlin_out_bytes(out, "%25", 3);
				p += 1;
			}
			continue;
		}

		if (*p == '}') {
			quorlin_out_byte(out, '}');
			*state = QUORLIN_ERROR_SYNTAX;
			p++;
			continue;
		}

		/* "{": find where the expression ends. */
		const char *close = quorlin_find_brace(template_, p + 1, end);
		if (close == end) {
			quorlin_out_bytes(out, p, (size_t)(end - p));
			*state = QUORLIN_ERROR_SYNTAX;
			break;
		}
		if (*close == '{') {
			quorlin_out_bytes(out, p, (size_t)(close - p));
			*state = QUORLIN_ERROR_SYNTAX;
			p = close;
			continue;
		}
		if (close == p + 1) {
			quorlin_out_bytes(out, "{}", 2);
			p = close + 1;
			continue;
		}

		quorlin_expr storage;
		quorlin_expr *expr = quorlin_parse_expr(p + 1, (size_t)(close - p - 1), &storage);
		if (expr->error) {
			quorlin_out_bytes(out, p, (size_t)(close + 1 - p));
			if (*state == QUORLIN_ERROR_NONE) {
				*state = QUORLIN_ERROR_EXPRESSION;
			}
		}
		quorlin_status status = sink(expr);
		quorlin_expr_free(expr);
		if (status != QUORLIN_OK) {
			return status;
		}
		p = close + 1;
	}
	return QUORLIN_OK;
}

#endif
