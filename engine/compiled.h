/* Templates compiled for repeated expansion: the walk's literal output and
 * state do not depend on the variables, so they are kept, with compact
 * copies of the expressions and their names' table keys computed ahead. */
#ifndef QUORLIN_COMPILED_H
#define QUORLIN_COMPILED_H

#include "quorlin_engine.h"

struct quorlin_piece {
	size_t text_end;    /* literal output before this expression ends here */
	quorlin_expr *expr; /* malformed ones are reported, not expanded */
};

struct quorlin_compiled {
	uint32_t refcount;
	int state;
	zend_string *template_; /* held: the names point into it */
	zend_string *text;      /* literal output of the whole walk */
	uint32_t count;
	quorlin_piece *pieces;
};

/* Compiles `template_` (runs no user code). Returned with one reference. */
quorlin_compiled *quorlin_compile(zend_string *template_);
void quorlin_compiled_release(quorlin_compiled *compiled);

/* Expands as quorlin_process would for the compiled template. */
quorlin_status quorlin_run(const quorlin_compiled *compiled, HashTable *variables, smart_str *out,
                           const quorlin_report *report);

#endif
