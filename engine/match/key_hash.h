/* SPDX-License-Identifier: BSD-3-Clause */
/* The keyed hash of the decoder's key sets (SipHash-1-3), so that no URI
 * can choose map keys that collide. The key is drawn once at module
 * start-up and never changes; no result depends on it, only the order in
 * which a set is probed. */
#ifndef QUORLIN_MATCH_KEY_HASH_H
#define QUORLIN_MATCH_KEY_HASH_H

#include <cstddef>
#include <cstdint>

/* Draws the key; called once from the module's start-up. */
void qm_key_hash_startup();

uint64_t qm_key_hash(const unsigned char *p, size_t n);

#endif
