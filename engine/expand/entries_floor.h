/* SPDX-License-Identifier: BSD-3-Clause */
/* The least output a large list or map will write, read from the lengths of
 * its strings, so that its room is taken once instead of by doubling, which
 * copies the text and faults fresh pages in several times. Only lengths of
 * strings already in memory are read: no conversion runs, so the entries
 * are converted once, when they are written. */
#ifndef QUORLIN_ENTRIES_FLOOR_H
#define QUORLIN_ENTRIES_FLOOR_H

#include "quorlin_engine.h"

/* Below this many entries doubling costs less than the extra pass. */
constexpr uint32_t QUORLIN_FLOOR_MIN_ENTRIES = 4096;

/* Bytes certain to be written for the entries of `ht`: every byte of a
 * string key or value leaves as one byte at least, an integer as one digit
 * at least, an integer key as `per_int_key` bytes at least (0 for a list),
 * and each entry brings `per_entry` bytes besides (joiner, name).
 * Saturates instead of wrapping: a sum past SIZE_MAX cannot fit anyway, and
 * the allocation then fails with PHP's own error. */
static inline size_t quorlin_entries_floor(HashTable *ht, size_t per_entry, size_t per_int_key)
{
	size_t total = 0;
	zend_string *key;
	zval *zv;
	ZEND_HASH_FOREACH_STR_KEY_VAL(ht, key, zv) {
		size_t n = per_entry;
		n += key ? 0 : per_int_key;
		n += key ? ZSTR_LEN(key) : 0;
		ZVAL_DEINDIRECT(zv);
		ZVAL_DEREF(zv);
		if (Z_TYPE_P(zv) == IS_STRING) {
			n += Z_STRLEN_P(zv);
		} else if (Z_TYPE_P(zv) == IS_LONG) {
			n += 1;
		}
		if (UNEXPECTED(n > SIZE_MAX - total)) {
			return SIZE_MAX;
		}
		total += n;
	} ZEND_HASH_FOREACH_END();
	return total;
}

#endif
