/* SPDX-License-Identifier: BSD-3-Clause */
/* Construction of the matching automaton from a template's pieces. Each
 * expression becomes: an entry that may skip it (no variable defined) or
 * read its first character, a choice of the variable that takes the first
 * piece of text, one sub-automaton per variable (the language of its
 * rendering cut at the separator), and an exit. A separator read where a
 * piece may end continues the same variable (when its rendering can hold
 * the separator) or passes to a later one. */
#include "automaton.h"
#include "uri_chars.h"

namespace {

struct builder {
	qm_automaton *a;

	uint32_t add_node(qm_node_kind kind, uint32_t size)
	{
		qm_node n;
		memset(&n, 0, sizeof(n));
		n.kind = kind;
		n.base = a->states;
		n.eq = n.sep_same = n.sep_next = n.var = QM_NONE;
		uint32_t index = (uint32_t)a->nodes.len;
		a->nodes.push(n);
		if (a->states > UINT32_MAX - size - 1) {
			zend_error_noreturn(E_ERROR, "Template too large to match");
		}
		for (uint32_t i = 0; i < size; i++) {
			a->node_of.push(index);
			a->eps.push(kind == QM_CTRL);
		}
		a->states += size;
		return index;
	}

	uint32_t add_bytes(const char *p, size_t n)
	{
		uint32_t off = (uint32_t)a->bytes.len;
		if (n) {
			a->bytes.reserve(a->bytes.len + n);
			memcpy(a->bytes.p + a->bytes.len, p, n);
			a->bytes.len += n;
		}
		return off;
	}

	/* Fixed text; nothing for empty text. Returns the node or QM_NONE. */
	uint32_t add_lit(const char *p, size_t n)
	{
		if (n == 0) {
			return QM_NONE;
		}
		if (n > UINT32_MAX / 2) {
			zend_error_noreturn(E_ERROR, "Template too large to match");
		}
		uint32_t off = add_bytes(p, n);
		uint32_t node = add_node(QM_LIT, (uint32_t)n);
		a->nodes[node].lit_off = off;
		a->nodes[node].lit_len = (uint32_t)n;
		return node;
	}

	/* Bitmap of the bytes taken raw: the value set, plus ',' when `comma`,
	 * less the separator (pieces are cut at it). */
	uint32_t add_raw(bool pct_set_allow, bool values, bool comma, char sep)
	{
		uint64_t w[4] = {0, 0, 0, 0};
		if (values) {
			for (int b = 0; b < 128; b++) {
				if (qm_passes((unsigned char)b, pct_set_allow)) {
					w[b >> 6] |= uint64_t(1) << (b & 63);
				}
			}
			if (comma) {
				w[',' >> 6] |= uint64_t(1) << (',' & 63);
			}
			unsigned char s = (unsigned char)sep;
			w[s >> 6] &= ~(uint64_t(1) << (s & 63));
		}
		return qm_automaton_set(a, w);
	}

	uint32_t add_run(const qm_expr_info &e, bool values, bool comma, bool accept0, bool accept1)
	{
		/* Without characters (a name's "=" or ifemp) only the two
		 * boundary states are ever reached. */
		uint32_t node = add_node(QM_RUN, values ? QM_RUN_STATES : QM_READY1 + 1);
		qm_node &n = a->nodes[node];
		n.allow = e.allow;
		n.pct = values;
		n.accept0 = accept0;
		n.accept1 = accept1;
		n.sep = e.sep;
		n.raw = add_raw(e.allow, values, comma, e.sep);
		uint32_t base = n.base;
		n.on_reserved_raw = n.on_reserved_triplet = base + QM_READY1;
		a->eps[base + QM_READY0] = accept0;
		a->eps[base + QM_READY1] = accept1;
		return node;
	}
};

/* The name as expansion writes it: encoded with U, so only the "%" of a
 * triplet changes. */
void encoded_name(qm_vec<char> *out, const char *name, size_t len)
{
	for (size_t i = 0; i < len; i++) {
		if (name[i] == '%') {
			out->push('%');
			out->push('2');
			out->push('5');
		} else {
			out->push(name[i]);
		}
	}
}

/* Variable phases: the nodes that read one variable's piece, the node of
 * the phase after which the separator may follow, and where it starts. */
struct var_layout {
	uint32_t start;             /* first state */
	uint32_t phases[4];         /* RUN nodes that may end a piece */
	uint32_t again[4];          /* per phase: where the next piece starts */
	int phase_count;
	bool multi;                 /* one variable may take several pieces */
};

} // namespace

