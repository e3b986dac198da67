/* SPDX-License-Identifier: BSD-3-Clause */
/* The operator table: what each expression operator writes and how. Read
 * by the parser (which bytes are operators), by record creation and by the
 * compiled form (the row of each expression). */
#ifndef QUORLIN_OP_ROWS_H
#define QUORLIN_OP_ROWS_H

struct quorlin_op_row {
	char op;     /* operator character, 0 for none */
	char first;  /* written before the first defined variable, 0 for none */
	char sep;    /* written between defined variables */
	char ifemp;  /* written after a name whose value is empty, 0 for none */
	bool allow;  /* values keep reserved characters */
	bool named;  /* variables are written as name=value */
};

/* Row 0 is an expression without operator. */
constexpr quorlin_op_row quorlin_op_rows[] = {
	{0, 0, ',', 0, false, false},
	{'+', 0, ',', 0, true, false},
	{'#', '#', ',', 0, true, false},
	{'.', '.', '.', 0, false, false},
	{'/', '/', '/', 0, false, false},
	{';', ';', ';', 0, false, true},
	{'?', '?', '&', '=', false, true},
	{'&', '&', '&', '=', false, true},
};

/* Row index of the byte `c` when it opens an expression: 0 when it is no
 * operator. */
static inline int quorlin_op_row_of(unsigned char c)
{
	switch (c) {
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

#endif
