/* SPDX-License-Identifier: BSD-3-Clause */
/* Parser of one expression body. */
#ifndef QUORLIN_PARSE_H
#define QUORLIN_PARSE_H

#include "quorlin_engine.h"

/* `body` points just after "{", n >= 1 bytes precede the matching "}" at
 * body[n]. Builds the record in `storage` and returns it; malformation sets
 * its error flag. Names point into the body. */
quorlin_expr *quorlin_parse_expr(const char *body, size_t n, quorlin_expr *storage);

#endif
