/* SPDX-License-Identifier: BSD-3-Clause */
/* The request's cache of compiled forms: a table of slots indexed by the
 * address of the template's interned string, each holding one template's
 * count of uses and, from the count on that pays for it, its form. */
#include "quorlin_form_cache.h"
#include "quorlin_globals.h"
#include "form/template_form.h"

struct quorlin_cache_slot {
	const zend_string *key; /* the interned template, or null */
	quorlin_form *form;     /* compiled once `uses` reached compile_after */
	uint32_t uses;
};

namespace {

constexpr size_t slot_count = 256;
/* Compiling costs one to two calls: a template is compiled on its 16th call
 * of the request, so that one used exactly that often costs at most an
 * eighth more than without the cache, and any used more costs less. */
constexpr uint32_t compile_after = 16;
/* The memory the cache holds stays small whatever the request does:
 * longer templates, and any whose form would take the forms past the
 * total, are parsed at every call as before. */
constexpr size_t longest_template = 4096;
constexpr size_t most_form_bytes = 1 << 20;

inline quorlin_cache_slot *slot_of(const zend_string *s, quorlin_cache_slot *slots)
{
	uintptr_t a = (uintptr_t)s;
	return &slots[((a >> 3) ^ (a >> 11)) % slot_count];
}

void drop_form(quorlin_cache_slot *slot)
{
	QUORLIN_G(form_bytes) -= slot->form->block_size;
	quorlin_form_release(slot->form);
	slot->form = nullptr;
}

} // namespace

quorlin_form *quorlin_form_cache_find(zend_string *template_)
{
	if (!ZSTR_IS_INTERNED(template_) || ZSTR_LEN(template_) > longest_template) {
		return nullptr;
	}
	quorlin_cache_slot *slots = QUORLIN_G(slots);
	if (UNEXPECTED(!slots)) {
		slots = (quorlin_cache_slot *)ecalloc(slot_count, sizeof(quorlin_cache_slot));
		QUORLIN_G(slots) = slots;
	}
	quorlin_cache_slot *slot = slot_of(template_, slots);
	if (EXPECTED(slot->key == template_)) {
		if (EXPECTED(slot->form != nullptr)) {
			return slot->form;
		}
		if (++slot->uses < compile_after) {
			return nullptr;
		}
		quorlin_form *form = quorlin_form_compile(ZSTR_VAL(template_), ZSTR_LEN(template_));
		if (QUORLIN_G(form_bytes) + form->block_size > most_form_bytes) {
			/* No room: counted afresh, so that it is compiled again at
			 * most once every compile_after calls. */
			quorlin_form_release(form);
			slot->uses = 0;
			return nullptr;
		}
		QUORLIN_G(form_bytes) += form->block_size;
		slot->form = form;
		return form;
	}
	/* An empty slot, or another template's: this one takes it over. */
	if (slot->form) {
		drop_form(slot);
	}
	slot->key = template_;
	slot->uses = 1;
	return nullptr;
}

void quorlin_form_cache_clear()
{
	quorlin_cache_slot *slots = QUORLIN_G(slots);
	if (!slots) {
		return;
	}
	QUORLIN_G(slots) = nullptr;
	for (size_t i = 0; i < slot_count; i++) {
		if (slots[i].form) {
			drop_form(&slots[i]);
		}
	}
	efree(slots);
}
