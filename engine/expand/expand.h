/* SPDX-License-Identifier: BSD-3-Clause */
/* Expansion of one well-formed expression against the variables array. */
#ifndef QUORLIN_EXPAND_H
#define QUORLIN_EXPAND_H

#include "quorlin_engine.h"

/* Appends the expansion of `expr` to `out`. Returns QUORLIN_ABORTED when a
 * string conversion left an exception pending. `next_bucket` carries the
 * lookups' starting bucket from one variable to the next (start at 0). */
quorlin_status quorlin_expand_expr(const quorlin_expr *expr, HashTable *variables, smart_str *out,
                                   uint32_t *next_bucket);

struct quorlin_form;
struct quorlin_form_expr;
struct quorlin_form_var;

/* The same for a well-formed expression of a compiled form, whose variable
 * specifications are `vars`. */
quorlin_status quorlin_expand_form_expr(const quorlin_form_expr *expr, const quorlin_form_var *vars,
                                        HashTable *variables, smart_str *out);

/* Expands the form against `variables` into `out` (empty), byte for byte
 * what quorlin_process writes for the same template. QUORLIN_ABORTED when a
 * string conversion left an exception pending; `out` then holds partial
 * text that the caller discards. */
quorlin_status quorlin_form_expand(const quorlin_form *form, HashTable *variables, smart_str *out);

#endif
