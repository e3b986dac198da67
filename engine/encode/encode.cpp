/* SPDX-License-Identifier: BSD-3-Clause */
/* Percent-encoder: the encoding loops and the room they write into. Whole
 * blocks go through the vector block encoder chosen at start-up; what it
 * leaves (malformed UTF-8, short tails, every byte on the portable path)
 * goes through a branch-free table loop that checks UTF-8 with an
 * automaton and falls back to the character-at-a-time rules only where
 * the automaton rejects. */
#include "encode/encode.h"
#include "encode/encode_dispatch.h"
#include "encode/scan_simd.h"
#include "encode/encode_tables.h"
#include "out_buffer.h"

const quorlin_encode_tables quorlin_tables;

namespace {

using uchar = unsigned char;

/* Room kept beyond the output bytes per input byte: the fourth byte of a
 * table copy and the store of a vector group past the bytes it writes. */
constexpr size_t slack = 16;
/* Input encoded per reservation, so that the room reserved ahead of what is
 * written stays bounded whatever the length of the value. */
constexpr size_t chunk_bytes = 4096;
/* A UTF-8 sequence may run this far past the end of a chunk. */
constexpr size_t overrun = 3;
/* Scalar bytes after the block encoder stopped on a block: one block at
 * first, doubling while it keeps stopping without progress, so that text
 * it cannot take costs little more than the scalar loop alone. */
constexpr size_t window_min = 16;
constexpr size_t window_max = 1024;

/* Output bytes per input byte: 3 for a triplet, 9 when every byte may
 * become a replacement. */
constexpr size_t per_byte_triplet = 3;
constexpr size_t per_byte_replaced = 9;

/* Room for [p, stop) when each byte writes up to `per_byte` bytes. Chunks
 * are small, but the size is checked all the same. */
inline size_t room_for(size_t bytes, size_t per_byte)
{
	return zend_safe_address_guarded(per_byte, bytes + overrun, slack);
}

inline bool is_cont(const uchar *s, const uchar *end)
{
	return s < end && (*s & 0xC0) == 0x80;
}

/* Length of the valid UTF-8 sequence at s (s < end, *s >= 0x80), or 0 when
 * the lead byte is rejected: a missing continuation byte, a continuation
 * byte in lead position, an overlong form or a lead of F8 and above.
 * Surrogates and code points above U+10FFFF are accepted. */
inline size_t utf8_length(const uchar *s, const uchar *end)
{
	uchar lead = s[0];
	if (!is_cont(s + 1, end) || lead < 0xC0) {
		return 0;
	}
	if (lead < 0xE0) {
		return lead >= 0xC2 ? 2 : 0;
	}
	if (!is_cont(s + 2, end)) {
		return 0;
	}
	if (lead < 0xF0) {
		return (lead > 0xE0 || s[1] >= 0xA0) ? 3 : 0;
	}
	if (!is_cont(s + 3, end) || lead >= 0xF8) {
		return 0;
	}
	return (lead > 0xF0 || s[1] >= 0x90) ? 4 : 0;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool big_endian = true;
#else
constexpr bool big_endian = false;
#endif

inline char *put_code(char *w, const quorlin_byte_code &code)
{
	/* One load: the length is the last byte of the entry's word. */
	uint32_t word;
	memcpy(&word, &code, 4);
	memcpy(w, &word, 4);
	return w + (big_endian ? word & 0xFF : word >> 24);
}

/* Byte i of a word loaded from memory. */
inline unsigned byte_of(uint64_t word, int i)
{
	return (unsigned)(word >> (big_endian ? 56 - 8 * i : 8 * i)) & 0xFF;
}

/* Encodes the one non-ASCII character at s into *wp, which has room for 12
 * bytes and a table copy's fourth; returns the position after it. */
inline const uchar *quorlin_encode_utf8(char **wp, const uchar *s, const uchar *end)
{
	size_t len = utf8_length(s, end);
	char *w = *wp;
	if (len == 0) {
		memcpy(w, "%EF%BF%BD", 9);
		*wp = w + 9;
		return s + 1;
	}
	const quorlin_byte_code *row = quorlin_tables.code[QUORLIN_SET_U];
	for (size_t i = 0; i < len; i++) {
		w = put_code(w, row[s[i]]);
	}
	*wp = w;
	return s + len;
}

/* The scalar loop: encodes [p, stop) into *wp with table row `row`, every
 * byte by one 4-byte copy, while the automaton follows the UTF-8 sequences.
 * Where it rejects, the character that began the sequence is encoded by the
 * rules one character at a time, which replace a rejected lead byte and go
 * on after it. A sequence unfinished at stop is finished the same way
 * against `end`, so up to three bytes past stop are taken. On entry the room
 * up to limit is at least room_for(stop - p, 3), and a replacement is
 * written only when that stays true after it. Returns where it stopped:
 * stop or just past it, a literal stop, or a rejected lead whose
 * replacement would not fit. */
template <bool LITERAL>
const uchar *encode_scalar(char **wp, const char *limit, const uchar *p, const uchar *stop,
                           const uchar *end, int row)
{
	const quorlin_byte_code *code = quorlin_tables.code[row];
	const uint64_t *utf8 = quorlin_tables.utf8[LITERAL];
	char *w = *wp;
	for (;;) {
		uint64_t state = QUORLIN_UTF8_ACCEPT;
		const uchar *q = p;
		bool rejected = false;
		while (!rejected && q < stop) {
			/* Between characters, ASCII goes a word at a time through the
			 * table alone; a word with a literal stop is taken again below.
			 * The bytes come from the word, not from memory: the output runs
			 * at a fixed distance from the input, and loads that alias the
			 * stores just made would wait for them. */
			uint64_t next = 0;
			if (state == QUORLIN_UTF8_ACCEPT && stop - q >= 8) {
				memcpy(&next, q, 8);
			}
			while (state == QUORLIN_UTF8_ACCEPT && stop - q >= 8) {
				/* The next word is loaded before this one's stores. */
				uint64_t word = next;
				if (word & 0x8080808080808080ull) {
					break;
				}
				if (stop - q >= 16) {
					memcpy(&next, q + 8, 8);
				}
				char *start = w;
				unsigned all = 0xFF;
#pragma GCC unroll 8
				for (int i = 0; i < 8; i++) {
					const quorlin_byte_code &c = code[byte_of(word, i)];
					all &= c.len;
					w = put_code(w, c);
				}
				if (LITERAL && all == 0) {
					w = start;
					break;
				}
				q += 8;
			}
			/* Then a word's worth of bytes through the automaton, and on to
			 * the end of the character. */
			const uchar *bytes_stop = stop - q > 8 ? q + 8 : stop;
			for (; q < stop && (q < bytes_stop || state != QUORLIN_UTF8_ACCEPT); q++) {
				uint64_t next = (utf8[*q] >> state) & 63;
				if (UNEXPECTED(next == QUORLIN_UTF8_REJECT)) {
					rejected = true;
					break;
				}
				w = put_code(w, code[*q]);
				state = next;
			}
		}
		if (EXPECTED(state == QUORLIN_UTF8_ACCEPT && q == stop)) {
			p = q;
			break;
		}
		/* Back to the start of the character the automaton was in: the
		 * bytes since the lead all left as triplets. */
		const uchar *lead = q;
		if (state != QUORLIN_UTF8_ACCEPT) {
			do {
				lead--;
			} while (*lead < 0xC0);
		}
		w -= 3 * (size_t)(q - lead);
		p = lead;
		if (p < stop && *p < 0x80) {
			break; /* a literal stop */
		}
		if (utf8_length(p, end) == 0
		    && (size_t)(limit - w) < room_for((size_t)(stop - p), per_byte_triplet) + 6) {
			break; /* the caller makes more room */
		}
		p = quorlin_encode_utf8(&w, p, end);
		if (p >= stop) {
			break;
		}
	}
	*wp = w;
	return p;
}

/* Encodes [p, stop) into *wp: whole blocks with the block encoder of the
 * level in use, the rest with the scalar loop. Returns where it stopped:
 * stop or just past it, a literal stop, or where the room up to limit ran
 * short (always between characters). */
const uchar *encode_span(char **wp, const char *limit, const uchar *p, const uchar *stop,
                         const uchar *begin, const uchar *end, int row)
{
	quorlin_blocks_fn blocks = quorlin_encoder_blocks[row];
	size_t window = window_min;
	size_t after_fail = window_min; /* the window when a block makes no progress */
	while (p < stop) {
		if (blocks && ((size_t)(stop - p) >= window_min || stop - begin >= (ptrdiff_t)window_min)) {
			const uchar *q = blocks(wp, limit, p, stop, begin);
			if (row == QUORLIN_ROW_LITERAL && q < stop && (*q == '{' || *q == '}' || *q == '%')) {
				return q;
			}
			if (q == stop) {
				return q;
			}
			if (q > p) {
				window = after_fail = window_min;
			} else {
				window = after_fail;
				after_fail = after_fail < window_max ? 2 * after_fail : after_fail;
			}
			p = q;
		}
		size_t left = (size_t)(stop - p);
		const uchar *scalar_stop = !blocks || left < window_min + window ? stop : p + window;
		if ((size_t)(limit - *wp) < room_for((size_t)(scalar_stop - p), per_byte_triplet)) {
			return p;
		}
		const uchar *q = row == QUORLIN_ROW_LITERAL
		                     ? encode_scalar<true>(wp, limit, p, scalar_stop, end, row)
		                     : encode_scalar<false>(wp, limit, p, scalar_stop, end, row);
		if (q < scalar_stop) {
			return q; /* a literal stop, or out of room */
		}
		p = q;
	}
	return p;
}

/* A value first gets room for itself and some spare, taken at once
 * (quorlin_out_reserve_text): every byte writes at least one. Text that
 * needs more than the spare stops short of the room and goes on with room
 * for triplets, a chunk at a time. Only where the block encoder stops short
 * of the room by itself; below 128 bytes room for triplets is no more than
 * that anyway. */
constexpr size_t tight_min = 128;

/* Encodes [p, stop) a chunk at a time, each with its own reservation;
 * returns where it stopped as encode_span does, except that it never stops
 * for want of room. A chunk gets room for triplets, or a short value the
 * tight room above; a chunk that runs out (replacements) goes on with room
 * for triplets, then for a replacement a byte in smaller chunks, so that no
 * reservation exceeds about three times chunk_bytes. */
const uchar *encode_reserved(smart_str *out, const uchar *p, const uchar *stop, const uchar *end,
                             int row)
{
	const uchar *begin = p; /* readable from here on: the vector tail may look back */
	size_t len = (size_t)(stop - p);
	quorlin_blocks_fn blocks = quorlin_encoder_blocks[row];
	bool tight = row != QUORLIN_ROW_LITERAL && blocks && len > tight_min;
	if (tight) {
		quorlin_out_reserve_text(out, len);
		if (len <= chunk_bytes) {
			/* Most values are one chunk that the block encoder takes whole:
			 * straight to it, in the room just reserved. Where it stops,
			 * the loop below goes on as from the start. */
			char *w = ZSTR_VAL(out->s) + ZSTR_LEN(out->s);
			p = blocks(&w, quorlin_out_limit(out), p, stop, begin);
			quorlin_out_commit(out, w);
		}
	}
	size_t per_byte = per_byte_triplet;
	while (p < stop) {
		size_t max_chunk = per_byte == per_byte_triplet ? chunk_bytes : chunk_bytes / 3;
		size_t chunk = (size_t)(stop - p) < max_chunk ? (size_t)(stop - p) : max_chunk;
		const uchar *chunk_stop = p + chunk;
		char *w = quorlin_out_reserve(out, tight ? chunk + quorlin_out_spare_min : room_for(chunk, per_byte));
		const uchar *q = encode_span(&w, quorlin_out_limit(out), p, chunk_stop, begin, end, row);
		quorlin_out_commit(out, w);
		if (q < chunk_stop) {
			if (row == QUORLIN_ROW_LITERAL && (*q == '{' || *q == '}' || *q == '%')) {
				return q; /* a literal stop */
			}
			if (tight) {
				tight = false;
			} else {
				per_byte = per_byte_replaced;
			}
		}
		p = q;
	}
	return p;
}

} // namespace

void quorlin_encode_all(smart_str *out, const char *text, const char *end, quorlin_set set)
{
	const uchar *p = (const uchar *)text;
	const uchar *e = (const uchar *)end;
	size_t n = (size_t)(e - p);
	if (n < 32 && quorlin_short_passes(p, n, set)) {
		quorlin_out_bytes(out, text, n);
		return;
	}
	quorlin_encode_mixed(out, text, end, set);
}

void quorlin_encode_mixed(smart_str *out, const char *text, const char *end, quorlin_set set)
{
	const uchar *p = (const uchar *)text;
	const uchar *e = (const uchar *)end;
	if ((size_t)(e - p) < window_min) {
		/* Too short for a block: the table and the automaton at once. What
		 * they reject is done again by the general loop, this attempt
		 * uncommitted. */
		const quorlin_byte_code *code = quorlin_tables.code[set];
		const uint64_t *utf8 = quorlin_tables.utf8[0];
		char *w = quorlin_out_reserve(out, room_for((size_t)(e - p), per_byte_triplet));
		uint64_t state = QUORLIN_UTF8_ACCEPT;
		const uchar *q = p;
		for (; q < e; q++) {
			uint64_t next = (utf8[*q] >> state) & 63;
			if (UNEXPECTED(next == QUORLIN_UTF8_REJECT)) {
				break;
			}
			w = put_code(w, code[*q]);
			state = next;
		}
		if (EXPECTED(q == e && state == QUORLIN_UTF8_ACCEPT)) {
			quorlin_out_commit(out, w);
			return;
		}
	}
	encode_reserved(out, p, e, e, set);
}

const char *quorlin_encode_literal(smart_str *out, const char *text, const char *end)
{
	const uchar *p = (const uchar *)text;
	const uchar *e = (const uchar *)end;
	if (e - p >= 16) {
		/* Most literals are a short run that ends at a brace: one block. */
		char *w = quorlin_out_reserve(out, 16);
		size_t run = quorlin_literal_run16(w, p);
		quorlin_out_commit(out, w + run);
		p += run;
		if (run < 16 && (*p == '{' || *p == '}' || *p == '%')) {
			return (const char *)p;
		}
	}
	return (const char *)encode_reserved(out, p, e, e, QUORLIN_ROW_LITERAL);
}

const char *quorlin_encode(smart_str *out, const char *text, const char *end, size_t n,
                           quorlin_set set)
{
	const uchar *p = (const uchar *)text;
	const uchar *e = (const uchar *)end;
	if (n >= (size_t)(e - p)) {
		/* Characters never outnumber bytes: the budget cannot run out. */
		quorlin_encode_all(out, text, end, set);
		return end;
	}
	/* A prefix: count characters one at a time. */
	const quorlin_byte_code *row = quorlin_tables.code[set];
	for (; n && p < e; n--) {
		char *w = quorlin_out_reserve(out, 16);
		if (*p < 0x80) {
			w = put_code(w, row[*p]);
			p++;
		} else {
			p = quorlin_encode_utf8(&w, p, e);
		}
		quorlin_out_commit(out, w);
	}
	return (const char *)p;
}
