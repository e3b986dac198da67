/* SPDX-License-Identifier: BSD-3-Clause */
/* Scans a block at a time: SSE2 (the x86-64 baseline), AVX2 for runs when
 * the CPU has it, and scalar loops elsewhere. */
#include "scan_simd.h"
#include "encode_tables.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>

namespace {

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

template <bool UR>
size_t pass_run_sse2_set(char *w, const unsigned char *p, size_t n, size_t i)
{
	for (; i + 16 <= n; i += 16) {
		__m128i c = _mm_loadu_si128((const __m128i *)(p + i));
		_mm_storeu_si128((__m128i *)(w + i), c);
		unsigned stop = ~(unsigned)_mm_movemask_epi8(UR ? pass_ur16(c) : pass_u16(c)) & 0xFFFFu;
		if (stop) {
			return i + (size_t)__builtin_ctz(stop);
		}
	}
	return i;
}

size_t pass_run_sse2(char *w, const unsigned char *p, size_t n, quorlin_set set)
{
	return set == QUORLIN_SET_UR ? pass_run_sse2_set<true>(w, p, n, 0)
	                             : pass_run_sse2_set<false>(w, p, n, 0);
}

/* The same tests on 32-byte blocks. */
#define QUORLIN_AVX2 __attribute__((target("avx2")))

QUORLIN_AVX2 inline __m256i in_range32(__m256i c, int lo, int hi)
{
	__m256i shifted = _mm256_add_epi8(c, _mm256_set1_epi8((char)(0x80 - lo)));
	return _mm256_cmpgt_epi8(_mm256_set1_epi8((char)(hi - lo + 1 - 0x80)), shifted);
}

QUORLIN_AVX2 inline __m256i eq32(__m256i c, int b)
{
	return _mm256_cmpeq_epi8(c, _mm256_set1_epi8((char)b));
}

QUORLIN_AVX2 inline __m256i pass_u32(__m256i c)
{
	__m256i letter = in_range32(_mm256_or_si256(c, _mm256_set1_epi8(0x20)), 'a', 'z');
	__m256i digitish = _mm256_andnot_si256(eq32(c, '/'), in_range32(c, '-', '9'));
	__m256i other = _mm256_or_si256(eq32(c, '_'), eq32(c, '~'));
	return _mm256_or_si256(_mm256_or_si256(letter, digitish), other);
}

QUORLIN_AVX2 inline __m256i pass_ur32(__m256i c)
{
	__m256i c2 = _mm256_or_si256(c, _mm256_set1_epi8(0x02));
	__m256i bad = _mm256_or_si256(
		_mm256_or_si256(eq32(c2, '>'), eq32(c2, '^')),
		_mm256_or_si256(_mm256_or_si256(eq32(c, '"'), eq32(c, '%')), eq32(c, '`')));
	__m256i good = _mm256_andnot_si256(bad, in_range32(c, 0x21, 0x7A));
	return _mm256_or_si256(good, eq32(c, '~'));
}

template <bool UR>
QUORLIN_AVX2 size_t pass_run_avx2_set(char *w, const unsigned char *p, size_t n)
{
	size_t i = 0;
	for (; i + 32 <= n; i += 32) {
		__m256i c = _mm256_loadu_si256((const __m256i *)(p + i));
		_mm256_storeu_si256((__m256i *)(w + i), c);
		unsigned stop = ~(unsigned)_mm256_movemask_epi8(UR ? pass_ur32(c) : pass_u32(c));
		if (stop) {
			return i + (size_t)__builtin_ctz(stop);
		}
	}
	/* The SSE2 code that takes the last half block is not VEX-encoded:
	 * clear the upper halves first, or every SSE instruction after this
	 * pays for the transition. */
	_mm256_zeroupper();
	return pass_run_sse2_set<UR>(w, p, n, i);
}

QUORLIN_AVX2 size_t pass_run_avx2(char *w, const unsigned char *p, size_t n, quorlin_set set)
{
	return set == QUORLIN_SET_UR ? pass_run_avx2_set<true>(w, p, n)
	                             : pass_run_avx2_set<false>(w, p, n);
}

using pass_run_fn = size_t (*)(char *, const unsigned char *, size_t, quorlin_set);

pass_run_fn pick_wide_pass_run()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2") ? pass_run_avx2 : pass_run_sse2;
}

/* Below this many bytes the wide path's set-up and the first use of the
 * upper register halves cost more than it saves. */
constexpr size_t wide_min = 256;

} // namespace

size_t quorlin_pass_run(char *w, const unsigned char *p, size_t n, quorlin_set set)
{
	if (n < wide_min) {
		return pass_run_sse2(w, p, n, set);
	}
	static const pass_run_fn wide = pick_wide_pass_run();
	return wide(w, p, n, set);
}

