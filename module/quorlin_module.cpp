/* Module entry: registration, constants and the information line. */
#ifdef HAVE_CONFIG_H
#include "config.h"
#endif

#include "php_quorlin.h"

extern "C" {
#include "ext/standard/info.h"
}

#include "quorlin_arginfo.h"

static PHP_MINIT_FUNCTION(quorlin)
{
	register_quorlin_symbols(module_number);
	return SUCCESS;
}

static PHP_GINIT_FUNCTION(quorlin)
{
#if defined(COMPILE_DL_QUORLIN) && defined(ZTS)
	ZEND_TSRMLS_CACHE_UPDATE();
#endif
	quorlin_globals->cache = nullptr;
}

static PHP_RSHUTDOWN_FUNCTION(quorlin)
{
	quorlin_cache_shutdown();
	return SUCCESS;
}

static PHP_MINFO_FUNCTION(quorlin)
{
	php_info_print_table_start();
	php_info_print_table_header(2, "quorlin support", "enabled");
	php_info_print_table_end();
}

extern "C" {

zend_module_entry quorlin_module_entry = {
	STANDARD_MODULE_HEADER,
	"quorlin",
	ext_functions,
	PHP_MINIT(quorlin),
	nullptr, /* module shut-down */
	nullptr, /* request start-up */
	PHP_RSHUTDOWN(quorlin),
	PHP_MINFO(quorlin),
	PHP_QUORLIN_VERSION,
	PHP_MODULE_GLOBALS(quorlin),
	PHP_GINIT(quorlin),
	nullptr, /* globals destructor */
	nullptr, /* post-deactivate */
	STANDARD_MODULE_PROPERTIES_EX,
};

#ifdef COMPILE_DL_QUORLIN
ZEND_GET_MODULE(quorlin)
#endif
}
