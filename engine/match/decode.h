/* SPDX-License-Identifier: BSD-3-Clause */
/* From the capture positions of a run to values: each variable's share of
 * the URI read as a string when that is sound, else as a list, else as a
 * map, as spans of the URI still to be percent-decoded. */
#ifndef QUORLIN_MATCH_DECODE_H
#define QUORLIN_MATCH_DECODE_H

#include "simulate.h"
#include "work.h"

enum qm_kind : uint8_t { QM_ABSENT, QM_STRING, QM_LIST, QM_MAP };

struct qm_span {
	size_t b, e;
};


struct qm_item {
	qm_span key; /* maps only */
	qm_span val;
};

struct qm_value {
	qm_kind kind;
	size_t first, count; /* items, of a string or a map */
	/* A list: the share, whose pieces are cut at raw `sep`; when `named`,
	 * each piece is name=value (or the bare name) and holds the value. */
	qm_span span;
	char sep;
	bool named;
};

struct qm_decoded {
	qm_vec<qm_value> values; /* one per variable of the automaton */
	qm_vec<qm_item> items;
};

/* Fills `out` (emptied first) from the slots of a successful run. Returns
 * false when some share cannot be read as any value; `limit` then says,
 * when its var is not QM_NONE, which shares a new run must not take. A map
 * of more than `max_entries` entries, or a reading that spends the rest of
 * the budget of `work`, gives false with no limit. Where `no_string` is
 * given, the variables it marks are not read as strings. */
bool qm_decode(const qm_automaton *a, const unsigned char *uri, const size_t *slots, size_t max_entries,
               const uint8_t *no_string, qm_work *work, qm_decoded *out, qm_limit *limit);
void qm_decoded_free(qm_decoded *d);

/* Length of the decoded text of a span, and the decoding itself into `dst`
 * (room for that length). Spans hold raw bytes and upper-case triplets. */
/* The next piece of a list, from *at (v.span.b at first; the pieces end
 * when *at passes v.span.e). */
qm_span qm_list_piece(const unsigned char *uri, const qm_value &v, size_t *at);

/* The end of the first `count` characters of the span, as the prefix
 * modifier counts them (a raw byte, an ASCII triplet, the triplets of one
 * UTF-8 sequence), or s.e when it holds fewer. */
size_t qm_after_characters(const unsigned char *uri, qm_span s, size_t count);

size_t qm_unescaped_len(const unsigned char *uri, qm_span s);
void qm_unescape(const unsigned char *uri, qm_span s, char *dst);

#endif
