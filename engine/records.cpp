/* SPDX-License-Identifier: BSD-3-Clause */
/* Creation and release of expression records and variable specifications. */
#include "quorlin_engine.h"
#include "op_rows.h"

quorlin_expr *quorlin_expr_create(quorlin_expr *expr, char op)
{
	/* The slots are left as they are: quorlin_var_create clears each one
	 * as it hands it out. */
	const quorlin_op_row &row = quorlin_op_rows[quorlin_op_row_of((unsigned char)op)];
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
