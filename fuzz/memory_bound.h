/* SPDX-License-Identifier: BSD-3-Clause */
/* The memory bound of one call, checked in the harness build that runs on
 * Zend's own allocator (the sanitizer build sends every allocation to
 * malloc, where PHP's counters do not move). */
#ifndef QF_MEMORY_BOUND_H
#define QF_MEMORY_BOUND_H

extern "C" {
#include "php.h"
}
#include <cstddef>

/* An upper bound of the bytes a call reads: the template, every key and
 * every string form in the variables (objects by the text they hold). */
size_t qf_input_bytes(const char *tpl, size_t tpl_len, zval *vars);

/* An upper bound of the template's variable specifications. */
size_t qf_spec_count(const char *tpl, size_t tpl_len);

/* Fails unless `peak` <= 3 x (input + output) + 48 x specs + 64 KiB. */
void qf_check_memory_bound(size_t peak, size_t input, size_t output, size_t specs);

#endif