namespace {

size_t set_hash(const uint64_t *w)
{
	uint64_t h = w[0] * 0x9E3779B97F4A7C15ull ^ w[1] * 0xC2B2AE3D27D4EB4Full ^ w[2] * 0x165667B19E3779F9ull ^ w[3];
	return (size_t)(h ^ (h >> 29));
}

/* Finds `w` in the index of sets, or the free slot where it goes. */
uint32_t *set_slot(qm_automaton *a, const uint64_t *w)
{
	size_t mask = a->set_index.len - 1;
	for (size_t i = set_hash(w) & mask;; i = (i + 1) & mask) {
		uint32_t id = a->set_index[i];
		if (id == QM_NONE || !memcmp(&a->raw_sets[4 * (size_t)id], w, 4 * sizeof(uint64_t))) {
			return &a->set_index[i];
		}
	}
}

} // namespace

uint32_t qm_automaton_set(qm_automaton *a, const uint64_t *w)
{
	/* Every state has a lookahead set and most repeat: each distinct one
	 * is kept once, found through a hash index. */
	uint32_t sets = (uint32_t)(a->raw_sets.len / 4);
	if (2 * (sets + 1) > a->set_index.len) {
		size_t cap = a->set_index.len ? 2 * a->set_index.len : 64;
		a->set_index.release();
		a->set_index.reserve(cap);
		a->set_index.len = cap;
		memset(a->set_index.p, 0xFF, cap * sizeof(uint32_t));
		for (uint32_t i = 0; i < sets; i++) {
			*set_slot(a, &a->raw_sets[4 * (size_t)i]) = i;
		}
	}
	uint32_t *slot = set_slot(a, w);
	if (*slot != QM_NONE) {
		return *slot;
	}
	for (int i = 0; i < 4; i++) {
		a->raw_sets.push(w[i]);
	}
	*slot = sets;
	return sets;
}

