/* SPDX-License-Identifier: BSD-3-Clause */
/* The block encoder over 32-byte blocks, written once for every vector
 * width that has a byte shuffle. It is included inside each instruction
 * set's region of scan_simd.cpp (so it has no include guard), after that
 * region's `wide` type, which gives a block's operations:
 *   vec                        a block of 32 bytes
 *   load(p), store(w, c)       unaligned
 *   zero()                     the block before text that starts a character
 *   encoded<ROW>(c)            a bit for each byte that does not pass
 *   both_pass<ROW>(c0, c1)     whether two blocks pass whole
 *   stops(c)                   a bit for each of literal text's stops
 *   any_high(c)                whether a byte is 0x80 or above
 *   utf8_valid(c, prev)        the UTF-8 check, `prev` the block before
 *   put_triplets(w, c)         96 bytes of "%XX"
 *   put_mixed(w, c, enc)       the block with the bytes of `enc` as triplets
 * Short text, what is left of the last block and a block that fails go on
 * 16 bytes at a time (blocks_ssse3), which also takes the tail. */

template <int ROW>
QUORLIN_BLOCK_LOOP const uchar *blocks_wide(char **wp, const char *limit, const uchar *p,
                                            const uchar *stop, const uchar *begin)
{
	if (stop - p < wide_min) {
		return blocks_ssse3<ROW>(wp, limit, p, stop, begin);
	}
	char *w = *wp;
	wide::vec prev = wide::zero(); /* p starts a character */
	size_t pending = 0;
	for (; stop - p >= 32 && limit - w >= 32; p += 32) {
		wide::vec c = wide::load(p);
		uint32_t enc = wide::encoded<ROW>(c);
		if (enc == 0) {
			/* Passes whole: ASCII, so nothing may be pending. A run of
			 * such blocks goes on two at a time, one test for both. */
			if (pending) {
				break;
			}
			wide::store(w, c);
			w += 32;
			prev = c;
			while (stop - p >= 96 && limit - w >= 64) {
				wide::vec c0 = wide::load(p + 32);
				wide::vec c1 = wide::load(p + 64);
				if (!wide::both_pass<ROW>(c0, c1)) {
					break;
				}
				wide::store(w, c0);
				wide::store(w + 32, c1);
				w += 64;
				p += 64;
			}
			continue;
		}
		if (ROW == QUORLIN_ROW_LITERAL) {
			uint32_t s = wide::stops(c);
			if (s) {
				/* Take the block up to the stop when all before it pass. */
				unsigned i = (unsigned)__builtin_ctz(s);
				if (pending == 0 && (enc & ((1u << i) - 1)) == 0) {
					wide::store(w, c);
					*wp = w + i;
					return p + i;
				}
				break;
			}
		}
		if (limit - w < block_room(32)) {
			break;
		}
		if (wide::any_high(c)) {
			if (!wide::utf8_valid(c, prev)) {
				break;
			}
			pending = unfinished<32>(p);
		} else if (pending) {
			break; /* ASCII where a continuation is due */
		}
		prev = c;
		if (enc == 0xFFFFFFFFu) {
			wide::put_triplets(w, c);
			w += 96;
		} else if (one_run(enc) && stop - p >= 64 && run_length(enc) <= 16) {
			w = put_run<32>(w, p, enc);
		} else {
			w = wide::put_mixed(w, c, enc);
		}
	}
	/* An unfinished sequence is taken again whole by whoever goes on. */
	*wp = w - 3 * pending;
	p -= pending;
	return p < stop ? blocks_ssse3<ROW>(wp, limit, p, stop, begin) : p;
}
