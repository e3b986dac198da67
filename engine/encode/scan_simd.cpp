/* SPDX-License-Identifier: BSD-3-Clause */
/* Vector code: SSE2 (the x86-64 baseline) for the scans and blocks that
 * pass whole, SSSE3 and AVX2 for the block encoder, each compiled for its
 * own instruction set and chosen at start-up; portable loops elsewhere. */
#include "encode/scan_simd.h"
#include "encode/encode_tables.h"

bool quorlin_vector_scans = QUORLIN_HAVE_SIMD;

namespace {

bool short_passes_scalar(const unsigned char *p, size_t n, quorlin_set set)
{
	const unsigned char *passes = quorlin_tables.passes[set];
	unsigned ok = 1;
	for (size_t i = 0; i < n; i++) {
		ok &= passes[p[i]];
	}
	return ok;
}

size_t literal_run16_scalar(char *w, const unsigned char *p)
{
	size_t i = 0;
	while (i < 16 && quorlin_tables.passes[QUORLIN_SET_UR][p[i]]) {
		w[i] = (char)p[i];
		i++;
	}
	return i;
}

const char *find_brace_scalar(const char *p, const char *end)
{
	while (p < end && *p != '{' && *p != '}') {
		p++;
	}
	return p;
}

} // namespace

#if QUORLIN_HAVE_SIMD
#include <immintrin.h>

namespace {

using uchar = unsigned char;

/* Byte-wise unsigned range test lo <= c <= hi through a signed compare:
 * c - lo + 0x80 is below hi - lo + 1 - 0x80 exactly when c is in range. */
inline __m128i in_range16(__m128i c, int lo, int hi)
{
	__m128i shifted = _mm_add_epi8(c, _mm_set1_epi8((char)(0x80 - lo)));
	return _mm_cmplt_epi8(shifted, _mm_set1_epi8((char)(hi - lo + 1 - 0x80)));
}

inline __m128i eq16(__m128i c, int b)
{
	return _mm_cmpeq_epi8(c, _mm_set1_epi8((char)b));
}

/* Unreserved: letters (case folded), "-" "." and digits (0x2D..0x39 less
 * "/"), "_" and "~". */
inline __m128i pass_u16(__m128i c)
{
	__m128i letter = in_range16(_mm_or_si128(c, _mm_set1_epi8(0x20)), 'a', 'z');
	__m128i digitish = _mm_andnot_si128(eq16(c, '/'), in_range16(c, '-', '9'));
	__m128i other = _mm_or_si128(eq16(c, '_'), eq16(c, '~'));
	return _mm_or_si128(_mm_or_si128(letter, digitish), other);
}

/* Unreserved and reserved: 0x21..0x7A less " % < > \ ^ `, and "~". Setting
 * bit 1 folds "<" onto ">" and "\" onto "^". */
inline __m128i pass_ur16(__m128i c)
{
	__m128i c2 = _mm_or_si128(c, _mm_set1_epi8(0x02));
	__m128i bad = _mm_or_si128(_mm_or_si128(eq16(c2, '>'), eq16(c2, '^')),
	                           _mm_or_si128(_mm_or_si128(eq16(c, '"'), eq16(c, '%')), eq16(c, '`')));
	__m128i good = _mm_andnot_si128(bad, in_range16(c, 0x21, 0x7A));
	return _mm_or_si128(good, eq16(c, '~'));
}

/* Bits of the bytes of a block that do not pass the row's set; the literal
 * row's stops are among them, since U+R lets none of them pass. */
template <int ROW>
inline unsigned encoded16(__m128i c)
{
	unsigned pass = (unsigned)_mm_movemask_epi8(ROW == QUORLIN_SET_U ? pass_u16(c) : pass_ur16(c));
	return ~pass & 0xFFFFu;
}

/* Literal text's stops: "{", "}" and "%". */
inline unsigned stops16(__m128i c)
{
	return (unsigned)_mm_movemask_epi8(
		_mm_or_si128(_mm_or_si128(eq16(c, '{'), eq16(c, '}')), eq16(c, '%')));
}

/* Room for a block of n bytes: three bytes a byte, and the store of the
 * last group past what it writes. */
constexpr ptrdiff_t block_room(ptrdiff_t n)
{
	return 3 * n + 16;
}

/* SSE2: blocks that pass whole are copied; the passing bytes before the
 * first other byte are taken too, and the rest is left to the scalar loop. */
template <int ROW>
const uchar *blocks_sse2(char **wp, const char *limit, const uchar *p, const uchar *stop,
                         const uchar *begin)
{
	char *w = *wp;
	while (stop - p >= 16 && limit - w >= 16) {
		__m128i c = _mm_loadu_si128((const __m128i *)p);
		_mm_storeu_si128((__m128i *)w, c);
		unsigned enc = encoded16<ROW>(c);
		if (enc) {
			unsigned i = (unsigned)__builtin_ctz(enc);
			p += i;
			w += i;
			break;
		}
		p += 16;
		w += 16;
	}
	*wp = w;
	return p;
}

/* Bytes at the end of a block validated as UTF-8 that start a sequence the
 * block does not finish: 0 to 3. In a valid block at most one of the three
 * tests holds, so their weighted sum is the count. */
template <size_t N>
inline size_t unfinished(const uchar *block)
{
	return (size_t)(block[N - 1] >= 0xC0) + 2 * (size_t)(block[N - 2] >= 0xE0)
	       + 3 * (size_t)(block[N - 3] >= 0xF0);
}

/* UTF-8 check of a block by three nibble lookups on each pair of adjacent
 * bytes, after Keiser and Lemire; the rules are this encoder's: surrogates
 * and code points above U+10FFFF pass, leads C0 C1 F8..FF and overlong
 * three- and four-byte forms fail. A sequence the block leaves unfinished
 * is checked with the next block, whose lookups see this block's last
 * bytes. Bits of the lookups: */
enum : char {
	TOO_SHORT = 1,   /* a lead or ASCII byte where a continuation is due */
	TOO_LONG = 2,    /* a continuation after ASCII */
	OVERLONG_3 = 4,  /* E0 80..9F */
	LEAD_F8 = 8,     /* F8..FF before a continuation */
	OVERLONG_2 = 32, /* C0 or C1 before a continuation */
	OVERLONG_4 = 64, /* F0 80..8F */
	TWO_CONTS = (char)128, /* a continuation after a continuation */
	CARRY = TOO_SHORT | TOO_LONG | TWO_CONTS,
};

#define QUORLIN_UTF8_TABLES                                                                        \
	TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TWO_CONTS,      \
		TWO_CONTS, TWO_CONTS, TWO_CONTS, TOO_SHORT | OVERLONG_2, TOO_SHORT, TOO_SHORT | OVERLONG_3, \
		TOO_SHORT | OVERLONG_4 | LEAD_F8
#define QUORLIN_UTF8_FIRST_LOW                                                                     \
	CARRY | OVERLONG_3 | OVERLONG_2 | OVERLONG_4, CARRY | OVERLONG_2, CARRY, CARRY, CARRY, CARRY,   \
		CARRY, CARRY, CARRY | LEAD_F8, CARRY | LEAD_F8, CARRY | LEAD_F8, CARRY | LEAD_F8,           \
		CARRY | LEAD_F8, CARRY | LEAD_F8, CARRY | LEAD_F8, CARRY | LEAD_F8
#define QUORLIN_UTF8_SECOND_HIGH                                                                   \
	TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT,         \
		TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | OVERLONG_4 | LEAD_F8,                      \
		TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | LEAD_F8,                                   \
		TOO_LONG | OVERLONG_2 | TWO_CONTS | LEAD_F8, TOO_LONG | OVERLONG_2 | TWO_CONTS | LEAD_F8,   \
		TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT

/* Shuffle controls that write a group of four input bytes: each byte that
 * passes as itself, each other one as "%", high digit, low digit, taken
 * from a register that holds byte, high digit, low digit and "%" of each
 * of the four. Indexed by the group's mask of bytes to encode; `len` is
 * what the group writes. */
struct group_controls {
	alignas(16) uchar ctrl[16][16];
	uchar len[16];