namespace {

/* UTF-8 check of one block by three nibble lookups on each pair of adjacent
 * bytes, after Keiser and Lemire; the rules are this encoder's: surrogates
 * and code points above U+10FFFF pass, leads C0 C1 F8..FF and overlong
 * three- and four-byte forms fail. Bits of the lookups: */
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

#define QUORLIN_SSSE3 __attribute__((target("ssse3")))

QUORLIN_SSSE3 inline __m128i utf8_errors(__m128i c)
{
	const __m128i low_nibble = _mm_set1_epi8(0x0F);
	const __m128i first_high = _mm_setr_epi8(
		TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG,
		TWO_CONTS, TWO_CONTS, TWO_CONTS, TWO_CONTS,
		TOO_SHORT | OVERLONG_2, TOO_SHORT, TOO_SHORT | OVERLONG_3,
		TOO_SHORT | OVERLONG_4 | LEAD_F8);
	const __m128i first_low = _mm_setr_epi8(
		CARRY | OVERLONG_3 | OVERLONG_2 | OVERLONG_4, CARRY | OVERLONG_2,
		CARRY, CARRY, CARRY, CARRY, CARRY, CARRY,
		CARRY | LEAD_F8, CARRY | LEAD_F8, CARRY | LEAD_F8, CARRY | LEAD_F8,
		CARRY | LEAD_F8, CARRY | LEAD_F8, CARRY | LEAD_F8, CARRY | LEAD_F8);
	const __m128i second_high = _mm_setr_epi8(
		TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT,
		TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | OVERLONG_4 | LEAD_F8,
		TOO_LONG | OVERLONG_2 | TWO_CONTS | OVERLONG_3 | LEAD_F8,
		TOO_LONG | OVERLONG_2 | TWO_CONTS | LEAD_F8, TOO_LONG | OVERLONG_2 | TWO_CONTS | LEAD_F8,
		TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT);

	/* The block starts a character: what precedes it counts as ASCII. */
	__m128i prev1 = _mm_slli_si128(c, 1);
	__m128i prev2 = _mm_slli_si128(c, 2);
	__m128i prev3 = _mm_slli_si128(c, 3);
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

/* "%XX" for each of the 16 bytes, 48 bytes in all. */
QUORLIN_SSSE3 inline void put_triplets16(char *w, __m128i c)
{
	const __m128i hex = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B',
	                                  'C', 'D', 'E', 'F');
	const __m128i low_nibble = _mm_set1_epi8(0x0F);
	__m128i hi = _mm_shuffle_epi8(hex, _mm_and_si128(_mm_srli_epi16(c, 4), low_nibble));
	__m128i lo = _mm_shuffle_epi8(hex, _mm_and_si128(c, low_nibble));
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

QUORLIN_SSSE3 size_t triplet_block_ssse3(char *w, const unsigned char *p, quorlin_set set)
{
	__m128i c = _mm_loadu_si128((const __m128i *)p);
	__m128i pass = set == QUORLIN_SET_UR ? pass_ur16(c) : pass_u16(c);
	__m128i bad = _mm_or_si128(pass, utf8_errors(c));
	if (_mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xFFFF) {
		return 0;
	}
	put_triplets16(w, c);
	/* A sequence that the block's end cuts is left whole for later. */
	if (p[15] >= 0xC0) {
		return 15;
	}
	if (p[14] >= 0xE0) {
		return 14;
	}
	if (p[13] >= 0xF0) {
		return 13;
	}
	return 16;
}

size_t triplet_block_none(char *, const unsigned char *, quorlin_set)
{
	return 0;
}

using triplet_block_fn = size_t (*)(char *, const unsigned char *, quorlin_set);

triplet_block_fn pick_triplet_block()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("ssse3") ? triplet_block_ssse3 : triplet_block_none;
}

} // namespace

size_t quorlin_triplet_block(char *w, const unsigned char *p, quorlin_set set)
{
	static const triplet_block_fn block = pick_triplet_block();
	return block(w, p, set);
}

bool quorlin_short_passes_wide(const unsigned char *p, size_t n, quorlin_set set)
{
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

inline unsigned brace_mask(const char *p)
{
	__m128i c = _mm_loadu_si128((const __m128i *)p);
	return (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('{')),
	                                                _mm_cmpeq_epi8(c, _mm_set1_epi8('}'))));
}

const char *quorlin_find_brace(const char *begin, const char *p, const char *end)
{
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
	while (p < end && *p != '{' && *p != '}') {
		p++;
	}
	return p;
}

#else

size_t quorlin_triplet_block(char *, const unsigned char *, quorlin_set)
{
	return 0; /* the table loop does it all */
}

/* Portable path: the encoder's own table, one byte at a time. */
size_t quorlin_pass_run(char *w, const unsigned char *p, size_t n, quorlin_set set)
{
	const quorlin_byte_code *row = quorlin_tables.code[set];
	size_t i = 0;
	while (i < n && row[p[i]].len == 1) {
		w[i] = (char)p[i];
		i++;
	}
	return i;
}

bool quorlin_short_passes_wide(const unsigned char *p, size_t n, quorlin_set set)
{
	const quorlin_byte_code *row = quorlin_tables.code[set];
	for (size_t i = 0; i < n; i++) {
		if (row[p[i]].len != 1) {
			return false;
		}
	}
	return true;
}

const char *quorlin_find_brace(const char *begin, const char *p, const char *end)
{
	(void)begin;
	while (p < end && *p != '{' && *p != '}') {
		p++;
	}
	return p;
}

#endif
