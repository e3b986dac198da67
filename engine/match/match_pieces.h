/* SPDX-License-Identifier: BSD-3-Clause */
/* What the matcher is built from: a template as a sequence of pieces, each
 * fixed text exactly as expansion writes it or a well-formed expression with
 * its operator row and variable specifications. */
#ifndef QUORLIN_MATCH_PIECES_H
#define QUORLIN_MATCH_PIECES_H

#include <cstddef>

struct qm_var_spec {
	const char *name;   /* as written, percent triplets included */
	size_t name_len;
	int length;         /* prefix length, 0 for none */
	bool explode;
};

struct qm_piece {
	bool is_expr;
	/* Fixed text (is_expr false): the bytes expansion writes. */
	const char *text;
	size_t text_len;
	/* Expression (is_expr true): its operator row and variables. */
	char first;  /* 0 for none */
	char sep;
	char ifemp;  /* 0 for none */
	bool allow;  /* values keep reserved characters */
	bool named;
	const qm_var_spec *vars;
	size_t var_count;
};

#endif
