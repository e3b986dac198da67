/* SPDX-License-Identifier: BSD-3-Clause */
/* Template::match(): the variables whose expansion is the given URI. The
 * matcher finds the parse the choice rules prefer; its values are then
 * expanded once and compared with the URI, so that a result that does not
 * expand back byte for byte is never returned. */
#include "quorlin_module.h"
#include "out_buffer.h"
#include "form/template_form.h"
#include "expand/expand.h"
#include "match/matcher.h"
#include "match/normalize.h"
#include "match/key_hash.h"

extern "C" {
#include "main/php_globals.h"
}

#ifdef QUORLIN_MATCH_METER
qm_meter_reading qm_meter_last;

/* quorlin_match_meter(): the work of the last match(), with what bounds it,
 * in a build with the meter only (for the tests). */
ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_quorlin_match_meter, 0, 0, IS_ARRAY, 0)
ZEND_END_ARG_INFO()

static ZEND_FUNCTION(quorlin_match_meter)
{
	ZEND_PARSE_PARAMETERS_NONE();
	array_init(return_value);
	add_assoc_long(return_value, "work", (zend_long)qm_meter_last.work);
	add_assoc_long(return_value, "scale", (zend_long)qm_meter_last.scale);
	add_assoc_long(return_value, "length", (zend_long)qm_meter_last.uri_len);
	add_assoc_long(return_value, "unchecked_faults", (zend_long)qm_meter_last.unchecked_faults);
}

static const zend_function_entry meter_functions[] = {
	ZEND_FE(quorlin_match_meter, arginfo_quorlin_match_meter)
	ZEND_FE_END
};
#endif

void quorlin_match_startup(int module_number)
{
	qm_key_hash_startup();
#ifdef QUORLIN_MATCH_METER
	zend_register_functions(nullptr, meter_functions, nullptr, MODULE_PERSISTENT);
#endif
}

/* A variable's key in a result: a copy of the form's name (which lives in
 * its block and is never stored) made once, so that filling a result
 * allocates no key, or the integer a decimal name stands for. */
struct quorlin_result_key {
	zend_string *name; /* null for an integer key */
	zend_ulong index;
	bool first_use; /* the first use of its name: not in the result yet */
};

/* The matcher, and the variables' keys in the result. */
struct quorlin_matching {
	qm_matcher *matcher;
	quorlin_result_key *keys; /* per variable of the well-formed expressions */
	size_t count;
	/* Where a name occurs more than once: per variable, the occurrence of
	 * its name that reads the most (no prefix, else the longest prefix,
	 * the first of equals); null when every name occurs once. */
	size_t *fullest;
	uint8_t *no_string; /* scratch of the same length for the second reading */
	/* Every repeated name's occurrences differ by their prefixes alone
	 * (same operator, same explode modifier). */
	bool prefixes_only;
	/* Every answer the matcher gives expands back, so the check is not
	 * run: see reads_exactly(). */
	bool exact;
};

void quorlin_matching_free(quorlin_matching *matching)
{
	for (size_t i = 0; i < matching->count; i++) {
		if (matching->keys[i].name) {
			zend_string_release(matching->keys[i].name);
		}
	}
	if (matching->keys) {
		efree(matching->keys);
	}
	if (matching->fullest) {
		efree(matching->fullest);
		efree(matching->no_string);
	}
	qm_matcher_free(matching->matcher);
	efree(matching);
}

