/* SPDX-License-Identifier: BSD-3-Clause */
/* Module entry: registration, constants and the information line. */
#ifdef HAVE_CONFIG_H
#include "config.h"
#endif

#include "quorlin_module.h"

extern "C" {
#include "ext/standard/info.h"
#include "zend_exceptions.h"
#include "zend_interfaces.h"
}

#include "quorlin_arginfo.h"
#include "encode/encode_dispatch.h"

/* A shared module of a thread-safe PHP keeps its own per-thread copy of the
 * engine's context pointer (ZEND_ENABLE_STATIC_TSRMLS_CACHE): it is set
 * before the first engine call of each thread, at start-up and for every
 * request, as in PHP's bundled extensions. */
#if defined(ZTS) && defined(COMPILE_DL_QUORLIN)
extern "C" {
ZEND_TSRMLS_CACHE_DEFINE()
}

static PHP_RINIT_FUNCTION(quorlin)
{
	ZEND_TSRMLS_CACHE_UPDATE();
	return SUCCESS;
}
#define QUORLIN_RINIT PHP_RINIT(quorlin)
#else
#define QUORLIN_RINIT nullptr
#endif

static PHP_MINIT_FUNCTION(quorlin)
{
#if defined(ZTS) && defined(COMPILE_DL_QUORLIN)
	ZEND_TSRMLS_CACHE_UPDATE();
#endif
	register_quorlin_symbols(module_number);
	quorlin_encoder_startup();
	quorlin_match_startup(module_number);
	quorlin_template_startup(register_class_Quorlin_Template(zend_ce_stringable),
	                         register_class_Quorlin_TemplateError(zend_ce_value_error));
	return SUCCESS;
}

static PHP_MINFO_FUNCTION(quorlin)
{
	php_info_print_table_start();
	php_info_print_table_header(2, "quorlin support", "enabled");
	php_info_print_table_row(2, "version", PHP_QUORLIN_VERSION);
	php_info_print_table_row(2, "vector code", quorlin_encoder_vector_code());
	php_info_print_table_row(2, "encoder path", quorlin_encoder_path());
	php_info_print_table_end();
}

extern "C" {

zend_module_entry quorlin_module_entry = {
	STANDARD_MODULE_HEADER,
	"quorlin",
	ext_functions,
	PHP_MINIT(quorlin),
	nullptr, /* module shut-down */
	QUORLIN_RINIT, /* request start-up */
	nullptr, /* request shut-down */
	PHP_MINFO(quorlin),
	PHP_QUORLIN_VERSION,
	STANDARD_MODULE_PROPERTIES,
};

#ifdef COMPILE_DL_QUORLIN
ZEND_GET_MODULE(quorlin)
#endif
}
