/* SPDX-License-Identifier: BSD-3-Clause */
/* Runs the matching automaton over a URI: every live state at once, one
 * thread per state, each thread holding its capture slots (shared between
 * threads until one of them records a position). Where two threads reach
 * the same state the one the choice rules prefer survives, so the run takes
 * time linear in the URI for a given template, never backtracks, and needs
 * memory bounded by the automaton's size. */
#ifndef QUORLIN_MATCH_SIMULATE_H
#define QUORLIN_MATCH_SIMULATE_H

#include "automaton.h"
#include "work.h"

/* A share the automaton cannot see is unsound (found by the decoder: a
 * map key read twice, a map of integer keys only, key and value text in
 * one piece): the variable's text, when it starts at `start`, must not
 * read the byte at `limit` or any later one (it may still leave by a
 * separator there), or when `exact`, must not end at `limit`. */
struct qm_limit {
	uint32_t var;
	size_t low, start; /* the shares starting in [low, start] */
	size_t limit;
	bool exact;
	uint8_t form; /* QM_FORM_ANY, or the one reading it holds for */
};

/* What a lone thread meets at a state and a byte, kept across runs by the
 * one-thread run (one_pass.cpp). */
struct qm_settle_cache;

/* Working memory of a run, kept between runs of the same automaton. */
struct qm_scratch {
	uint32_t states = 0;
	uint32_t slots = 0;
	/* Threads are kept per state and variant: a thread whose share is one
	 * that a limit names has a future of its own, so it is never merged
	 * with one whose share is not. Variant 0 is free of limits, variant
	 * k + 1 that of the k-th (variable, start) pair of the limits. */
	uint32_t width = 0;
	uint32_t *thread[2] = {nullptr, nullptr}; /* state -> capture block, QM_NONE */
	uint32_t *list[2] = {nullptr, nullptr};   /* states holding a thread */
	uint32_t count[2] = {0, 0};
	uint64_t *pending = nullptr;              /* states awaiting their epsilon edges */
	qm_vec<size_t> blocks;                    /* capture blocks, `slots` each */
	qm_vec<uint32_t> refs;                    /* references per block */
	qm_vec<uint32_t> free_blocks;
	qm_settle_cache *settle = nullptr; /* allocated by the first one-thread run */
	qm_vec<int32_t> settle_ops;
	qm_vec<qm_limit> limits;      /* for this URI, added by earlier runs */
	/* Starts that the same limits name fall in one interval between the
	 * limits' bounds: per variable, the sorted bounds (cuts) and the first
	 * variant of its intervals. */
	qm_vec<size_t> cuts;
	qm_vec<uint32_t> cut_begin; /* variable -> its first cut, one past the end for the last */
	qm_vec<uint32_t> var_variant;
	qm_vec<uint8_t> limited;      /* variable -> 1 when some limit names it */
};

/* Rule 0 of the choice rules: positions of the URI (its first raw "#" and
 * its first raw "?" before that) that only fixed text of the template may
 * read (a literal, or the operator character that opens an expression);
 * QM_UNSET for none. */
struct qm_anchors {
	size_t fragment, query;
	bool at(size_t p) const { return p == fragment || p == query; }
};

/* On success copies the winning capture slots (a->slots of them, QM_UNSET
 * where nothing was recorded) to `out` and returns true. */
bool qm_simulate(const qm_automaton *a, qm_scratch *s, const unsigned char *uri, size_t len, qm_anchors anchors,
                 size_t *out, qm_work *w);
void qm_scratch_free(qm_scratch *s);

#endif
