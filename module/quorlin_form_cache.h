/* SPDX-License-Identifier: BSD-3-Clause */
/* Compiled forms of the templates that quorlin() meets within a request,
 * so that a template written in the code is parsed once a request rather
 * than at every call (as PCRE caches its patterns). */
#ifndef QUORLIN_FORM_CACHE_H
#define QUORLIN_FORM_CACHE_H

#include "php_quorlin.h"

struct quorlin_form;

/* The form of `template_` once it has been used often enough in the
 * request, or null: only interned strings are kept, whose bytes and
 * address stay the same for the whole request, and only within the limits
 * of the cache. The cache holds a reference and may drop it at a later
 * call; the caller takes its own for an expansion, which may run user code
 * that calls quorlin() again. */
quorlin_form *quorlin_form_cache_find(zend_string *template_);

/* Releases every form kept, after the request's shut-down. */
void quorlin_form_cache_clear();

#endif
