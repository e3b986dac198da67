/* SPDX-License-Identifier: BSD-3-Clause */
/* The normal form of a URI as clients write it (RFC 3986, 6.2.2): triplet
 * hex digits upper-case, triplets of unreserved characters decoded, and
 * every byte a URI cannot hold raw (controls, space, "<>\^`{|}, DEL, bytes
 * 0x80 and up) percent-encoded. A "+" stays a plus; a "%" that starts no
 * triplet stays as it is. */
#ifndef QUORLIN_MATCH_NORMALIZE_H
#define QUORLIN_MATCH_NORMALIZE_H

#include <cstddef>

/* Writes the normal form of [in, in + len) to `out`, which has room for
 * 3 * len bytes, and returns its length. */
size_t qm_normalize(const unsigned char *in, size_t len, char *out);

#endif
