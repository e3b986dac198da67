/* SPDX-License-Identifier: BSD-3-Clause */
/* The class Quorlin\Template: a template compiled once and held by the
 * object, and Quorlin\TemplateError, which expandOrFail() throws. */
#include "quorlin_module.h"
#include "out_buffer.h"
#include "form/template_form.h"
#include "expand/expand.h"
#include "expand/lookup.h"

extern "C" {
#include "zend_exceptions.h"
#include "zend_smart_str.h"
#include "ext/spl/spl_exceptions.h"
}

zend_class_entry *quorlin_template_ce;
zend_class_entry *quorlin_template_error_ce;

namespace {

zend_object_handlers template_handlers;

struct template_object {
	quorlin_form *form; /* null until the object holds a template */
	quorlin_matching *matching; /* built by the first match() */
	zend_object std;
};

inline template_object *from_obj(zend_object *obj)
{
	return (template_object *)((char *)obj - offsetof(template_object, std));
}

/* The one declared property, $template. */
inline zval *template_slot(zend_object *obj)
{
	return OBJ_PROP_NUM(obj, 0);
}

zend_object *template_create(zend_class_entry *ce)
{
	template_object *t = (template_object *)zend_object_alloc(sizeof(template_object), ce);
	t->form = nullptr;
	t->matching = nullptr;
	zend_object_std_init(&t->std, ce);
	object_properties_init(&t->std, ce);
	t->std.handlers = &template_handlers;
	return &t->std;
}

void template_free(zend_object *obj)
{
	template_object *t = from_obj(obj);
	if (t->form) {
		quorlin_form_release(t->form);
		t->form = nullptr;
	}
	if (t->matching) {
		quorlin_matching_free(t->matching);
		t->matching = nullptr;
	}
	zend_object_std_dtor(obj);
}

/* The form is immutable: a clone shares it. */
zend_object *template_clone(zend_object *old)
{
	zend_object *obj = template_create(old->ce);
	zend_objects_clone_members(obj, old);
	template_object *t = from_obj(obj);
	t->form = from_obj(old)->form;
	if (t->form) {
		quorlin_form_addref(t->form);
	}
	return obj;
}

/* Two templates are equal when their texts are; anything else compares as
 * PHP compares objects (a string against the text, by __toString). */
int template_compare(zval *a, zval *b)
{
	ZEND_COMPARE_OBJECTS_FALLBACK(a, b);
	zval *ta = template_slot(Z_OBJ_P(a));
	zval *tb = template_slot(Z_OBJ_P(b));
	if (Z_TYPE_P(ta) != IS_STRING || Z_TYPE_P(tb) != IS_STRING) {
		return zend_std_compare_objects(a, b);
	}
	return ZEND_NORMALIZE_BOOL(zend_binary_strcmp(Z_STRVAL_P(ta), Z_STRLEN_P(ta), Z_STRVAL_P(tb), Z_STRLEN_P(tb)));
}

/* Initialises a fresh object with `text`; throws Error on one that already
 * holds a template (the property is readonly). */
bool template_init(zend_object *obj, zend_string *text)
{
	template_object *t = from_obj(obj);
	if (t->form || Z_TYPE_P(template_slot(obj)) != IS_UNDEF) {
		zend_throw_error(nullptr, "Cannot modify readonly property %s::$template", ZSTR_VAL(obj->ce->name));
		return false;
	}
	ZVAL_STR_COPY(template_slot(obj), text);
	t->form = quorlin_form_compile(ZSTR_VAL(text), ZSTR_LEN(text));
	return true;
}

/* The form of $this, or null with an Error thrown for an object that holds
 * no template (one whose unserialization failed). */
quorlin_form *form_of(zval *this_)
{
	quorlin_form *form = from_obj(Z_OBJ_P(this_))->form;
	if (!form) {
		zend_throw_error(nullptr, "%s object holds no template", ZSTR_VAL(Z_OBJCE_P(this_)->name));
	}
	return form;
}

/* The template of ['template' => string], or null with an
 * UnexpectedValueException thrown for any other shape. */
zend_string *template_of_data(HashTable *data)
{
	zval *text = nullptr;
	if (zend_hash_num_elements(data) == 1) {
		text = zend_hash_str_find_deref(data, ZEND_STRL("template"));
	}
	if (!text || Z_TYPE_P(text) != IS_STRING) {
		zend_throw_exception_ex(spl_ce_UnexpectedValueException, 0,
		                        "Invalid serialization data for %s object", ZSTR_VAL(quorlin_template_ce->name));
		return nullptr;
	}
	return Z_STR_P(text);
}

/* Expands the form into return_value; false with the exception pending. */
bool expand_into(const quorlin_form *form, HashTable *variables, zval *return_value)
{
	smart_str out = {nullptr, 0};
	if (quorlin_form_expand(form, variables, &out) == QUORLIN_ABORTED) {
		smart_str_free(&out);
		return false;
	}
	RETVAL_STR(quorlin_out_extract(&out));
	return true;
}

const char *state_name(int state)
{
	switch (state) {
		case QUORLIN_ERROR_SYNTAX: return "QUORLIN_ERROR_SYNTAX";
		case QUORLIN_ERROR_EXPRESSION: return "QUORLIN_ERROR_EXPRESSION";
		case QUORLIN_ERROR: return "QUORLIN_ERROR";
		default: return "QUORLIN_ERROR_NONE";
	}
}

void set_error_prop(zend_object *ex, const char *name, size_t len, zval *value)
{
	/* In the class's own scope, which may initialise its readonly
	 * properties once. */
	zend_update_property(quorlin_template_error_ce, ex, name, len, value);
	zval_ptr_dtor(value);
}

/* Throws TemplateError with `message`, the state, the offset (negative for
 * null) and the missing names (a list, taken over). */
void throw_template_error(zend_string *message, int state, zend_long offset, zval *missing)
{
	zval ex;
	object_init_ex(&ex, quorlin_template_error_ce);
	zval v;
	ZVAL_STR(&v, message);
	zend_update_property_ex(zend_ce_error, Z_OBJ(ex), ZSTR_KNOWN(ZEND_STR_MESSAGE), &v);
	zval_ptr_dtor(&v);
	ZVAL_LONG(&v, state);
	set_error_prop(Z_OBJ(ex), ZEND_STRL("state"), &v);
	if (offset >= 0) {
		ZVAL_LONG(&v, offset);
	} else {
		ZVAL_NULL(&v);
	}
	set_error_prop(Z_OBJ(ex), ZEND_STRL("offset"), &v);
	set_error_prop(Z_OBJ(ex), ZEND_STRL("missing"), missing);
	zend_throw_exception_object(&ex);
}

/* Whether the entry is absent or null, as an undefined variable is. */
bool is_missing(zval *zv)
{
	if (!zv) {
		return true;
	}
	if (Z_TYPE_P(zv) == IS_INDIRECT) {
		zv = Z_INDIRECT_P(zv);
	}
	ZVAL_DEREF(zv);
	return Z_TYPE_P(zv) == IS_NULL || Z_TYPE_P(zv) == IS_UNDEF;
}

/* Throws TemplateError when the form is malformed or a variable that a
 * well-formed expression names is missing; false then. */
bool check_complete(const quorlin_form *form, HashTable *variables)
{
	if (form->state != QUORLIN_ERROR_NONE) {
		zval missing;
		array_init(&missing);
		zend_string *message = zend_strpprintf(0, "Malformed template: state %d (%s) at byte offset %zu",
		                                       form->state, state_name(form->state), form->fault);
		throw_template_error(message, form->state, (zend_long)form->fault, &missing);
		return false;
	}
	smart_str names = {nullptr, 0};
	zval missing;
	ZVAL_UNDEF(&missing);
	uint32_t count = 0;
	for (size_t i = 0; i < form->var_count; i++) {
		const quorlin_form_var *var = &form->vars[i];
		if (!var->first_use || !is_missing(quorlin_form_lookup(variables, var))) {
			continue;
		}
		if (count++ == 0) {
			array_init(&missing);
		} else {
			smart_str_appends(&names, ", ");
		}
		smart_str_appendl(&names, ZSTR_VAL(var->key), ZSTR_LEN(var->key));
		add_next_index_stringl(&missing, ZSTR_VAL(var->key), ZSTR_LEN(var->key));
	}
	if (count == 0) {
		return true;
	}
	smart_str_0(&names);
	zend_string *message = zend_strpprintf(0, "Missing variable%s: %s", count > 1 ? "s" : "", ZSTR_VAL(names.s));
	smart_str_free(&names);
	throw_template_error(message, QUORLIN_ERROR_NONE, -1, &missing);
	return false;
}

} // namespace

