/* String forms of values: strings are read in place, integers are printed
 * into a local buffer, everything else goes through the engine's conversion,
 * which may run user code. */
#include "string_form.h"

bool quorlin_string_form_get(zval *zv, quorlin_string_form *sf)
{
	sf->owned = nullptr;
	ZVAL_DEREF(zv);
	switch (Z_TYPE_P(zv)) {
		case IS_STRING:
			sf->p = Z_STRVAL_P(zv);
			sf->len = Z_STRLEN_P(zv);
			return true;
		case IS_LONG: {
			char *end = sf->digits + sizeof(sf->digits) - 1;
			char *start = zend_print_long_to_buf(end, Z_LVAL_P(zv));
			sf->p = start;
			sf->len = (size_t)(end - start);
			return true;
		}
		case IS_TRUE:
			sf->p = "1";
			sf->len = 1;
			return true;
		case IS_NULL:
		case IS_FALSE:
		case IS_UNDEF:
			sf->p = "";
			sf->len = 0;
			return true;
		default:
			break;
	}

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
