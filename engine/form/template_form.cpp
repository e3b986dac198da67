/* SPDX-License-Identifier: BSD-3-Clause */
/* Compilation of a template into its form. */
#include "form/template_form.h"
#include "out_buffer.h"
#include "same_bytes.h"

namespace {

/* A distinct name while the form is built. */
struct name_entry {
	size_t offset;   /* of its zend_string image in the names buffer */
	zend_ulong hash;
	bool used;       /* seen in a well-formed expression */
};

/* Names are found again by a plain scan while there are few; beyond that
 * an open-addressed index by hash keeps compilation linear. */
constexpr size_t SCAN_NAMES = 16;

inline size_t align8(size_t n)
{
	return (n + 7) & ~(size_t)7;
}

/* A byte buffer that starts inside the builder (on the stack) and moves to
 * request memory only when it outgrows that: a typical template is
 * compiled with no allocation besides its text and the final block. */
template <size_t N>
struct scratch {
	char *p = inline_;
	size_t len = 0;
	size_t cap = N;
	alignas(8) char inline_[N];

	/* Room for n bytes at the end, counted as written. */
	char *reserve(size_t n)
	{
		if (cap - len < n) {
			grow(n);
		}
		char *at = p + len;
		len += n;
		return at;
	}

	/* A record at the end, for the caller to fill every field in place. */
	template <class T>
	T *push()
	{
		return (T *)reserve(sizeof(T));
	}

	zend_never_inline void grow(size_t n)
	{
		size_t next = quorlin_block_grown(cap, zend_safe_address_guarded(1, len, n));
		if (p == inline_) {
			p = quorlin_block_alloc(next);
			memcpy(p, inline_, len);
		} else {
			p = quorlin_block_resize(p, len, cap, next);
		}
		cap = next;
	}

	void release()
	{
		if (p != inline_) {
			efree(p);
		}
		p = inline_;
		len = 0;
		cap = N;
	}
};

struct form_builder {
	smart_str text = {nullptr, 0};
	scratch<8 * sizeof(quorlin_form_expr)> exprs;
	scratch<16 * sizeof(quorlin_form_var)> vars;
	scratch<512> names;
	scratch<SCAN_NAMES * sizeof(name_entry)> entries;
	size_t entry_count = 0;
	uint32_t *slots = nullptr;         /* entry index + 1 by hash, 0 for free; past SCAN_NAMES */
	size_t slot_mask = 0;
	unsigned slot_bits = 0;

	/* The names' hash is linear in their bytes, so similar names have
	 * neighbouring hashes: mixed before it picks a slot. */
	size_t slot_of(zend_ulong hash) const
	{
		return (size_t)(((uint64_t)hash * UINT64_C(0x9E3779B97F4A7C15)) >> (64 - slot_bits));
	}
	size_t var_count = 0;
	size_t expr_count = 0;
	size_t expanded_vars = 0;

	name_entry *entry(size_t i)
	{
		return (name_entry *)entries.p + i;
	}

	bool same(const name_entry *e, const char *p, size_t len, zend_ulong hash)
	{
		const zend_string *s = (const zend_string *)(names.p + e->offset);
		return e->hash == hash && ZSTR_LEN(s) == len && quorlin_same_bytes(ZSTR_VAL(s), p, len);
	}

	/* The entry of the name [p, p + len), added when new. */
	name_entry *find_or_add(const char *p, size_t len)
	{
		const zend_ulong hash = zend_inline_hash_func(p, len);
		if (!slots) {
			for (size_t i = 0; i < entry_count; i++) {
				if (same(entry(i), p, len, hash)) {
					return entry(i);
				}
			}
		} else {
			for (size_t k = slot_of(hash); slots[k]; k = (k + 1) & slot_mask) {
				if (same(entry(slots[k] - 1), p, len, hash)) {
					return entry(slots[k] - 1);
				}
			}
		}
		return add(p, len, hash);
	}

	name_entry *add(const char *p, size_t len, zend_ulong hash)
	{
		/* The image of a zend_string: header, bytes, zero, padding. */
		/* Each image is a whole number of words, so every one is aligned. */
		size_t at = names.len;
		zend_string *s = (zend_string *)names.reserve(align8(_ZSTR_STRUCT_SIZE(len)));
		GC_SET_REFCOUNT(s, 1);
		GC_TYPE_INFO(s) = GC_STRING;
		ZSTR_H(s) = hash;
		ZSTR_LEN(s) = len;
		if (len <= 16) {
			quorlin_copy_short(ZSTR_VAL(s), p, len);
		} else {
			memcpy(ZSTR_VAL(s), p, len);
		}
		ZSTR_VAL(s)[len] = '\0';

		name_entry *e = entries.push<name_entry>();
		e->offset = at;
		e->hash = hash;
		e->used = false;
		size_t index = entry_count++;
		if (slots && 2 * entry_count <= slot_mask + 1) {
			index_entry(index);
		} else if (entry_count > SCAN_NAMES) {
			reindex();
		}
		return entry(index);
	}

	void index_entry(size_t i)
	{
		size_t k = slot_of(entry(i)->hash);
		while (slots[k]) {
			k = (k + 1) & slot_mask;
		}
		slots[k] = (uint32_t)(i + 1);
	}