	constexpr group_controls() : ctrl{}, len{}
	{
		for (int m = 0; m < 16; m++) {
			int o = 0;
			for (int i = 0; i < 4; i++) {
				if (m & (1 << i)) {
					ctrl[m][o++] = (uchar)(4 * i + 3);
					ctrl[m][o++] = (uchar)(4 * i + 1);
					ctrl[m][o++] = (uchar)(4 * i + 2);
				} else {
					ctrl[m][o++] = (uchar)(4 * i);
				}
			}
			len[m] = (uchar)o;
			for (; o < 16; o++) {
				ctrl[m][o] = 0x80;
			}
		}
	}
};

constexpr group_controls groups;

/* Shuffle controls that move a block down by k bytes, zeros coming in. */
struct shift_controls {
	alignas(16) uchar ctrl[17][16];

	constexpr shift_controls() : ctrl{}
	{
		for (int k = 0; k <= 16; k++) {
			for (int i = 0; i < 16; i++) {
				ctrl[k][i] = i + k < 16 ? (uchar)(i + k) : 0x80;
			}
		}
	}
};

constexpr shift_controls tail_shifts;

/* The sets as nibble lookups, for the encoders that have a byte shuffle: a
 * byte passes when the entry of its low nibble has the bit of its high
 * nibble. High nibbles 8..15 have no bit: no byte above 0x7F passes. Built
 * from the encoder's own byte tables. */
struct nibble_sets {
	alignas(16) uchar low[2][16];
	alignas(16) uchar high[16];

