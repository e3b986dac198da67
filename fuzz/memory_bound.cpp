/* SPDX-License-Identifier: BSD-3-Clause */
/* The memory bound of one call. */
#include "memory_bound.h"
#include "checks.h"
#include <cstdio>

namespace {

// Adds up the text held by a call's template and variables, then fails when the call's peak memory
// exceeds a limit that grows linearly with that sum, the output length and the number of
// specifications. Values are walked recursively through references: ["a" => "xyz"] counts 5 + 1 +
// 3 = 9 bytes.
size_t value_bytes(zval *v, int depth)
{
	ZVAL_DEREF(v);
	switch (Z_TYPE_P(v)) {
		case IS_STRING:
			return Z_STRLEN_P(v);
		case IS_LONG:
			return MAX_LENGTH_OF_LONG;
		case IS_DOUBLE:
			return 64; /* longer than any float's string form */
		case IS_TRUE:
			return 1;
		case IS_OBJECT: {
			/* QfStr and QfMut hold their text in a property. */
			size_t n = 0;
			zval *p;
			ZEND_HASH_FOREACH_VAL(Z_OBJ_HT_P(v)->get_properties(Z_OBJ_P(v)), p) {
				ZVAL_DEREF(p);
				if (Z_TYPE_P(p) == IS_STRING) {
					n += Z_STRLEN_P(p);
				}
			} ZEND_HASH_FOREACH_END();
			return n;
		}
		case IS_ARRAY: {
			size_t n = 5; /* "Array", for a nested one */
			zend_string *key;
			zval *e;
			// Ends the recursion on an array that contains itself by reference; one nested deeper
			// than this counts as 5 bytes.
			if (depth > 8) {
				return n;
			}
			ZEND_HASH_FOREACH_STR_KEY_VAL(Z_ARRVAL_P(v), key, e) {
				n += (key ? ZSTR_LEN(key) : MAX_LENGTH_OF_LONG) + value_bytes(e, depth + 1);
			} ZEND_HASH_FOREACH_END();
			return n;
		}
		default:
			return 0;
	}
}

} // namespace

size_t qf_input_bytes(const char *tpl, size_t tpl_len, zval *vars)
{
	return tpl_len + value_bytes(vars, 0);
}

size_t qf_spec_count(const char *tpl, size_t tpl_len)
{
	size_t n = 0;
	for (size_t i = 0; i < tpl_len; i++) {
		// Literal commas count too, which can only raise the limit: "{a,b}" gives 2, "x,y" gives
		// 1.
		n += tpl[i] == '{' || tpl[i] == ',';
	}
	return n;
}

void qf_check_memory_bound(size_t peak, size_t input, size_t output, size_t specs)
{
	// Input 100, output 200 and 2 specifications allow 900 + 96 + 65536 = 66532 bytes.
	size_t bound = 3 * (input + output) + 48 * specs + 65536;
	if (peak > bound) {
		fprintf(stderr, "peak %zu above the bound %zu (input %zu, output %zu, specifications %zu)\n",
		        peak, bound, input, output, specs);
		qf_fail("a call's memory exceeds its bound");
	}
}
