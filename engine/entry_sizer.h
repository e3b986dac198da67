/* SPDX-License-Identifier: BSD-3-Clause */
/* Sizing the output of a large list or map once. After the first entries
 * the rest is projected from what they rendered per input byte, and the
 * input of the rest is estimated from entries spread over the whole table.
 * Growth by doubling would copy the text and fault fresh pages in several
 * times; measuring every entry first would read the whole array twice,
 * which costs more than the expansion saves once it no longer fits in the
 * caches. */
#ifndef QUORLIN_ENTRY_SIZER_H
#define QUORLIN_ENTRY_SIZER_H

#include "out_reserve_known.h"

struct quorlin_entry_sizer {
	static constexpr uint32_t sample = 64;
	size_t start;      /* output length before the first entry */
	size_t input_done; /* input bytes of the entries rendered so far */
	uint32_t done;
	uint32_t total;

	quorlin_entry_sizer(const smart_str *out, HashTable *ht)
		: start(quorlin_out_len(out)), input_done(0), done(0), total(zend_hash_num_elements(ht))
	{
	}

	/* Input bytes of an entry: its key, the length of a string value or a
	 * typical width for other kinds, and one for the joiner. */
	static size_t input_of(const zend_string *key, zval *zv)
	{
		ZVAL_DEREF(zv);
		return (key ? ZSTR_LEN(key) : 0) + (Z_TYPE_P(zv) == IS_STRING ? Z_STRLEN_P(zv) : 8) + 1;
	}

	/* Called before each entry with what input_of gives for it. */
	void before(smart_str *out, HashTable *ht, size_t input)
	{
		if (done++ == sample && total >= 2 * sample) {
			project(out, ht);
		}
		input_done += input;
	}

	/* Mean input bytes of up to `sample` entries at evenly spaced slots. */
	static double spread_mean(HashTable *ht)
	{
		size_t bytes = 0;
		uint32_t seen = 0;
		const uint32_t used = ht->nNumUsed;
		for (uint32_t k = 0; k < sample; k++) {
			uint32_t slot = (uint32_t)((uint64_t)used * k / sample);
			zval *zv;
			const zend_string *key = nullptr;
			if (HT_IS_PACKED(ht)) {
				zv = &ht->arPacked[slot];
			} else {
				zv = &ht->arData[slot].val;
				key = ht->arData[slot].key;
			}
			if (Z_TYPE_P(zv) == IS_INDIRECT) {
				zv = Z_INDIRECT_P(zv);
			}
			if (Z_TYPE_P(zv) == IS_UNDEF) {
				continue;
			}
			bytes += input_of(key, zv);
			seen++;
		}
		return seen ? (double)bytes / seen : 0.0;
	}

	void project(smart_str *out, HashTable *ht)
	{
		size_t rendered = quorlin_out_len(out) - start;
		if (input_done == 0) {
			return;
		}
		double per_byte = (double)rendered / (double)input_done;
		double rest_input = spread_mean(ht) * (double)(total - sample);
		size_t rest = (size_t)(per_byte * rest_input);
		quorlin_out_reserve_known(out, rest + rest / 16 + 64, rest);
	}
};

#endif