	constexpr nibble_sets(const quorlin_encode_tables &t) : low{}, high{}
	{
		for (int h = 0; h < 8; h++) {
			high[h] = (uchar)(1 << h);
			for (int l = 0; l < 16; l++) {
				for (int set = 0; set < 2; set++) {
					if (t.passes[set][h << 4 | l]) {
						low[set][l] |= (uchar)(1 << h);
					}
				}
			}
		}
	}
};

constexpr nibble_sets nibbles{quorlin_encode_tables{}};

} // namespace

/* Everything to the matching pop is compiled for SSSE3. */
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

namespace {

/* Nonzero for each byte of a block that passes the row's set, from the
 * nibble lookups; `high_nibbles` is (c >> 4) & 15. The low nibble indexes
 * the shuffle as the byte stands: a byte above 0x7F has the shuffle's zero
 * bit set and looks up nothing, as it should. */
template <int ROW>
inline __m128i pass_bits16(__m128i c, __m128i high_nibbles)
{
	const __m128i low = _mm_load_si128((const __m128i *)nibbles.low[ROW != QUORLIN_SET_U]);
	const __m128i high = _mm_load_si128((const __m128i *)nibbles.high);
	return _mm_and_si128(_mm_shuffle_epi8(low, c), _mm_shuffle_epi8(high, high_nibbles));
}

/* 0xFF for each byte of a block that does not pass the row's set. */
template <int ROW>
inline __m128i encoded_bytes16(__m128i c, __m128i high_nibbles)
{
	return _mm_cmpeq_epi8(pass_bits16<ROW>(c, high_nibbles), _mm_setzero_si128());
}

template <int ROW>
inline unsigned encoded_lookup16(__m128i c, __m128i high_nibbles)
{
	return (unsigned)_mm_movemask_epi8(encoded_bytes16<ROW>(c, high_nibbles));
}

inline __m128i high_nibbles16(__m128i c)
{
	return _mm_and_si128(_mm_srli_epi16(c, 4), _mm_set1_epi8(0x0F));
}

inline __m128i utf8_errors16(__m128i c, __m128i prev)
{
	const __m128i low_nibble = _mm_set1_epi8(0x0F);
	const __m128i first_high = _mm_setr_epi8(QUORLIN_UTF8_TABLES);
	const __m128i first_low = _mm_setr_epi8(QUORLIN_UTF8_FIRST_LOW);
	const __m128i second_high = _mm_setr_epi8(QUORLIN_UTF8_SECOND_HIGH);
	__m128i prev1 = _mm_alignr_epi8(c, prev, 15);
	__m128i prev2 = _mm_alignr_epi8(c, prev, 14);
	__m128i prev3 = _mm_alignr_epi8(c, prev, 13);
	__m128i special = _mm_and_si128(
		_mm_and_si128(_mm_shuffle_epi8(first_high, _mm_and_si128(_mm_srli_epi16(prev1, 4), low_nibble)),
		              _mm_shuffle_epi8(first_low, _mm_and_si128(prev1, low_nibble))),
		_mm_shuffle_epi8(second_high, _mm_and_si128(_mm_srli_epi16(c, 4), low_nibble)));
	/* Third and fourth bytes of a sequence are the continuations that
	 * follow continuations. */
	__m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8((char)(0xE0 - 0x80)));
	__m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8((char)(0xF0 - 0x80)));
	__m128i must23 = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8((char)0x80));
	return _mm_xor_si128(special, must23);
}

inline bool utf8_valid16(__m128i c, __m128i prev)
{
	__m128i err = utf8_errors16(c, prev);
	return _mm_movemask_epi8(_mm_cmpeq_epi8(err, _mm_setzero_si128())) == 0xFFFF;
}

/* Upper-case hex digits of the high and low nibbles of every byte. */
inline void hex_digits16(__m128i c, __m128i *hi, __m128i *lo)
{
	const __m128i hex = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B',
	                                  'C', 'D', 'E', 'F');
	const __m128i low_nibble = _mm_set1_epi8(0x0F);
	*hi = _mm_shuffle_epi8(hex, _mm_and_si128(_mm_srli_epi16(c, 4), low_nibble));
	*lo = _mm_shuffle_epi8(hex, _mm_and_si128(c, low_nibble));
}

