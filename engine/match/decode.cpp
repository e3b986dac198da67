/* Reading each variable's share of the text as a value. The automaton has
 * already checked the share's syntax (characters, triplets, UTF-8, names),
 * so what is left here is the choice between the value kinds. */
#include "decode.h"
#include "uri_chars.h"

namespace {

struct reader {
	const qm_automaton *a;
	const unsigned char *u;
	qm_decoded *out;

	/* Every raw byte of the span is one the value set writes raw. */
	bool raw_in_set(qm_span s, bool allow) const
	{
		for (size_t i = s.b; i < s.e; i++) {
			if (u[i] == '%') {
				i += 2;
			} else if (!qm_passes(u[i], allow)) {
				return false;
			}
		}
		return true;
	}

	/* Characters as the prefix modifier counts them: a raw byte, an ASCII
	 * triplet, or the triplets of one UTF-8 sequence. */
	size_t characters(qm_span s) const
	{
		size_t n = 0;
		for (size_t i = s.b; i < s.e; i++) {
			if (u[i] == '%') {
				int hi = qm_chars.hex[u[i + 1]];
				n += hi < 8 || hi >= 12; /* not a continuation byte */
				i += 2;
			} else {
				n++;
			}
		}
		return n;
	}

	/* First raw `c` in the span, or s.e. */
	size_t find(qm_span s, unsigned char c) const
	{
		for (size_t i = s.b; i < s.e; i++) {
			if (u[i] == c) {
				return i;
			}
		}
		return s.e;
	}

	bool starts_with(qm_span s, const char *p, size_t n) const
	{
		return s.e - s.b >= n && !memcmp(u + s.b, p, n);
	}

	void item(qm_span key, qm_span val) { out->items.push(qm_item{key, val}); }

	/* Items of `s` cut at raw `c`. */
	void split(qm_span s, unsigned char c)
	{
		size_t b = s.b;
		for (size_t i = s.b; i <= s.e; i++) {
			if (i == s.e || u[i] == c) {
				item(qm_span{0, 0}, qm_span{b, i});
				b = i + 1;
			}
		}
	}

	/* Splits at raw `c` and tells whether every part passes raw_in_set. */
	bool parts_in_set(qm_span s, unsigned char c, bool allow) const
	{
		size_t b = s.b;
		for (size_t i = s.b; i <= s.e; i++) {
			if (i == s.e || u[i] == c) {
				if (!raw_in_set(qm_span{b, i}, allow)) {
					return false;
				}
				b = i + 1;
			}
		}
		return true;
	}

	/* key=value or a bare key, cut at the first raw "=". */
	void pair(qm_span p)
	{
		size_t eq = find(p, '=');
		if (eq == p.e) {
			item(p, qm_span{p.e, p.e});
		} else {
			item(qm_span{p.b, eq}, qm_span{eq + 1, p.e});
		}
	}

	qm_kind read(const qm_expr_info &e, const qm_var_info &v, qm_span t)
	{
		const char *name = a->bytes.p + v.enc_off;
		if (!e.named && !v.explode) {
			if (raw_in_set(t, e.allow) && (!v.length || characters(t) <= (size_t)v.length)) {
				item(qm_span{0, 0}, t);
				return QM_STRING;
			}
			split(t, ',');
			return QM_LIST;
		}
		if (!e.named) {
			if (raw_in_set(t, e.allow)) {
				item(qm_span{0, 0}, t);
				return QM_STRING;
			}
			if (parts_in_set(t, (unsigned char)e.sep, e.allow)) {
				split(t, (unsigned char)e.sep);
				return QM_LIST;
			}
			size_t b = t.b;
			for (size_t i = t.b; i <= t.e; i++) {
				if (i == t.e || u[i] == (unsigned char)e.sep) {
					pair(qm_span{b, i});
					b = i + 1;
				}
			}
			return QM_MAP;
		}
		if (!v.explode) {
			/* name, then "=value" or nothing (ifemp) */
			qm_span val{t.b + v.enc_len, t.e};
			if (val.b < val.e) {
				val.b++; /* the "=" */
			}
			if (raw_in_set(val, false) && (!v.length || characters(val) <= (size_t)v.length)) {
				item(qm_span{0, 0}, val);
				return QM_STRING;
			}
			split(val, ',');
			return QM_LIST;
		}
		/* Exploded under a named operator: name=value pieces for a string
		 * or a list, key=value pieces for a map. */
		bool all_named = true;
		size_t pieces = 0;
		size_t b = t.b;
		for (size_t i = t.b; i <= t.e; i++) {
			if (i == t.e || u[i] == (unsigned char)e.sep) {
				qm_span p{b, i};
				size_t eq = find(p, '=');
				all_named = all_named && eq - p.b == v.enc_len && starts_with(p, name, v.enc_len);
				pieces++;
				b = i + 1;
			}
		}
		qm_kind kind = all_named ? (pieces == 1 ? QM_STRING : QM_LIST) : QM_MAP;
		b = t.b;
		for (size_t i = t.b; i <= t.e; i++) {
			if (i == t.e || u[i] == (unsigned char)e.sep) {
				qm_span p{b, i};
				if (kind == QM_MAP) {
					pair(p);
				} else {
					size_t eq = find(p, '=');
					item(qm_span{0, 0}, qm_span{eq < p.e ? eq + 1 : p.e, p.e});
				}
				b = i + 1;
			}
		}
		return kind;
	}
};

} // namespace

bool qm_decode(const qm_automaton *a, const unsigned char *uri, const size_t *slots, qm_decoded *out)
{
	out->values.len = 0;
	out->items.len = 0;
	out->values.reserve(a->vars.len);
	reader r{a, uri, out};
	const size_t v0 = 2 * a->exprs.len;
	for (size_t ei = 0; ei < a->exprs.len; ei++) {
		const qm_expr_info &e = a->exprs[ei];
		size_t start = slots[qm_slot_start(ei)], end = slots[qm_slot_end(ei)];
		const bool empty = start == end;
		for (uint32_t v = e.var_begin; v < e.var_end; v++) {
			size_t vs = slots[v0 + v];
			if (empty || vs == QM_UNSET) {
				out->values.push(qm_value{QM_ABSENT, 0, 0});
				continue;
			}
			/* The share ends before the separator of the next variable
			 * with text, or at the expression's end. */
			size_t ve = end;
			for (uint32_t w = v + 1; w < e.var_end; w++) {
				if (slots[v0 + w] != QM_UNSET) {
					ve = slots[v0 + w] - 1;
					break;
				}
			}
			size_t first = out->items.len;
			qm_kind kind = r.read(e, a->vars[v], qm_span{vs, ve});
			out->values.push(qm_value{kind, first, out->items.len - first});
		}
	}
	return true;
}

void qm_decoded_free(qm_decoded *d)
{
	d->values.release();
	d->items.release();
}

size_t qm_unescaped_len(const unsigned char *uri, qm_span s)
{
	size_t n = 0;
	for (size_t i = s.b; i < s.e; i++) {
		if (uri[i] == '%') {
			i += 2;
		}
		n++;
	}
	return n;
}

void qm_unescape(const unsigned char *uri, qm_span s, char *dst)
{
	for (size_t i = s.b; i < s.e; i++) {
		if (uri[i] == '%') {
			*dst++ = (char)(qm_chars.hex[uri[i + 1]] * 16 + qm_chars.hex[uri[i + 2]]);
			i += 2;
		} else {
			*dst++ = (char)uri[i];
		}
	}
}