namespace {

/* The form's pieces as the matcher reads them: the fixed text between
 * well-formed expressions (malformed ones are part of it) and each
 * well-formed expression. */
qm_matcher *build_matcher(const quorlin_form *form)
{
	qm_vec<qm_piece> pieces;
	qm_vec<qm_var_spec> specs;
	specs.reserve(form->var_count + 1);
	size_t text_at = 0;
	for (size_t i = 0; i < form->expr_count; i++) {
		const quorlin_form_expr &e = form->exprs[i];
		if (e.error) {
			continue;
		}
		qm_piece lit{};
		lit.text = form->text + text_at;
		lit.text_len = e.text_end - text_at;
		pieces.push(lit);
		text_at = e.text_end;
		qm_piece x{};
		x.is_expr = true;
		x.first = e.first;
		x.sep = e.sep;
		x.ifemp = e.ifemp;
		x.allow = e.allow;
		x.named = e.named;
		x.vars = specs.p + specs.len;
		x.var_count = e.var_count;
		for (size_t v = 0; v < e.var_count; v++) {
			const quorlin_form_var &fv = form->vars[e.var_start + v];
			specs.push(qm_var_spec{ZSTR_VAL(fv.key), ZSTR_LEN(fv.key), fv.length, (bool)fv.explode});
		}
		pieces.push(x);
	}
	qm_piece tail{};
	tail.text = form->text + text_at;
	tail.text_len = form->text_len - text_at;
	pieces.push(tail);
	qm_matcher *m = qm_matcher_create(pieces.p, pieces.len);
	pieces.release();
	specs.release();
	return m;
}

/* Copies n bytes, most often a few: words that overlap, not a call. */
inline void copy_short(char *dst, const unsigned char *src, size_t n)
{
	if (n > 16) {
		memcpy(dst, src, n);
	} else if (n >= 8) {
		memcpy(dst, src, 8);
		memcpy(dst + n - 8, src + n - 8, 8);
	} else if (n >= 4) {
		memcpy(dst, src, 4);
		memcpy(dst + n - 4, src + n - 4, 4);
	} else {
		for (size_t i = 0; i < n; i++) {
			dst[i] = (char)src[i];
		}
	}
}

/* The decoded text of a span, in a string of its exact length. */
inline zend_string *unescaped(const unsigned char *uri, qm_span s)
{
	/* Most values hold no triplet: copied as they are. Else the text
	 * before the first is, and the rest is decoded. */
	size_t i = s.b;
	while (i < s.e && uri[i] != '%') {
		i++;
	}
	const qm_span rest{i, s.e};
	const size_t len = (i - s.b) + (i < s.e ? qm_unescaped_len(uri, rest) : 0);
	if (len <= 1) {
		/* Interned: no allocation. */
		if (len == 0) {
			return ZSTR_EMPTY_ALLOC();
		}
		char c;
		qm_unescape(uri, s, &c);
		return ZSTR_CHAR((unsigned char)c);
	}
	zend_string *str = zend_string_alloc(len, 0);
	copy_short(ZSTR_VAL(str), uri + s.b, i - s.b);
	if (i < s.e) {
		qm_unescape(uri, rest, ZSTR_VAL(str) + (i - s.b));
	}
	ZSTR_VAL(str)[len] = '\0';
	return str;
}

/* A list or a map. */
void array_of(const qm_decoded &d, const qm_value &v, const unsigned char *uri, zval *out)
{
	const qm_item *items = d.items.p + v.first;
	if (v.kind == QM_LIST) {
		size_t count = 1;
		for (size_t i = v.span.b; i < v.span.e; i++) {
			count += uri[i] == (unsigned char)v.sep;
		}
		array_init_size(out, (uint32_t)MIN(count, (size_t)UINT32_MAX));
		zend_hash_real_init_packed(Z_ARRVAL_P(out));
		for (size_t at = v.span.b; at <= v.span.e;) {
			zval val;
			ZVAL_STR(&val, unescaped(uri, qm_list_piece(uri, v, &at)));
			zend_hash_next_index_insert_new(Z_ARRVAL_P(out), &val);
		}
		return;
	}
	array_init_size(out, (uint32_t)MIN(v.count, (size_t)UINT32_MAX));
	for (size_t i = 0; i < v.count; i++) {
		zval val;
		ZVAL_STR(&val, unescaped(uri, items[i].val));
		/* As the caller would write it: a decimal key is an integer. */
		zend_string *key = unescaped(uri, items[i].key);
		zend_symtable_update(Z_ARRVAL_P(out), key, &val);
		zend_string_release(key);
	}
}

/* Most values are strings: read here, without a call. */
inline void value_of(const qm_decoded &d, const qm_value &v, const unsigned char *uri, zval *out)
{
	if (v.kind == QM_STRING) {
		ZVAL_STR(out, unescaped(uri, d.items.p[v.first].val));
	} else {
		array_of(d, v, uri, out);
	}
}

/* Fills mt->fullest when some name occurs more than once. */
void find_fullest(const quorlin_form *form, quorlin_matching *mt)
{
	HashTable best; /* name -> index of its fullest occurrence so far */
	zend_hash_init(&best, 8, nullptr, nullptr, 0);
	qm_vec<const quorlin_form_var *> vars;
	qm_vec<size_t> first_of; /* per variable: its name's first occurrence */
	qm_vec<char> op_of;      /* per variable: its expression's operator */
	bool repeats = false;
	mt->prefixes_only = true;
	for (size_t i = 0; i < form->expr_count; i++) {
		const quorlin_form_expr &e = form->exprs[i];
		if (e.error) {
			continue;
		}
		for (size_t v = 0; v < e.var_count; v++) {
			const quorlin_form_var &fv = form->vars[e.var_start + v];
			const size_t index = vars.len;
			vars.push(&fv);
			zval *was = zend_hash_find(&best, fv.key);
			if (!was) {
				zval zv;
				ZVAL_LONG(&zv, (zend_long)index);
				zend_hash_add_new(&best, fv.key, &zv);
				first_of.push(index);
				op_of.push(e.op);
				continue;
			}
			repeats = true;
			const quorlin_form_var &bv = *vars[(size_t)Z_LVAL_P(was)];
			const size_t first = first_of[(size_t)Z_LVAL_P(was)];
			mt->prefixes_only = mt->prefixes_only && vars[first]->explode == fv.explode && op_of[first] == e.op;
			first_of.push(first);
			op_of.push(e.op);
			if (bv.length != 0 && (fv.length == 0 || fv.length > bv.length)) {
				ZVAL_LONG(was, (zend_long)index);
			}
		}
	}
	if (repeats) {
		mt->fullest = (size_t *)safe_emalloc(vars.len + 1, sizeof(size_t), 0);
		mt->no_string = (uint8_t *)ecalloc(vars.len + 1, 1);
		for (size_t i = 0; i < vars.len; i++) {
			mt->fullest[i] = (size_t)Z_LVAL_P(zend_hash_find(&best, vars[i]->key));
		}
	}
	vars.release();
	first_of.release();
	op_of.release();
	zend_hash_destroy(&best);
}

/* Whether every answer the matcher gives expands back by construction.
 * The automaton holds each expression's exact language; what it cannot see
 * is found only when the values are read, and all of it comes from maps
 * (a repeated key, integer keys only, keys beside values under "+" and
 * "#") or from repeated names. So the answer is exact when every name
 * occurs once and no share can be read as a map: no exploded variable,
 * and no "+" or "#" expression, whose text can hold a map key's encoded
 * reserved character. */
bool reads_exactly(const quorlin_form *form, const quorlin_matching *mt)
{
	if (mt->fullest) {
		return false;
	}
	for (size_t i = 0; i < form->expr_count; i++) {
		const quorlin_form_expr &e = form->exprs[i];
		if (e.error) {
			continue;
		}
		if (e.allow || e.op == '+' || e.op == '#') {
			return false;
		}
		for (size_t v = 0; v < e.var_count; v++) {
			if (form->vars[e.var_start + v].explode) {
				return false;
			}
		}
	}
	return true;
}

quorlin_matching *build_matching(const quorlin_form *form)
{
	quorlin_matching *mt = (quorlin_matching *)ecalloc(1, sizeof(quorlin_matching));
	mt->matcher = build_matcher(form);
	mt->keys = (quorlin_result_key *)safe_emalloc(form->var_count + 1, sizeof(quorlin_result_key), 0);
	for (size_t i = 0; i < form->expr_count; i++) {
		const quorlin_form_expr &e = form->exprs[i];
		if (e.error) {
			continue;
		}
		for (size_t v = 0; v < e.var_count; v++) {
			const quorlin_form_var &fv = form->vars[e.var_start + v];
			quorlin_result_key &k = mt->keys[mt->count++];
			k.name = nullptr;
			k.index = 0;
			k.first_use = fv.first_use;
			/* As $variables['1'] would be: the integer key 1. */
			if (!fv.numeric || !ZEND_HANDLE_NUMERIC_STR(ZSTR_VAL(fv.key), ZSTR_LEN(fv.key), k.index)) {
				k.name = zend_string_init(ZSTR_VAL(fv.key), ZSTR_LEN(fv.key), 0);
				zend_string_hash_val(k.name);
			}
		}
	}
	find_fullest(form, mt);
	mt->exact = reads_exactly(form, mt);
	return mt;
}

/* The variables of the matcher's last run: the first occurrence of each
 * name that has a value, or with `fullest`, the fullest occurrence of a
 * repeated name when it has one. */
void result_of(const quorlin_matching *mt, const unsigned char *uri, zval *result, bool fullest = false)
{
	const qm_decoded &d = mt->matcher->decoded;
	const qm_value *values = d.values.p;
	/* Every variable with a value adds at most one entry: the table is
	 * made once, at its size. */
	uint32_t present = 0;
	for (size_t i = 0; i < mt->count; i++) {
		present += values[i].kind != QM_ABSENT || (fullest && values[mt->fullest[i]].kind != QM_ABSENT);
	}
	if (!present) {
		array_init(result);
		return;
	}
	array_init_size(result, present);
	HashTable *ht = Z_ARRVAL_P(result);
	zend_hash_real_init_mixed(ht);
	for (size_t i = 0; i < mt->count; i++) {
		size_t source = i;
		if (fullest && values[mt->fullest[i]].kind != QM_ABSENT) {
			source = mt->fullest[i];
		}
		const qm_value &val = values[source];
		if (val.kind == QM_ABSENT) {
			continue;
		}
		const quorlin_result_key &k = mt->keys[i];
		zval zv;
		if (!k.name) {
			if (!zend_hash_index_exists(ht, k.index)) {
				value_of(d, val, uri, &zv);
				zend_hash_index_add_new(ht, k.index, &zv);
			}
			continue;
		}
		if (k.first_use) {
			/* Not in the table yet, which has room: appended with the
			 * hash the name keeps. */
			value_of(d, val, uri, &zv);
			_zend_hash_append(ht, k.name, &zv);
			continue;
		}
		ZVAL_NULL(&zv);
		if (zval *slot = zend_hash_add(ht, k.name, &zv)) {
			value_of(d, val, uri, slot);
		}
	}
}

/* Whether the form expands `variables` to exactly [uri, uri + len). The
 * expansion and the comparison count in `w`. */
bool expands_to(const quorlin_form *form, HashTable *variables, const char *uri, size_t len, qm_work *w)
{
	smart_str out = {nullptr, 0};
	bool same = quorlin_form_expand(form, variables, &out) == QUORLIN_OK;
	qm_spend(w, quorlin_out_len(&out) + 1);
	same = same && quorlin_out_len(&out) == len && (len == 0 || !memcmp(ZSTR_VAL(out.s), uri, len));
	qm_spend(w, len);
	smart_str_free(&out);
	return same;
}

/* The result of the matcher's last successful run into `result` if it
 * expands back, else null. A repeated name takes the value of its first
 * occurrence; failing that, of its fullest occurrence, read as a string
 * and then, if that does not expand back, as a list or map. */
bool answer_of_run(const quorlin_form *form, quorlin_matching *mt, const unsigned char *u, const char *text, size_t len,
                   size_t max_entries, zval *result)
{
	qm_matcher *m = mt->matcher;
	for (int k = 0; k < 3; k++) {
		if (k == 1 && !mt->fullest) {
			break;
		}
		if (k == 2) {
			/* The fullest occurrences read as strings, read again. */
			bool any = false;
			for (size_t i = 0; i < mt->count; i++) {
				mt->no_string[i] = 0;
			}
			for (size_t i = 0; i < mt->count; i++) {
				/* Marks the fullest occurrence of each repeated name. */
				const size_t f = mt->fullest[i];
				if (f != i && m->decoded.values[f].kind == QM_STRING) {
					mt->no_string[f] = 1;
					any = true;
				}
			}
			if (!any || !qm_matcher_reread(m, u, max_entries, mt->no_string)) {
				break;
			}
		}
		result_of(mt, u, result, k > 0);
		qm_spend(&m->work, len + mt->count + 1);
		if (mt->exact) {
#ifdef QUORLIN_MATCH_METER
			/* The check the skip leaves out, on its own count. */
			qm_work aside{0, SIZE_MAX};
			qm_meter_last.unchecked_faults += !expands_to(form, Z_ARRVAL_P(result), text, len, &aside);
#endif
			return true;
		}
		if (expands_to(form, Z_ARRVAL_P(result), text, len, &m->work)) {
			return true;
		}
		zval_ptr_dtor(result);
		ZVAL_NULL(result);
	}
	return false;
}

/* Limits that hold each prefixed occurrence of a repeated name that the
 * last run read past its prefix to the prefix (a string no longer than
 * that): where the occurrences differ by their prefixes alone, they agree
 * either on the text of the fullest occurrence (which the reading tried)
 * or on a string of which the prefixed ones hold the first characters.
 * Returns how many it wrote to `out` (room for mt->count). */
size_t prefix_limits(const quorlin_matching *mt, const unsigned char *u, size_t len, qm_limit *out)
{
	const qm_matcher *m = mt->matcher;
	const qm_automaton &a = m->automaton;
	size_t n = 0;
	for (size_t i = 0; i < mt->count; i++) {
		const qm_var_info &v = a.vars[i];
		const size_t start = m->slots[qm_slot_var(&a, (uint32_t)i)];
		if (mt->fullest[i] == i || v.length <= 0 || start == QM_UNSET || m->decoded.values[i].kind == QM_ABSENT
		    || m->decoded.values[i].kind == QM_STRING) {
			continue;
		}
		size_t b = start;
		if (a.exprs[v.expr].named) {
			/* name=value: the prefix counts the value's characters. */
			b += v.enc_len;
			b += b < len && u[b] == '=';
		}
		const size_t end = qm_after_characters(u, qm_span{b < len ? b : len, len}, (size_t)v.length);
		if (end >= len) {
			continue;
		}
		out[n++] = qm_limit{(uint32_t)i, start, start, end, false, QM_FORM_ANY};
	}
	return n;
}

/* answer_of_run(), and where the occurrences of repeated names differ by
 * their prefixes alone and do not agree, runs again with the prefixed ones
 * held to their prefixes, while that finds something new. */
bool answer(const quorlin_form *form, quorlin_matching *mt, const unsigned char *u, const char *text, size_t len,
            size_t max_entries, zval *result)
{
	if (answer_of_run(form, mt, u, text, len, max_entries, result)) {
		return true;
	}
	if (!mt->fullest || !mt->prefixes_only) {
		return false;
	}
	qm_matcher *m = mt->matcher;
	qm_limit *limits = (qm_limit *)safe_emalloc(mt->count, sizeof(qm_limit), 0);
	bool found = false;
	/* Each round holds at least one more occurrence from some start; the
	 * budget of the match bounds the rounds. */
	for (size_t round = 0; round <= mt->count && !found && !qm_spent(&m->work); round++) {
		size_t n = prefix_limits(mt, u, len, limits);
		qm_spend(&m->work, mt->count + 1);
		if (!n || !qm_matcher_run_again(m, u, len, max_entries, limits, n)) {
			break;
		}
		found = answer_of_run(form, mt, u, text, len, max_entries, result);
	}
	efree(limits);
	return found;
}

} // namespace

