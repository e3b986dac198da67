/* Declarations shared by the module's entry, function handler and report. */
#ifndef QUORLIN_MODULE_H
#define QUORLIN_MODULE_H

#include "quorlin_engine.h"
#include "php_quorlin.h"

/* Appends the report record of `expr` to the list `expressions`. */
void quorlin_report_expr(const quorlin_expr *expr, zval *expressions);

#endif
