/* SPDX-License-Identifier: BSD-3-Clause */
/* The work of one match, in units of one byte read, compared or hashed
 * (a thread's step and a copied or compared capture slot count one each).
 * Every part of the matcher adds what it touches; the readings that search
 * stop when the match's budget is spent, so no URI can make them cost more
 * than the budget, a fixed number of units per URI byte and per piece of
 * the template. With -DQUORLIN_MATCH_METER the module also keeps the total
 * of the last match, for the fuzzer and the tests. */
#ifndef QUORLIN_MATCH_WORK_H
#define QUORLIN_MATCH_WORK_H

#include <cstddef>
#include <cstdint>

/* The bound of every match, c0 units per URI byte and per expression and
 * variable of the template, which the fuzzer asserts with the meter. */
constexpr size_t QM_BOUND_PER_BYTE = 512;

/* Units the searching readings of a match may spend, per URI byte and per
 * expression and variable: three quarters of the bound. The quarter left
 * covers what a match does between two looks at its budget (the rest of a
 * reading, the expand-back check), each linear in the URI. */
constexpr size_t QM_BUDGET_PER_BYTE = QM_BOUND_PER_BYTE / 4 * 3;

struct qm_work {
	size_t spent;
	size_t budget;
};

inline void qm_spend(qm_work *w, size_t units) { w->spent += units; }
inline bool qm_spent(const qm_work *w) { return w->spent > w->budget; }

#ifdef QUORLIN_MATCH_METER
/* The last match's work and its scale (expressions + variables + 1) and
 * URI length; read by the fuzzer after each call. */
struct qm_meter_reading {
	size_t work;
	size_t scale;
	size_t uri_len;
	/* Answers given without the expand-back check (on templates where it
	 * is skipped) that the check would have refused: always 0 if the skip
	 * is sound. The meter's build runs the check beside the skip. */
	size_t unchecked_faults;
};
extern qm_meter_reading qm_meter_last;
#endif

#endif
