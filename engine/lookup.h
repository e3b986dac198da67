/* Finding a variable by name as $variables[$name] would: a name in
 * canonical decimal form is an integer key, anything else a string key.
 * The string probe walks the table's hash chain directly, with the hash
 * computed once and the short names compared inline. */
#ifndef QUORLIN_LOOKUP_H
#define QUORLIN_LOOKUP_H

#include "quorlin_engine.h"

/* Compares n bytes with overlapping word loads, reading nothing outside
 * either range. */
static inline bool quorlin_same_bytes(const char *a, const char *b, size_t n)
{
	if (n >= 8) {
		uint64_t x, y;
		for (size_t i = 0; i + 8 < n; i += 8) {
			memcpy(&x, a + i, 8);
			memcpy(&y, b + i, 8);
			if (x != y) {
				return false;
			}
		}
		memcpy(&x, a + n - 8, 8);
		memcpy(&y, b + n - 8, 8);
		return x == y;
	}
	if (n >= 4) {
		uint32_t x1, y1, x2, y2;
		memcpy(&x1, a, 4);
		memcpy(&y1, b, 4);
		memcpy(&x2, a + n - 4, 4);
		memcpy(&y2, b + n - 4, 4);
		return ((x1 ^ y1) | (x2 ^ y2)) == 0;
	}
	for (size_t i = 0; i < n; i++) {
		if (a[i] != b[i]) {
			return false;
		}
	}
	return true;
}

/* The string key of `name` whose hash is `h`. */
static inline zval *quorlin_lookup_hashed(HashTable *ht, const char *name, size_t len, zend_ulong h)
{
	if (HT_IS_PACKED(ht)) {
		return nullptr; /* a packed table has integer keys only */
	}
	uint32_t i = HT_HASH(ht, (uint32_t)h | ht->nTableMask);
	while (i != HT_INVALID_IDX) {
		Bucket *b = HT_HASH_TO_BUCKET(ht, i);
		if (b->h == h && b->key && ZSTR_LEN(b->key) == len
		    && quorlin_same_bytes(ZSTR_VAL(b->key), name, len)) {
			return &b->val;
		}
		i = Z_NEXT(b->val);
	}
	return nullptr;
}

/* Computes the table key of the variable's name once. */
static inline void quorlin_var_key(quorlin_var *var)
{
	zend_ulong index;
	if (ZEND_HANDLE_NUMERIC_STR(var->name, var->name_len, index)) {
		var->key = QUORLIN_KEY_INDEX;
		var->h = index;
	} else {
		var->key = QUORLIN_KEY_STRING;
		var->h = zend_inline_hash_func(var->name, var->name_len);
	}
}

static inline zval *quorlin_lookup(HashTable *ht, const quorlin_var *var)
{
	if (var->key == QUORLIN_KEY_STRING) {
		return quorlin_lookup_hashed(ht, var->name, var->name_len, var->h);
	}
	if (var->key == QUORLIN_KEY_INDEX) {
		return zend_hash_index_find(ht, var->h);
	}
	zend_ulong index;
	if (ZEND_HANDLE_NUMERIC_STR(var->name, var->name_len, index)) {
		return zend_hash_index_find(ht, index);
	}
	return quorlin_lookup_hashed(ht, var->name, var->name_len,
	                             zend_inline_hash_func(var->name, var->name_len));
}

#endif
