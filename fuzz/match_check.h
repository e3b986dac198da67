/* SPDX-License-Identifier: BSD-3-Clause */
/* Soundness of Template::match() on every fuzzer input. */
#ifndef QF_MATCH_CHECK_H
#define QF_MATCH_CHECK_H

#include <cstddef>

/* Defines the PHP helper the check calls; once, after start-up. */
void qf_match_init();

/* Matches `uri` against `tpl`, plain and normalized: every result that is
 * not null must expand back to the URI (to its normal form when
 * normalized), byte for byte. URIs over 64 KiB are not matched. */
void qf_check_match(const char *tpl, size_t tpl_len, const char *uri, size_t uri_len);

#endif
