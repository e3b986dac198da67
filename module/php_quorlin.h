/* SPDX-License-Identifier: BSD-3-Clause */
/* Declarations shared by the module's entry, function handler and report. */
#ifndef PHP_QUORLIN_H
#define PHP_QUORLIN_H

#include "quorlin_engine.h"

#define PHP_QUORLIN_VERSION "1.0.0"

extern "C" {
extern zend_module_entry quorlin_module_entry;
}

/* Appends the report record of `expr` to the list `expressions`. */
void quorlin_report_expr(const quorlin_expr *expr, zval *expressions);

#endif
