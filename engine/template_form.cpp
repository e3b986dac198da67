/* Compilation of a template into its form, and expansion of a form. */
#include "template_form.h"
#include "expand.h"
#include "walk.h"

namespace {

/* A distinct name while the form is built. */
struct name_entry {
	size_t offset;   /* of its zend_string image in the names buffer */
	const char *p;   /* in the template */
	size_t len;
	zend_ulong hash;
	bool used;       /* seen in a well-formed expression */
};

/* Names are found again by a plain scan while there are few; beyond that
 * an index from hash to entry keeps compilation linear. */
constexpr size_t SCAN_NAMES = 16;

inline size_t align8(size_t n)
{
	return (n + 7) & ~(size_t)7;
}

struct form_builder {
	smart_str text = {nullptr, 0};
	smart_str exprs = {nullptr, 0};
	smart_str vars = {nullptr, 0};
	smart_str names = {nullptr, 0};
	smart_str entries = {nullptr, 0}; /* name_entry[] */
	size_t entry_count = 0;
	HashTable by_hash;                 /* hash => entry index, once past SCAN_NAMES */
	bool indexed = false;
	size_t var_count = 0;
	size_t expr_count = 0;
	size_t expanded_vars = 0;

	name_entry *entry(size_t i)
	{
		return (name_entry *)ZSTR_VAL(entries.s) + i;
	}

	bool same(const name_entry *e, const char *p, size_t len, zend_ulong hash)
	{
		return e->hash == hash && e->len == len && memcmp(e->p, p, len) == 0;
	}

	/* The entry of the name [p, p + len), added when new. */
	name_entry *find_or_add(const char *p, size_t len)
	{
		const zend_ulong hash = zend_inline_hash_func(p, len);
		if (!indexed) {
			for (size_t i = 0; i < entry_count; i++) {
				if (same(entry(i), p, len, hash)) {
					return entry(i);
				}
			}
		} else {
			/* Colliding hashes chain through integer keys hash, hash + 1, ... */
			for (zend_ulong k = hash;; k++) {
				zval *zv = zend_hash_index_find(&by_hash, k);
				if (!zv) {
					break;
				}
				if (same(entry((size_t)Z_LVAL_P(zv)), p, len, hash)) {
					return entry((size_t)Z_LVAL_P(zv));
				}
			}
		}
		return add(p, len, hash);
	}

	name_entry *add(const char *p, size_t len, zend_ulong hash)
	{
		/* The image of a zend_string: header, bytes, zero, padding. */
		size_t at = align8(smart_str_get_len(&names));
		while (smart_str_get_len(&names) < at) {
			smart_str_appendc(&names, '\0');
		}
		alignas(8) unsigned char header[_ZSTR_HEADER_SIZE];
		zend_string *s = (zend_string *)header;
		GC_SET_REFCOUNT(s, 1);
		GC_TYPE_INFO(s) = GC_STRING;
		ZSTR_H(s) = hash;
		ZSTR_LEN(s) = len;
		smart_str_appendl(&names, (const char *)header, _ZSTR_HEADER_SIZE);
		smart_str_appendl(&names, p, len);
		smart_str_appendc(&names, '\0');

		name_entry e{at, p, len, hash, false};
		smart_str_appendl(&entries, (const char *)&e, sizeof(e));
		size_t index = entry_count++;
		if (indexed) {
			index_entry(index);
		} else if (entry_count > SCAN_NAMES) {
			zend_hash_init(&by_hash, 2 * SCAN_NAMES, nullptr, nullptr, 0);
			indexed = true;
			for (size_t i = 0; i < entry_count; i++) {
				index_entry(i);
			}
		}
		return entry(index);
	}

	void index_entry(size_t i)
	{
		zval v;
		ZVAL_LONG(&v, (zend_long)i);
		zend_ulong k = entry(i)->hash;
		while (!zend_hash_index_add(&by_hash, k, &v)) {
			k++;
		}
	}

	void add_expr(const quorlin_expr *expr)
	{
		quorlin_form_expr e{};
		e.text_end = quorlin_out_len(&text);
		e.var_start = var_count;
		e.var_count = (size_t)expr->vars.count;
		e.op = expr->op;
		e.first = expr->first;
		e.sep = expr->sep;
		e.ifemp = expr->ifemp;
		e.allow = expr->allow;
		e.named = expr->named;
		e.error = expr->error;
		smart_str_appendl(&exprs, (const char *)&e, sizeof(e));
		expr_count++;

		const bool expanded = !expr->error;
		for (const quorlin_var *var = expr->vars.first; var; var = var->next) {
			name_entry *n = find_or_add(var->name, var->name_len);
			quorlin_form_var v{};
			/* The offset of the name's image until the block is laid out. */
			v.key = (zend_string *)(uintptr_t)n->offset;
			v.length = (uint16_t)var->length;
			v.explode = var->explode ? 1 : 0;
			v.escaped = var->escaped ? 1 : 0;
			zend_ulong index;
			v.numeric = ZEND_HANDLE_NUMERIC_STR(var->name, var->name_len, index) ? 1 : 0;
			v.first_use = expanded && !n->used;
			n->used = n->used || expanded;
			smart_str_appendl(&vars, (const char *)&v, sizeof(v));
			var_count++;
		}
		if (expanded) {
			expanded_vars += e.var_count;
		}
	}

