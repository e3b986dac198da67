/* Parser of one expression body. */
#ifndef QUORLIN_PARSE_H
#define QUORLIN_PARSE_H

#include "quorlin_engine.h"

/* `body` points just after "{", n >= 1 bytes precede the matching "}" at
 * body[n]. Always returns a record; malformation sets its error flag. */
quorlin_expr *quorlin_parse_expr(const char *body, size_t n);

#endif
