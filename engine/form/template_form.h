/* SPDX-License-Identifier: BSD-3-Clause */
/* The compiled form of a template: the result of one walk (the same brace
 * rules, state codes and expression parser as quorlin_process), kept so
 * that the template can be expanded, described or matched many times
 * without being parsed again.
 *
 * Layout. One block of request memory holds the fixed text (where the walk
 * wrote it), then this header, the expression records, the variable
 * specifications and the names, each part 8-byte aligned; nothing in it
 * points outside the block.
 *
 *   text      Every byte expansion writes that does not depend on the
 *             variables, in template order: literal text already encoded
 *             (set U+R), percent triplets as written, malformed pieces
 *             (brace faults, "{}", malformed expressions) copied raw.
 *   exprs     Every parsed expression in template order, malformed ones
 *             included (exactly the records of quorlin()'s report). An
 *             expression stands at `text_end` in the text: expansion writes
 *             text[previous text_end .. text_end), then the expression
 *             (well-formed ones only), and after the last expression the
 *             text up to text_len. For a malformed expression text_end is
 *             just after its raw copy.
 *   vars      The variable specifications of all expressions, in template
 *             order; expression e owns vars[e.var_start, + e.var_count).
 *   names     One zend_string per distinct name, shared by repeats: the
 *             name as written (percent triplets included; for a malformed
 *             modifier the modifier text too, as the report shows it), its
 *             hash already computed, so that a lookup hashes nothing. These
 *             strings live inside the block: they are read, never
 *             refcounted, released or stored in an array (copy them).
 *
 * The form is immutable once compiled, but for the lookup hint of each
 * variable (a cache), and shared by reference count: a clone of an object
 * that holds one shares it.
 */
#ifndef QUORLIN_TEMPLATE_FORM_H
#define QUORLIN_TEMPLATE_FORM_H

#include "quorlin_engine.h"
#include "op_rows.h"

struct quorlin_form_var {
	zend_string *key;     /* the name; see "names" above */
	uint16_t length;      /* prefix length 1..9999, 0 for none */
	uint8_t explode;      /* the "*" modifier */
	uint8_t escaped;      /* the name holds a percent triplet */
	uint8_t numeric;      /* a canonical decimal integer: looked up as an integer key */
	uint8_t first_use;    /* in a well-formed expression, and the first such use of its name */
	/* Where the name was found last in a small table, tried first next
	 * time: a cache, the one field written after compilation. */
	mutable uint8_t hint;
};

struct quorlin_form_expr {
	size_t text_end;  /* where the expression stands in the text */
	size_t var_start; /* its first variable in vars */
	size_t var_count;
	/* Its row of the operator table (op_rows.h), copied. */
	char op, first, sep, ifemp;
	bool allow, named;
	bool error;       /* malformed: copied through raw, never expanded */
};

struct quorlin_form {
	void *block;          /* the allocation that holds everything, this header included */
	uint32_t refcount;
	int state;            /* QUORLIN_ERROR_NONE, _SYNTAX or _EXPRESSION */
	size_t fault;         /* byte offset of the first malformed piece, or QUORLIN_NO_FAULT */
	size_t expr_count;
	size_t var_count;
	size_t expanded_vars; /* specifications in well-formed expressions */
	size_t out_room;      /* the room an expansion starts with: the fixed text and a
	                         short value per variable; longer ones grow it by doubling */
	size_t text_len;
	const quorlin_form_expr *exprs;
	const quorlin_form_var *vars;
	const char *text;
};

/* Compiles [template_, template_ + len). Never fails on a malformed
 * template; the result has refcount 1. */
quorlin_form *quorlin_form_compile(const char *template_, size_t len);

static inline void quorlin_form_addref(quorlin_form *form)
{
	form->refcount++;
}

static inline void quorlin_form_release(quorlin_form *form)
{
	if (--form->refcount == 0) {
		efree(form->block);
	}
}

#endif
