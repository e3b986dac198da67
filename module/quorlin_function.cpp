/* SPDX-License-Identifier: BSD-3-Clause */
/* The quorlin() function: arguments in, engine run, string and report out. */
#include "quorlin_module.h"
#include "out_buffer.h"

extern "C" {
#include "zend_execute.h"
}

namespace {

/* Stores `arr` in the by-reference argument `result`; false when an
 * exception is pending. The new value goes in before the old one is
 * released, since releasing it may run a destructor that reads or assigns
 * the same variable (PHP's ZEND_TRY_ASSIGN_REF_* release first, which then
 * frees the object twice and loses what the destructor stored). A typed
 * reference is checked first and refuses with PHP's TypeError. */
bool assign_result(zval *result, zend_array *arr)
{
	zend_reference *ref = Z_REF_P(result);
	zval value;
	ZVAL_ARR(&value, arr);
	if (ZEND_REF_HAS_TYPE_SOURCES(ref)
	    && !zend_verify_ref_assignable_zval(ref, &value, ZEND_ARG_USES_STRICT_TYPES())) {
		zval_ptr_dtor(&value);
		return false;
	}
	zval old;
	ZVAL_COPY_VALUE(&old, &ref->val);
	ZVAL_COPY_VALUE(&ref->val, &value);
	zval_ptr_dtor(&old);
	return !EG(exception);
}

void report_add(void *ctx, const quorlin_expr *expr)
{
	quorlin_report_expr(expr, (zval *)ctx);
}

} // namespace

PHP_FUNCTION(quorlin)
{
	zend_string *template_;
	HashTable *variables;
	zval *result = nullptr;

	ZEND_PARSE_PARAMETERS_START(2, 3)
		Z_PARAM_STR(template_)
		Z_PARAM_ARRAY_HT(variables)
		Z_PARAM_OPTIONAL
		Z_PARAM_ZVAL(result)
	ZEND_PARSE_PARAMETERS_END();

	/* The result variable is reset before any work, so that a typed
	 * reference refuses an array before anything else happens. */
	if (result) {
		if (!assign_result(result, zend_new_array(0))) {
			RETURN_THROWS();
		}
	}

	zval expressions;
	quorlin_report report{report_add, &expressions};
	if (result) {
		array_init(&expressions);
	}

	smart_str out = {nullptr, 0};
	int state = QUORLIN_ERROR_NONE;
	quorlin_status status = quorlin_process(ZSTR_VAL(template_), ZSTR_LEN(template_), variables,
	                                        &out, result ? &report : nullptr, &state);
	if (status == QUORLIN_ABORTED) {
		smart_str_free(&out);
		if (result) {
			zval_ptr_dtor(&expressions);
		}
		RETURN_THROWS();
	}

	zend_string *text = quorlin_out_extract(&out);
	if (result) {
		/* Built aside and assigned whole: user code run during expansion
		 * may have changed what the reference holds. */
		zval full;
		array_init_size(&full, 3);
		add_assoc_str_ex(&full, ZEND_STRL("result"), zend_string_copy(text));
		add_assoc_long_ex(&full, ZEND_STRL("state"), state);
		add_assoc_zval_ex(&full, ZEND_STRL("expressions"), &expressions);
		if (!assign_result(result, Z_ARRVAL(full))) {
			zend_string_release(text);
			RETURN_THROWS();
		}
	}
	RETURN_STR(text);
}
