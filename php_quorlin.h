/* SPDX-License-Identifier: BSD-3-Clause */
/* The extension's public header, plain C: PHP's own build includes it from
 * main/internal_functions.c when quorlin is compiled into PHP. */
#ifndef PHP_QUORLIN_H
#define PHP_QUORLIN_H

#include "php.h"

#define PHP_QUORLIN_VERSION "1.0"

BEGIN_EXTERN_C()
extern zend_module_entry quorlin_module_entry;
#if defined(ZTS) && defined(COMPILE_DL_QUORLIN)
ZEND_TSRMLS_CACHE_EXTERN()
#endif
END_EXTERN_C()

#define phpext_quorlin_ptr &quorlin_module_entry

#endif
