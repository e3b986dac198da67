/* SPDX-License-Identifier: BSD-3-Clause */
/* Parser of expression bodies: operator, variable names and modifiers. */
#include "parse/parse.h"
#include "op_rows.h"
#include "char_sets.h"

namespace {

inline bool is_digit(unsigned char c)
{
	return c >= '0' && c <= '9';
}

/* Roles of the bytes of an expression body. */
enum : unsigned char { NAME_BYTE, PERCENT, EXPLODE, PREFIX, END_VAR, INVALID };

struct body_classes {
	unsigned char cls[256];

	constexpr body_classes() : cls{}
	{
		for (int b = 0; b < 256; b++) {
			bool name = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')
			            || b == '_' || b == '.';
			cls[b] = name ? NAME_BYTE : INVALID;
		}
		cls[(unsigned char)'%'] = PERCENT;
		cls[(unsigned char)'*'] = EXPLODE;
		cls[(unsigned char)':'] = PREFIX;
		cls[(unsigned char)','] = END_VAR;
		cls[(unsigned char)'}'] = END_VAR;
	}
};

constexpr body_classes body_class;

inline bool ends_var(unsigned char c)
{
	return c == ',' || c == '}';
}

/* Digits of a stored prefix length, which is 1..9999. */
inline size_t digit_count(int length)
{
	return length >= 1000 ? 4 : length >= 100 ? 3 : length >= 10 ? 2 : 1;
}

} // namespace

quorlin_expr *quorlin_parse_expr(const char *text, size_t n, quorlin_expr *storage)
{
	const unsigned char *body = (const unsigned char *)text;
	size_t i;
	quorlin_expr *expr;

	char op = quorlin_op_row_of(body[0]) ? (char)body[0] : 0;
	expr = quorlin_expr_create(storage, op);
	i = op ? 1 : 0;

	quorlin_var *var = quorlin_var_create(expr);
	size_t name_start = i;

	/* body[n] is "}", so every look-ahead below from a position before n
	 * stops at it at the latest. */
	while (i <= n) {
		/* Names are most of a body: pass over them two bytes a step, which
		 * halves the loop's own work. The "}" at body[n] ends it at the
		 * latest, so body[i + 1] is read only while i < n. */
		while (body_class.cls[body[i]] == NAME_BYTE && body_class.cls[body[i + 1]] == NAME_BYTE) {
			i += 2;
		}
		if (body_class.cls[body[i]] == NAME_BYTE) {
			i++;
		}
		unsigned char c = body[i];
		unsigned char role = body_class.cls[c];
		/* Tests in order of frequency; a chain of compares predicts better
		 * than a jump table. */
		if (role == END_VAR) {
			size_t name_len = i - name_start;
			if (var->explode) {
				name_len -= 1;
			} else if (var->length) {
				name_len -= digit_count(var->length) + 1;
			}
			var->name = (const char *)body + name_start;
			var->name_len = name_len;
			quorlin_var_list_append(expr, var);
			if (c == '}') {
				return expr;
			}
			var = quorlin_var_create(expr);
			name_start = i + 1;
			i += 1;
		} else if (role == EXPLODE) {
			if (ends_var(body[i + 1])) {
				var->explode = 1;
			} else {
				expr->error = 1;
			}
			i += 1;
		} else if (role == PREFIX) {
			if (body[i + 1] < '1' || body[i + 1] > '9') {
				expr->error = 1;
				i += 2;
				continue;
			}
			size_t digits_start = i + 1;
			size_t j = digits_start;
			while (is_digit(body[j])) {
				j++;
			}
			if (!ends_var(body[j])) {
				expr->error = 1;
				i = j + 1;
				continue;
			}
			size_t digits = j - digits_start;
			if (digits >= 5) {
				expr->error = 1;
			} else {
				int length = 0;
				for (size_t k = digits_start; k < j; k++) {
					length = length * 10 + (body[k] - '0');
				}
				var->length = length;
			}
			i = j;
		} else if (role == PERCENT) {
			if (quorlin_is_hex(body[i + 1]) && quorlin_is_hex(body[i + 2])) {
				var->escaped = 1;
				i += 3;
			} else {
				expr->error = 1;
				i += 1;
			}
		} else {
			expr->error = 1;
			i += 1;
		}
	}

	/* A failed modifier that passed over the closing "}" leaves its
	 * variable unfinished; it is discarded. */
	if (var) {
		quorlin_var_free(var);
	}
	return expr;
}
