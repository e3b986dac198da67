/* Conversion of an expression record into its report array. */
#include "quorlin_module.h"

namespace {

/* One-character text, or the empty string for a zero byte. */
void add_char(zval *record, const char *key, size_t key_len, char c)
{
	zval text;
	if (c) {
		ZVAL_CHAR(&text, (unsigned char)c);
	} else {
		ZVAL_EMPTY_STRING(&text);
	}
	zend_hash_str_add_new(Z_ARRVAL_P(record), key, key_len, &text);
}

} // namespace

void quorlin_report_expr(const quorlin_expr *expr, zval *expressions)
{
	zval record;
	array_init_size(&record, 7);
	add_char(&record, ZEND_STRL("op"), expr->op);
	add_char(&record, ZEND_STRL("sep"), expr->sep);
	add_char(&record, ZEND_STRL("ifemp"), expr->ifemp);
	add_assoc_bool_ex(&record, ZEND_STRL("allow"), expr->allow);
	add_assoc_bool_ex(&record, ZEND_STRL("named"), expr->named);
	add_assoc_bool_ex(&record, ZEND_STRL("error"), expr->error);

	zval vars;
	array_init_size(&vars, (uint32_t)expr->vars.count);
	for (const quorlin_var *var = expr->vars.first; var; var = var->next) {
		zval entry;
		array_init_size(&entry, 3);
		add_assoc_stringl_ex(&entry, ZEND_STRL("name"), var->name, var->name_len);
		add_assoc_long_ex(&entry, ZEND_STRL("length"), var->length);
		add_assoc_bool_ex(&entry, ZEND_STRL("explode"), var->explode);
		add_next_index_zval(&vars, &entry);
	}
	add_assoc_zval_ex(&record, ZEND_STRL("vars"), &vars);
	add_next_index_zval(expressions, &record);
}
