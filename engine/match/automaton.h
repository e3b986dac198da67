/* SPDX-License-Identifier: BSD-3-Clause */
/* The matching automaton of a template: the concatenation of its fixed
 * texts and of the language each expression can expand to, as an NFA over
 * bytes whose epsilon edges record capture positions. States are numbered
 * in template order and every epsilon edge leads to a higher number, so one
 * ascending pass over a step's states completes its epsilon closure. */
#ifndef QUORLIN_MATCH_AUTOMATON_H
#define QUORLIN_MATCH_AUTOMATON_H

#include "match_alloc.h"
#include "match_pieces.h"

/* States inside a run of encoded characters (one node of kind RUN). */
enum : uint32_t {
	QM_READY0 = 0, /* at a character boundary, nothing read in this run */
	QM_READY1,     /* at a character boundary after at least one character */
	QM_PCT,        /* after "%" */
	QM_ASCII_HI,   /* after "%" and a high digit 0-7: 8 states */
	QM_LEAD_C = QM_ASCII_HI + 8, /* after "%C", "%D", "%E", "%F" */
	QM_LEAD_D,
	QM_LEAD_E,
	QM_LEAD_F,
	/* Continuation bytes still to read, k of them, the first bounded below
	 * by lo (80, A0 after E0, 90 after F0): "%" expected, then the high
	 * digit, then the low digit. */
	QM_CONT_PCT,                   /* 5 states: (1,80) (2,80) (3,80) (2,A0) (3,90) */
	QM_CONT_HI = QM_CONT_PCT + 5,  /* 5 states, same order */
	QM_CONT_LO = QM_CONT_HI + 5,   /* 3 states: k = 1, 2, 3 */
	QM_RUN_STATES = QM_CONT_LO + 3,
};

enum qm_node_kind : uint8_t {
	QM_LIT,  /* fixed bytes, one state per byte */
	QM_RUN,  /* encoded characters of one phase of a variable's text */
	QM_CTRL, /* one state with epsilon edges only */
};

constexpr uint32_t QM_NONE = UINT32_MAX;

/* Which reading of a share a node belongs to, where the automaton keeps
 * two apart (the list and the map of an exploded variable under ; ? &). */
enum : uint8_t { QM_FORM_ANY = 0, QM_FORM_MAP = 1 };
/* A capture slot that recorded nothing. */
constexpr size_t QM_UNSET = SIZE_MAX;

struct qm_edge {
	uint32_t target;
	int32_t slot; /* capture slot set to the position, -1 for none */
};

struct qm_node {
	qm_node_kind kind;
	uint32_t base; /* first state */
	/* QM_LIT */
	uint32_t lit_off, lit_len;
	/* QM_RUN */
	bool allow;      /* triplets are checked against U+R instead of U */
	bool pct;        /* characters may be triplets */
	bool accept0;    /* QM_READY0 ends a piece (empty text allowed) */
	bool accept1;    /* QM_READY1 ends a piece */
	char sep;
	uint32_t raw;    /* index of the bitmap of bytes taken raw */
	uint32_t eq;     /* state after a raw "=", or QM_NONE */
	/* Under + and # a piece is value text (raw reserved characters) or key
	 * text (triplets of reserved characters, as keys are encoded with U),
	 * never both: the states after either, QM_NONE when it may not follow,
	 * or READY1 of this node when the node does not tell them apart. */
	uint32_t on_reserved_raw;
	uint32_t on_reserved_triplet;
	uint32_t sep_same; /* after sep: the same variable's next piece, or QM_NONE */
	uint32_t sep_next; /* after sep: a later variable, or QM_NONE */
	uint32_t exit;     /* the expression's exit state */
	uint32_t var;      /* global index of the variable it reads */
	uint32_t solo;     /* bitmap: bytes after which a lone thread at QM_READY1 stays the only one */
	uint8_t form;      /* QM_FORM_MAP for the map reading of an exploded named variable */
	/* QM_CTRL */
	uint32_t edge_off, edge_count;
	bool uniform; /* every edge sets the same slot (or none) */
};

/* An expression as the decoder needs it. */
struct qm_expr_info {
	char first, sep, ifemp;
	bool allow, named;
	uint32_t var_begin, var_end; /* global variable indices */
};

struct qm_var_info {
	uint32_t name_off, name_len; /* as written */
	uint32_t enc_off, enc_len;   /* as expansion writes it */
	int length;
	bool explode;
	uint32_t expr;
};

struct qm_automaton {
	qm_vec<qm_node> nodes;
	qm_vec<uint32_t> node_of; /* state -> node */
	qm_vec<uint8_t> eps;      /* state -> 1 when it may have epsilon edges */
	qm_vec<qm_edge> edges;
	qm_vec<uint64_t> raw_sets; /* 4 words per bitmap */
	qm_vec<uint32_t> set_index; /* hash index of raw_sets, QM_NONE for free */
	qm_vec<char> bytes;        /* literal texts and names */
	qm_vec<qm_expr_info> exprs;
	qm_vec<qm_var_info> vars;
	/* Lookahead (lookahead.cpp): per state, the bytes that some state it
	 * reaches by epsilon edges (itself included) can read next, and
	 * whether it reaches the final state by epsilon edges alone. */
	qm_vec<uint32_t> first;  /* state -> bitmap index in raw_sets */
	qm_vec<uint8_t> ends;
	/* For the simulation, per state: the state whose lookahead tells
	 * whether its epsilon edges lead anywhere (the expression's exit from
	 * a run's boundary, a control state itself; QM_NONE without epsilon
	 * edges), and whether a thread there stays after the epsilon edges are
	 * followed (it reads bytes, or it is the final state). */
	qm_vec<uint32_t> gate;
	qm_vec<uint8_t> stays;
	uint32_t states = 0;
	uint32_t final_state = 0;
	uint32_t slots = 0; /* 2 per expression (start, end), 1 per variable (start) */
};

/* Index of a 256-bit bitmap (4 words) in a->raw_sets, added if new. */
uint32_t qm_automaton_set(qm_automaton *a, const uint64_t *w);
/* Fills a->first, a->ends and the nodes' solo bitmaps. */
void qm_automaton_lookahead(qm_automaton *a);

inline bool qm_set_has(const qm_automaton *a, uint32_t set, unsigned char b)
{
	return (a->raw_sets[4 * set + (b >> 6)] >> (b & 63)) & 1;
}

/* Builds the automaton of `pieces` into `a` (zero-initialised). */
void qm_automaton_build(qm_automaton *a, const qm_piece *pieces, size_t count);
void qm_automaton_free(qm_automaton *a);

inline uint32_t qm_slot_start(uint32_t expr) { return 2 * expr; }
inline uint32_t qm_slot_end(uint32_t expr) { return 2 * expr + 1; }
inline uint32_t qm_slot_var(const qm_automaton *a, uint32_t var) { return 2 * (uint32_t)a->exprs.len + var; }

inline bool qm_raw_has(const qm_automaton *a, uint32_t set, unsigned char b)
{
	return (a->raw_sets[4 * set + (b >> 6)] >> (b & 63)) & 1;
}

#endif