quorlin_form *quorlin_template_form(zval *this_, quorlin_matching ***matching)
{
	quorlin_form *form = form_of(this_);
	*matching = &from_obj(Z_OBJ_P(this_))->matching;
	return form;
}

void quorlin_template_startup(zend_class_entry *template_ce, zend_class_entry *error_ce)
{
	quorlin_template_ce = template_ce;
	quorlin_template_error_ce = error_ce;
	template_ce->create_object = template_create;
	memcpy(&template_handlers, zend_get_std_object_handlers(), sizeof(zend_object_handlers));
	template_handlers.offset = offsetof(template_object, std);
	template_handlers.free_obj = template_free;
	template_handlers.clone_obj = template_clone;
	template_handlers.compare = template_compare;
}

ZEND_METHOD(Quorlin_Template, __construct)
{
	zend_string *text;
	ZEND_PARSE_PARAMETERS_START(1, 1)
		Z_PARAM_STR(text)
	ZEND_PARSE_PARAMETERS_END();
	template_init(Z_OBJ_P(ZEND_THIS), text);
}

ZEND_METHOD(Quorlin_Template, expand)
{
	HashTable *variables = (HashTable *)&zend_empty_array;
	ZEND_PARSE_PARAMETERS_START(0, 1)
		Z_PARAM_OPTIONAL
		Z_PARAM_ARRAY_HT(variables)
	ZEND_PARSE_PARAMETERS_END();
	quorlin_form *form = form_of(ZEND_THIS);
	if (!form || !expand_into(form, variables, return_value)) {
		RETURN_THROWS();
	}
}

