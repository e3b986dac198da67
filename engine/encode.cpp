/* SPDX-License-Identifier: BSD-3-Clause */
/* Percent-encoder: UTF-8 validation and the encoding loops. Runs of passing
 * bytes go through the vector scan; mixed text goes through a branch-free
 * table loop that writes every byte's code with one 4-byte copy. */
#include "encode.h"
#include "scan_simd.h"
#include "encode_tables.h"
#include "out_buffer.h"

const quorlin_encode_tables quorlin_tables;

namespace {

using uchar = unsigned char;

/* Room kept beyond three output bytes per input byte: the fourth byte of a
 * table copy, and the bytes a UTF-8 sequence may run past a chunk's end. */
constexpr size_t slack = 16;
/* Input bytes encoded per reservation of room. */
constexpr size_t room_chunk = 4096;
/* Literal text is encoded in chunks so that the room reserved ahead stays
 * in proportion to the literal, not to the rest of the template. */
constexpr size_t literal_chunk = 1024;
/* Bytes encoded by the table loop before the vector scan is tried again:
 * one after a run (text with sparse bytes to encode goes back to the scan
 * at once), more after the scan found nothing to copy (dense text). */
constexpr size_t dense_window = 1;
constexpr size_t dense_window_long = 32;
/* Values shorter than a vector block skip the scan. */
constexpr size_t scan_min = 16;

const quorlin_byte_code *const literal_row = quorlin_tables.code[QUORLIN_ROW_LITERAL];

inline size_t room_for(size_t bytes)
{
	return 3 * bytes + slack;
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

inline char *put_code(char *w, const quorlin_byte_code &code)
{
	memcpy(w, &code, 4);
	return w + code.len;
}

inline char *put_replacement(char *w)
{
	memcpy(w, "%EF%BF%BD", 9);
	return w + 9;
}

/* Encodes the one non-ASCII character at s into w, which has room for 12
 * bytes plus slack; returns the position after it. */
inline const uchar *quorlin_encode_utf8(char **wp, const uchar *s, const uchar *end)
{
	size_t len = utf8_length(s, end);
	char *w = *wp;
	if (len == 0) {
		*wp = put_replacement(w);
		return s + 1;
	}
	for (size_t i = 0; i < len; i++) {
		w = put_code(w, quorlin_tables.triplet[s[i]]);
	}
	*wp = w;
	return s + len;
}

/* Encodes [p, stop) into w with the table `row`. UTF-8 sequences are
 * validated against `end` and may run up to three bytes past stop. On entry
 * the room from w to limit is at least room_for(stop - p + 3). Returns where
 * it stopped: stop, a byte whose code is 0 below 0x80 (literal stops), or a
 * malformed byte whose replacement would not fit in the room left. */
const uchar *encode_span(char **wp, const char *limit, const uchar *p, const uchar *stop,
                         const uchar *end, const quorlin_byte_code *row, quorlin_set set)
{
	char *w = *wp;
	size_t window = dense_window;
	while (p < stop) {
		if ((size_t)(stop - p) >= scan_min) {
			size_t run = quorlin_pass_run(w, p, (size_t)(stop - p), set);
			w += run;
			p += run;
			window = dense_window;
			if (run == 0 && row != literal_row) {
				/* Dense text: whole blocks of triplets while they last.
				 * Not for literal text, whose braces and "%" stop it. */
				size_t taken;
				while ((size_t)(stop - p) >= scan_min
				       && (taken = quorlin_triplet_block(w, p, set)) != 0) {
					w += 3 * taken;
					p += taken;
				}
				window = dense_window_long;
			}
		}
		/* A tail too short for the scan is encoded in one go. */
		size_t left = (size_t)(stop - p);
		const uchar *dense_end = left >= scan_min && left > window ? p + window : stop;
		while (p < dense_end) {
			const quorlin_byte_code &code = row[*p];
			if (UNEXPECTED(code.len == 0)) {
				if (*p < 0x80) {
					*wp = w;
					return p;
				}
				if (utf8_length(p, end) == 0
				    && (size_t)(limit - w) < room_for((size_t)(stop - p) + 3) + 6) {
					*wp = w;
					return p;
				}
				p = quorlin_encode_utf8(&w, p, end);
				continue;
			}
			w = put_code(w, code);
			p++;
		}
	}
	*wp = w;
	return p;
}

/* Encodes [p, stop) with room reserved as needed; returns where it stopped
 * as encode_span does, except that it never stops for want of room. Room is
 * reserved a chunk at a time, so that the buffer never runs more than three
 * chunks ahead of the text, whatever the length of the value. */
const uchar *encode_reserved(smart_str *out, const uchar *p, const uchar *stop, const uchar *end,
                             const quorlin_byte_code *row, quorlin_set set)
{
	size_t extra = 0;
	while (p < stop) {
		const uchar *chunk_end = (size_t)(stop - p) > room_chunk ? p + room_chunk : stop;
		size_t need = room_for((size_t)(chunk_end - p) + 3) + extra;
		char *w = quorlin_out_reserve(out, need);
		const char *limit = w + (out->a - ZSTR_LEN(out->s));
		p = encode_span(&w, limit, p, chunk_end, end, row, set);
		quorlin_out_commit(out, w);
		if (p >= chunk_end) {
			extra = 0; /* a sequence may end up to three bytes past the chunk */
			continue;
		}
		if (*p < 0x80) {
			break; /* a literal stop */
		}
		/* Out of room for replacements: ask for more than before, so that
		 * growth stays geometric. */
		extra = extra ? 2 * extra : 64;
	}
	return p;
}

} // namespace

void quorlin_encode_all(smart_str *out, const char *text, const char *end, quorlin_set set)
{
	const uchar *p = (const uchar *)text;
	const uchar *e = (const uchar *)end;
	size_t n = (size_t)(e - p);
	if (n < 2 * scan_min && quorlin_short_passes(p, n, set)) {
		quorlin_out_bytes(out, text, n);
		return;
	}
	encode_reserved(out, p, e, e, quorlin_tables.code[set], set);
}

void quorlin_encode_mixed(smart_str *out, const char *text, const char *end, quorlin_set set)
{
	const uchar *e = (const uchar *)end;
	encode_reserved(out, (const uchar *)text, e, e, quorlin_tables.code[set], set);
}

const char *quorlin_encode_literal(smart_str *out, const char *text, const char *end)
{
	const uchar *p = (const uchar *)text;
	const uchar *e = (const uchar *)end;
	const quorlin_byte_code *row = quorlin_tables.code[QUORLIN_ROW_LITERAL];
	if (e - p >= (ptrdiff_t)scan_min) {
		/* Most literals are a short run that ends at a brace: one block. */
		char *w = quorlin_out_reserve(out, scan_min);
		size_t run = quorlin_pass_run(w, p, scan_min, QUORLIN_SET_UR);
		quorlin_out_commit(out, w + run);
		p += run;
		if (run < scan_min && (*p == '{' || *p == '}' || *p == '%')) {
			return (const char *)p;
		}
	}
	while (p < e) {
		const uchar *stop = (size_t)(e - p) > literal_chunk ? p + literal_chunk : e;
		p = encode_reserved(out, p, stop, e, row, QUORLIN_SET_UR);
		if (p < stop) {
			break; /* a "{", "}" or "%" */
		}
	}
	return (const char *)p;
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
		char *w = quorlin_out_reserve(out, 12 + slack);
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