/* "%XX" for each of the 16 bytes, 48 bytes in all. */
inline void put_triplets16(char *w, __m128i c)
{
	__m128i hi, lo;
	hex_digits16(c, &hi, &lo);
	__m128i pairs0 = _mm_unpacklo_epi8(hi, lo); /* H0 L0 .. H7 L7 */
	__m128i pairs1 = _mm_unpackhi_epi8(hi, lo); /* H8 L8 .. H15 L15 */
	const char z = (char)0x80, pc = '%';
	__m128i out0 = _mm_or_si128(
		_mm_shuffle_epi8(pairs0, _mm_setr_epi8(z, 0, 1, z, 2, 3, z, 4, 5, z, 6, 7, z, 8, 9, z)),
		_mm_setr_epi8(pc, 0, 0, pc, 0, 0, pc, 0, 0, pc, 0, 0, pc, 0, 0, pc));
	__m128i out1 = _mm_or_si128(
		_mm_or_si128(
			_mm_shuffle_epi8(pairs0, _mm_setr_epi8(10, 11, z, 12, 13, z, 14, 15, z, z, z, z, z, z, z, z)),
			_mm_shuffle_epi8(pairs1, _mm_setr_epi8(z, z, z, z, z, z, z, z, z, 0, 1, z, 2, 3, z, 4))),
		_mm_setr_epi8(0, 0, pc, 0, 0, pc, 0, 0, pc, 0, 0, pc, 0, 0, pc, 0));
	__m128i out2 = _mm_or_si128(
		_mm_shuffle_epi8(pairs1, _mm_setr_epi8(5, z, 6, 7, z, 8, 9, z, 10, 11, z, 12, 13, z, 14, 15)),
		_mm_setr_epi8(0, pc, 0, 0, pc, 0, 0, pc, 0, 0, pc, 0, 0, pc, 0, 0));
	_mm_storeu_si128((__m128i *)w, out0);
	_mm_storeu_si128((__m128i *)(w + 16), out1);
	_mm_storeu_si128((__m128i *)(w + 32), out2);
}

/* Writes one group of four bytes from its byte/high/low/"%" register. */
inline char *put_group(char *w, __m128i g, unsigned mask)
{
	__m128i ctrl = _mm_load_si128((const __m128i *)groups.ctrl[mask]);
	_mm_storeu_si128((__m128i *)w, _mm_shuffle_epi8(g, ctrl));
	return w + groups.len[mask];
}

/* A mixed block: `enc` has a bit for each byte to write as a triplet. */
inline char *put_mixed16(char *w, __m128i c, unsigned enc)
{
	__m128i hi, lo;
	hex_digits16(c, &hi, &lo);
	const __m128i pct = _mm_set1_epi8('%');
	__m128i t0 = _mm_unpacklo_epi8(c, hi);   /* c0 h0 c1 h1 .. c7 h7 */
	__m128i t1 = _mm_unpacklo_epi8(lo, pct); /* l0 %  l1 %  .. l7 % */
	__m128i t2 = _mm_unpackhi_epi8(c, hi);
	__m128i t3 = _mm_unpackhi_epi8(lo, pct);
	w = put_group(w, _mm_unpacklo_epi16(t0, t1), enc & 15);
	w = put_group(w, _mm_unpackhi_epi16(t0, t1), (enc >> 4) & 15);
	w = put_group(w, _mm_unpacklo_epi16(t2, t3), (enc >> 8) & 15);
	return put_group(w, _mm_unpackhi_epi16(t2, t3), (enc >> 12) & 15);
}

/* Whether the bytes to encode are one run: adding the lowest bit carries
 * through the run and clears it whole only then. */
inline bool one_run(uint32_t enc)
{
	return ((enc + (enc & (0u - enc))) & enc) == 0;
}

/* Length of a block's one run, which ends where the carry stops. */
inline unsigned run_length(uint32_t enc)
{
	uint64_t after = (uint64_t)enc + (enc & (0u - enc));
	return (unsigned)__builtin_ctzll(after) - (unsigned)__builtin_ctz(enc);
}

/* A block of N bytes whose bytes to encode are one run of up to 16 (most
 * blocks of sparse text): the block as it stands, the run as triplets over
 * it, then the bytes after the run from the input over what the triplets
 * wrote past it. Reads up to 2N bytes from p and writes up to 2N + 32 past
 * w, no more than block_room(N). */
template <size_t N>
zend_always_inline char *put_run(char *w, const uchar *p, uint32_t enc)
{
	unsigned i = (unsigned)__builtin_ctz(enc);
	unsigned r = run_length(enc);
	memcpy(w, p, N);
	put_triplets16(w + i, _mm_loadu_si128((const __m128i *)(p + i)));
	memcpy(w + i + 3 * r, p + i + r, N);
	return w + N + 2 * r;
}

/* The block loops start on a cache line, so that every row's copy of them
 * lies the same way across the lines, and sit together in the hot text,
 * apart from code that changes often: otherwise their speed differs by up
 * to a quarter with nothing but their addresses (SSSE3 {+v} of 256
 * unreserved bytes took 87 ns against 70 after a change elsewhere). */
#define QUORLIN_BLOCK_LOOP __attribute__((aligned(64), hot))

