/* SPDX-License-Identifier: BSD-3-Clause */
/* Conversion of expression records into report arrays: those of one call's
 * parse and those of a compiled form, in the same layout. */
#include "quorlin_module.h"
#include "form/template_form.h"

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

/* The record of `expr`, whose specifications `each_var` walks, calling
 * its argument with (name, name length, length, explode). */
template <class E, class EachVar>
void add_record(const E *expr, size_t var_count, EachVar &&each_var, zval *expressions)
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
	/* A size hint only: a huge list grows as it is filled. */
	array_init_size(&vars, (uint32_t)MIN(var_count, (size_t)1 << 16));
	each_var([&](const char *name, size_t name_len, zend_long length, bool explode) {
		zval entry;
		array_init_size(&entry, 3);
		add_assoc_stringl_ex(&entry, ZEND_STRL("name"), name, name_len);
		add_assoc_long_ex(&entry, ZEND_STRL("length"), length);
		add_assoc_bool_ex(&entry, ZEND_STRL("explode"), explode);
		add_next_index_zval(&vars, &entry);
	});
	add_assoc_zval_ex(&record, ZEND_STRL("vars"), &vars);
	add_next_index_zval(expressions, &record);
}

} // namespace

void quorlin_report_expr(const quorlin_expr *expr, zval *expressions)
{
	add_record(expr, (size_t)expr->vars.count, [expr](auto &&add) {
		for (const quorlin_var *var = expr->vars.first; var; var = var->next) {
			add(var->name, var->name_len, var->length, var->explode != 0);
		}
	}, expressions);
}

void quorlin_report_form(const quorlin_form *form, zval *expressions)
{
	for (size_t i = 0; i < form->expr_count; i++) {
		const quorlin_form_expr *expr = &form->exprs[i];
		add_record(expr, expr->var_count, [form, expr](auto &&add) {
			const quorlin_form_var *var = form->vars + expr->var_start;
			for (size_t j = 0; j < expr->var_count; j++, var++) {
				add(ZSTR_VAL(var->key), ZSTR_LEN(var->key), var->length, var->explode != 0);
			}
		}, expressions);
	}
}