ZEND_METHOD(Quorlin_Template, expandOrFail)
{
	HashTable *variables = (HashTable *)&zend_empty_array;
	ZEND_PARSE_PARAMETERS_START(0, 1)
		Z_PARAM_OPTIONAL
		Z_PARAM_ARRAY_HT(variables)
	ZEND_PARSE_PARAMETERS_END();
	quorlin_form *form = form_of(ZEND_THIS);
	if (!form || !check_complete(form, variables) || !expand_into(form, variables, return_value)) {
		RETURN_THROWS();
	}
}

ZEND_METHOD(Quorlin_Template, state)
{
	ZEND_PARSE_PARAMETERS_NONE();
	quorlin_form *form = form_of(ZEND_THIS);
	if (!form) {
		RETURN_THROWS();
	}
	RETURN_LONG(form->state);
}

ZEND_METHOD(Quorlin_Template, expressions)
{
	ZEND_PARSE_PARAMETERS_NONE();
	quorlin_form *form = form_of(ZEND_THIS);
	if (!form) {
		RETURN_THROWS();
	}
	array_init_size(return_value, (uint32_t)MIN(form->expr_count, (size_t)UINT32_MAX));
	quorlin_report_form(form, return_value);
}

ZEND_METHOD(Quorlin_Template, variables)
{
	ZEND_PARSE_PARAMETERS_NONE();
	quorlin_form *form = form_of(ZEND_THIS);
	if (!form) {
		RETURN_THROWS();
	}
	array_init(return_value);
	for (size_t i = 0; i < form->var_count; i++) {
		const quorlin_form_var *var = &form->vars[i];
		if (var->first_use) {
			add_next_index_stringl(return_value, ZSTR_VAL(var->key), ZSTR_LEN(var->key));
		}
	}
}

ZEND_METHOD(Quorlin_Template, __toString)
{
	ZEND_PARSE_PARAMETERS_NONE();
	if (!form_of(ZEND_THIS)) {
		RETURN_THROWS();
	}
	RETURN_COPY(template_slot(Z_OBJ_P(ZEND_THIS)));
}

ZEND_METHOD(Quorlin_Template, __serialize)
{
	ZEND_PARSE_PARAMETERS_NONE();
	if (!form_of(ZEND_THIS)) {
		RETURN_THROWS();
	}
	array_init_size(return_value, 1);
	Z_TRY_ADDREF_P(template_slot(Z_OBJ_P(ZEND_THIS)));
	add_assoc_zval_ex(return_value, ZEND_STRL("template"), template_slot(Z_OBJ_P(ZEND_THIS)));
}

ZEND_METHOD(Quorlin_Template, __unserialize)
{
	HashTable *data;
	ZEND_PARSE_PARAMETERS_START(1, 1)
		Z_PARAM_ARRAY_HT(data)
	ZEND_PARSE_PARAMETERS_END();
	zend_object *obj = Z_OBJ_P(ZEND_THIS);
	if (from_obj(obj)->form) {
		zend_throw_error(nullptr, "Cannot modify readonly property %s::$template", ZSTR_VAL(obj->ce->name));
		RETURN_THROWS();
	}
	zend_string *text = template_of_data(data);
	if (!text || !template_init(obj, text)) {
		RETURN_THROWS();
	}
}

ZEND_METHOD(Quorlin_Template, __set_state)
{
	HashTable *properties;
	ZEND_PARSE_PARAMETERS_START(1, 1)
		Z_PARAM_ARRAY_HT(properties)
	ZEND_PARSE_PARAMETERS_END();
	zend_string *text = template_of_data(properties);
	if (!text) {
		RETURN_THROWS();
	}
	object_init_ex(return_value, quorlin_template_ce);
	template_init(Z_OBJ_P(return_value), text);
}
