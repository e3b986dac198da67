/* Compilation of a template into literal output and expression records,
 * and expansion of the compiled form. */
#include "compiled.h"
#include "expand.h"
#include "lookup.h"
#include "walk.h"

#include <cstddef>

namespace {

/* A copy of `expr` holding exactly its specifications, linked in order,
 * with their keys computed. The copy owns no spilled memory. */
quorlin_expr *compact_copy(const quorlin_expr *expr)
{
	size_t count = (size_t)expr->vars.count;
	// The slots follow the header in one block, so three specifications take the header plus three
	// slots. A count of zero still gets one slot's space.
	size_t size = offsetof(quorlin_expr, slots) + (count ? count : 1) * sizeof(quorlin_var);
	quorlin_expr *copy = (quorlin_expr *)emalloc(size);
	memcpy((void *)copy, expr, offsetof(quorlin_expr, slots));
	quorlin_var *slot = copy->slots;
	for (const quorlin_var *var = expr->vars.first; var; var = var->next, slot++) {
		*slot = *var;
		slot->spilled = 0;
		slot->next = slot + 1;
		quorlin_var_key(slot);
	}
	// With no specifications both ends are null, and slot - 1 would point before the array, hence
	// the tests on count.
	copy->vars.first = count ? copy->slots : nullptr;
	copy->vars.last = count ? slot - 1 : nullptr;
	if (count) {
		(slot - 1)->next = nullptr;
	}
	copy->created = 0; /* nothing for quorlin_expr_free to release */
	return copy;
}

} // namespace

quorlin_compiled *quorlin_compile(zend_string *template_)
{
	quorlin_compiled *c = (quorlin_compiled *)emalloc(sizeof(quorlin_compiled));
	c->refcount = 1;
	c->template_ = zend_string_copy(template_);
	c->count = 0;
	c->pieces = nullptr;
	uint32_t room = 0;

	smart_str text = {nullptr, 0};
	quorlin_out_reserve(&text, 3 * ZSTR_LEN(template_) + 64);
	auto sink = [&](const quorlin_expr *expr) {
		if (c->count == room) {
			// Room grows 4, 8, 16 and so on; the first erealloc gets a null pointer and so
			// allocates.
			room = room ? 2 * room : 4;
			c->pieces = (quorlin_piece *)erealloc(c->pieces, room * sizeof(quorlin_piece));
		}
		// An offset is stored, not a pointer, because the text buffer may move as it grows. For
		// "a{x}b{y}" the text is "ab" and the pieces end at 1 and 2.
		c->pieces[c->count++] = quorlin_piece{quorlin_out_len(&text), compact_copy(expr)};
		return QUORLIN_OK;
	};
	quorlin_walk(ZSTR_VAL(template_), ZSTR_LEN(template_), &text, &c->state, sink);
	c->text = quorlin_out_extract(&text);
	return c;
}

void quorlin_compiled_release(quorlin_compiled *c)
{
	if (--c->refcount) {
		return;
	}
	for (uint32_t i = 0; i < c->count; i++) {
		// One efree is enough, since a record and its slots are a single block.
		efree(c->pieces[i].expr);
	}
	if (c->pieces) {
		efree(c->pieces);
	}
	zend_string_release(c->text);
	zend_string_release(c->template_);
	efree(c);
}

quorlin_status quorlin_run(const quorlin_compiled *c, HashTable *variables, smart_str *out,
                           const quorlin_report *report)
{
	/* Held for the whole expansion, as in quorlin_process. */
	GC_TRY_ADDREF(variables);
	quorlin_out_reserve(out, 3 * ZSTR_LEN(c->template_) + 64);

	const char *text = ZSTR_VAL(c->text);
	size_t from = 0;
	quorlin_status status = QUORLIN_OK;
	for (uint32_t i = 0; i < c->count; i++) {
		const quorlin_piece &piece = c->pieces[i];
		quorlin_out_bytes(out, text + from, piece.text_end - from);
		from = piece.text_end;
		// A malformed expression skips expansion but still reaches the report below; an aborted
		// one leaves the loop before being reported.
		if (!piece.expr->error && quorlin_expand_expr(piece.expr, variables, out) == QUORLIN_ABORTED) {
			status = QUORLIN_ABORTED;
			break;
		}
		if (report) {
			report->add(report->ctx, piece.expr);
		}
	}
	// The literal text after the last expression belongs to no piece. After an abort it is left
	// out, while what was already appended stays in the buffer.
	if (status == QUORLIN_OK) {
		quorlin_out_bytes(out, text + from, ZSTR_LEN(c->text) - from);
	}
	// An abort breaks out of the loop instead of returning, so this release balances the hold on
	// both paths.
	zend_array_release(variables);
	return status;
}
