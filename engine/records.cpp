/* SPDX-License-Identifier: BSD-3-Clause */
/* Creation and release of expression records and variable specifications. */
#include "quorlin_engine.h"

namespace {

struct op_row {
	char op, first, sep, ifemp;
	int allow, named;
};

/* Row 0 is an expression without operator. */
constexpr op_row op_rows[] = {
	{0, 0, ',', 0, 0, 0},
	{'+', 0, ',', 0, 1, 0},
	{'#', '#', ',', 0, 1, 0},
	{'.', '.', '.', 0, 0, 0},
	{'/', '/', '/', 0, 0, 0},
	{';', ';', ';', 0, 0, 1},
	{'?', '?', '&', '=', 0, 1},
	{'&', '&', '&', '=', 0, 1},
};

inline int row_of(char op)
{
	switch (op) {
		case '+': return 1;
		case '#': return 2;
		case '.': return 3;
		case '/': return 4;
		case ';': return 5;
		case '?': return 6;
		case '&': return 7;
		default: return 0;
	}
}

} // namespace

quorlin_expr *quorlin_expr_create(quorlin_expr *expr, char op)
{
	/* The slots are left as they are: quorlin_var_create clears each one
	 * as it hands it out. */
	const op_row &row = op_rows[row_of(op)];
	expr->op = row.op;
	expr->first = row.first;
	expr->sep = row.sep;
	expr->ifemp = row.ifemp;
	expr->allow = row.allow;
	expr->named = row.named;
	expr->error = 0;
	expr->vars = quorlin_var_list_create();
	expr->created = 0;
	return expr;
}

void quorlin_expr_free(quorlin_expr *expr)
{
	/* Specifications in the slots need no release: walk the list only when
	 * some spilled. */
	if (expr->created > QUORLIN_VAR_SLOTS) {
		quorlin_var_list_free(&expr->vars);
	}
}

quorlin_var *quorlin_var_create(quorlin_expr *expr)
{
	quorlin_var *var;
	if (expr->created < QUORLIN_VAR_SLOTS) {
		var = &expr->slots[expr->created++];
		memset(var, 0, sizeof(*var));
	} else {
		expr->created++;
		var = (quorlin_var *)ecalloc(1, sizeof(quorlin_var));
		var->spilled = 1;
	}
	return var;
}

void quorlin_var_free(quorlin_var *var)
{
	if (var->spilled) {
		efree(var);
	}
}

quorlin_var_list quorlin_var_list_create()
{
	return quorlin_var_list{nullptr, nullptr, 0};
}

void quorlin_var_list_free(quorlin_var_list *list)
{
	quorlin_var *var = list->first;
	while (var) {
		quorlin_var *next = var->next;
		quorlin_var_free(var);
		var = next;
	}
	*list = quorlin_var_list_create();
}

void quorlin_var_list_append(quorlin_expr *expr, quorlin_var *var)
{
	quorlin_var_list *list = &expr->vars;
	var->next = nullptr;
	if (list->last) {
		list->last->next = var;
	} else {
		list->first = var;
	}
	list->last = var;
	list->count++;
}