template <int ROW>
QUORLIN_BLOCK_LOOP const uchar *blocks_ssse3(char **wp, const char *limit, const uchar *p, const uchar *stop,
                         const uchar *begin)
{
	char *w = *wp;
	__m128i prev = _mm_setzero_si128(); /* p starts a character */
	size_t pending = 0;
	for (; stop - p >= 16 && limit - w >= 16; p += 16) {
		__m128i c = _mm_loadu_si128((const __m128i *)p);
		unsigned enc = encoded_lookup16<ROW>(c, high_nibbles16(c));
		if (enc == 0) {
			/* Passes whole: ASCII, so nothing may be pending. */
			if (pending) {
				break;
			}
			_mm_storeu_si128((__m128i *)w, c);
			w += 16;
			prev = c;
			/* A run of such blocks goes two at a time, one test for both,
			 * and four at a time once two have passed: the bytes' lookups
			 * are merged by their minimum, zero where one is to encode. */
			if (stop - p >= 48 && limit - w >= 32) {
				__m128i c0 = _mm_loadu_si128((const __m128i *)(p + 16));
				__m128i c1 = _mm_loadu_si128((const __m128i *)(p + 32));
				__m128i bits = _mm_min_epu8(pass_bits16<ROW>(c0, high_nibbles16(c0)),
				                            pass_bits16<ROW>(c1, high_nibbles16(c1)));
				if (_mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128()))) {
					continue;
				}
				_mm_storeu_si128((__m128i *)w, c0);
				_mm_storeu_si128((__m128i *)(w + 16), c1);
				w += 32;
				p += 32;
				while (stop - p >= 80 && limit - w >= 64) {
					c0 = _mm_loadu_si128((const __m128i *)(p + 16));
					c1 = _mm_loadu_si128((const __m128i *)(p + 32));
					__m128i c2 = _mm_loadu_si128((const __m128i *)(p + 48));
					__m128i c3 = _mm_loadu_si128((const __m128i *)(p + 64));
					bits = _mm_min_epu8(_mm_min_epu8(pass_bits16<ROW>(c0, high_nibbles16(c0)),
					                                 pass_bits16<ROW>(c1, high_nibbles16(c1))),
					                    _mm_min_epu8(pass_bits16<ROW>(c2, high_nibbles16(c2)),
					                                 pass_bits16<ROW>(c3, high_nibbles16(c3))));
					if (_mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128()))) {
						break;
					}
					_mm_storeu_si128((__m128i *)w, c0);
					_mm_storeu_si128((__m128i *)(w + 16), c1);
					_mm_storeu_si128((__m128i *)(w + 32), c2);
					_mm_storeu_si128((__m128i *)(w + 48), c3);
					w += 64;
					p += 64;
				}
			}
			continue;
		}
		if (ROW == QUORLIN_ROW_LITERAL) {
			unsigned s = stops16(c);
			if (s) {
				/* Take the block up to the stop when all before it pass. */
				unsigned i = (unsigned)__builtin_ctz(s);
				if (pending == 0 && (enc & ((1u << i) - 1)) == 0) {
					_mm_storeu_si128((__m128i *)w, c);
					*wp = w + i;
					return p + i;
				}
				break;
			}
		}
		if (limit - w < block_room(16)) {
			break;
		}
		if (_mm_movemask_epi8(c)) {
			if (!utf8_valid16(c, prev)) {
				break;
			}
			pending = unfinished<16>(p);
		} else if (pending) {
			break; /* ASCII where a continuation is due */
		}
		prev = c;
		if (enc == 0xFFFF) {
			put_triplets16(w, c);
			w += 48;
		} else if (one_run(enc) && stop - p >= 32) {
			w = put_run<16>(w, p, enc);
		} else {
			w = put_mixed16(w, c, enc);
		}
	}
	if (stop - p < 16 && p < stop && stop - begin >= 16 && limit - w >= block_room(16)) {
		/* The tail: the block that ends at stop, shifted down so that the
		 * tail's bytes come first and zeros follow. The zeros are taken as
		 * passing bytes and their output dropped; a sequence that the tail
		 * leaves unfinished meets a zero and fails. */
		ptrdiff_t t = stop - p;
		__m128i c = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(stop - 16)),
		                             _mm_load_si128((const __m128i *)tail_shifts.ctrl[16 - t]));
		unsigned lanes = (1u << t) - 1;
		unsigned enc = encoded_lookup16<ROW>(c, high_nibbles16(c)) & lanes;
		bool ok = pending == 0;
		if (enc != 0) {
			if (ROW == QUORLIN_ROW_LITERAL && (stops16(c) & lanes)) {
				unsigned i = (unsigned)__builtin_ctz(stops16(c) & lanes);
				if (pending == 0 && (enc & ((1u << i) - 1)) == 0) {
					_mm_storeu_si128((__m128i *)w, c);
					*wp = w + i;
					return p + i;
				}
				ok = false;
			} else if (_mm_movemask_epi8(c)) {
				ok = utf8_valid16(c, prev);
			}
		}
		if (ok) {
			*wp = enc ? put_mixed16(w, c, enc) - (16 - t) : (_mm_storeu_si128((__m128i *)w, c), w + t);
			return stop;
		}
	}
	/* An unfinished sequence is taken again whole by whoever goes on. */
	*wp = w - 3 * pending;
	return p - pending;
}

