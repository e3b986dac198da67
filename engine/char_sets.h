/* SPDX-License-Identifier: BSD-3-Clause */
/* The character sets of the operator table and the hex digits of a triplet,
 * defined once: the encoder's tables, the parser, the template walk and the
 * matcher are all built from these. */
#ifndef QUORLIN_CHAR_SETS_H
#define QUORLIN_CHAR_SETS_H

/* U: the unreserved characters, which always pass. */
inline constexpr char quorlin_unreserved[] =
	"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
/* R: the reserved characters, which pass besides U under + and #. */
inline constexpr char quorlin_reserved[] = ":/?#[]@!$&'()*+,;=";
/* Triplets are written with upper-case digits. */
inline constexpr char quorlin_hex_digits[] = "0123456789ABCDEF";

/* A hex digit of either case, as a triplet in a template may be written. */
constexpr bool quorlin_is_hex(unsigned char c)
{
	return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

#endif
