/* SPDX-License-Identifier: BSD-3-Clause */
/* libFuzzer entry: PHP is embedded and started once with the module built
 * in; each input becomes a template and a variables array, and quorlin() is
 * called without and with the result argument on fresh copies. The same
 * template is then held as a Quorlin\Template and expanded on two value
 * sets, each checked against quorlin(). */
extern "C" {
#include "sapi/embed/php_embed.h"
#include "ext/standard/php_var.h"
}
#include "quorlin_module.h"
#include "checks.h"
#include "decode.h"
#include "memory_bound.h"
#include "match_check.h"
#include "user_classes.h"
#include <cstdlib>

namespace {

int startup_with_module(sapi_module_struct *sapi)
{
	return php_module_startup(sapi, &quorlin_module_entry);
}

zend_string *serialise(zval *v)
{
	smart_str buf = {nullptr, 0};
	php_serialize_data_t data;
	PHP_VAR_SERIALIZE_INIT(data);
	php_var_serialize(&buf, v, &data);
	PHP_VAR_SERIALIZE_DESTROY(data);
	return smart_str_extract(&buf);
}

/* Calls quorlin(template, vars[, result]) through a PHP wrapper. Returns
 * false when the call ended with an exception. */
bool call(zval *tpl, zval *vars_ref, zval *result_ref, bool dtor, zval *ret)
{
	zval fn, args[4];
	ZVAL_STRING(&fn, result_ref ? "qf_call_result" : "qf_call");
	ZVAL_COPY_VALUE(&args[0], tpl);
	ZVAL_COPY_VALUE(&args[1], Z_REFVAL_P(vars_ref));
	uint32_t n = 2;
	if (result_ref) {
		ZVAL_COPY_VALUE(&args[2], result_ref);
		ZVAL_BOOL(&args[3], dtor);
		n = 4;
	}
	ZVAL_UNDEF(ret);
	bool ok = call_user_function(nullptr, nullptr, &fn, ret, n, args) == SUCCESS;
	zval_ptr_dtor(&fn);
	if (!ok || EG(exception)) {
		qf_fail("the wrapper call failed");
	}
	if (Z_TYPE_P(ret) == IS_NULL) {
		return false;
	}
	if (Z_TYPE_P(ret) != IS_STRING) {
		qf_fail("quorlin() returned neither a string nor threw");
	}
	return true;
}

void set_throw_on_warning(bool on);

/* Calls the PHP function `name` with `n` arguments into `ret`. */
void call_fn(const char *name, uint32_t n, zval *args, zval *ret)
{
	zval fn;
	ZVAL_STRING(&fn, name);
	ZVAL_UNDEF(ret);
	bool ok = call_user_function(nullptr, nullptr, &fn, ret, n, args) == SUCCESS;
	zval_ptr_dtor(&fn);
	if (!ok || EG(exception)) {
		qf_fail("a wrapper call failed");
	}
}

/* $t->expand() on a fresh copy of the variables of `c`, beside quorlin()
 * on another: the same outcome and the same text. `want`, when given, is
 * quorlin()'s result for `c` already (null when it threw). */
void check_expand(zval *tpl, zval *object, const qf_case &c, zval *want)
{
	zval vars, got, args[2];
	bool mutating, throw_on_warning;
	zval computed;
	ZVAL_UNDEF(&computed);
	if (!want) {
		qf_build_vars(c, &vars, &mutating, &throw_on_warning);
		set_throw_on_warning(throw_on_warning);
		call(tpl, &vars, nullptr, false, &computed);
		zval_ptr_dtor(&vars);
		want = &computed;
	}
	qf_build_vars(c, &vars, &mutating, &throw_on_warning);
	set_throw_on_warning(throw_on_warning);
	ZVAL_COPY_VALUE(&args[0], object);
	ZVAL_COPY_VALUE(&args[1], Z_REFVAL(vars));
	call_fn("qf_expand", 2, args, &got);
	if (Z_TYPE(got) != Z_TYPE_P(want)) {
		qf_fail("Template::expand() and quorlin() differ in throwing");
	}
	if (Z_TYPE(got) == IS_STRING && !zend_string_equals(Z_STR(got), Z_STR_P(want))) {
		qf_fail("Template::expand() and quorlin() give different text");
	}
	zval_ptr_dtor(&got);
	zval_ptr_dtor(&computed);
	zval_ptr_dtor(&vars);
	if (mutating) {
		gc_collect_cycles();
	}
}

void set_throw_on_warning(bool on)
{
	zend_class_entry *ce = zend_lookup_class(zend_string_init_interned("QfErr", 5, 0));
	zend_update_static_property_bool(ce, "throw", 5, on);
}

void run_one(const uint8_t *data, size_t size)
{
	qf_case c = qf_split(data, size);
	zval tpl;
	ZVAL_STRINGL(&tpl, c.tpl, c.tpl_len);

	/* First call: no result argument; the variables must come back as
	 * they went in unless user code changed them on purpose. */
	zval vars1, ret1;
	bool mutating, throw_on_warning;
	qf_build_vars(c, &vars1, &mutating, &throw_on_warning);
	/* Flag bit 4 of the description: the result variable starts as an
	 * object whose destructor assigns it. */
	bool result_dtor = c.spec_len && (c.spec[0] & 4);
	set_throw_on_warning(throw_on_warning);
	zend_string *before = mutating ? nullptr : serialise(&vars1);
#ifdef QF_MEMORY_BOUND
	/* Changing objects allocate in user code, which the bound leaves out. */
	size_t input = mutating ? 0 : qf_input_bytes(c.tpl, c.tpl_len, &vars1);
	size_t base = zend_memory_usage(false);
	zend_memory_reset_peak_usage();
#endif
	bool ok1 = call(&tpl, &vars1, nullptr, false, &ret1);
#ifdef QF_MEMORY_BOUND
	if (ok1 && !mutating) {
		qf_check_memory_bound(zend_memory_peak_usage(false) - base, input, Z_STRLEN(ret1),
		                      qf_spec_count(c.tpl, c.tpl_len));
	}
#endif
	if (before) {
		zend_string *after = serialise(&vars1);
		if (!zend_string_equals(before, after)) {
			qf_fail("the caller's variables changed");
		}
		zend_string_release(before);
		zend_string_release(after);
	}

	/* Second call on a fresh copy, with the result argument: same outcome. */
	zval vars2, ret2, result;
	qf_build_vars(c, &vars2, &mutating, &throw_on_warning);
	ZVAL_NEW_REF(&result, &EG(uninitialized_zval));
	ZVAL_STRING(Z_REFVAL(result), "previous content");
	bool ok2 = call(&tpl, &vars2, &result, result_dtor, &ret2);
	if (ok1 != ok2) {
		qf_fail("one call threw and the other did not");
	}
	if (ok1) {
		if (!zend_string_equals(Z_STR(ret1), Z_STR(ret2))) {
			qf_fail("the same input gave two outputs");
		}
		zend_long state = qf_check_result(&result, &ret2);
		if (state == 0 && !qf_output_is_clean(Z_STR(ret2))) {
			qf_fail("state 0 with characters outside the allowed set");
		}
	}

	/* The template compiled once and expanded against two value sets: the
	 * first call's, and the same description with the default variables
	 * switched (flag bit 2). */
	zval object;
	call_fn("qf_template", 1, &tpl, &object);
	if (ok2) {
		zval args[2], same;
		ZVAL_COPY_VALUE(&args[0], &object);
		ZVAL_COPY_VALUE(&args[1], Z_REFVAL(result));
		call_fn("qf_same_report", 2, args, &same);
		if (Z_TYPE(same) != IS_TRUE) {
			qf_fail("Template::state() or expressions() differs from the report");
		}
	}
	zval none;
	ZVAL_NULL(&none);
	check_expand(&tpl, &object, c, ok1 ? &ret1 : &none);
	uint8_t switched[4096];
	qf_case other = c;
	if (c.spec_len > 0 && c.spec_len <= sizeof(switched)) {
		memcpy(switched, c.spec, c.spec_len);
		switched[0] ^= 2;
		other.spec = switched;
	} else if (c.spec_len == 0) {
		switched[0] = 2;
		other.spec = switched;
		other.spec_len = 1;
	}
	check_expand(&tpl, &object, other, nullptr);
	zval_ptr_dtor(&object);

	/* Matching runs backwards: the expansion, and the description's bytes
	 * as any URI. */
	if (ok1) {
		qf_check_match(c.tpl, c.tpl_len, Z_STRVAL(ret1), Z_STRLEN(ret1));
	}
	qf_check_match(c.tpl, c.tpl_len, c.spec ? (const char *)c.spec : "", c.spec_len);
	zval_ptr_dtor(&ret1);
	zval_ptr_dtor(&ret2);
	zval_ptr_dtor(&result);
	zval_ptr_dtor(&vars1);
	zval_ptr_dtor(&vars2);
	zval_ptr_dtor(&tpl);
	/* Changing objects and the arrays they hold form cycles. */
	if (mutating) {
		gc_collect_cycles();
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
#ifndef QF_MEMORY_BOUND
	/* Every request allocation goes to malloc, where ASan sees it. The
	 * memory-bound build keeps Zend's allocator, whose counters it reads. */
	setenv("USE_ZEND_ALLOC", "0", 1);
#endif
	/* No php.ini, no scanned ini files: the machine's extensions (opcache
	 * among them) stay out of the process. */
	setenv("PHP_INI_SCAN_DIR", "", 1);
	php_embed_module.php_ini_ignore = 1;
	php_embed_module.startup = startup_with_module;
	static char name[] = "quorlin-fuzz";
	static char *args[] = {name, nullptr};
	if (php_embed_init(1, args) != SUCCESS) {
		abort();
	}
	/* php_embed_init replaces ini_entries with its own, so these are set
	 * afterwards. */
	zend_alter_ini_entry_chars(zend_string_init_interned(ZEND_STRL("display_errors"), 1), ZEND_STRL("0"),
	                           ZEND_INI_SYSTEM, ZEND_INI_STAGE_RUNTIME);
	zend_alter_ini_entry_chars(zend_string_init_interned(ZEND_STRL("log_errors"), 1), ZEND_STRL("0"),
	                           ZEND_INI_SYSTEM, ZEND_INI_STAGE_RUNTIME);
	/* Inputs are capped in what they generate; libFuzzer's RSS limit
	 * guards the rest. */
	zend_alter_ini_entry_chars(zend_string_init_interned(ZEND_STRL("memory_limit"), 1), ZEND_STRL("-1"),
	                           ZEND_INI_SYSTEM, ZEND_INI_STAGE_RUNTIME);
	if (zend_eval_stringl((char *)qf_user_classes, sizeof(qf_user_classes) - 1, nullptr,
	                      "fuzz classes") != SUCCESS) {
		abort();
	}
	qf_match_init();
	/* Module and engine tables are released at shut-down; without it they
	 * show as leaks when the run ends. */
	atexit(php_embed_shutdown);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	zend_try {
		run_one(data, size);
	} zend_catch {
		qf_fail("PHP bailed out (fatal error)");
	} zend_end_try();
	return 0;
}
