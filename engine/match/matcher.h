/* SPDX-License-Identifier: BSD-3-Clause */
/* A template's matcher: its automaton and the working memory of its runs,
 * built once and kept by the template object. */
#ifndef QUORLIN_MATCH_MATCHER_H
#define QUORLIN_MATCH_MATCHER_H

#include "automaton.h"
#include "decode.h"
#include "simulate.h"

struct qm_matcher {
	qm_automaton automaton;
	bool fixed_hash, fixed_query; /* fixed text of the template holds a "#", a "?" */
	qm_scratch scratch;
	size_t *slots;
	qm_decoded decoded;
	qm_work work; /* of the last run */
	qm_anchors anchors; /* of the last run */
};

/* Runs after the first when a map share repeats a key. */
constexpr int QM_MAX_RERUNS = 32;

qm_matcher *qm_matcher_create(const qm_piece *pieces, size_t count);
void qm_matcher_free(qm_matcher *m);

/* Starts the work of a match of a URI of `len` bytes: its budget. */
void qm_matcher_start(qm_matcher *m, size_t len);

/* Runs the matcher over `uri` and reads the values into m->decoded (one
 * per variable of the pieces, in order), holding to `anchors` (rule 0).
 * False when no parse exists, when a map would hold more than
 * `max_entries` entries, or when the budget of the match is spent. */
bool qm_matcher_run(qm_matcher *m, const unsigned char *uri, size_t len, qm_anchors anchors, size_t max_entries);

/* Runs the matcher again over the URI of the last run with the same
 * anchors, its limits and `limits` besides (shares the caller found
 * unsound), reading the values into m->decoded as qm_matcher_run() does. */
bool qm_matcher_run_again(qm_matcher *m, const unsigned char *uri, size_t len, size_t max_entries, const qm_limit *limits,
                          size_t count);

/* Reads the values of the last successful run again, with the variables
 * that `no_string` marks read as lists or maps (never as strings). */
bool qm_matcher_reread(qm_matcher *m, const unsigned char *uri, size_t max_entries, const uint8_t *no_string);

/* (expressions + variables + 1): what the budget and the meter's bound
 * scale with, beside the URI's length. */
size_t qm_matcher_scale(const qm_matcher *m);

#endif
