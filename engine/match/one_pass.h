/* SPDX-License-Identifier: BSD-3-Clause */
/* A run with a single thread, for templates and URIs where at every
 * position only one thread can read on (most routes: a literal or an
 * operator character stands between their expressions). */
#ifndef QUORLIN_MATCH_ONE_PASS_H
#define QUORLIN_MATCH_ONE_PASS_H

#include "simulate.h"

enum qm_one_pass_result { QM_ONE_PASS_MATCH, QM_ONE_PASS_NO_MATCH, QM_ONE_PASS_AMBIGUOUS };

/* On QM_ONE_PASS_MATCH fills `slots` as the full simulation would; on
 * QM_ONE_PASS_AMBIGUOUS (two threads could read on) the caller runs that.
 * `s` keeps what was found at each state for the next runs. */
qm_one_pass_result qm_one_pass(const qm_automaton *a, qm_scratch *s, const unsigned char *uri, size_t len,
                               qm_anchors anchors, size_t *slots, qm_work *w);

#endif
