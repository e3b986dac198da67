/* SPDX-License-Identifier: BSD-3-Clause */
/* Decoder of the variables description: a small byte code, read until the
 * bytes run out, so that every mutation still decodes to something.
 *
 *   description := flags entry*   (flags: 1 warnings throw, 2 no default
 *                  variables, 4 result starts as an object whose destructor
 *                  assigns it)
 *   entry       := name value
 *   name        := len byte, then len bytes (text key; digits act as PHP's)
 *   value       := kind byte, then its payload (below)
 *
 * Now and then an input asks for bulk: a string length of 254 repeats a
 * pattern up to 4 MiB, and an array count byte of 0xF8 and above asks for 64
 * to about 1,000 entries, which repeat the entries already read once the
 * bytes run out. What one input can generate is capped (see
 * qf_generation_cap), so that the process's memory limit never becomes
 * the finding.
 */
#include "decode.h"
#include <cstring>

namespace {

struct reader {
	const uint8_t *p, *end;
	bool empty() const { return p >= end; }
	uint8_t byte() { return p < end ? *p++ : 0; }
	size_t take(size_t n, const uint8_t **out)
	{
		size_t have = (size_t)(end - p);
		if (n > have) {
			n = have;
		}
		*out = p;
		p += n;
		return n;
	}
	uint64_t u64()
	{
		uint64_t v = 0;
		for (int i = 0; i < 8; i++) {
			v = (v << 8) | byte();
		}
		return v;
	}
};

struct build_ctx {
	bool mutating = false;
	size_t budget = 0; /* bytes of strings this input may still generate */
};

zend_class_entry *cls(const char *name)
{
	zend_string *s = zend_string_init(name, strlen(name), 0);
	zend_class_entry *ce = zend_lookup_class(s);
	zend_string_release(s);
	return ce;
}

void set_prop(zval *obj, uint32_t slot, zval *v)
{
	zval *p = OBJ_PROP_NUM(Z_OBJ_P(obj), slot);
	zval_ptr_dtor(p);
	ZVAL_COPY_VALUE(p, v);
}

void make_str_obj(zval *out, const char *s, size_t n)
{
	object_init_ex(out, cls("QfStr"));
	zval v;
	ZVAL_STRINGL(&v, s, n);
	set_prop(out, 0, &v);
}

/* A changing object in `container`: its $ref becomes a reference to the
 * container, so the container itself is turned into a reference first. */
void add_mut(zval *container_ref, long mode, build_ctx *ctx)
{
	zval obj, mode_zv, ref;
	object_init_ex(&obj, cls("QfMut"));
	ZVAL_LONG(&mode_zv, mode);
	set_prop(&obj, 1, &mode_zv);
	ZVAL_COPY(&ref, container_ref);
	set_prop(&obj, 0, &ref);
	zval *arr = Z_REFVAL_P(container_ref);
	SEPARATE_ARRAY(arr);
	add_next_index_zval(arr, &obj);
	ctx->mutating = true;
}

void read_value(reader *r, int depth, zval *out, build_ctx *ctx);

void read_string(reader *r, zval *out, build_ctx *ctx)
{
	size_t n = r->byte();
	if (n == 254) {
		/* A pattern of up to 255 bytes repeated up to 16,383 times. */
		size_t plen = r->byte();
		size_t reps = (((size_t)r->byte() << 8) | r->byte()) & 0x3FFF;
		const uint8_t *pat;
		plen = r->take(plen, &pat);
		if (plen == 0) {
			plen = 1;
			pat = (const uint8_t *)"x";
		}
		size_t total = plen * reps;
		if (total > ctx->budget) {
			total = ctx->budget;
		}
		ctx->budget -= total;
		zend_string *str = zend_string_alloc(total, 0);
		for (size_t i = 0; i < total; i++) {
			ZSTR_VAL(str)[i] = (char)pat[i % plen];
		}
		ZSTR_VAL(str)[total] = '\0';
		ZVAL_STR(out, str);
		return;
	}
	if (n == 255) {
		n = ((size_t)r->byte() << 8) | r->byte();
	}
	const uint8_t *s;
	n = r->take(n, &s);
	ZVAL_STRINGL(out, (const char *)s, n);
}

/* Bytes that adding one more copy of `v` to an array costs: a scalar's
 * string, or everything when it is not a scalar (never repeated). */
size_t repeat_cost(const zval *v)
{
	switch (Z_TYPE_P(v)) {
		case IS_STRING: return Z_STRLEN_P(v) + 1;
		case IS_LONG: case IS_DOUBLE: case IS_TRUE: case IS_FALSE: case IS_NULL: return 1;
		default: return SIZE_MAX;
	}
}

void read_array(reader *r, int depth, zval *out, bool map, build_ctx *ctx)
{
	uint8_t count_byte = r->byte();
	size_t count = count_byte % 8;
	if (count_byte >= 0xF8) {
		count = 64 + ((((size_t)r->byte() << 8) | r->byte()) % 960);
	}
	zval holder; /* a reference, so that changing objects can hold it */
	ZVAL_NEW_REF(&holder, &EG(uninitialized_zval));
	array_init(Z_REFVAL(holder));
	/* Scalars read from the input; once the bytes run out, later entries
	 * repeat them. */
	zval seen[8];
	size_t read = 0;
	for (size_t i = 0; i < count; i++) {
		zval *arr = Z_REFVAL(holder);
		if (r->empty()) {
			if (read == 0 || Z_TYPE_P(arr) != IS_ARRAY) {
				break;
			}
			zval *src = &seen[i % (read < 8 ? read : 8)];
			if (repeat_cost(src) > ctx->budget) {
				break;
			}
			ctx->budget -= repeat_cost(src);
			zval v;
			ZVAL_COPY(&v, src);
			SEPARATE_ARRAY(arr);
			if (map) {
				char key[32];
				int len = snprintf(key, sizeof key, "r%zu", i);
				zend_symtable_str_update(Z_ARRVAL_P(arr), key, (size_t)len, &v);
			} else {
				add_next_index_zval(arr, &v);
			}
			continue;
		}
		uint8_t k = map ? r->byte() : 0;
		if (k == 0xEE) {
			add_mut(&holder, r->byte() % 7, ctx);
			continue;
		}
		zval v;
		read_value(r, depth + 1, &v, ctx);
		if (read < 8 && repeat_cost(&v) != SIZE_MAX) {
			ZVAL_COPY(&seen[read++], &v);
		}
		arr = Z_REFVAL(holder);
		SEPARATE_ARRAY(arr);
		if (!map) {
			add_next_index_zval(arr, &v);
		} else if (k & 1) {
			zend_hash_index_update(Z_ARRVAL_P(arr), (zend_long)(int8_t)r->byte(), &v);
		} else {
			zval key;
			read_string(r, &key, ctx);
			zend_symtable_update(Z_ARRVAL_P(arr), Z_STR(key), &v);
			zval_ptr_dtor(&key);
		}
	}
	for (size_t i = 0; i < read; i++) {
		zval_ptr_dtor(&seen[i]);
	}
	/* Kept as a reference only when an object refers to it. */
	if (GC_REFCOUNT(Z_REF(holder)) > 1) {
		ZVAL_COPY_VALUE(out, &holder);
	} else {
		ZVAL_COPY(out, Z_REFVAL(holder));
		zval_ptr_dtor(&holder);
	}
}

void read_value(reader *r, int depth, zval *out, build_ctx *ctx)
{
	uint8_t kind = r->byte();
	switch (kind % 14) {
		case 0: read_string(r, out, ctx); break;
		case 1: ZVAL_LONG(out, (zend_long)r->u64()); break;
		case 2: {
			uint64_t bits = r->u64();
			double d;
			memcpy(&d, &bits, sizeof d);
			ZVAL_DOUBLE(out, d);
			break;
		}
		case 3: ZVAL_TRUE(out); break;
		case 4: ZVAL_FALSE(out); break;
		case 5: ZVAL_NULL(out); break;
		case 6:
		case 7:
			if (depth >= 4) {
				ZVAL_EMPTY_STRING(out);
			} else {
				read_array(r, depth, out, kind % 14 == 7, ctx);
			}
			break;
		case 8: array_init(out); break;
		case 9: {
			zval s;
			read_string(r, &s, ctx);
			make_str_obj(out, Z_STRVAL(s), Z_STRLEN(s));
			zval_ptr_dtor(&s);
			break;
		}
		case 10: object_init_ex(out, cls("QfThrow")); break;
		case 11: ZVAL_LONG(out, (zend_long)(int8_t)r->byte()); break;
		case 12: {
			/* A value held by reference, as by `$vars['x'] = &$y`. */
			zval inner;
			read_value(r, depth + 1, &inner, ctx);
			ZVAL_NEW_REF(out, &inner);
			break;
		}
		default: {
			/* A one-byte string: short names and values are the common case. */
			char c = (char)r->byte();
			ZVAL_STRINGL(out, &c, 1);
			break;
		}
	}
}

/* Values every template can refer to without a description. */
void add_defaults(HashTable *ht)
{
	auto str = [ht](const char *k, const char *v, size_t n) {
		zval z;
		ZVAL_STRINGL(&z, v, n);
		zend_symtable_str_update(ht, k, strlen(k), &z);
	};
	str("var", "value", 5);
	str("hello", "Hello World!", 12);
	str("half", "50%", 3);
	str("empty", "", 0);
	str("path", "/foo/bar", 8);
	str("utf", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xC3", 11);
	str("zero", "a\0b", 3);
	str("1", "one", 3);
	zval z;
	ZVAL_LONG(&z, 1024); zend_symtable_str_update(ht, "x", 1, &z);
	ZVAL_DOUBLE(&z, 1.5e300); zend_symtable_str_update(ht, "f", 1, &z);
	ZVAL_TRUE(&z); zend_symtable_str_update(ht, "t", 1, &z);
	ZVAL_NULL(&z); zend_symtable_str_update(ht, "und", 3, &z);
	array_init(&z); zend_symtable_str_update(ht, "emptylist", 9, &z);

	array_init(&z);
	add_next_index_string(&z, "red"); add_next_index_string(&z, "green");
	add_next_index_null(&z); add_next_index_string(&z, "blue");
	zend_symtable_str_update(ht, "list", 4, &z);

	array_init(&z);
	add_assoc_string(&z, "semi", ";"); add_assoc_string(&z, "dot", ".");
	add_assoc_string(&z, "empty", ""); add_index_string(&z, 3, "int key");
	zend_symtable_str_update(ht, "keys", 4, &z);

	zval inner;
	array_init(&z);
	array_init(&inner); add_next_index_long(&inner, 1); add_next_index_zval(&z, &inner);
	zend_symtable_str_update(ht, "nested", 6, &z);

	make_str_obj(&z, "obj text", 8); zend_symtable_str_update(ht, "obj", 3, &z);
}

} // namespace

qf_case qf_split(const uint8_t *data, size_t size)
{
	for (size_t i = 0; i + 1 < size; i++) {
		if (data[i] == 0 && data[i + 1] == 0) {
			return qf_case{(const char *)data, i, data + i + 2, size - i - 2};
		}
	}
	return qf_case{(const char *)data, size, nullptr, 0};
}

size_t qf_generation_cap(const qf_case &c)
{
	/* Every expression may render every variable: the more a template has,
	 * the less each input may generate. */
	size_t exprs = 1;
	for (size_t i = 0; i < c.tpl_len; i++) {
		exprs += c.tpl[i] == '{';
	}
#ifdef QF_MEMORY_BOUND
	const size_t cap = (size_t)32 << 20;
#else
	const size_t cap = (size_t)4 << 20; /* the sanitizers slow large inputs down */
#endif
	return cap / exprs;
}

void qf_build_vars(const qf_case &c, zval *vars_ref, bool *mutating, bool *throw_on_warning)
{
	build_ctx ctx;
	ctx.budget = qf_generation_cap(c);
	reader r{c.spec, c.spec + c.spec_len};
	uint8_t flags = r.byte();
	*throw_on_warning = (flags & 1) != 0;

	ZVAL_NEW_REF(vars_ref, &EG(uninitialized_zval));
	zval *arr = Z_REFVAL_P(vars_ref);
	array_init(arr);
	if (!(flags & 2)) {
		add_defaults(Z_ARRVAL_P(arr));
	}
	while (!r.empty()) {
		zval key, v;
		read_string(&r, &key, &ctx);
		if (r.empty()) {
			zval_ptr_dtor(&key);
			break;
		}
		if (*r.p == 0xEE) {
			/* A changing object at the top level holds the variables. */
			r.byte();
			add_mut(vars_ref, r.byte() % 7, &ctx);
			zval_ptr_dtor(&key);
			continue;
		}
		read_value(&r, 0, &v, &ctx);
		arr = Z_REFVAL_P(vars_ref);
		SEPARATE_ARRAY(arr);
		zend_symtable_update(Z_ARRVAL_P(arr), Z_STR(key), &v);
		zval_ptr_dtor(&key);
	}
	*mutating = ctx.mutating;
}
