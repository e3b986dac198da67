/* SPDX-License-Identifier: BSD-3-Clause */
/* Expansion: looks each variable up and renders scalars, lists and maps by
 * the expression's operator row. Everything is written straight into the
 * output; an undefined variable writes nothing. */
#include "expand/expand.h"
#include "form/template_form.h"
#include "encode/encode.h"
#include "out_buffer.h"
#include "expand/entries_floor.h"
#include "expand/lookup.h"
#include "encode/scan_simd.h"
#include "expand/string_form.h"

namespace {

/* The rendering below serves both the records of one call's parse
 * (quorlin_expr, quorlin_var) and the compiled form's (quorlin_form_expr,
 * quorlin_form_var): the same fields by the same names, except the name,
 * read through these. */
inline const char *name_of(const quorlin_var *var)
{
	return var->name;
}

inline size_t name_len_of(const quorlin_var *var)
{
	return var->name_len;
}

inline const char *name_of(const quorlin_form_var *var)
{
	return ZSTR_VAL(var->key);
}

inline size_t name_len_of(const quorlin_form_var *var)
{
	return ZSTR_LEN(var->key);
}

/* Result of rendering one variable. */
enum class rendered { undefined, defined, aborted };

/* The operator row says it: "+" and "#" allow reserved characters. */
template <class E>
inline quorlin_set value_set(const E *expr)
{
	return expr->allow ? QUORLIN_SET_UR : QUORLIN_SET_U;
}

/* A name is made of unreserved bytes and percent triplets; only the "%" of
 * a triplet needs encoding. */
template <class V>
inline void encode_name(smart_str *out, const V *var)
{
	if (var->escaped) {
		quorlin_encode_all(out, name_of(var), name_of(var) + name_len_of(var), QUORLIN_SET_U);
	} else {
		quorlin_out_bytes(out, name_of(var), name_len_of(var));
	}
}

/* "=" before a non-empty value, the operator's ifemp before an empty one. */
template <class E>
inline void name_value_joint(smart_str *out, const E *expr, size_t value_len)
{
	if (value_len) {
		quorlin_out_byte(out, '=');
	} else if (expr->ifemp) {
		quorlin_out_byte(out, expr->ifemp);
	}
}

/* The common case in one reservation: a short value that passes whole,
 * after the byte `lead` that joins it to what precedes (0 for none) and a
 * name without triplets and its "=" (or ifemp) when `with_name`. Returns
 * false, having written nothing, when the case does not apply. */
template <class E, class V>
zend_always_inline bool put_plain(smart_str *out, const E *expr, const V *var, char lead,
                                  bool with_name, const char *value, size_t len, quorlin_set set)
{
	const size_t name_len = name_len_of(var);
	if (len >= 32 || (with_name && (var->escaped || name_len > 16))
	    || !quorlin_short_passes((const unsigned char *)value, len, set)) {
		return false;
	}
	char *w = quorlin_out_reserve(out, (with_name ? name_len : 0) + 2 + len);
	if (lead) {
		*w++ = lead;
	}
	if (with_name) {
		quorlin_copy_short(w, name_of(var), name_len);
		w += name_len;
		if (len) {
			*w++ = '=';
		} else if (expr->ifemp) {
			*w++ = expr->ifemp;
		}
	}
	if (len <= 16) {
		quorlin_copy_short(w, value, len);
	} else {
		quorlin_copy_short(w, value, 16);
		quorlin_copy_short(w + len - 16, value + len - 16, 16);
	}
	quorlin_out_commit(out, w + len);
	return true;
}

/* Entries of a symbol table may be indirect; arrays built by scripts never
 * are, but the lookup stays correct for both. */
inline zval *entry_value(zval *zv)
{
	if (Z_TYPE_P(zv) == IS_INDIRECT) {
		zv = Z_INDIRECT_P(zv);
	}
	return zv;
}

inline bool has_text_key(HashTable *ht)
{
	if (HT_IS_PACKED(ht)) {
		return false;
	}
	zend_string *key;
	ZEND_HASH_MAP_FOREACH_STR_KEY(ht, key) {
		if (key) {
			return true;
		}
	} ZEND_HASH_FOREACH_END();
	return false;
}

/* Renders the entries of a list: elements joined, each optionally preceded by
 * the variable's name when exploded under a named operator. */
template <class E, class V>
bool quorlin_expand_list(const E *expr, const V *var, HashTable *ht, smart_str *out)
{
	const char joiner = var->explode ? expr->sep : ',';
	const bool with_name = var->explode && expr->named;
	const quorlin_set set = value_set(expr);
	bool later = false;
	zval *zv;

	if (zend_hash_num_elements(ht) >= QUORLIN_FLOOR_MIN_ENTRIES) {
		/* Every entry but the first brings its joiner. */
		size_t floor = quorlin_entries_floor(ht, 1 + (with_name ? name_len_of(var) : 0), 0) - 1;
		quorlin_out_reserve_text(out, floor);
	}
	ZEND_HASH_FOREACH_VAL(ht, zv) {
		zv = entry_value(zv);
		if (Z_TYPE_P(zv) == IS_UNDEF) {
			continue;
		}
		quorlin_string_form sf;
		if (!quorlin_string_form_get(zv, &sf)) {
			return false;
		}
		const char lead = later ? joiner : 0;
		later = true;
		if (!put_plain(out, expr, var, lead, with_name, sf.p, sf.len, set)) {
			if (lead) {
				quorlin_out_byte(out, lead);
			}
			if (with_name) {
				encode_name(out, var);
				name_value_joint(out, expr, sf.len);
			}
			quorlin_encode_mixed(out, sf.p, sf.p + sf.len, set);
		}
		quorlin_string_form_release(&sf);
	} ZEND_HASH_FOREACH_END();
	return true;
}

/* Renders the entries of a map as key,value pairs, or key=value pairs when
 * exploded. Integer keys are written as their decimal text. */
template <class E, class V>
bool quorlin_expand_map(const E *expr, const V *var, HashTable *ht, smart_str *out)
{
	const char joiner = var->explode ? expr->sep : ',';
	const quorlin_set set = value_set(expr);
	bool later = false;
	zend_ulong index;
	zend_string *key;
	zval *zv;

	if (zend_hash_num_elements(ht) >= QUORLIN_FLOOR_MIN_ENTRIES) {
		/* Every entry but the first brings its joiner; an integer key is a
		 * digit at least. */
		size_t floor = quorlin_entries_floor(ht, 1, 1) - 1;
		quorlin_out_reserve_text(out, floor);
	}
	ZEND_HASH_FOREACH_KEY_VAL(ht, index, key, zv) {
		zv = entry_value(zv);
		if (Z_TYPE_P(zv) == IS_UNDEF) {
			continue;
		}
		quorlin_string_form sf;
		if (!quorlin_string_form_get(zv, &sf)) {
			return false;
		}
		if (later) {
			quorlin_out_byte(out, joiner);
		}
		later = true;
		if (key) {
			quorlin_encode_all(out, ZSTR_VAL(key), ZSTR_VAL(key) + ZSTR_LEN(key), QUORLIN_SET_U);
		} else {
			char digits[MAX_LENGTH_OF_LONG + 1];
			char *end = digits + sizeof(digits) - 1;
			char *start = zend_print_long_to_buf(end, (zend_long)index);
			quorlin_out_bytes(out, start, (size_t)(end - start));
		}
		if (var->explode) {
			name_value_joint(out, expr, sf.len);
		} else if (sf.len) {
			quorlin_out_byte(out, ',');
		}
		quorlin_encode_all(out, sf.p, sf.p + sf.len, set);
		quorlin_string_form_release(&sf);
	} ZEND_HASH_FOREACH_END();
	return true;
}

/* Renders an array value after `lead` (0 for none). An empty array is
 * undefined and writes nothing. */
template <class E, class V>
rendered quorlin_expand_array(const E *expr, const V *var, char lead, zval *array, smart_str *out)
{
	HashTable *ht = Z_ARRVAL_P(array);
	if (zend_hash_num_elements(ht) == 0) {
		return rendered::undefined;
	}
	if (lead) {
		quorlin_out_byte(out, lead);
	}

	/* Hold the array: user code run by a conversion may change the variable
	 * that holds it, which then separates a copy instead of freeing the
	 * table being walked. */
	zval held;
	ZVAL_COPY(&held, array);

	size_t joint = 0;
	const bool prefixed = !var->explode && expr->named;
	if (prefixed) {
		encode_name(out, var);
		joint = quorlin_out_len(out);
		quorlin_out_byte(out, '=');
	}
	size_t entries_start = quorlin_out_len(out);

	bool ok = has_text_key(ht) ? quorlin_expand_map(expr, var, ht, out) : quorlin_expand_list(expr, var, ht, out);
	i_zval_ptr_dtor(&held);
	if (!ok) {
		return rendered::aborted;
	}

	if (prefixed && quorlin_out_len(out) == entries_start) {
		/* Nothing rendered: the name takes ifemp instead of "=". */
		quorlin_out_truncate(out, joint);
		if (expr->ifemp) {
			quorlin_out_byte(out, expr->ifemp);
		}
	}
	return rendered::defined;
}

/* Renders a scalar after `lead` (0 for none): its string form, cut to the
 * prefix length, after the name under a named operator. */
template <class E, class V>
zend_always_inline rendered expand_scalar(const E *expr, const V *var, char lead, zval *value, smart_str *out)
{
	quorlin_string_form sf;
	if (!quorlin_string_form_get(value, &sf)) {
		return rendered::aborted;
	}
	size_t n = (var->length && (size_t)var->length < sf.len) ? (size_t)var->length : sf.len;
	const quorlin_set set = value_set(expr);
	if (n < sf.len || !put_plain(out, expr, var, lead, expr->named, sf.p, sf.len, set)) {
		if (lead) {
			quorlin_out_byte(out, lead);
		}
		if (expr->named) {
			encode_name(out, var);
			name_value_joint(out, expr, sf.len);
		}
		if (n == sf.len) {
			quorlin_encode_mixed(out, sf.p, sf.p + sf.len, set);
		} else {
			quorlin_encode(out, sf.p, sf.p + sf.len, n, set);
		}
	}
	quorlin_string_form_release(&sf);
	return rendered::defined;
}

/* Renders one variable whose table entry is `value` (null when absent),
 * preceded by `lead` when it is defined. An undefined one writes nothing. */
template <class E, class V>
rendered quorlin_expand_var(const E *expr, const V *var, char lead, zval *value, smart_str *out)
{
	if (!value) {
		return rendered::undefined;
	}
	value = entry_value(value);
	ZVAL_DEREF(value);
	switch (Z_TYPE_P(value)) {
		case IS_UNDEF:
		case IS_NULL:
			return rendered::undefined;
		case IS_ARRAY:
			return quorlin_expand_array(expr, var, lead, value, out);
		default:
			return expand_scalar(expr, var, lead, value, out);
	}
}

/* Renders the next variable of an expression, preceded by the first
 * character when none before it was defined, else by the separator. The
 * lead is written by the rendering of a defined variable, in the
 * reservation of its value: an undefined one has nothing to roll back.
 * Returns false when a conversion left an exception pending. */
template <class E, class V>
zend_always_inline bool expand_next(const E *expr, const V *var, zval *value, bool *any_defined,
                                    smart_str *out)
{
	switch (quorlin_expand_var(expr, var, *any_defined ? expr->sep : expr->first, value, out)) {
		case rendered::aborted:
			return false;
		case rendered::defined:
			*any_defined = true;
			break;
		case rendered::undefined:
			break;
	}
	return true;
}

} // namespace

