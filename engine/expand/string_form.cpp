/* SPDX-License-Identifier: BSD-3-Clause */
/* String forms of the values that go through the engine's conversion, which
 * may run user code. */
#include "expand/string_form.h"

bool quorlin_string_form_convert(zval *zv, quorlin_string_form *sf)
{
	/* Objects may run __toString: hold the value so that user code cannot
	 * free it while it is being converted. */
	zval held;
	ZVAL_COPY(&held, zv);
	zend_string *str = zval_try_get_string_func(&held);
	zval_ptr_dtor(&held);
	if (!str || EG(exception)) {
		if (str) {
			zend_string_release(str);
		}
		return false;
	}
	sf->owned = str;
	sf->p = ZSTR_VAL(str);
	sf->len = ZSTR_LEN(str);
	return true;
}
