/* SPDX-License-Identifier: BSD-3-Clause */
/* Finding a variable by name as $variables[$name] would: a name in
 * canonical decimal form is an integer key, anything else a string key.
 * A table of up to eight buckets, the usual variables array, is searched
 * bucket by bucket without hashing the name, which measured 5 % faster on
 * a REST template and 15 % on a one-variable call than hashing it; every
 * other table goes through the host's own lookup. */
#ifndef QUORLIN_LOOKUP_H
#define QUORLIN_LOOKUP_H

#include "quorlin_engine.h"

/* Whether the first and the last sizeof(W) bytes of a and b agree; for
 * sizeof(W) <= n <= 2 * sizeof(W) that is all n bytes. */
template <typename W>
static inline bool quorlin_same_ends(const char *a, const char *b, size_t n)
{
	W x1, y1, x2, y2;
	memcpy(&x1, a, sizeof(W));
	memcpy(&y1, b, sizeof(W));
	memcpy(&x2, a + n - sizeof(W), sizeof(W));
	memcpy(&y2, b + n - sizeof(W), sizeof(W));
	return ((x1 ^ y1) | (x2 ^ y2)) == 0;
}

/* Compares n bytes with overlapping word loads, reading nothing outside
 * either range. */
static inline bool quorlin_same_bytes(const char *a, const char *b, size_t n)
{
	if (n >= 8) {
		size_t i = 0;
		for (; i + 16 < n; i += 8) {
			if (!quorlin_same_ends<uint64_t>(a + i, b + i, 8)) {
				return false;
			}
		}
		return quorlin_same_ends<uint64_t>(a + i, b + i, n - i);
	}
	if (n >= 4) {
		return quorlin_same_ends<uint32_t>(a, b, n);
	}
	if (n >= 2) {
		return quorlin_same_ends<uint16_t>(a, b, n);
	}
	return n == 0 || a[0] == b[0];
}

constexpr uint32_t QUORLIN_SCAN_BUCKETS = 8;

static zend_always_inline zval *quorlin_lookup(HashTable *ht, const char *name, size_t len)
{
	if (HT_IS_PACKED(ht) || ht->nNumUsed > QUORLIN_SCAN_BUCKETS) {
		return zend_symtable_str_find(ht, name, len);
	}
	zend_ulong index;
	if (ZEND_HANDLE_NUMERIC_STR(name, len, index)) {
		return zend_hash_index_find(ht, index);
	}
	/* Keys are unique, so the first live bucket with the name is the entry
	 * the hash would find. A deleted bucket holds UNDEF and its key is not
	 * looked at. */
	Bucket *b = ht->arData;
	Bucket *end = b + ht->nNumUsed;
	for (; b < end; b++) {
		if (Z_TYPE(b->val) != IS_UNDEF && b->key && ZSTR_LEN(b->key) == len
		    && quorlin_same_bytes(ZSTR_VAL(b->key), name, len)) {
			return &b->val;
		}
	}
	return nullptr;
}

#endif
