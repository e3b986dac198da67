/* Declarations shared by the module's entry, function handler and report. */
#ifndef PHP_QUORLIN_H
#define PHP_QUORLIN_H

#include "quorlin_engine.h"

#define PHP_QUORLIN_VERSION "1.0"

extern "C" {
extern zend_module_entry quorlin_module_entry;
}

ZEND_BEGIN_MODULE_GLOBALS(quorlin)
	HashTable *cache; /* compiled templates of the request, or null */
ZEND_END_MODULE_GLOBALS(quorlin)

ZEND_EXTERN_MODULE_GLOBALS(quorlin)
#define QUORLIN_G(v) ZEND_MODULE_GLOBALS_ACCESSOR(quorlin, v)

struct quorlin_compiled;

/* The compiled form of `template_` with a reference for the caller, or
 * null when the template is expanded directly. */
quorlin_compiled *quorlin_cache_get(zend_string *template_);
/* Releases the request's compiled templates. */
void quorlin_cache_shutdown();

/* Appends the report record of `expr` to the list `expressions`. */
void quorlin_report_expr(const quorlin_expr *expr, zval *expressions);

#endif