	/* Lays the parts out in one block and releases the buffers. */
	quorlin_form *finish(int state, size_t fault)
	{
		const size_t head = align8(sizeof(quorlin_form));
		const size_t exprs_len = smart_str_get_len(&exprs);
		const size_t vars_len = smart_str_get_len(&vars);
		const size_t names_len = align8(smart_str_get_len(&names));
		const size_t text_len = quorlin_out_len(&text);
		size_t total = zend_safe_address_guarded(1, head + exprs_len, vars_len);
		total = zend_safe_address_guarded(1, total, names_len);
		total = zend_safe_address_guarded(1, total, text_len);

		char *block = (char *)emalloc(total);
		quorlin_form *form = (quorlin_form *)block;
		char *exprs_at = block + head;
		char *vars_at = exprs_at + exprs_len;
		char *names_at = vars_at + vars_len;
		char *text_at = names_at + names_len;
		if (exprs_len) {
			memcpy(exprs_at, ZSTR_VAL(exprs.s), exprs_len);
		}
		if (vars_len) {
			memcpy(vars_at, ZSTR_VAL(vars.s), vars_len);
		}
		if (names.s) {
			memcpy(names_at, ZSTR_VAL(names.s), ZSTR_LEN(names.s));
		}
		if (text_len) {
			memcpy(text_at, ZSTR_VAL(text.s), text_len);
		}
		quorlin_form_var *v = (quorlin_form_var *)vars_at;
		for (size_t i = 0; i < var_count; i++) {
			v[i].key = (zend_string *)(names_at + (uintptr_t)v[i].key);
		}

		form->refcount = 1;
		form->state = state;
		form->fault = fault;
		form->expr_count = expr_count;
		form->var_count = var_count;
		form->expanded_vars = expanded_vars;
		form->text_len = text_len;
		form->exprs = (const quorlin_form_expr *)exprs_at;
		form->vars = v;
		form->text = text_at;
		release();
		return form;
	}

	void release()
	{
		smart_str_free(&text);
		smart_str_free(&exprs);
		smart_str_free(&vars);
		smart_str_free(&names);
		smart_str_free(&entries);
		if (indexed) {
			zend_hash_destroy(&by_hash);
			indexed = false;
		}
	}
};

} // namespace

quorlin_form *quorlin_form_compile(const char *template_, size_t len)
{
	form_builder b;
	/* Most literal text passes unchanged: room for the template itself,
	 * grown by doubling when it encodes longer. */
	quorlin_out_start(&b.text, zend_safe_address_guarded(1, len, 64));
	int state;
	size_t fault;
	quorlin_walk(template_, len, &b.text, &state, &fault,
		[&](const quorlin_expr *expr, const char *, const char *) {
			b.add_expr(expr);
			return QUORLIN_OK;
		});
	return b.finish(state, fault);
}

quorlin_status quorlin_form_expand(const quorlin_form *form, HashTable *variables, smart_str *out)
{
	/* Held for the whole expansion: a conversion that runs user code may
	 * drop or change the caller's copy. */
	GC_TRY_ADDREF(variables);
	/* The fixed text is written whole; a short value per variable fits
	 * beside it, longer ones grow the buffer by doubling. */
	quorlin_out_start(out, zend_safe_address_guarded(form->expanded_vars, 16, form->text_len + 64));

	quorlin_status status = QUORLIN_OK;
	const char *text = form->text;
	size_t at = 0;
	const quorlin_form_expr *e = form->exprs;
	const quorlin_form_expr *end = e + form->expr_count;
	for (; e < end; e++) {
		if (e->error) {
			continue;
		}
		quorlin_out_bytes(out, text + at, e->text_end - at);
		at = e->text_end;
		if (quorlin_expand_form_expr(e, form->vars, variables, out) == QUORLIN_ABORTED) {
			status = QUORLIN_ABORTED;
			break;
		}
	}
	if (status == QUORLIN_OK) {
		quorlin_out_bytes(out, text + at, form->text_len - at);
	}
	zend_array_release(variables);
	return status;
}
