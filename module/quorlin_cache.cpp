/* Compiled templates of the current request, keyed by the template text,
 * so that a template expanded again skips its walk and its names' hashing.
 * Entries are request memory and go at the request's end. */
#include "php_quorlin.h"
#include "compiled.h"

ZEND_DECLARE_MODULE_GLOBALS(quorlin)

namespace {

/* Longer templates are expanded directly: they are rarely repeated, and a
 * compiled copy would hold several records per expression. */
constexpr size_t max_template = 1024;
/* A full cache is emptied rather than grown without bound. */
constexpr uint32_t max_entries = 4096;

void drop_entry(zval *zv)
{
	quorlin_compiled_release((quorlin_compiled *)Z_PTR_P(zv));
}

} // namespace

quorlin_compiled *quorlin_cache_get(zend_string *template_)
{
	if (ZSTR_LEN(template_) > max_template) {
		return nullptr;
	}
	HashTable *cache = QUORLIN_G(cache);
	if (!cache) {
		ALLOC_HASHTABLE(cache);
		zend_hash_init(cache, 16, nullptr, drop_entry, 0);
		QUORLIN_G(cache) = cache;
	}
	quorlin_compiled *compiled;
	zval *entry = zend_hash_find(cache, template_);
	if (entry) {
		compiled = (quorlin_compiled *)Z_PTR_P(entry);
	} else {
		if (zend_hash_num_elements(cache) >= max_entries) {
			/* Entries in use by a call further up the stack live on
			 * through that call's reference. */
			zend_hash_clean(cache);
		}
		compiled = quorlin_compile(template_);
		zend_hash_add_new_ptr(cache, template_, compiled);
	}
	compiled->refcount++;
	return compiled;
}

void quorlin_cache_shutdown()
{
	HashTable *cache = QUORLIN_G(cache);
	if (cache) {
		zend_hash_destroy(cache);
		FREE_HASHTABLE(cache);
		QUORLIN_G(cache) = nullptr;
	}
}
