/* SPDX-License-Identifier: BSD-3-Clause */
/* Declarations shared by the module's entry, function handler and report. */
#ifndef QUORLIN_MODULE_H
#define QUORLIN_MODULE_H

#include "quorlin_engine.h"
#include "php_quorlin.h"

/* Appends the report record of `expr` to the list `expressions`. */
void quorlin_report_expr(const quorlin_expr *expr, zval *expressions);

struct quorlin_form;
/* Appends the report records of every expression of `form`, in order. */
void quorlin_report_form(const quorlin_form *form, zval *expressions);

/* The classes Quorlin\Template and Quorlin\TemplateError, registered at
 * module start-up. */
extern zend_class_entry *quorlin_template_ce;
extern zend_class_entry *quorlin_template_error_ce;
void quorlin_template_startup(zend_class_entry *template_ce, zend_class_entry *error_ce);

/* What match() keeps in a Template object: the matcher and the names. */
struct quorlin_matching;
void quorlin_matching_free(quorlin_matching *matching);
/* Start-up of matching: the key of the decoder's hash. */
void quorlin_match_startup(int module_number);
/* The form of a Template object and the slot of its matching state (null
 * until the first match()); null with an Error thrown for an empty object. */
quorlin_form *quorlin_template_form(zval *this_, quorlin_matching ***matching);

#endif