ZEND_METHOD(Quorlin_Template, match)
{
	zend_string *uri;
	bool normalize = false;
	ZEND_PARSE_PARAMETERS_START(1, 2)
		Z_PARAM_STR(uri)
		Z_PARAM_OPTIONAL
		Z_PARAM_BOOL(normalize)
	ZEND_PARSE_PARAMETERS_END();
	quorlin_matching **slot;
	quorlin_form *form = quorlin_template_form(ZEND_THIS, &slot);
	if (!form) {
		RETURN_THROWS();
	}
	if (!*slot) {
		*slot = build_matching(form);
	}
	quorlin_matching *mt = *slot;
	qm_matcher *m = mt->matcher;

	const char *text = ZSTR_VAL(uri);
	size_t len = ZSTR_LEN(uri);
	char *normal = nullptr;
	if (normalize) {
		normal = (char *)safe_emalloc(len, 3, 1);
		len = qm_normalize((const unsigned char *)text, len, normal);
		text = normal;
	}
	const unsigned char *u = (const unsigned char *)text;
	/* PHP takes at most max_input_vars request variables: no map of the
	 * result holds more entries. */
	const size_t max_entries = PG(max_input_vars) > 0 ? (size_t)PG(max_input_vars) : SIZE_MAX;
	/* Rule 0: the URI's first raw "#", and its first raw "?" before that.
	 * Answers where fixed text of the template (a literal, or the "#" or
	 * "?" that opens an expression) reads them come first: with both, with
	 * the "#" alone, with the "?" alone, then with neither. A half where
	 * the template has no such fixed text cannot hold and is not tried. */
	const unsigned char *hash = (const unsigned char *)memchr(u, '#', len);
	const size_t f = hash && m->fixed_hash ? (size_t)(hash - u) : QM_UNSET;
	const unsigned char *query = (const unsigned char *)memchr(u, '?', hash ? (size_t)(hash - u) : len);
	const size_t q = query && m->fixed_query ? (size_t)(query - u) : QM_UNSET;
	qm_spend(&m->work, (hash ? (size_t)(hash - u) : len) + 1);
	const qm_anchors tries[4] = {{f, q}, {f, QM_UNSET}, {QM_UNSET, q}, {QM_UNSET, QM_UNSET}};
	qm_matcher_start(m, len);
#ifdef QUORLIN_MATCH_METER
	qm_meter_last.unchecked_faults = 0;
#endif
	ZVAL_NULL(return_value);
	/* Per try: the anchors it held (1 fragment, 2 query), and those at
	 * which a value could have read on had the anchor not stopped it (all,
	 * when a run went with one thread and failed, which does not tell). A
	 * try that drops only anchors at which no value could read runs the
	 * very same runs as one before it and fails as it did. */
	uint8_t held[4], reads[4];
	int tried = 0;
	for (int k = 0; k < 4 && !qm_spent(&m->work); k++) {
		const qm_anchors &at = tries[k];
		if ((k < 2 && f == QM_UNSET) || (k % 2 == 0 && q == QM_UNSET)) {
			continue; /* the same as a later try */
		}
		const uint8_t mine = (uint8_t)((at.fragment != QM_UNSET ? 1 : 0) | (at.query != QM_UNSET ? 2 : 0));
		bool same = false;
		for (int i = 0; i < tried && !same; i++) {
			same = (mine & ~held[i]) == 0 && (reads[i] & held[i] & ~mine) == 0;
		}
		if (same) {
			continue;
		}
		m->scratch.anchor_reads = 0;
		m->scratch.simulated = 0;
		const bool found = qm_matcher_run(m, u, len, at, max_entries);
		held[tried] = mine;
		reads[tried] = !found && !m->scratch.simulated ? 3 : m->scratch.anchor_reads;
		tried++;
		if (found && answer(form, mt, u, text, len, max_entries, return_value)) {
			break;
		}
	}
#ifdef QUORLIN_MATCH_METER
	qm_meter_last.work = m->work.spent;
	qm_meter_last.scale = qm_matcher_scale(m);
	qm_meter_last.uri_len = len;
#endif
	if (normal) {
		efree(normal);
	}
	/* What a long URI needed is not kept with the object. */
	if (m->decoded.items.cap > 4096) {
		m->decoded.items.release();
	}
}
