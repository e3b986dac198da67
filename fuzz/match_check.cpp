/* SPDX-License-Identifier: BSD-3-Clause */
/* Soundness of Template::match(): the one property that holds for every
 * template and every URI. */
#include "match_check.h"
#include "checks.h"
#include "memory_bound.h"
#include "match/normalize.h"
#include "match/work.h"
#include <cstdio>

extern "C" {
#include "php.h"
}

namespace {

/* The meter's bound of one match: C0 x (expressions + variables + 1) x
 * (URI length + 1) units. */
constexpr size_t C0 = QM_BOUND_PER_BYTE;

void check_work()
{
	const qm_meter_reading &r = qm_meter_last;
	if (r.work > C0 * r.scale * (r.uri_len + 1)) {
		fprintf(stderr, "match work %zu above %zu x %zu x (%zu + 1)\n", r.work, C0, r.scale, r.uri_len);
		qf_fail("a match's work exceeds the meter's bound");
	}
	if (r.unchecked_faults) {
		qf_fail("an answer given without the expand-back check does not expand back");
	}
}

const char helper[] =
	"function qf_match_back(string $t, string $u, bool $n): ?string {"
	"  $o = new Quorlin\\Template($t);"
	"  $r = $o->match($u, $n);"
	"  return $r === null ? null : $o->expand($r);"
	"}";

/* The expansion of match($uri, $normalize), or false for null. */
bool match_back(const char *tpl, size_t tpl_len, const char *uri, size_t uri_len, bool normalize, zval *back)
{
	zval fn, args[3];
	ZVAL_STRING(&fn, "qf_match_back");
	ZVAL_STRINGL(&args[0], tpl, tpl_len);
	ZVAL_STRINGL(&args[1], uri, uri_len);
	ZVAL_BOOL(&args[2], normalize);
	ZVAL_UNDEF(back);
	bool ok = call_user_function(nullptr, nullptr, &fn, back, 3, args) == SUCCESS;
	zval_ptr_dtor(&fn);
	zval_ptr_dtor(&args[0]);
	zval_ptr_dtor(&args[1]);
	if (!ok || EG(exception)) {
		qf_fail("match() threw or failed");
	}
	check_work();
	if (Z_TYPE_P(back) == IS_NULL) {
		return false;
	}
	if (Z_TYPE_P(back) != IS_STRING) {
		qf_fail("match() gave neither null nor an array that expands");
	}
	return true;
}

} // namespace

void qf_match_init()
{
	if (zend_eval_stringl((char *)helper, sizeof(helper) - 1, nullptr, "fuzz match helper") != SUCCESS) {
		qf_fail("the match helper did not compile");
	}
}

void qf_check_match(const char *tpl, size_t tpl_len, const char *uri, size_t uri_len)
{
	/* Matching is linear but far slower a byte than expansion: the bulk
	 * inputs that exercise expansion's memory bound would turn into
	 * timeouts here. Their first 64 KiB cover every path of the matcher. */
	if (uri_len > ((size_t)64 << 10)) {
		uri_len = (size_t)64 << 10;
	}
	/* A match may spend up to its budget, 384 units for each variable,
	 * expression and URI byte: on templates of thousands of variables and
	 * kilobytes of URI that is seconds under the sanitizers, past the
	 * fuzzer's timeout. There the URI is cut, so that every input is
	 * matched and the meter's bound asserted on it. */
	const size_t scale = 2 * qf_spec_count(tpl, tpl_len) + 1;
	const size_t most = ((size_t)1 << 19) / scale;
	if (uri_len + 1 > most) {
		uri_len = most ? most - 1 : 0;
	}
	zval back;
	if (match_back(tpl, tpl_len, uri, uri_len, false, &back)) {
		if (Z_STRLEN(back) != uri_len || memcmp(Z_STRVAL(back), uri, uri_len)) {
			qf_fail("a match() result does not expand back to the URI");
		}
		zval_ptr_dtor(&back);
	}
	if (match_back(tpl, tpl_len, uri, uri_len, true, &back)) {
		char *normal = (char *)safe_emalloc(uri_len, 3, 1);
		size_t n = qm_normalize((const unsigned char *)uri, uri_len, normal);
		if (Z_STRLEN(back) != n || memcmp(Z_STRVAL(back), normal, n)) {
			qf_fail("a normalized match() result does not expand back to the normal form");
		}
		efree(normal);
		zval_ptr_dtor(&back);
	}
}
