/* SPDX-License-Identifier: BSD-3-Clause */
/* Template processor: walks the template once, copies literal text through
 * the encoder, parses and expands each expression and keeps the state. */
#include "quorlin_engine.h"
#include "char_sets.h"
#include "encode/encode.h"
#include "expand/expand.h"
#include "out_buffer.h"
#include "parse/parse.h"
#include "encode/scan_simd.h"

namespace {

/* Records the offset of a malformed piece at `at` when the report asks for
 * the first one. Reached on malformed input only. */
inline void note_fault(const quorlin_report *report, const char *template_, const char *at)
{
	if (report && report->first_fault && *report->first_fault == QUORLIN_NO_FAULT) {
		*report->first_fault = (size_t)(at - template_);
	}
}

inline void set_syntax(int *state, const quorlin_report *report, const char *template_, const char *at)
{
	*state = QUORLIN_ERROR_SYNTAX;
	note_fault(report, template_, at);
}

inline void set_expression(int *state, const quorlin_report *report, const char *template_, const char *at)
{
	if (*state == QUORLIN_ERROR_NONE) {
		*state = QUORLIN_ERROR_EXPRESSION;
	}
	note_fault(report, template_, at);
}

/* The processor's body, inlined into each of its two entries; with Expand
 * false no expression is expanded and `variables` is not used. */
template <bool Expand>
zend_always_inline quorlin_status process(const char *template_, size_t len, HashTable *variables,
                                          smart_str *out, const quorlin_report *report, int *state)
{
	const char *p = template_;
	const char *end = template_ + len;
	*state = QUORLIN_ERROR_NONE;

	/* Hold the variables array for the whole walk: a conversion that runs
	 * user code may drop or change the caller's copy. */
	if (Expand) {
		GC_TRY_ADDREF(variables);
	}
	quorlin_status status = QUORLIN_OK;
	uint32_t next_bucket = 0;

	/* One allocation for most calls: room for the template encoded three
	 * bytes a byte, which covers short values too. A long template gets
	 * room for itself and the encoder's room for one chunk of triplets
	 * only: most literal text passes unchanged, and more is taken by
	 * doubling when it does not, so that the room never runs far ahead of
	 * what is written. */
	const size_t short_template = 16 << 10;
	size_t room = len < short_template ? 3 * len + 64 : zend_safe_address_guarded(1, len, short_template);
	if (!Expand && len < short_template) {
		/* Compilation lays its records out after the text, in the same
		 * buffer: room for those of a typical template. */
		room += len + 320;
	}
	quorlin_out_start(out, room);

	while (p < end) {
		/* Literal text up to the next byte the processor handles itself;
		 * no UTF-8 sequence holds one of those bytes. */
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
			set_syntax(state, report, template_, p);
			p++;
			continue;
		}

		/* "{": find where the expression ends. */
		const char *close = quorlin_find_brace(template_, p + 1, end);
		if (close == end) {
			quorlin_out_bytes(out, p, (size_t)(end - p));
			set_syntax(state, report, template_, p);
			break;
		}
		if (*close == '{') {
			quorlin_out_bytes(out, p, (size_t)(close - p));
			set_syntax(state, report, template_, p);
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
			set_expression(state, report, template_, p);
		} else if (Expand && quorlin_expand_expr(expr, variables, out, &next_bucket) == QUORLIN_ABORTED) {
			quorlin_expr_free(expr);
			status = QUORLIN_ABORTED;
			break;
		}
		if (report) {
			report->add(report->ctx, expr);
		}
		quorlin_expr_free(expr);
		p = close + 1;
	}
	if (Expand) {
		zend_array_release(variables);
	}
	return status;
}

} // namespace

quorlin_status quorlin_process(const char *template_, size_t len, HashTable *variables,
                               smart_str *out, const quorlin_report *report, int *state)
{
	return process<true>(template_, len, variables, out, report, state);
}

/* Flattened, so that the processor's helpers are inlined here as well and
 * quorlin_process remains the one caller that keeps them out of line: the
 * optimiser then inlines them, and quorlin_process itself, into quorlin(). */
__attribute__((flatten)) void quorlin_process_fixed(const char *template_, size_t len, smart_str *out,
                                                    const quorlin_report *report, int *state)
{
	process<false>(template_, len, nullptr, out, report, state);
}