	/* An index of four slots per entry, rebuilt twice as large when half
	 * are taken. Entry indices fit 32 bits: every entry holds more than
	 * 64 bytes of request memory. */
	zend_never_inline void reindex()
	{
		size_t size = 4 * SCAN_NAMES;
		unsigned bits = 6;
		while (size < 4 * entry_count) {
			size = zend_safe_address_guarded(2, size, 0);
			bits++;
		}
		slot_bits = bits;
		if (slots) {
			efree(slots);
		}
		slots = (uint32_t *)ecalloc(size, sizeof(uint32_t));
		slot_mask = size - 1;
		for (size_t i = 0; i < entry_count; i++) {
			index_entry(i);
		}
	}

	void add_expr(const quorlin_expr *expr)
	{
		quorlin_form_expr *e = exprs.push<quorlin_form_expr>();
		e->text_end = quorlin_out_len(&text);
		e->var_start = var_count;
		e->var_count = (size_t)expr->vars.count;
		e->op = expr->op;
		e->first = expr->first;
		e->sep = expr->sep;
		e->ifemp = expr->ifemp;
		e->allow = expr->allow;
		e->named = expr->named;
		e->error = expr->error;
		expr_count++;

		const bool expanded = !expr->error;
		for (const quorlin_var *var = expr->vars.first; var; var = var->next) {
			name_entry *n = find_or_add(var->name, var->name_len);
			const bool first_use = expanded && !n->used;
			n->used = n->used || expanded;
			quorlin_form_var *v = vars.push<quorlin_form_var>();
			/* The offset of the name's image until the block is laid out. */
			v->key = (zend_string *)(uintptr_t)n->offset;
			v->length = (uint16_t)var->length;
			v->explode = var->explode ? 1 : 0;
			v->escaped = var->escaped ? 1 : 0;
			zend_ulong index;
			v->numeric = ZEND_HANDLE_NUMERIC_STR(var->name, var->name_len, index) ? 1 : 0;
			v->first_use = first_use;
			v->hint = 0;
			var_count++;
		}
		if (expanded) {
			expanded_vars += (size_t)expr->vars.count;
		}
	}

	/* Lays the parts out after the text, in the text's own buffer, which
	 * becomes the form's block; it is resized only when the records do not
	 * fit in its room or leave most of it, and over 1 KiB, unused. A small
	 * block is kept as it is: its shrinking copy was a tenth of compiling
	 * a 150-byte template, for a few hundred bytes given back. */
	quorlin_form *finish(int state, size_t fault)
	{
		quorlin_out_reserve(&text, 0); /* a template that wrote nothing */
		const size_t text_len = quorlin_out_len(&text);
		const size_t form_at = align8(_ZSTR_HEADER_SIZE + text_len);
		size_t need = zend_safe_address_guarded(1, form_at, align8(sizeof(quorlin_form)));
		/* Each part starts on a word, whatever the records' sizes. */
		need = zend_safe_address_guarded(1, need, align8(exprs.len));
		need = zend_safe_address_guarded(1, need, align8(vars.len));
		need = zend_safe_address_guarded(1, need, names.len);
		const size_t room = _ZSTR_STRUCT_SIZE(text.a);
		char *block = (char *)text.s;
		if (need > room || (room - need > 1024 && room - need > 2 * need)) {
			block = quorlin_block_resize(block, _ZSTR_HEADER_SIZE + text_len, room, need);
		}
		text.s = nullptr;

		quorlin_form *form = (quorlin_form *)(block + form_at);
		char *exprs_at = (char *)form + align8(sizeof(quorlin_form));
		char *vars_at = exprs_at + align8(exprs.len);
		char *names_at = vars_at + align8(vars.len);
		quorlin_copy_bytes(exprs_at, exprs.p, exprs.len);
		quorlin_copy_bytes(vars_at, vars.p, vars.len);
		quorlin_copy_bytes(names_at, names.p, names.len);
		quorlin_form_var *v = (quorlin_form_var *)vars_at;
		for (size_t i = 0; i < var_count; i++) {
			v[i].key = (zend_string *)(names_at + (uintptr_t)v[i].key);
		}

		form->block = block;
		form->refcount = 1;
		form->state = state;
		form->fault = fault;
		form->expr_count = expr_count;
		form->var_count = var_count;
		form->expanded_vars = expanded_vars;
		form->out_room = zend_safe_address_guarded(expanded_vars, 16, text_len + 64);
		form->text_len = text_len;
		form->exprs = (const quorlin_form_expr *)exprs_at;
		form->vars = v;
		form->text = block + _ZSTR_HEADER_SIZE;
		release();
		return form;
	}

	void release()
	{
		smart_str_free(&text);
		exprs.release();
		vars.release();
		names.release();
		entries.release();
		if (slots) {
			efree(slots);
			slots = nullptr;
		}
	}
};

} // namespace

quorlin_form *quorlin_form_compile(const char *template_, size_t len)
{
	/* The processor's own walk compiles, with no expression expanded: its
	 * output is then exactly the fixed text, and the brace rules, the
	 * state and the encoding of literal text are those of quorlin(). Each
	 * parsed expression comes through the report, the output length at
	 * that point being its place in the text. */
	form_builder b;
	int state;
	size_t fault = QUORLIN_NO_FAULT;
	quorlin_report each{[](void *ctx, const quorlin_expr *expr) {
		static_cast<form_builder *>(ctx)->add_expr(expr);
	}, &b, &fault};
	quorlin_process_fixed(template_, len, &b.text, &each, &state);
	return b.finish(state, fault);
}
