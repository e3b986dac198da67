/* SPDX-License-Identifier: BSD-3-Clause */
/* The module's per-request state (per thread in a thread-safe PHP). */
#ifndef QUORLIN_GLOBALS_H
#define QUORLIN_GLOBALS_H

#include "php_quorlin.h"

struct quorlin_cache_slot;

ZEND_BEGIN_MODULE_GLOBALS(quorlin)
	quorlin_cache_slot *slots; /* the form cache, null until its first use */
	size_t form_bytes;         /* the size of every form it holds */
ZEND_END_MODULE_GLOBALS(quorlin)

ZEND_EXTERN_MODULE_GLOBALS(quorlin)
#define QUORLIN_G(v) ZEND_MODULE_GLOBALS_ACCESSOR(quorlin, v)

#endif