void qm_automaton_build(qm_automaton *a, const qm_piece *pieces, size_t count)
{
	builder b{a};
	/* Capture slots: start and end of every expression, then the start of
	 * every variable's text. */
	uint32_t expr_count = 0;
	for (size_t pi = 0; pi < count; pi++) {
		expr_count += pieces[pi].is_expr;
	}
	const uint32_t var_slot0 = 2 * expr_count;
	for (size_t pi = 0; pi < count; pi++) {
		const qm_piece &pc = pieces[pi];
		if (!pc.is_expr) {
			b.add_lit(pc.text, pc.text_len);
			continue;
		}
		qm_expr_info e;
		e.first = pc.first;
		e.sep = pc.sep;
		e.ifemp = pc.ifemp;
		e.allow = pc.allow;
		e.named = pc.named;
		e.var_begin = (uint32_t)a->vars.len;
		e.var_end = (uint32_t)(a->vars.len + pc.var_count);
		uint32_t ei = (uint32_t)a->exprs.len;
		a->exprs.push(e);

		uint32_t entry = b.add_node(QM_CTRL, 1);
		if (e.first) {
			b.add_lit(&e.first, 1);
		}
		uint32_t choose = b.add_node(QM_CTRL, 1);

		qm_vec<var_layout> layout;
		qm_vec<uint32_t> nextvar; /* CTRL node after each variable's separator */
		for (size_t vi = 0; vi < pc.var_count; vi++) {
			const qm_var_spec &v = pc.vars[vi];
			qm_var_info info;
			info.name_off = b.add_bytes(v.name, v.name_len);
			info.name_len = (uint32_t)v.name_len;
			qm_vec<char> enc;
			encoded_name(&enc, v.name, v.name_len);
			info.enc_off = b.add_bytes(enc.p, enc.len);
			info.enc_len = (uint32_t)enc.len;
			info.length = v.length;
			info.explode = v.explode;
			info.expr = ei;
			a->vars.push(info);

			var_layout l;
			l.start = a->states;
			l.phase_count = 0;
			for (uint32_t &g : l.again) {
				g = l.start;
			}
			if (!e.named && e.allow) {
				/* A piece read so far as either kind of text, as key text,
				 * as value text. Exploded, a raw "=" ends a key. */
				uint32_t any = b.add_run(e, true, false, true, true);
				uint32_t key = b.add_run(e, true, false, true, true);
				uint32_t val = b.add_run(e, true, false, true, true);
				qm_node &na = a->nodes[any], &nk = a->nodes[key], &nv = a->nodes[val];
				na.on_reserved_raw = nv.base + QM_READY1;
				na.on_reserved_triplet = nk.base + QM_READY1;
				nk.on_reserved_raw = QM_NONE;
				nv.on_reserved_triplet = QM_NONE;
				if (v.explode) {
					nk.eq = nv.base + QM_READY1;
				}
				l.phases[l.phase_count++] = any;
				l.phases[l.phase_count++] = key;
				l.phases[l.phase_count++] = val;
				l.multi = true;
			} else if (!e.named && !v.explode) {
				/* Text of a string, or a list (map) joined by ",". */
				uint32_t run = b.add_run(e, true, true, true, true);
				l.phases[l.phase_count++] = run;
				l.multi = e.sep == ',' || qm_passes((unsigned char)e.sep, e.allow);
			} else if (!e.named) {
				/* key, or key=value with a value of at least one character;
				 * under "." the value may begin with the separator, so
				 * its first piece may be empty */
				uint32_t key = b.add_run(e, true, false, true, true);
				uint32_t val = b.add_run(e, true, false, qm_passes((unsigned char)e.sep, false), true);
				a->nodes[key].eq = a->nodes[val].base;
				l.phases[l.phase_count++] = key;
				l.phases[l.phase_count++] = val;
				l.multi = true;
			} else if (!v.explode) {
				/* name, then "=" and a value (",", when a list), or ifemp */
				uint32_t name = b.add_lit(enc.p, enc.len);
				if (name != QM_NONE) {
					a->nodes[name].var = (uint32_t)(e.var_begin + vi);
				}
				uint32_t bare = b.add_run(e, false, false, e.ifemp == 0, false);
				uint32_t val = b.add_run(e, true, true, e.ifemp != 0, true);
				a->nodes[bare].eq = a->nodes[val].base;
				l.phases[l.phase_count++] = bare;
				l.phases[l.phase_count++] = val;
				l.multi = false;
			} else {
				/* Two readings kept apart, so that a map that repeats a key
				 * never hides a list: name=value pieces (or the bare name
				 * by ifemp), and key=value pieces. */
				uint32_t split = b.add_node(QM_CTRL, 1);
				uint32_t list_start = a->states;
				uint32_t name = b.add_lit(enc.p, enc.len);
				if (name != QM_NONE) {
					a->nodes[name].var = (uint32_t)(e.var_begin + vi);
				}
				uint32_t bare = b.add_run(e, false, false, e.ifemp == 0, false);
				uint32_t lval = b.add_run(e, true, false, e.ifemp != 0, true);
				a->nodes[bare].eq = a->nodes[lval].base;
				uint32_t map_start = a->states;
				uint32_t key = b.add_run(e, true, false, e.ifemp == 0, e.ifemp == 0);
				uint32_t mval = b.add_run(e, true, false, e.ifemp != 0, true);
				a->nodes[key].eq = a->nodes[mval].base;
				a->nodes[key].form = a->nodes[mval].form = QM_FORM_MAP;
				a->nodes[split].edge_off = (uint32_t)a->edges.len;
				a->edges.push(qm_edge{list_start, -1});
				a->edges.push(qm_edge{map_start, -1});
				a->nodes[split].edge_count = 2;
				l.again[l.phase_count] = list_start;
				l.phases[l.phase_count++] = bare;
				l.again[l.phase_count] = list_start;
				l.phases[l.phase_count++] = lval;
				l.again[l.phase_count] = map_start;
				l.phases[l.phase_count++] = key;
				l.again[l.phase_count] = map_start;
				l.phases[l.phase_count++] = mval;
				l.multi = true;
			}
			enc.release();
			layout.push(l);
			nextvar.push(vi + 1 < pc.var_count ? b.add_node(QM_CTRL, 1) : QM_NONE);
		}
		uint32_t exit = b.add_node(QM_CTRL, 1);
		uint32_t after = a->states; /* whatever follows the expression */

		/* Edges, in state order of their sources. */
		a->nodes[entry].edge_off = (uint32_t)a->edges.len;
		a->edges.push(qm_edge{a->nodes[exit].base, (int32_t)qm_slot_start(ei)});
		a->edges.push(qm_edge{a->nodes[entry].base + 1, (int32_t)qm_slot_start(ei)});
		a->nodes[entry].edge_count = 2;

		/* The variable that takes the first piece, or after a separator the
		 * next one: each choice node offers one variable and passes on to
		 * the choice after it, so the edges grow with the variables, not
		 * with their square. */
		a->nodes[choose].edge_off = (uint32_t)a->edges.len;
		a->edges.push(qm_edge{layout[0].start, (int32_t)(var_slot0 + e.var_begin)});
		if (nextvar[0] != QM_NONE) {
			a->edges.push(qm_edge{a->nodes[nextvar[0]].base, -1});
		}
		a->nodes[choose].edge_count = (uint32_t)(a->edges.len - a->nodes[choose].edge_off);

		for (size_t vi = 0; vi < pc.var_count; vi++) {
			const var_layout &l = layout[vi];
			for (int k = 0; k < l.phase_count; k++) {
				qm_node &n = a->nodes[l.phases[k]];
				n.exit = a->nodes[exit].base;
				n.sep_same = l.multi ? l.again[k] : QM_NONE;
				n.sep_next = nextvar[vi] != QM_NONE ? a->nodes[nextvar[vi]].base : QM_NONE;
				n.var = (uint32_t)(e.var_begin + vi);
			}
			if (nextvar[vi] != QM_NONE) {
				qm_node &nv = a->nodes[nextvar[vi]];
				nv.edge_off = (uint32_t)a->edges.len;
				a->edges.push(qm_edge{layout[vi + 1].start, (int32_t)(var_slot0 + e.var_begin + vi + 1)});
				if (nextvar[vi + 1] != QM_NONE) {
					a->edges.push(qm_edge{a->nodes[nextvar[vi + 1]].base, -1});
				}
				nv.edge_count = (uint32_t)(a->edges.len - nv.edge_off);
			}
		}
		a->nodes[exit].edge_off = (uint32_t)a->edges.len;
		a->edges.push(qm_edge{after, (int32_t)qm_slot_end(ei)});
		a->nodes[exit].edge_count = 1;
		layout.release();
		nextvar.release();
	}
	uint32_t fin = b.add_node(QM_CTRL, 1);
	a->final_state = a->nodes[fin].base;
	a->slots = (uint32_t)(var_slot0 + a->vars.len);
	for (size_t i = 0; i < a->nodes.len; i++) {
		qm_node &n = a->nodes[i];
		n.uniform = true;
		for (uint32_t k = 1; k < n.edge_count; k++) {
			n.uniform = n.uniform && a->edges[n.edge_off + k].slot == a->edges[n.edge_off].slot;
		}
	}
	qm_automaton_lookahead(a);
}

void qm_automaton_free(qm_automaton *a)
{
	a->nodes.release();
	a->node_of.release();
	a->eps.release();
	a->edges.release();
	a->raw_sets.release();
	a->bytes.release();
	a->exprs.release();
	a->vars.release();
	a->first.release();
	a->ends.release();
	a->gate.release();
	a->stays.release();
	a->set_index.release();
}
