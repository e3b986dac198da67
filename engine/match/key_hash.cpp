/* SPDX-License-Identifier: BSD-3-Clause */
/* SipHash-1-3 over the bytes of a map key. */
#include "key_hash.h"
#include <cstring>

extern "C" {
#include "php.h"
#include "ext/random/php_random.h"
}

namespace {

/* Written once at start-up, before any request; read-only afterwards. */
uint64_t key0 = 0x736f6d6570736575ull, key1 = 0x646f72616e646f6dull;

// b must lie between 1 and 63, since b = 0 would shift by 64, which is undefined.
inline uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct sip {
	uint64_t v0, v1, v2, v3;
	void round()
	{
		v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
		v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
		v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
		v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
	}
	// One round per block is the 1 of SipHash-1-3; the word enters v3 before that round and v0
	// after it.
	void block(uint64_t m)
	{
		v3 ^= m;
		round();
		v0 ^= m;
	}
};

} // namespace

void qm_key_hash_startup()
{
	uint64_t k[2];
	if (php_random_bytes_silent(k, sizeof(k)) == SUCCESS) {
		key0 = k[0];
		key1 = k[1];
	}
}

uint64_t qm_key_hash(const unsigned char *p, size_t n)
{
	sip s{key0 ^ 0x736f6d6570736575ull, key1 ^ 0x646f72616e646f6dull, key0 ^ 0x6c7967656e657261ull,
	      key1 ^ 0x7465646279746573ull};
	size_t i = 0;
	for (; i + 8 <= n; i += 8) {
		uint64_t m;
		memcpy(&m, p + i, 8);
		s.block(m);
	}
	// The closing block holds the 0 to 7 leftover bytes, lowest first, under the length modulo
	// 256. For n = 11, bytes 8 to 10 fill bits 0 to 23 and 11 sits in bits 56 up.
	uint64_t last = (uint64_t)n << 56;
	for (size_t j = 0; i + j < n; j++) {
		last |= (uint64_t)p[i + j] << (8 * j);
	}
	s.block(last);
	// Flipping these bits separates the three finishing rounds from those of the blocks.
	s.v2 ^= 0xFF;
	s.round();
	s.round();
	s.round();
	return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}
