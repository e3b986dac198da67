/* SPDX-License-Identifier: BSD-3-Clause */
/* Checks of one call's outcome. */
#include "checks.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

void qf_fail(const char *what)
{
	fprintf(stderr, "quorlin fuzz check failed: %s\n", what);
	abort();
}

namespace {

bool is_hex(unsigned char c)
{
	return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool is_allowed(unsigned char c)
{
	static const char *set =
		"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"
		":/?#[]@!$&'()*+,;=";
	// strchr also matches the terminating zero of `set`, so without the test of `c` a zero byte
	// would count as allowed.
	return c && strchr(set, c) != nullptr;
}

} // namespace

bool qf_output_is_clean(const zend_string *s)
{
	const unsigned char *p = (const unsigned char *)ZSTR_VAL(s);
	size_t n = ZSTR_LEN(s);
	for (size_t i = 0; i < n; i++) {
		unsigned char c = p[i];
		if (c == '%') {
			// Both digits must lie inside the string: for "%4", n is 2 and i + 2 is 2, so it fails
			// before p[2] is read.
			if (i + 2 >= n || !is_hex(p[i + 1]) || !is_hex(p[i + 2])) {
				return false;
			}
			i += 2;
		} else if (c == '{') {
			// Only "{" directly followed by "}" passes; a "}" met on its own falls through to
			// is_allowed, which rejects it.
			if (i + 1 >= n || p[i + 1] != '}') {
				return false;
			}
			i += 1;
		} else if (!is_allowed(c)) {
			return false;
		}
	}
	return true;
}

zend_long qf_check_result(zval *result_ref, zval *ret)
{
	zval *res = result_ref;
	ZVAL_DEREF(res);
	// Exactly three entries here, together with the three lookups below, rules out extra keys.
	if (Z_TYPE_P(res) != IS_ARRAY || zend_hash_num_elements(Z_ARRVAL_P(res)) != 3) {
		qf_fail("result is not an array of three entries");
	}
	zval *text = zend_hash_str_find(Z_ARRVAL_P(res), ZEND_STRL("result"));
	zval *state = zend_hash_str_find(Z_ARRVAL_P(res), ZEND_STRL("state"));
	zval *exprs = zend_hash_str_find(Z_ARRVAL_P(res), ZEND_STRL("expressions"));
	// qf_fail does not return, so the reads below can rely on these types. `ret` must already hold
	// a string, as its type is not tested.
	if (!text || !state || !exprs || Z_TYPE_P(text) != IS_STRING || Z_TYPE_P(state) != IS_LONG
	    || Z_TYPE_P(exprs) != IS_ARRAY) {
		qf_fail("result lacks result, state or expressions");
	}
	// Compares contents, so two separate strings with equal bytes pass.
	if (!zend_string_equals(Z_STR_P(text), Z_STR_P(ret))) {
		qf_fail("result['result'] differs from the returned string");
	}
	zend_long st = Z_LVAL_P(state);
	if (st != 0 && st != 2 && st != 3) {
		qf_fail("state is not 0, 2 or 3");
	}
	return st;
}
