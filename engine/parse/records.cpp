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
	expr->block = nullptr;
	expr->block_used = 0;
	return expr;
}

void quorlin_expr_free(quorlin_expr *expr)
{
	/* Specifications in the slots need no release. */
	quorlin_var_block *block = expr->block;
	while (block) {
		quorlin_var_block *prev = block->prev;
		efree(block);
		block = prev;
	}
	expr->block = nullptr;
	quorlin_var_list_free(&expr->vars);
}

/* The largest block fills ten pages, with room left for the allocator's
 * own bookkeeping in debug builds: a block one byte past a page boundary
 * would take a whole page more. */
constexpr size_t block_max =
	(10 * 4096 - 64 - offsetof(quorlin_var_block, vars)) / sizeof(quorlin_var);

quorlin_var *quorlin_var_spill(quorlin_expr *expr)
{
	quorlin_var_block *block = expr->block;
	if (!block || expr->block_used == block->size) {
		size_t size = block ? MIN(2 * block->size, block_max) : 16;
		quorlin_var_block *fresh = (quorlin_var_block *)emalloc(
			offsetof(quorlin_var_block, vars) + size * sizeof(quorlin_var));
		fresh->prev = block;
		fresh->size = size;
		expr->block = block = fresh;
		expr->block_used = 0;
	}
	return &block->vars[expr->block_used++];
}

void quorlin_var_free(quorlin_var *var)
{
	(void)var;
}

quorlin_var_list quorlin_var_list_create()
{
	return quorlin_var_list{nullptr, nullptr, 0};
}

void quorlin_var_list_free(quorlin_var_list *list)
{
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
