/* The template walk shared by expansion in one call and by compilation:
 * literal text is encoded into `out`, malformed pieces are copied through
 * raw, and every parsed expression is handed to the caller. The brace rules
 * and the state code live here only. */
#ifndef QUORLIN_WALK_H
#define QUORLIN_WALK_H

#include "quorlin_engine.h"
#include "encode.h"
#include "out_buffer.h"
#include "parse.h"
#include "scan_simd.h"

/* No malformed piece: the value of *fault after a clean walk. */
constexpr size_t QUORLIN_NO_FAULT = (size_t)-1;

namespace quorlin_walk_detail {

inline bool is_hex(unsigned char c)
{
	return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

/* A brace fault overwrites any earlier state; the first fault's offset is
 * kept whatever its kind. */
inline void set_syntax(int *state, size_t *fault, size_t at)
{
	*state = QUORLIN_ERROR_SYNTAX;
	if (*fault == QUORLIN_NO_FAULT) {
		*fault = at;
	}
}

/* A malformed expression only sets the state over a clean one. */
inline void set_expression(int *state, size_t *fault, size_t at)
{
	if (*state == QUORLIN_ERROR_NONE) {
		*state = QUORLIN_ERROR_EXPRESSION;
	}
	if (*fault == QUORLIN_NO_FAULT) {
		*fault = at;
	}
}

} // namespace quorlin_walk_detail

/* Walks [template_, template_ + len). `out` has been started. For each
 * parsed expression `on_expr(expr, open, close)` is called, `open` at its
 * "{" and `close` at its "}", after a malformed one has been copied to
 * `out`; it returns QUORLIN_ABORTED to stop the walk. Sets *state and
 * *fault (the offset of the first malformed piece, or QUORLIN_NO_FAULT). */
template <class OnExpr>
static zend_always_inline quorlin_status quorlin_walk(const char *template_, size_t len, smart_str *out,
                                                      int *state, size_t *fault, OnExpr &&on_expr)
{
	using namespace quorlin_walk_detail;
	const char *p = template_;
	const char *end = template_ + len;
	*state = QUORLIN_ERROR_NONE;
	*fault = QUORLIN_NO_FAULT;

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
			if (end - p >= 3 && is_hex((unsigned char)p[1]) && is_hex((unsigned char)p[2])) {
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
			set_syntax(state, fault, (size_t)(p - template_));
			p++;
			continue;
		}

		/* "{": find where the expression ends. */
		const char *close = quorlin_find_brace(template_, p + 1, end);
		if (close == end) {
			quorlin_out_bytes(out, p, (size_t)(end - p));
			set_syntax(state, fault, (size_t)(p - template_));
			break;
		}
		if (*close == '{') {
			quorlin_out_bytes(out, p, (size_t)(close - p));
			set_syntax(state, fault, (size_t)(p - template_));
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
			set_expression(state, fault, (size_t)(p - template_));
		}
		quorlin_status status = on_expr(expr, p, close);
		quorlin_expr_free(expr);
		if (status == QUORLIN_ABORTED) {
			return QUORLIN_ABORTED;
		}
		p = close + 1;
	}
	return QUORLIN_OK;
}

#endif
