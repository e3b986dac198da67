/* SPDX-License-Identifier: BSD-3-Clause */
/* Properties every quorlin() call must have; a violation aborts the run so
 * that libFuzzer saves the input. */
#ifndef QF_CHECKS_H
#define QF_CHECKS_H

extern "C" {
#include "php.h"
}

/* Aborts with `what` printed. */
[[noreturn]] void qf_fail(const char *what);

/* A state-0 output holds only unreserved and reserved characters, %XX
 * triplets and the two bytes of a literal "{}". */
bool qf_output_is_clean(const zend_string *s);

/* The third argument after a call that returned `ret`: exactly the keys
 * result, state and expressions, result identical to `ret`, state 0, 2 or 3.
 * Returns the state. */
zend_long qf_check_result(zval *result_ref, zval *ret);

#endif