quorlin_status quorlin_expand_expr(const quorlin_expr *expr, HashTable *variables, smart_str *out,
                                   uint32_t *next_bucket)
{
	bool any_defined = false;
	for (const quorlin_var *var = expr->vars.first; var; var = var->next) {
		zval *value = quorlin_lookup(variables, var->name, var->name_len, next_bucket);
		if (!expand_next(expr, var, value, &any_defined, out)) {
			return QUORLIN_ABORTED;
		}
	}
	return QUORLIN_OK;
}

quorlin_status quorlin_expand_form_expr(const quorlin_form_expr *expr, const quorlin_form_var *vars,
                                        HashTable *variables, smart_str *out)
{
	bool any_defined = false;
	const quorlin_form_var *end = vars + expr->var_start + expr->var_count;
	for (const quorlin_form_var *var = vars + expr->var_start; var < end; var++) {
		if (!expand_next(expr, var, quorlin_form_lookup(variables, var), &any_defined, out)) {
			return QUORLIN_ABORTED;
		}
	}
	return QUORLIN_OK;
}

quorlin_status quorlin_form_expand(const quorlin_form *form, HashTable *variables, smart_str *out)
{
	/* Held for the whole expansion: a conversion that runs user code may
	 * drop or change the caller's copy. */
	GC_TRY_ADDREF(variables);
	quorlin_out_start(out, form->out_room);

	quorlin_status status = QUORLIN_OK;
	const char *text = form->text;
	size_t at = 0;
	const quorlin_form_expr *e = form->exprs;
	const quorlin_form_expr *end = e + form->expr_count;
	for (; e < end; e++) {
		if (e->error) {
			continue;
		}
		if (e->text_end != at) {
			quorlin_out_bytes(out, text + at, e->text_end - at);
			at = e->text_end;
		}
		if (quorlin_expand_form_expr(e, form->vars, variables, out) == QUORLIN_ABORTED) {
			status = QUORLIN_ABORTED;
			break;
		}
	}
	if (status == QUORLIN_OK && form->text_len != at) {
		quorlin_out_bytes(out, text + at, form->text_len - at);
	}
	zend_array_release(variables);
	return status;
}
