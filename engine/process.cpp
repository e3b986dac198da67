/* Template processor: walks the template once, expanding each expression
 * as it is parsed. */
#include "quorlin_engine.h"
#include "expand.h"
#include "walk.h"

quorlin_status quorlin_process(const char *template_, size_t len, HashTable *variables,
                               smart_str *out, const quorlin_report *report, int *state)
{
	/* Hold the variables array for the whole walk: a conversion that runs
	 * user code may drop or change the caller's copy. */
	GC_TRY_ADDREF(variables);

	/* One allocation for most calls: room for the template encoded three
	 * bytes a byte, which covers short values too; long values grow it. */
	quorlin_out_reserve(out, 3 * len + 64);

	auto sink = [&](const quorlin_expr *expr) {
		if (!expr->error && quorlin_expand_expr(expr, variables, out) == QUORLIN_ABORTED) {
			return QUORLIN_ABORTED;
		}
		if (report) {
			report->add(report->ctx, expr);
		}
		return QUORLIN_OK;
	};
	quorlin_status status = quorlin_walk(template_, len, out, state, sink);
	zend_array_release(variables);
	return status;
}
