/* Template processor: one walk of the template that expands each
 * expression as it is parsed. */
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
	 * bytes a byte, which covers short values too. A long template gets
	 * room for itself only: most literal text passes unchanged, and more is
	 * taken by doubling when it does not, so that the room never runs far
	 * ahead of what is written. */
	const size_t short_template = 16 << 10;
	quorlin_out_start(out, len < short_template ? 3 * len + 64 : len + 64);

	size_t fault;
	quorlin_status status = quorlin_walk(template_, len, out, state, &fault,
		[&](const quorlin_expr *expr, const char *, const char *) {
		if (!expr->error && quorlin_expand_expr(expr, variables, out) == QUORLIN_ABORTED) {
			return QUORLIN_ABORTED;
		}
		if (report) {
			report->add(report->ctx, expr);
		}
		return QUORLIN_OK;
	});
	zend_array_release(variables);
	return status;
}
