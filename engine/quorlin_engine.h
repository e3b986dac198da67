/* SPDX-License-Identifier: BSD-3-Clause */
/* Records of the expansion engine and the template processor's entry point. */
#ifndef QUORLIN_ENGINE_H
#define QUORLIN_ENGINE_H

#include <cstddef>

extern "C" {
#include "php.h"
#include "zend_smart_str.h"
}

/* State codes of a processed template. */
enum : int {
	QUORLIN_ERROR_NONE = 0,
	QUORLIN_ERROR = 1, /* general error, never produced */
	QUORLIN_ERROR_SYNTAX = 2,
	QUORLIN_ERROR_EXPRESSION = 3,
};

/* Outcome of an engine call: it either ran to the end or stopped because
 * user code (a string conversion) left an exception pending. */
enum quorlin_status : int {
	QUORLIN_OK = 0,
	QUORLIN_ABORTED = 1,
};

struct quorlin_var {
	quorlin_var *next;
	const char *name;   /* as written, pointing into the template */
	size_t name_len;
	int length;         /* prefix length 1..9999, 0 for none */
	int explode;
	int escaped;        /* the name holds a percent triplet */
};

struct quorlin_var_list {
	quorlin_var *first;
	quorlin_var *last;
	size_t count;
};

/* Variable specifications held inside the record itself; most expressions need no
 * more, so parsing one allocates nothing. */
constexpr size_t QUORLIN_VAR_SLOTS = 8;

/* Variable specifications beyond the slots, in blocks that double up to ten pages:
 * about 40 bytes a specification however many there are, and one
 * allocation per block rather than per specification. */
struct quorlin_var_block {
	quorlin_var_block *prev;
	size_t size; /* specifications it holds */
	quorlin_var vars[1];
};

struct quorlin_expr {
	char op;     /* operator character, 0 for none */
	char first;  /* written before the first defined variable, 0 for none */
	char sep;    /* written between defined variables */
	char ifemp;  /* written after a name whose value is empty, 0 for none */
	int allow;   /* values keep reserved characters */
	int named;   /* variables are written as name=value */
	int error;   /* the expression is malformed */
	quorlin_var_list vars;
	size_t created; /* specifications handed out; beyond the slots they spill */
	quorlin_var_block *block; /* the newest block of spilled ones, or null */
	size_t block_used;
	quorlin_var slots[QUORLIN_VAR_SLOTS];
};

/* Sets up a record in caller-provided storage (usually the stack). */
quorlin_expr *quorlin_expr_create(quorlin_expr *storage, char op);
/* Releases the specifications that did not fit in the record's slots. */
void quorlin_expr_free(quorlin_expr *expr);
/* The next specification of the record's blocks, past its slots. */
quorlin_var *quorlin_var_spill(quorlin_expr *expr);
/* A zero-filled specification: the record's next slot, or the next one of
 * its blocks. Inline: most expressions never leave the slots. */
static zend_always_inline quorlin_var *quorlin_var_create(quorlin_expr *expr)
{
	quorlin_var *var = expr->created < QUORLIN_VAR_SLOTS ? &expr->slots[expr->created]
	                                                     : quorlin_var_spill(expr);
	expr->created++;
	memset(var, 0, sizeof(*var));
	return var;
}
/* Gives back a specification: nothing to do, its memory goes with the
 * record's. */
void quorlin_var_free(quorlin_var *var);
quorlin_var_list quorlin_var_list_create();
void quorlin_var_list_free(quorlin_var_list *list);
void quorlin_var_list_append(quorlin_expr *expr, quorlin_var *var);

/* No malformed piece: the value of a report's first_fault after a clean
 * template. */
constexpr size_t QUORLIN_NO_FAULT = (size_t)-1;

/* Called once per parsed expression when the caller wants a report. When
 * `first_fault` is set (and holds QUORLIN_NO_FAULT), it receives the byte
 * offset of the first malformed piece of any kind: a brace fault or a
 * malformed expression. */
struct quorlin_report {
	void (*add)(void *ctx, const quorlin_expr *expr);
	void *ctx;
	size_t *first_fault = nullptr;
};

/* Expands `template_` against `variables` into `out` and stores the state
 * code. `report` may be null. On QUORLIN_ABORTED an exception is pending and
 * `out` holds partial text that the caller discards. */
quorlin_status quorlin_process(const char *template_, size_t len, HashTable *variables,
                               smart_str *out, const quorlin_report *report, int *state);

/* The same walk with nothing expanded: `out` (empty) receives exactly the
 * fixed text of the template, literal text encoded and malformed pieces
 * raw, which is what an expansion with no variable defined writes. */
void quorlin_process_fixed(const char *template_, size_t len, smart_str *out, const quorlin_report *report,
                           int *state);

#endif