/* Below this many bytes the 32-byte form has too few blocks to pay for its
 * set-up; from here on it is faster (mixed text of 64 to 220 bytes took
 * 77 to 184 ns against 83 to 202 with the 16-byte form, with AVX2). */
constexpr ptrdiff_t wide_min = 64;

/* 32-byte blocks as two 16-byte halves: one set of tests and branches for
 * both. */
namespace ssse3_wide {

struct wide {
	struct vec {
		__m128i a, b;
	};
	static zend_always_inline vec load(const uchar *p)
	{
		return {_mm_loadu_si128((const __m128i *)p), _mm_loadu_si128((const __m128i *)(p + 16))};
	}
	static zend_always_inline void store(char *w, vec c)
	{
		_mm_storeu_si128((__m128i *)w, c.a);
		_mm_storeu_si128((__m128i *)(w + 16), c.b);
	}
	static zend_always_inline vec zero()
	{
		return {_mm_setzero_si128(), _mm_setzero_si128()};
	}
	template <int ROW>
	static zend_always_inline uint32_t encoded(vec c)
	{
		return encoded_lookup16<ROW>(c.a, high_nibbles16(c.a))
		       | encoded_lookup16<ROW>(c.b, high_nibbles16(c.b)) << 16;
	}
	/* The lookups merged by their minimum, zero where a byte is to encode. */
	template <int ROW>
	static zend_always_inline bool both_pass(vec c0, vec c1)
	{
		__m128i bits = _mm_min_epu8(
			_mm_min_epu8(pass_bits16<ROW>(c0.a, high_nibbles16(c0.a)), pass_bits16<ROW>(c0.b, high_nibbles16(c0.b))),
			_mm_min_epu8(pass_bits16<ROW>(c1.a, high_nibbles16(c1.a)), pass_bits16<ROW>(c1.b, high_nibbles16(c1.b))));
		return _mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128())) == 0;
	}
	static zend_always_inline uint32_t stops(vec c)
	{
		return stops16(c.a) | stops16(c.b) << 16;
	}
	static zend_always_inline bool any_high(vec c)
	{
		return _mm_movemask_epi8(_mm_or_si128(c.a, c.b)) != 0;
	}
	static zend_always_inline bool utf8_valid(vec c, vec prev)
	{
		__m128i err = _mm_or_si128(utf8_errors16(c.a, prev.b), utf8_errors16(c.b, c.a));
		return _mm_movemask_epi8(_mm_cmpeq_epi8(err, _mm_setzero_si128())) == 0xFFFF;
	}
	static zend_always_inline void put_triplets(char *w, vec c)
	{
		put_triplets16(w, c.a);
		put_triplets16(w + 48, c.b);
	}
	static zend_always_inline char *put_mixed(char *w, vec c, uint32_t enc)
	{
		w = put_mixed16(w, c.a, enc & 0xFFFF);
		return put_mixed16(w, c.b, enc >> 16);
	}
};

#include "encode/block_loop.h"

} // namespace ssse3_wide

} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

/* Everything to the matching pop is compiled for AVX2. */
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

inline __m256i eq32(__m256i c, int b)
{
	return _mm256_cmpeq_epi8(c, _mm256_set1_epi8((char)b));
}

template <int ROW>
inline __m256i encoded_bytes32(__m256i c)
{
	const __m256i low = _mm256_broadcastsi128_si256(
		_mm_load_si128((const __m128i *)nibbles.low[ROW != QUORLIN_SET_U]));
	const __m256i high = _mm256_broadcastsi128_si256(_mm_load_si128((const __m128i *)nibbles.high));
	const __m256i low_nibble = _mm256_set1_epi8(0x0F);
	__m256i bits = _mm256_and_si256(
		_mm256_shuffle_epi8(low, c),
		_mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(c, 4), low_nibble)));
	return _mm256_cmpeq_epi8(bits, _mm256_setzero_si256());
}

template <int ROW>
inline uint32_t encoded32(__m256i c)
{
	return (uint32_t)_mm256_movemask_epi8(encoded_bytes32<ROW>(c));
}

inline uint32_t stops32(__m256i c)
{
	return (uint32_t)_mm256_movemask_epi8(
		_mm256_or_si256(_mm256_or_si256(eq32(c, '{'), eq32(c, '}')), eq32(c, '%')));
}

