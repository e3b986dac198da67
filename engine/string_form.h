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

/* Fills `sf` with the string form of `zv` (dereferenced). Returns false when
 * the conversion threw or raised an exception through an error handler. */
bool quorlin_string_form_get(zval *zv, quorlin_string_form *sf);

static inline void quorlin_string_form_release(quorlin_string_form *sf)
{
	if (sf->owned) {
		zend_string_release(sf->owned);
		sf->owned = nullptr;
	}
}

#endif
