/* SPDX-License-Identifier: BSD-3-Clause */
/* Turns fuzzer bytes into a template and a variables array. */
#ifndef QF_DECODE_H
#define QF_DECODE_H

extern "C" {
#include "php.h"
}
#include <cstddef>
#include <cstdint>

struct qf_case {
	const char *tpl;
	size_t tpl_len;
	const uint8_t *spec; /* variables description, may be empty */
	size_t spec_len;
};

/* Splits the input at the first two zero bytes: the template before them,
 * the variables description after. Without them, all of it is template. */
qf_case qf_split(const uint8_t *data, size_t size);

/* Bytes of strings the variables of `c` may generate: 32 MiB (4 MiB under
 * the sanitizers) shared out over the template's expressions. */
size_t qf_generation_cap(const qf_case &c);

/* Builds a fresh variables array (a reference holding an array, as a script
 * variable passed to the call would be) from the default set plus the
 * description. Sets *mutating when an object that changes arrays was built
 * and *throw_on_warning from the description's flags. */
void qf_build_vars(const qf_case &c, zval *vars_ref, bool *mutating, bool *throw_on_warning);

#endif