inline bool utf8_valid32(__m256i c, __m256i prev)
{
	const __m256i low_nibble = _mm256_set1_epi8(0x0F);
	const __m256i first_high = _mm256_setr_epi8(QUORLIN_UTF8_TABLES, QUORLIN_UTF8_TABLES);
	const __m256i first_low = _mm256_setr_epi8(QUORLIN_UTF8_FIRST_LOW, QUORLIN_UTF8_FIRST_LOW);
	const __m256i second_high = _mm256_setr_epi8(QUORLIN_UTF8_SECOND_HIGH, QUORLIN_UTF8_SECOND_HIGH);
	/* The lanes shift separately: the low lane takes its carry from the
	 * previous block's high lane. */
	__m256i carry = _mm256_permute2x128_si256(prev, c, 0x21);
	__m256i prev1 = _mm256_alignr_epi8(c, carry, 15);
	__m256i prev2 = _mm256_alignr_epi8(c, carry, 14);
	__m256i prev3 = _mm256_alignr_epi8(c, carry, 13);
	__m256i special = _mm256_and_si256(
		_mm256_and_si256(
			_mm256_shuffle_epi8(first_high, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low_nibble)),
			_mm256_shuffle_epi8(first_low, _mm256_and_si256(prev1, low_nibble))),
		_mm256_shuffle_epi8(second_high, _mm256_and_si256(_mm256_srli_epi16(c, 4), low_nibble)));
	__m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8((char)(0xE0 - 0x80)));
	__m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8((char)(0xF0 - 0x80)));
	__m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8((char)0x80));
	return _mm256_testz_si256(_mm256_xor_si256(special, must23), _mm256_set1_epi8((char)0xFF));
}

zend_always_inline char *put_mixed32(char *w, __m256i c, uint32_t enc)
{
	const __m256i hex = _mm256_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A',
	                                     'B', 'C', 'D', 'E', 'F', '0', '1', '2', '3', '4', '5',
	                                     '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
	const __m256i low_nibble = _mm256_set1_epi8(0x0F);
	const __m256i pct = _mm256_set1_epi8('%');
	__m256i hi = _mm256_shuffle_epi8(hex, _mm256_and_si256(_mm256_srli_epi16(c, 4), low_nibble));
	__m256i lo = _mm256_shuffle_epi8(hex, _mm256_and_si256(c, low_nibble));
	/* Unpacking works within lanes: each register holds group k in its
	 * low lane and group k + 4 in its high lane. */
	__m256i t0 = _mm256_unpacklo_epi8(c, hi);
	__m256i t1 = _mm256_unpacklo_epi8(lo, pct);
	__m256i t2 = _mm256_unpackhi_epi8(c, hi);
	__m256i t3 = _mm256_unpackhi_epi8(lo, pct);
	__m256i g0 = _mm256_unpacklo_epi16(t0, t1);
	__m256i g1 = _mm256_unpackhi_epi16(t0, t1);
	__m256i g2 = _mm256_unpacklo_epi16(t2, t3);
	__m256i g3 = _mm256_unpackhi_epi16(t2, t3);
	w = put_group(w, _mm256_castsi256_si128(g0), enc & 15);
	w = put_group(w, _mm256_castsi256_si128(g1), (enc >> 4) & 15);
	w = put_group(w, _mm256_castsi256_si128(g2), (enc >> 8) & 15);
	w = put_group(w, _mm256_castsi256_si128(g3), (enc >> 12) & 15);
	w = put_group(w, _mm256_extracti128_si256(g0, 1), (enc >> 16) & 15);
	w = put_group(w, _mm256_extracti128_si256(g1, 1), (enc >> 20) & 15);
	w = put_group(w, _mm256_extracti128_si256(g2, 1), (enc >> 24) & 15);
	return put_group(w, _mm256_extracti128_si256(g3, 1), enc >> 28);
}

namespace avx2_wide {

struct wide {
	using vec = __m256i;
	static zend_always_inline vec load(const uchar *p)
	{
		return _mm256_loadu_si256((const __m256i *)p);
	}
	static zend_always_inline void store(char *w, vec c)
	{
		_mm256_storeu_si256((__m256i *)w, c);
	}
	static zend_always_inline vec zero()
	{
		return _mm256_setzero_si256();
	}
	template <int ROW>
	static zend_always_inline uint32_t encoded(vec c)
	{
		return encoded32<ROW>(c);
	}
	template <int ROW>
	static zend_always_inline bool both_pass(vec c0, vec c1)
	{
		return !_mm256_movemask_epi8(_mm256_or_si256(encoded_bytes32<ROW>(c0), encoded_bytes32<ROW>(c1)));
	}
	static zend_always_inline uint32_t stops(vec c)
	{
		return stops32(c);
	}
	static zend_always_inline bool any_high(vec c)
	{
		return _mm256_movemask_epi8(c) != 0;
	}
	static zend_always_inline bool utf8_valid(vec c, vec prev)
	{
		return utf8_valid32(c, prev);
	}
	static zend_always_inline void put_triplets(char *w, vec c)
	{
		put_triplets16(w, _mm256_castsi256_si128(c));
		put_triplets16(w + 48, _mm256_extracti128_si256(c, 1));
	}
	static zend_always_inline char *put_mixed(char *w, vec c, uint32_t enc)
	{
		return put_mixed32(w, c, enc);
	}
};

#include "encode/block_loop.h"

} // namespace avx2_wide

} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

