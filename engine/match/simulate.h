/* SPDX-License-Identifier: BSD-3-Clause */
/* Runs the matching automaton over a URI: every live state at once, one
 * thread per state. Where two threads reach the same state the one the
 * choice rules prefer survives, so the run takes time linear in the URI for
 * a given template and never backtracks. A thread's captures are a few
 * words: the start of the expression it reads and two shared, immutable
 * lists, of the expressions it has read and of the variables of the current
 * expression that took text. A step adds one entry to a list instead of
 * copying every slot, and two threads whose lists are the same entries are
 * told apart by their last expression alone. */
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

/* The captures a thread holds: its current expression's start (QM_UNSET
 * before its entry) and the heads of two lists of qm_capture entries,
 * QM_NONE for empty: the expressions read so far, newest first, and the
 * variables of the current expression that took text, latest first. */
struct qm_thread_head {
	uint32_t exprs, vars;
	size_t start;
};

/* An entry of those lists, shared by every thread that holds it. Of an expression: its index, its start and end, and
 * its variables' list; of a variable: its index, its start and the length
 * of the list from it. An expression's entry also points to an older one
 * further down its list (a skew-binary jump: an entry's own depth decides
 * where), so that two lists of the same length find where they meet in
 * steps logarithmic in their length. */
struct qm_capture {
	size_t pos;   /* expression: end; variable: start */
	size_t start; /* expression: start */
	uint32_t parent;
	uint32_t index;
	uint32_t more; /* expression: its variables' list; variable: the list's length */
	uint32_t jump; /* expression: the older entry, QM_NONE for the first */
};

/* What a lone thread meets at a state and a byte, kept across runs by the
 * one-thread run (one_pass.cpp). */
struct qm_settle_cache;

/* A step of the full simulation, by the states its threads hold (their
 * list, in order: a configuration), the byte read and the byte after it:
 * what the step does to the threads (offers, slots set, epsilon edges
 * taken) depends on nothing else while no limit holds, so it is recorded
 * once and compiled into a program of values: the threads read from, a
 * value with slots set, the preferred of two values that meet; and the
 * value each state of the next list holds. A replay runs the program: only
 * the preferences are decided anew. Direct-mapped; a miss is only slower. */
struct qm_step_entry {
	uint64_t key;     /* config << 17 | byte << 9 | next byte + 1, 0 for an empty entry */
	uint32_t ops_off; /* the program, in qm_scratch::step_ops */
	uint32_t ops_len; /* its words */
	uint32_t next;    /* the configuration it leads to */
};
constexpr size_t QM_STEP_ENTRIES = 256;

/* Literal text of at least this many bytes is read at once: a thread that
 * reaches its first byte goes on at its end only where the URI holds the
 * whole text there, found by one left-to-right scan of the URI per literal
 * (Knuth-Morris-Pratt). Byte by byte, a literal that the text before it can
 * read would hold a thread at every offset. */
constexpr uint32_t QM_LONG_LITERAL = 16;

/* A long literal while a run reads the URI: its node, its failure table
 * (in qm_scratch::fail), the scan's position, state and last match end, and
 * the threads waiting to land after it, a ring of one per position. */
struct qm_long_literal {
	uint32_t node;
	uint32_t fail_off;
	size_t scanned, last_end;
	uint32_t matched;
	uint32_t ring_off; /* in qm_scratch::waiting, lit_len entries */
	uint32_t first, count;
};

/* A thread waiting in a long literal: where it lands, and its head. */
struct qm_waiting {
	size_t at;
	uint32_t head;
};

/* Working memory of a run, kept between runs of the same automaton. */
struct qm_scratch {
	uint32_t states = 0;
	uint32_t slots = 0;
	/* Threads are kept per state and variant: a thread whose share is one
	 * that a limit names has a future of its own, so it is never merged
	 * with one whose share is not. Variant 0 is free of limits, variant
	 * k + 1 that of the k-th (variable, start) pair of the limits. */
	uint32_t width = 0;
	size_t ids_cap = 0; /* entries of thread[], list[] and bits of pending */
	uint32_t *thread[2] = {nullptr, nullptr}; /* state -> thread head, QM_NONE */
	uint32_t *list[2] = {nullptr, nullptr};   /* states holding a thread */
	uint32_t count[2] = {0, 0};
	uint64_t *pending = nullptr;              /* states awaiting their epsilon edges */
	uint32_t pend_lo = UINT32_MAX, pend_hi = 0; /* the words of pending that may be marked */
	uint32_t *fresh_bits = nullptr;           /* a configuration's bits while it is looked up */
	qm_vec<qm_thread_head> heads;             /* the captures of threads */
	qm_vec<uint8_t> marks;                    /* per head: held at the last collection */
	qm_vec<qm_capture> captures;              /* entries of the lists heads hold */
	qm_vec<uint8_t> capture_marks;            /* per entry: held at the last collection */
	/* Since the last collection: what was taken, what it kept, and how far
	 * the unmarked heads and entries before its limits are taken again. */
	size_t taken = 0, kept = 0;
	size_t head_cursor = 0, head_limit = 0, capture_cursor = 0, capture_limit = 0;
	qm_vec<uint32_t> pairs;                   /* where two threads' lists differ, while comparing them */
	/* The step cache: configurations (length, then the states), their hash
	 * index, the entries and their operations; all bounded by a few words
	 * per state of the automaton, and started again when full. */
	qm_vec<uint32_t> configs;
	qm_vec<uint32_t> config_index;
	qm_step_entry *steps = nullptr;
	qm_vec<uint32_t> step_ops;
	qm_vec<uint32_t> recording; /* the operations of the step being recorded */
	qm_vec<uint32_t> values;    /* heads of a replayed step's values; while compiling, their users */
	uint32_t *value_at = nullptr; /* state -> value it holds while a step is compiled, QM_NONE */
	qm_vec<uint32_t> closed;     /* state -> the expressions every thread there has closed */
	/* Of the last run through the full simulation (for rule 0's tries): the
	 * anchors (1 fragment, 2 query) where a thread inside a value could
	 * have read on had the anchor not stopped it; and the number of such
	 * runs since the caller last cleared it. */
	uint8_t anchor_reads = 0;
	uint32_t simulated = 0;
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
	/* Long literals: per state, 1 + its index where it is the first of one
	 * (0 elsewhere); the literals, their failure tables and rings. Sized by
	 * the template and kept. */
	qm_vec<uint32_t> long_at;
	qm_vec<qm_long_literal> longs;
	qm_vec<uint32_t> fail;
	qm_vec<qm_waiting> waiting;
	size_t waiting_count = 0; /* threads waiting in all rings */
	bool longs_ready = false;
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
