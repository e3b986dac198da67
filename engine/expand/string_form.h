/* SPDX-License-Identifier: BSD-3-Clause */
/* The text of a PHP value as expansion renders it, without copying strings. */
#ifndef QUORLIN_STRING_FORM_H
#define QUORLIN_STRING_FORM_H

#include "quorlin_engine.h"

struct quorlin_string_form {
	const char *p;
	size_t len;
	zend_string *owned; /* released by quorlin_string_form_release */
	char digits[MAX_LENGTH_OF_LONG + 1];
};

/* The conversion of objects, floats and the other kinds that may run user
 * code or allocate; `zv` is dereferenced. */
bool quorlin_string_form_convert(zval *zv, quorlin_string_form *sf);

/* Fills `sf` with the string form of `zv` (dereferenced). Returns false when
 * the conversion threw or raised an exception through an error handler.
 * Strings are read in place and integers printed into `sf`. */
static zend_always_inline bool quorlin_string_form_get(zval *zv, quorlin_string_form *sf)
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
			return quorlin_string_form_convert(zv, sf);
	}
}

static zend_always_inline void quorlin_string_form_release(quorlin_string_form *sf)
{
	if (sf->owned) {
		zend_string_release(sf->owned);
		sf->owned = nullptr;
	}
}

#endif