quorlin_blocks_fn quorlin_blocks_for(quorlin_simd_level level, int row)
{
	static const quorlin_blocks_fn table[3][QUORLIN_ROWS] = {
		{blocks_sse2<0>, blocks_sse2<1>, blocks_sse2<2>},
		{ssse3_wide::blocks_wide<0>, ssse3_wide::blocks_wide<1>, ssse3_wide::blocks_wide<2>},
		{avx2_wide::blocks_wide<0>, avx2_wide::blocks_wide<1>, avx2_wide::blocks_wide<2>},
	};
	return level == QUORLIN_LEVEL_SCALAR ? nullptr : table[level - 1][row];
}

bool quorlin_short_passes_wide(const unsigned char *p, size_t n, quorlin_set set)
{
	if (UNEXPECTED(!quorlin_vector_scans)) {
		return short_passes_scalar(p, n, set);
	}
	__m128i c;
	if (n >= 16) {
		__m128i lo = _mm_loadu_si128((const __m128i *)p);
		__m128i hi = _mm_loadu_si128((const __m128i *)(p + n - 16));
		__m128i both = set == QUORLIN_SET_UR ? _mm_and_si128(pass_ur16(lo), pass_ur16(hi))
		                                     : _mm_and_si128(pass_u16(lo), pass_u16(hi));
		return _mm_movemask_epi8(both) == 0xFFFF;
	}
	uint64_t lo, hi;
	memcpy(&lo, p, 8);
	memcpy(&hi, p + n - 8, 8);
	c = _mm_set_epi64x((long long)hi, (long long)lo);
	int pass = _mm_movemask_epi8(set == QUORLIN_SET_UR ? pass_ur16(c) : pass_u16(c));
	return pass == 0xFFFF;
}

size_t quorlin_literal_run16(char *w, const unsigned char *p)
{
	if (UNEXPECTED(!quorlin_vector_scans)) {
		return literal_run16_scalar(w, p);
	}
	__m128i c = _mm_loadu_si128((const __m128i *)p);
	_mm_storeu_si128((__m128i *)w, c);
	unsigned enc = encoded16<QUORLIN_SET_UR>(c);
	return enc ? (size_t)__builtin_ctz(enc) : 16;
}

static inline unsigned brace_mask(const char *p)
{
	__m128i c = _mm_loadu_si128((const __m128i *)p);
	return (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('{')),
	                                                _mm_cmpeq_epi8(c, _mm_set1_epi8('}'))));
}

const char *quorlin_find_brace(const char *begin, const char *p, const char *end)
{
	if (UNEXPECTED(!quorlin_vector_scans)) {
		return find_brace_scalar(p, end);
	}
	for (; end - p >= 16; p += 16) {
		unsigned hit = brace_mask(p);
		if (hit) {
			return p + __builtin_ctz(hit);
		}
	}
	if (p < end && end - begin >= 16) {
		/* The block that ends at `end`, less the lanes before p. */
		unsigned hit = brace_mask(end - 16) >> (16 - (end - p));
		return hit ? p + __builtin_ctz(hit) : end;
	}
	if (end - p >= 8) {
		/* Two overlapping words: the first and the last eight bytes. */
		uint64_t lo, hi;
		memcpy(&lo, p, 8);
		memcpy(&hi, end - 8, 8);
		__m128i c = _mm_set_epi64x((long long)hi, (long long)lo);
		unsigned hit = (unsigned)_mm_movemask_epi8(_mm_or_si128(
			_mm_cmpeq_epi8(c, _mm_set1_epi8('{')), _mm_cmpeq_epi8(c, _mm_set1_epi8('}'))));
		if (hit & 0xFF) {
			return p + __builtin_ctz(hit);
		}
		hit >>= 8;
		return hit ? end - 8 + __builtin_ctz(hit) : end;
	}
	return find_brace_scalar(p, end);
}

#else

quorlin_blocks_fn quorlin_blocks_for(quorlin_simd_level, int)
{
	return nullptr;
}

size_t quorlin_literal_run16(char *w, const unsigned char *p)
{
	return literal_run16_scalar(w, p);
}

bool quorlin_short_passes_wide(const unsigned char *p, size_t n, quorlin_set set)
{
	return short_passes_scalar(p, n, set);
}

const char *quorlin_find_brace(const char *begin, const char *p, const char *end)
{
	(void)begin;
	return find_brace_scalar(p, end);
}

#endif
