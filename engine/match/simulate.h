/* Runs the matching automaton over a URI: every live state at once, one
 * thread per state, each thread holding its capture slots (shared between
 * threads until one of them records a position). Where two threads reach
 * the same state the one the choice rules prefer survives, so the run takes
 * time linear in the URI for a given template, never backtracks, and needs
 * memory bounded by the automaton's size. */
#ifndef QUORLIN_MATCH_SIMULATE_H
#define QUORLIN_MATCH_SIMULATE_H

#include "automaton.h"

/* Working memory of a run, kept between runs of the same automaton. */
struct qm_scratch {
	uint32_t states = 0;
	uint32_t slots = 0;
	uint32_t *thread[2] = {nullptr, nullptr}; /* state -> capture block, QM_NONE */
	uint32_t *list[2] = {nullptr, nullptr};   /* states holding a thread */
	uint32_t count[2] = {0, 0};
	uint64_t *pending = nullptr;              /* states awaiting their epsilon edges */
	qm_vec<size_t> blocks;                    /* capture blocks, `slots` each */
	qm_vec<uint32_t> refs;                    /* references per block */
	qm_vec<uint32_t> free_blocks;
};

/* On success copies the winning capture slots (a->slots of them, QM_UNSET
 * where nothing was recorded) to `out` and returns true. */
bool qm_simulate(const qm_automaton *a, qm_scratch *s, const unsigned char *uri, size_t len, size_t *out);
void qm_scratch_free(qm_scratch *s);

#endif
