/* SPDX-License-Identifier: BSD-3-Clause */
/* Room for large output whose size is known in advance: faulted in at
 * once, with huge pages where whole 2 MiB spans of it will be written. */
#ifndef QUORLIN_OUT_RESERVE_KNOWN_H
#define QUORLIN_OUT_RESERVE_KNOWN_H

#include "out_buffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

/* Makes room for `n` more bytes of which the first `known` will be written
 * for certain, and faults the pages of those in with one system call.
 * Large strings often land in memory fresh from the kernel (always from
 * 2 MiB on), and touching it page by page costs a fault per 4 KiB; pages
 * already present cost next to nothing. A block of 2 MiB or more is moved
 * by hand, so that the 2 MiB spans that will be written are marked for huge
 * pages before anything touches them: one fault and one clear per span
 * instead of 512, and no memory beyond what the text fills. A failure (an
 * older kernel, huge pages off) changes nothing but the speed. */
static inline zend_never_inline void quorlin_out_reserve_known(smart_str *out, size_t n, size_t known)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE) && defined(MADV_HUGEPAGE)
	const uintptr_t page = 4096;
	const uintptr_t huge = (uintptr_t)2 << 20;
	size_t len = quorlin_out_len(out);
	if (out->s && out->a - len < n && _ZSTR_STRUCT_SIZE(len + n) >= huge) {
		/* emalloc leaves a block this large untouched; the header is
		 * written by hand, as zend_string_alloc would, after the advice,
		 * so that the first span can take a huge page too. */
		zend_string *s = (zend_string *)emalloc(_ZSTR_STRUCT_SIZE(len + n));
		uintptr_t span_from = ((uintptr_t)s + huge - 1) & ~(huge - 1);
		uintptr_t span_to = ((uintptr_t)ZSTR_VAL(s) + len + known) & ~(huge - 1);
		if (span_to > span_from) {
			madvise((void *)span_from, span_to - span_from, MADV_HUGEPAGE);
		}
		GC_SET_REFCOUNT(s, 1);
		GC_TYPE_INFO(s) = GC_STRING;
		ZSTR_H(s) = 0;
		ZSTR_LEN(s) = len;
		memcpy(ZSTR_VAL(s), ZSTR_VAL(out->s), len);
		efree(out->s);
		out->s = s;
		out->a = len + n;
	} else {
		quorlin_out_reserve(out, n);
	}
	if (known < ((size_t)256 << 10)) {
		return;
	}
	uintptr_t from = (uintptr_t)(ZSTR_VAL(out->s) + len);
	uintptr_t to = from + (known < n ? known : n);
	from = (from + page - 1) & ~(page - 1);
	to &= ~(page - 1);
	if (to > from) {
		madvise((void *)from, to - from, MADV_POPULATE_WRITE);
	}
#else
	(void)known;
	quorlin_out_reserve(out, n);
#endif
}

#endif
