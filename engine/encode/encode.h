/* SPDX-License-Identifier: BSD-3-Clause */
/* Percent-encoding of text into the output buffer. */
#ifndef QUORLIN_ENCODE_H
#define QUORLIN_ENCODE_H

#include "quorlin_engine.h"

/* The two character sets of the operator table. */
enum quorlin_set : int {
	QUORLIN_SET_U = 0,  /* unreserved */
	QUORLIN_SET_UR = 1, /* unreserved and reserved */
};

/* Appends up to `n` characters of [text, end) to `out`: bytes of the set
 * pass, other ASCII bytes become %XX, a UTF-8 sequence counts as one
 * character and leaves as triplets, malformed UTF-8 becomes %EF%BF%BD.
 * Returns the position after the last byte consumed. */
const char *quorlin_encode(smart_str *out, const char *text, const char *end, size_t n,
                           quorlin_set set);

/* Appends every character of [text, end): the same as quorlin_encode with an
 * unlimited budget. */
void quorlin_encode_all(smart_str *out, const char *text, const char *end, quorlin_set set);

/* The same as quorlin_encode_all for text already known not to pass whole
 * (skips the check for short text that does). */
void quorlin_encode_mixed(smart_str *out, const char *text, const char *end, quorlin_set set);

/* Encodes literal template text with set U+R up to the first "{", "}" or "%"
 * (which the template processor handles itself) or the end, and returns
 * that position. */
const char *quorlin_encode_literal(smart_str *out, const char *text, const char *end);

#endif
