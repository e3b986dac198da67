/* SPDX-License-Identifier: BSD-3-Clause */
/* Reading each variable's share of the text as a value. The automaton has
 * already checked the share's syntax (characters, triplets, UTF-8, names),
 * so what is left here is the choice between the value kinds. */
#include "decode.h"
#include "uri_chars.h"
#include "key_hash.h"

namespace {

/* The keys of one map, to find the first key read twice. Open addressing
 * over spans of the URI with a keyed hash; equal encoded text is an equal
 * key, because expansion writes every key one way only. Every byte hashed
 * or compared is counted in `w`. */
struct key_set {
	qm_vec<qm_span> slots;
	size_t used = 0;
	const unsigned char *u;
	qm_work *w;

	/* A removed key keeps its slot (probing goes on past it). */
	static constexpr size_t GONE = QM_UNSET - 1;

	size_t hash(qm_span k)
	{
		qm_spend(w, k.e - k.b + 1);
		return (size_t)qm_key_hash(u + k.b, k.e - k.b);
	}

	bool same(const qm_span &s, qm_span k)
	{
		size_t n = k.e - k.b;
		if (s.b == GONE || s.e - s.b != n) {
			return false;
		}
		qm_spend(w, n + 1);
		return !memcmp(u + s.b, u + k.b, n);
	}

	qm_span *slot_of(qm_span k)
	{
		if (!slots.len) {
			return nullptr;
		}
		size_t mask = slots.len - 1;
		for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
			qm_span &s = slots[i];
			if (s.b == QM_UNSET) {
				return nullptr;
			}
			if (same(s, k)) {
				return &s;
			}
		}
	}

	bool has(qm_span k) { return slot_of(k) != nullptr; }

	void remove(qm_span k)
	{
		if (qm_span *s = slot_of(k)) {
			s->b = GONE;
		}
	}

	/* Adds `k`; false when it was there already. */
	bool add(qm_span k) { return add_at(k, nullptr); }

	/* add(), and the key already there in `*was` when not new. */
	bool add_at(qm_span k, qm_span *was)
	{
		if (2 * (used + 1) > slots.len) {
			grow();
		}
		size_t mask = slots.len - 1;
		for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
			qm_span &s = slots[i];
			if (s.b == QM_UNSET) {
				s = k;
				used++;
				return true;
			}
			if (same(s, k)) {
				if (was) {
					*was = s;
				}
				return false;
			}
		}
	}

	void grow()
	{
		qm_vec<qm_span> old = slots;
		size_t cap = old.len ? 2 * old.len : 16;
		slots = qm_vec<qm_span>();
		slots.reserve(cap);
		slots.len = cap;
		for (size_t i = 0; i < cap; i++) {
			slots[i] = qm_span{QM_UNSET, QM_UNSET};
		}
		used = 0;
		for (size_t i = 0; i < old.len; i++) {
			if (old[i].b != QM_UNSET && old[i].b != GONE) {
				add(old[i]);
			}
		}
		old.release();
	}
};

/* A decimal integer in PHP's canonical form and range, which an array
 * stores as an integer key (its digits and "-" are never encoded). */
bool integer_key(const unsigned char *p, size_t n)
{
	zend_ulong index;
	/* A lone "-" is no integer; PHP's test would read the byte after it. */
	return n && !(n == 1 && p[0] == '-') && ZEND_HANDLE_NUMERIC_STR((const char *)p, n, index);
}

struct reader {
	const qm_automaton *a;
	const unsigned char *u;
	qm_decoded *out;
	qm_work *w;

	/* Counts the bytes of a span a scan reads. */
	void touch(qm_span s) const { qm_spend(w, s.e - s.b + 1); }

	/* Every raw byte of the span is one the value set writes raw. */
	bool raw_in_set(qm_span s, bool allow) const
	{
		touch(s);
		for (size_t i = s.b; i < s.e; i++) {
			if (u[i] == '%') {
				i += 2;
			} else if (!qm_passes(u[i], allow)) {
				return false;
			}
		}
		return true;
	}

	/* First triplet of a reserved character in the span, or s.e: under
	 * + and # only a map key (always encoded with U) holds one. */
	size_t reserved_triplet(qm_span s) const
	{
		touch(s);
		for (size_t i = s.b; i < s.e; i++) {
			if (u[i] == '%') {
				unsigned char b = (unsigned char)(qm_chars.hex[u[i + 1]] * 16 + qm_chars.hex[u[i + 2]]);
				if (qm_chars.c[b] & QM_R) {
					return i;
				}
				i += 2;
			}
		}
		return s.e;
	}

	/* First raw reserved character in the span, or s.e. */
	size_t reserved_raw(qm_span s) const
	{
		touch(s);
		for (size_t i = s.b; i < s.e; i++) {
			if (u[i] == '%') {
				i += 2;
			} else if (qm_chars.c[u[i]] & QM_R) {
				return i;
			}
		}
		return s.e;
	}

	/* Text a value of the set writes: its raw bytes, and no triplet of a
	 * character the set would have written raw. */
	bool value_ok(qm_span s, bool allow) const
	{
		return raw_in_set(s, allow) && (!allow || reserved_triplet(s) == s.e);
	}

	/* Characters as the prefix modifier counts them: a raw byte, an ASCII
	 * triplet, or the triplets of one UTF-8 sequence. */
	size_t characters(qm_span s) const
	{
		touch(s);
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
		touch(s);
		for (size_t i = s.b; i < s.e; i++) {
			if (u[i] == c) {
				return i;
			}
		}
		return s.e;
	}

	bool starts_with(qm_span s, const char *p, size_t n) const
	{
		qm_spend(w, n + 1);
		return s.e - s.b >= n && !memcmp(u + s.b, p, n);
	}

	void item(qm_span key, qm_span val)
	{
		qm_spend(w, 1);
		out->items.push(qm_item{key, val});
	}

	/* Cuts the value of item k before `bare` (and its ".") and puts the
	 * bare key `bare` right after it, where expansion writes it. */
	void item_after(size_t k, qm_span bare)
	{
		out->items.push(qm_item{});
		for (size_t i = out->items.len - 1; i > k + 1; i--) {
			out->items[i] = out->items[i - 1];
		}
		out->items[k].val.e = bare.b - 1;
		out->items[k + 1] = qm_item{bare, qm_span{bare.e, bare.e}};
	}

	/* The list of the pieces of `s` cut at raw `c`: kept as the span, and
	 * cut when the result is built (qm_list_piece). */
	qm_value list{};

	qm_kind split(qm_span s, unsigned char c, bool named = false)
	{
		touch(s);
		list = qm_value{QM_LIST, 0, 0, s, (char)c, named};
		return QM_LIST;
	}

	/* Splits at raw `c` and tells whether every part passes raw_in_set. */
	bool parts_in_set(qm_span s, unsigned char c, bool allow) const
	{
		touch(s);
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

	/* Reads the pieces of `t` cut at `sep` as the map of an exploded named
	 * variable. A repeated key limits the map reading (the list reading is
	 * a path of its own in the automaton) to shares without that whole
	 * key, in `limit`. */
	bool map(qm_span t, unsigned char sep, qm_limit *limit)
	{
		key_set keys;
		keys.u = u;
		keys.w = w;
		touch(t);
		bool all_integer = true;
		size_t entries = 0;
		size_t b = t.b;
		for (size_t i = t.b; i <= t.e; i++) {
			if (i == t.e || u[i] == sep) {
				qm_span p{b, i};
				size_t first = out->items.len;
				if (++entries > max_entries) {
					keys.slots.release();
					refused = true;
					return false;
				}
				pair(p);
				qm_span k = out->items[first].key;
				all_integer = all_integer && integer_key(u + k.b, k.e - k.b);
				qm_span was{};
				if (!keys.add_at(k, &was)) {
					keys.slots.release();
					fail_at(limit, t.b, 0, k.e > k.b ? k.e - 1 : p.b - 1);
					limit->form = QM_FORM_MAP;
					/* Every piece is one entry: the two pieces with the
					 * key are in every map share that holds them. */
					widen(limit, t, was.b, sep);
					return false;
				}
				b = i + 1;
			}
		}
		keys.slots.release();
		/* All keys integers: an array of them is a list, not a map. */
		return !all_integer;
	}


	bool fail_at(qm_limit *limit, size_t start, size_t floor, size_t at)
	{
		limit->low = limit->start = start;
		limit->limit = at > floor ? at : floor;
		limit->exact = false;
		limit->form = QM_FORM_ANY;
		return false;
	}

	/* The start of the piece of `t` (cut at `sep`) that holds byte `at`. */
	size_t piece_begin(qm_span t, size_t at, unsigned char sep) const
	{
		qm_spend(w, at - t.b + 1);
		while (at > t.b && u[at - 1] != sep) {
			at--;
		}
		return at;
	}

	/* The last start from which a share of `t` holds the piece at `b`
	 * and, when it holds the piece at `b`, the byte `list_bad` that rules
	 * out the string and the list readings. */
	size_t forced_from(qm_span t, size_t b, size_t list_bad, unsigned char sep) const
	{
		if (list_bad >= t.e) {
			return t.b;
		}
		size_t lb = piece_begin(t, list_bad, sep);
		return lb < b ? lb : b;
	}

	/* Extends a limit found on the share `t` to every share that starts at
	 * or before `from` (a piece's start): where the pieces from `from` on
	 * are cut the same in each and decide the failure alone, the share's
	 * start does not matter, and one run rules all of them out. A share
	 * that starts before t.b reads the byte before it; when that byte is
	 * no separator, the piece at t.b is not cut the same there. */
	void widen(qm_limit *limit, qm_span t, size_t from, unsigned char sep) const
	{
		if (from > t.b || (t.b > 0 && u[t.b - 1] == sep)) {
			limit->low = 0;
			limit->start = from;
		}
	}

	/* The map of an exploded variable under an operator that encodes "="
	 * and the separator in keys and values (no operator, "/"): every piece
	 * cut at `sep` is one entry, key=value or a bare key (an empty value
	 * leaves its key bare). Where the share cannot be read, fills `limit`
	 * with where it must end; as the pieces decide alone, the limit holds
	 * from every start that holds the pieces it names. */
	bool plain_map(qm_span t, unsigned char sep, qm_limit *limit)
	{
		key_set keys;
		keys.u = u;
		keys.w = w;
		bool all_integer = true;
		bool ok = true;
		/* Up to the first "=", which neither a string nor a list holds, a
		 * shorter share may be one: no limit falls before it. */
		const size_t list_bad = find(t, '=');
		touch(t);
		size_t b = t.b;
		for (size_t i = t.b; i <= t.e && ok; i++) {
			if (i != t.e && u[i] != sep) {
				continue;
			}
			qm_span p{b, i};
			b = i + 1;
			const size_t eq = find(p, '=');
			const size_t second_eq = eq < p.e ? find(qm_span{eq + 1, p.e}, '=') : p.e;
			if (second_eq < p.e) {
				/* A key holds no "=" and neither does a value: whatever came
				 * before, no share that holds this much of the piece is
				 * sound. */
				ok = fail_at(limit, t.b, list_bad, second_eq);
				limit->low = 0;
				limit->start = p.b;
				break;
			}
			const qm_span k{p.b, eq};
			qm_span was{};
			if (!keys.add_at(k, &was)) {
				/* The key repeats in every share that holds both pieces. */
				ok = fail_at(limit, t.b, list_bad, k.e > k.b ? k.e - 1 : p.b - 1);
				widen(limit, t, forced_from(t, was.b, list_bad, sep), sep);
				break;
			}
			if (keys.used > max_entries) {
				refused = true;
				ok = false;
				break;
			}
			all_integer = all_integer && integer_key(u + k.b, k.e - k.b);
			item(k, eq < p.e ? qm_span{eq + 1, p.e} : qm_span{p.e, p.e});
			if (eq + 1 == p.e) {
				/* "key=": expansion writes an empty value as a bare key. A
				 * share that ends here, or reads on past this piece's
				 * separator, holds it as it is. */
				if (i < t.e) {
					ok = fail_at(limit, t.b, list_bad, i);
				} else {
					ok = fail_at(limit, t.b, list_bad, t.e);
					limit->exact = true;
				}
				widen(limit, t, forced_from(t, p.b, list_bad, sep), sep);
			}
		}
		keys.slots.release();
		/* All keys integers: an array of them is a list, not a map. */
		return ok && !all_integer;
	}

	/* An exploded map under ".", where keys and values may hold the
	 * separator: every raw "=" stands between a key and its value, and
	 * the text between two of them is a value, ".", the next key. The
	 * key is cut as short as it can be while it is new. */
	bool dotted_map(qm_span t, qm_limit *limit)
	{
		touch(t);
		qm_vec<size_t> eqs; /* the raw "=" */
		for (size_t i = t.b; i < t.e; i++) {
			if (u[i] == '=') {
				eqs.push(i);
			}
		}
		const size_t r = eqs.len;
		if (r > max_entries) {
			eqs.release();
			refused = true;
			return false;
		}
		if (r && eqs[r - 1] + 1 == t.e) {
			/* The last value is empty, which expansion never writes (an
			 * empty value leaves its key bare): so is every share that
			 * holds this "=" and ends here, whatever its start. */
			fail_at(limit, 0, 0, t.e);
			limit->start = eqs[r - 1];
			limit->exact = true;
			eqs.release();
			return false;
		}
		/* Between two "=" stand a value (not empty), a "." and a key: where
		 * no "." leaves room for a value, every share that holds the first
		 * "=" must stop before the second. */
		touch(t);
		for (size_t k = 1; k < r; k++) {
			size_t d = eqs[k];
			while (d > eqs[k - 1] + 2 && u[d - 1] != '.') {
				d--;
			}
			if (d <= eqs[k - 1] + 2) {
				fail_at(limit, 0, 0, eqs[k]);
				limit->start = eqs[k - 1];
				eqs.release();
				return false;
			}
		}
		/* cut[i]: the "." before key i (i >= 1), tried from the last one
		 * down; a repeated key makes the search go back a key. Every byte
		 * it scans or hashes counts against the match's budget. */
		qm_vec<size_t> cut;
		cut.reserve(r + 1);
		cut.len = r + 1;
		key_set keys;
		keys.u = u;
		keys.w = w;
		keys.add(qm_span{t.b, eqs[0]});
		size_t i = 1;
		if (r > 1) {
			cut[1] = eqs[1];
		}
		while (i >= 1 && i < r && !qm_spent(w)) {
			qm_spend(w, 1);
			size_t d = cut[i];
			bool found = false;
			while (!found && d > eqs[i - 1] + 2 && !qm_spent(w)) {
				d--;
				qm_spend(w, 1);
				found = u[d] == '.' && !keys.has(qm_span{d + 1, eqs[i]});
			}
			if (found) {
				cut[i] = d;
				keys.add(qm_span{d + 1, eqs[i]});
				if (++i < r) {
					cut[i] = eqs[i];
				}
			} else if (--i >= 1) {
				keys.remove(qm_span{cut[i] + 1, eqs[i]});
			}
		}
		bool ok = i == r && eqs[r - 1] + 1 < t.e;
		bool all_integer = true;
		for (size_t k = 0; ok && k < r; k++) {
			qm_span key{k ? cut[k] + 1 : t.b, eqs[k]};
			all_integer = all_integer && integer_key(u + key.b, key.e - key.b);
			item(key, qm_span{eqs[k] + 1, k + 1 < r ? cut[k + 1] : t.e});
		}
		if (ok && all_integer) {
			/* Integer keys alone would make a list: the tail of some value
			 * may be a bare text key. */
			const size_t first_item = out->items.len - r;
			for (size_t k = out->items.len; all_integer && k-- > first_item;) {
				qm_span &val = out->items[k].val;
				for (size_t d = val.e; d-- > val.b + 1 && !qm_spent(w);) {
					qm_spend(w, 1);
					qm_span bare{d + 1, val.e};
					if (u[d] == '.' && !integer_key(u + bare.b, bare.e - bare.b) && !keys.has(bare)) {
						item_after(k, bare);
						all_integer = false;
						break;
					}
				}
			}
		}
		keys.slots.release();
		eqs.release();
		cut.release();
		return ok && !all_integer && !qm_spent(w);
	}

	/* A map under + or #, by pieces (reserved_pairs()): the states before
	 * a piece, the options of a piece, and the bits kept per piece. */
	enum : uint8_t { KEYED = 0, EMPTY = 1, OPEN = 2, START = 3, STATES = 4 };
	enum : uint8_t { AS_KEY = 0, AS_VALUE = 1, OPTIONS = 2 };
	enum : uint16_t {
		KEYISH = 1, VALUEISH = 2,
		ALIVE = 4,        /* 4 bits: pieces from here on can be read from each state */
		CHOICE = 64,      /* 2 bits: the option taken */
		BEFORE = 256,     /* 2 bits: the state before the piece */
		TAKEN = 1024,     /* 2 bits, of a key's first piece: 1 in the reading so far, 2 held by a piece that can only be a key */
		AS_KEY_TO = 4096, /* 2 bits: the state after the piece read as a key */
		FILLED = 16384,   /* the piece is not empty */
	};

	/* Where reserved_pairs() writes the limit of a share no reading of
	 * whose pieces exists, whatever the keys (dead_found). */
	qm_limit *dead = nullptr;
	bool dead_found = false;

	/* The pieces of `t` read from the start as far as some reading goes
	 * (the states each piece can be left in, keys aside), up to the first
	 * piece none leaves: every share from t.b that holds that piece whole
	 * is unsound, and so is every share that holds its first byte no
	 * option can read. A piece that holds a key's triplet starts an entry
	 * in every reading, in the same state whatever came before it: so the
	 * limit holds from every earlier start, up to the last such piece. */
	template <typename Piece, typename Step>
	void dead_end(qm_span t, bool explode, size_t n, const qm_vec<Piece> &ps, const qm_vec<uint16_t> &bits, Step step)
	{
		qm_spend(w, 8 * n + 1);
		unsigned reach = 1u << START;
		size_t forced = SIZE_MAX; /* the last piece that could only start an entry */
		for (size_t k = 0; k < n; k++) {
			const size_t pb = t.b + ps[k].b, pe = k + 1 < n ? t.b + ps[k + 1].b - 1 : t.e;
			unsigned next = 0;
			for (uint8_t st = 0; st < STATES; st++) {
				if (reach >> st & 1) {
					for (uint8_t o = 0; o < 2; o++) {
						uint8_t to = step(k, st, o);
						if (to != STATES) {
							next |= 1u << to;
						}
					}
				}
			}
			const bool last = k + 1 == n;
			if (last) {
				next &= (1u << KEYED) | (1u << OPEN);
			}
			const bool is_forced = !(bits[k] & VALUEISH);
			if (next) {
				if (is_forced) {
					forced = k;
				}
				reach = next;
				continue;
			}
			const bool key_state = reach & ((1u << START) | (1u << KEYED) | (1u << OPEN));
			/* The piece read as a key when more follow: whether it leaves
			 * some state, so that only the end of the share fails. */
			const unsigned to_more = (bits[k] / 4096) & 3;
			const bool ends_badly = last && key_state && (bits[k] & KEYISH) && to_more == EMPTY;
			const size_t list_bad = reserved_triplet(t);
			const size_t eq = t.b + ps[k].eq;
			size_t from = SIZE_MAX;
			if (ends_badly) {
				dead->low = dead->start = t.b;
				dead->limit = t.e;
				dead->exact = true;
				if (is_forced) {
					from = pb;
				}
			} else {
				size_t key_bad = SIZE_MAX, value_bad = SIZE_MAX;
				if (key_state) {
					size_t raw_in_key = reserved_raw(qm_span{pb, eq});
					key_bad = raw_in_key < eq ? raw_in_key : reserved_triplet(qm_span{eq, pe});
				}
				bool value_state = reach & ((1u << EMPTY) | (1u << OPEN));
				value_state = value_state || (!explode && (reach & (1u << KEYED)));
				if (value_state) {
					value_bad = reserved_triplet(qm_span{pb, pe});
				}
				size_t at = pb;
				if (key_bad != SIZE_MAX && key_bad > at) {
					at = key_bad;
				}
				if (value_bad != SIZE_MAX && value_bad > at) {
					at = value_bad;
				}
				if (at >= pe) {
					/* Each option fails only on the whole piece: a share
					 * may stop in it, not read on past it. */
					at = pe;
				}
				dead->low = dead->start = t.b;
				dead->limit = at > list_bad ? at : list_bad;
				dead->exact = false;
				if (dead->limit >= t.e) {
					/* Only this share ends so: the last piece whole. */
					dead->limit = t.e;
					dead->exact = true;
				}
			}
			if (forced != SIZE_MAX && forced < k) {
				from = t.b + ps[forced].b;
			}
			dead->form = QM_FORM_ANY;
			if (from != SIZE_MAX) {
				widen(dead, t, from, ',');
			}
			dead_found = true;
			return;
		}
	}

	/* The reading of a map under + or # that takes a key where one fits,
	 * else a value: the first in that order, as the search of
	 * reserved_pairs() finds it, but found without going back. Piece k read
	 * as a key or a value is a choice x_k, and every rule is a clause: the
	 * first piece is a key; a piece that can only be a key or a value is
	 * one; a key text is taken once; exploded, after a bare key comes a
	 * key and after "k=" a value (so the last is no "k=" key); not
	 * exploded, no key follows a key and an empty value ("k,,x" holds the
	 * value ",x"), and the last piece is no empty value after a key. Setting
	 * a choice and what it implies, with no clash, leaves clauses of two
	 * choices that all of the reading's clauses contain, satisfiable when
	 * they are: so a key is taken where its implications do not clash, else
	 * a value, and a value that clashes too proves no reading exists. The
	 * one clause of three choices (key, empty value, key) breaks that
	 * proof: there a double clash gives UNSURE, and the search decides.
	 * Each try costs what it sets, within the match's budget. The choices
	 * are kept in the BEFORE bits (1 a key, 2 a value), the ones set in
	 * order (to follow and to undo) in `eq`, and the pieces of one key text
	 * in a ring through `key`; all three are put back as they were, and
	 * CHOICE and BEFORE written as the search writes them where it found a
	 * reading. */
	enum reading { NO_READING, READING, UNSURE };
	template <typename Piece>
	reading first_reading(qm_span t, size_t n, qm_vec<Piece> &ps, qm_vec<uint16_t> &bits, bool explode, bool open_end)
	{
		enum : unsigned { NONE = 0, KEY = 1, VALUE = 2 };
		auto field = [&](size_t k, uint16_t unit) -> unsigned { return (bits[k] / unit) & 3; };
		auto set_field = [&](size_t k, uint16_t unit, unsigned v) {
			bits[k] = (uint16_t)((bits[k] & ~(3 * unit)) | (v * unit));
		};
		for (size_t k = 0; k < n; k++) {
			const uint32_t f = ps[k].key;
			if (f != k) {
				ps[k].key = ps[f].key;
				ps[f].key = (uint32_t)k;
			}
		}
		qm_spend(w, n);
		/* Not exploded: the empty pieces between two others, where the
		 * clause of three choices holds. */
		auto gap = [&](size_t e) { return !explode && e >= 1 && e + 1 < n && !(bits[e] & FILLED); };
		bool exact = true;
		for (size_t e = 1; exact && e + 1 < n; e++) {
			exact = !gap(e);
		}
		size_t top = 0;
		auto set = [&](size_t k, unsigned v) -> bool {
			const unsigned was = field(k, BEFORE);
			if (was) {
				return was == v;
			}
			if (v == KEY ? !(bits[k] & KEYISH) : !(bits[k] & VALUEISH) || k == 0) {
				return false;
			}
			set_field(k, BEFORE, v);
			ps[top++].eq = (uint32_t)k;
			return true;
		};
		auto is = [&](size_t k, unsigned v) { return field(k, BEFORE) == v; };
		/* The clause of three choices at gap e, once one of them is set. */
		auto gap_clause = [&](size_t e) -> bool {
			if (!gap(e)) {
				return true;
			}
			if (is(e - 1, KEY) && is(e + 1, KEY)) {
				return set(e, KEY);
			}
			if (is(e, VALUE) && is(e - 1, KEY)) {
				return set(e + 1, VALUE);
			}
			if (is(e, VALUE) && is(e + 1, KEY)) {
				return set(e - 1, VALUE);
			}
			return true;
		};
		/* The last piece, empty, is no value after a key. */
		const bool empty_last = !explode && !open_end && n >= 2 && !(bits[n - 1] & FILLED);
		/* What the choices set from `from` on imply, in order; false on a
		 * clash (or when the budget is spent). */
		auto follow = [&](size_t from) -> bool {
			for (size_t i = from; i < top; i++) {
				const size_t k = ps[i].eq;
				qm_spend(w, 1);
				if (qm_spent(w)) {
					return false;
				}
				if (!explode) {
					if (!gap_clause(k) || (k >= 1 && !gap_clause(k - 1)) || !gap_clause(k + 1)) {
						return false;
					}
				}
				if (is(k, VALUE)) {
					if (explode && k && field(k - 1, AS_KEY_TO) == KEYED && !set(k - 1, VALUE)) {
						return false;
					}
					if (empty_last && k == n - 1 && !set(n - 2, VALUE)) {
						return false;
					}
					continue;
				}
				for (uint32_t m = ps[k].key; m != k; m = ps[m].key) {
					qm_spend(w, 1);
					if (!set(m, VALUE)) {
						return false;
					}
				}
				if (!explode) {
					if (empty_last && k == n - 2 && !set(n - 1, KEY)) {
						return false;
					}
					continue;
				}
				const unsigned to = field(k, AS_KEY_TO);
				if (to == EMPTY && k + 1 == n && !open_end) {
					return false;
				}
				if (k + 1 < n && ((to == KEYED && !set(k + 1, KEY)) || (to == EMPTY && !set(k + 1, VALUE)))) {
					return false;
				}
				if (k && field(k - 1, AS_KEY_TO) == EMPTY && !set(k - 1, VALUE)) {
					return false;
				}
			}
			return true;
		};
		reading found = READING;
		bool ok = set(0, KEY);
		for (size_t k = 0; ok && k < n; k++) {
			if (!(bits[k] & VALUEISH)) {
				ok = set(k, KEY);
			}
		}
		ok = ok && follow(0);
		auto undo = [&](size_t mark) {
			while (top > mark) {
				set_field(ps[--top].eq, BEFORE, NONE);
			}
		};
		for (size_t k = 0; ok && k < n; k++) {
			if (field(k, BEFORE)) {
				continue;
			}
			const size_t mark = top;
			/* Keys fail for pieces k to `fails`. */
			size_t fails = SIZE_MAX;
			/* A run of bare keys, which each take the key after them: a
			 * key at k implies the keys after it in the run, so the run is
			 * tried from its end, each key added to those after it, and
			 * where that clashes every earlier key clashes too. So a run
			 * costs what its first key implies, not that for each key. */
			size_t r = k;
			while (explode && r + 1 < n && field(r, AS_KEY_TO) == KEYED && !field(r + 1, BEFORE)) {
				r++;
			}
			if (r > k) {
				size_t j = r + 1;
				for (; j > k; j--) {
					const size_t at = top;
					if (!set(j - 1, KEY) || !follow(at)) {
						break;
					}
				}
				if (j == k) {
					continue;
				}
				fails = j - 1;
				undo(mark);
			} else if (set(k, KEY) && follow(mark)) {
				continue;
			} else {
				fails = k;
				undo(mark);
			}
			for (size_t i = k; ok && i <= fails; i++) {
				const size_t at = top;
				ok = !qm_spent(w) && set(i, VALUE) && follow(at);
			}
			if (!ok && !exact && !qm_spent(w)) {
				found = UNSURE;
			}
			k = fails;
		}
		if (!ok && found != UNSURE) {
			found = NO_READING;
		}
		unsigned st = START;
		for (size_t k = 0; k < n; k++) {
			if (found == READING) {
				const bool key = field(k, BEFORE) == KEY;
				set_field(k, CHOICE, key ? 0 : 1);
				set_field(k, BEFORE, st);
				st = key ? field(k, AS_KEY_TO) : !explode && st == KEYED && !(bits[k] & FILLED) ? (unsigned)EMPTY : (unsigned)OPEN;
			} else {
				set_field(k, BEFORE, NONE);
			}
			const size_t pb = t.b + ps[k].b, pe = k + 1 < n ? t.b + ps[k + 1].b - 1 : t.e;
			ps[k].eq = (uint32_t)(explode ? find(qm_span{pb, pe}, '=') - t.b : pe - t.b);
		}
		/* Each ring back to its first piece, the lowest, which is met first
		 * and alone points to a later piece. */
		for (size_t k = 0; k < n; k++) {
			if (ps[k].key > k) {
				uint32_t m = (uint32_t)k;
				do {
					const uint32_t next = ps[m].key;
					ps[m].key = (uint32_t)k;
					m = next;
				} while (m != k);
			}
		}
		return found;
	}

	/* A map under + or #, read over all its pieces at once. Not exploded:
	 * key, value, key, value..., where an empty value leaves its key bare;
	 * exploded: key=value or a bare key; either way a value may go on
	 * across ",". States before a piece: after a key (not exploded: its
	 * value may follow; exploded: a bare key, closed), in a value that
	 * must go on (it is empty so far), in a value, at the start. Which
	 * states can still reach the end is known first; then a search takes
	 * a key where one fits, a value otherwise, and goes back where a key
	 * repeats. The search is bounded, so a hostile share costs linear
	 * time. False when no reading found has distinct keys (or it has
	 * integer keys only). */
	bool reserved_pairs(qm_span t, bool explode, qm_limit *limit, bool open_end = false)
	{
		dead = limit;
		dead->var = QM_NONE;
		dead_found = false;
		/* Per piece 12 bytes and a word of state, so that a share of
		 * empty pieces costs 14 bytes a byte: its start and its first raw
		 * "=" (its end when none) from the share's start, and the first
		 * piece whose key is the same text. */
		struct piece {
			uint32_t b, eq, key;
		};
		if (t.e - t.b >= UINT32_MAX) {
			return false;
		}
		touch(t);
		size_t n = 1;
		for (size_t i = t.b; i < t.e; i++) {
			n += u[i] == ',';
		}
		/* Exactly n (a vector would round up to a power of two). */
		qm_vec<piece> ps;
		qm_vec<uint16_t> bits;
		ps.p = (piece *)safe_emalloc(n, sizeof(piece), 0);
		bits.p = (uint16_t *)safe_emalloc(n, sizeof(uint16_t), 0);
		ps.len = ps.cap = bits.len = bits.cap = n;
		memset(bits.p, 0, n * sizeof(uint16_t));
		auto end_of = [&](size_t k) -> size_t { return k + 1 < n ? t.b + ps[k + 1].b - 1 : t.e; };
		auto eq_of = [&](size_t k) -> size_t { return t.b + ps[k].eq; };
		auto begin_of = [&](size_t k) -> size_t { return t.b + ps[k].b; };
		auto field = [&](size_t k, uint16_t unit) -> unsigned { return (bits[k] / unit) & 3; };
		auto set_field = [&](size_t k, uint16_t unit, unsigned v) {
			bits[k] = (uint16_t)((bits[k] & ~(3 * unit)) | (v * unit));
		};
		{
			size_t b = t.b, k = 0;
			for (size_t i = t.b; i <= t.e; i++) {
				if (i == t.e || u[i] == ',') {
					qm_span p{b, i};
					size_t eq = explode ? find(p, '=') : i;
					ps[k] = piece{(uint32_t)(b - t.b), (uint32_t)(eq - t.b), (uint32_t)k};
					if (reserved_raw(qm_span{b, eq}) == eq && reserved_triplet(qm_span{eq, i}) == i) {
						bits[k] |= KEYISH;
					}
					if (reserved_triplet(p) == i) {
						bits[k] |= VALUEISH;
					}
					const unsigned to = !explode || eq == i ? KEYED : eq + 1 < i ? OPEN : EMPTY;
					bits[k] |= (uint16_t)(to * AS_KEY_TO);
					if (b < i) {
						bits[k] |= FILLED;
					}
					k++;
					b = i + 1;
				}
			}
		}
		/* Each key hashed once: the search then tells keys apart by the
		 * piece that holds each first, whatever their length. */
		{
			qm_vec<uint32_t> index; /* open addressing over first pieces of keys */
			size_t used = 0;
			for (size_t k = 0; k < n; k++) {
				if (2 * (used + 1) > index.len) {
					qm_vec<uint32_t> old = index;
					index = qm_vec<uint32_t>();
					size_t cap = old.len ? 2 * old.len : 16;
					index.reserve(cap);
					index.len = cap;
					memset(index.p, 0xFF, cap * sizeof(uint32_t));
					for (size_t i = 0; i < old.len; i++) {
						if (old[i] != UINT32_MAX) {
							uint32_t f = old[i];
							size_t h = (size_t)qm_key_hash(u + begin_of(f), eq_of(f) - begin_of(f));
							qm_spend(w, eq_of(f) - begin_of(f) + 1);
							for (h &= cap - 1; index[h] != UINT32_MAX; h = (h + 1) & (cap - 1)) {
							}
							index[h] = f;
						}
					}
					old.release();
				}
				const size_t kb = begin_of(k), kn = eq_of(k) - kb;
				qm_spend(w, kn + 1);
				size_t h = (size_t)qm_key_hash(u + kb, kn) & (index.len - 1);
				for (;; h = (h + 1) & (index.len - 1)) {
					uint32_t f = index[h];
					if (f == UINT32_MAX) {
						index[h] = (uint32_t)k;
						used++;
						break;
					}
					if (eq_of(f) - begin_of(f) == kn) {
						qm_spend(w, kn + 1);
						if (!memcmp(u + begin_of(f), u + kb, kn)) {
							ps[k].key = f;
							break;
						}
					}
				}
			}
			index.release();
		}
		/* A key held twice by pieces that can only be keys rules out every
		 * reading; held once, no other piece may take it. */
		bool forced_twice = false;
		for (size_t k = 0; k < n; k++) {
			if (!(bits[k] & VALUEISH)) {
				if (!forced_twice && field(ps[k].key, TAKEN)) {
					forced_twice = true;
					/* Both pieces are keys of every reading, from every
					 * start that holds the first: no share that holds
					 * the second with its key and its triplet whole is
					 * sound. */
					size_t first = ps[k].key;
					while ((bits[first] & VALUEISH) || ps[first].key != ps[k].key) {
						first++;
					}
					const size_t pb = t.b + ps[k].b, pe = k + 1 < n ? t.b + ps[k + 1].b - 1 : t.e;
					const size_t eq = t.b + ps[k].eq;
					const size_t triplet = reserved_triplet(qm_span{pb, pe}) + 2;
					size_t at = explode && eq < pe ? eq : pe - 1;
					if (triplet > at) {
						at = triplet;
					}
					dead->low = dead->start = t.b;
					dead->limit = at > reserved_triplet(t) ? at : reserved_triplet(t);
					dead->exact = false;
					dead->form = QM_FORM_ANY;
					widen(dead, t, t.b + ps[first].b, ',');
					dead_found = true;
				}
				set_field(ps[k].key, TAKEN, 2);
			}
		}
		/* The state after piece k read as `option` from state `st`, or
		 * STATES when it cannot be read so. */
		auto step = [&](size_t k, uint8_t st, uint8_t option) __attribute__((always_inline)) -> uint8_t {
			const bool more = open_end || k + 1 < n;
			const uint16_t x = bits[k];
			if (option == AS_KEY) {
				uint8_t to = (uint8_t)((x / AS_KEY_TO) & 3);
				bool ok = (x & KEYISH) && (st == START || st == KEYED || st == OPEN) && (to != EMPTY || more);
				return ok ? to : (uint8_t)STATES;
			}
			if (!(x & VALUEISH)) {
				return STATES;
			}
			if (st == EMPTY || st == OPEN) {
				return OPEN;
			}
			if (!explode && st == KEYED && ((x & FILLED) || more)) {
				return (x & FILLED) ? OPEN : EMPTY;
			}
			return STATES;
		};
		/* Whether pieces k.. can be read from st (after the last: from a
		 * key or an open value). */
		auto alive = [&](size_t k, uint8_t st) -> bool {
			return k == n ? open_end || st == KEYED || st == OPEN : (bits[k] / ALIVE >> st) & 1;
		};
		for (size_t k = n; k-- > 0;) {
			for (uint8_t st = 0; st < STATES; st++) {
				for (uint8_t o = 0; o < OPTIONS; o++) {
					uint8_t to = step(k, st, o);
					if (to != STATES && alive(k + 1, to)) {
						bits[k] |= (uint16_t)(ALIVE << st);
					}
				}
			}
		}
		if (n && !alive(0, START)) {
			dead_end(t, explode, n, ps, bits, step);
		}
		bool ok = n && alive(0, START) && !forced_twice;
		bool searched = false;
		if (ok) {
			const reading r = first_reading(t, n, ps, bits, explode, open_end);
			ok = r != NO_READING;
			searched = r == READING;
		}
		size_t k = searched ? n : 0;
		if (ok && !searched) {
			set_field(0, BEFORE, START);
			set_field(0, CHOICE, 0);
		}
		/* Each step costs a unit; the match's budget bounds the search. */
		while (ok && k < n) {
			qm_spend(w, 1);
			if (qm_spent(w)) {
				ok = false;
				break;
			}
			uint8_t st = (uint8_t)field(k, BEFORE);
			bool moved = false;
			const uint32_t key = ps[k].key;
			for (uint8_t o = (uint8_t)field(k, CHOICE); o < OPTIONS && !moved; o++) {
				uint8_t to = step(k, st, o);
				if (to == STATES || !alive(k + 1, to)) {
					continue;
				}
				if (o == AS_KEY && (field(key, TAKEN) == 1 || (field(key, TAKEN) == 2 && (bits[k] & VALUEISH)))) {
					continue;
				}
				if (o == AS_KEY) {
					set_field(key, TAKEN, 1);
				}
				set_field(k, CHOICE, o);
				if (k + 1 < n) {
					set_field(k + 1, BEFORE, to);
				}
				moved = true;
			}
			if (moved) {
				if (++k < n) {
					set_field(k, CHOICE, 0);
				}
				continue;
			}
			/* Back to the piece before and its next option. */
			if (k == 0) {
				ok = false;
				break;
			}
			k--;
			if (field(k, CHOICE) == AS_KEY) {
				set_field(ps[k].key, TAKEN, (bits[k] & VALUEISH) ? 0 : 2);
			}
			set_field(k, CHOICE, field(k, CHOICE) + 1);
		}
		bool all_integer = true;
		size_t entries = 0;
		for (size_t j = 0; ok && j < n; j++) {
			entries += field(j, CHOICE) == AS_KEY;
		}
		if (ok && entries > max_entries) {
			ok = false;
			refused = true;
		}
		for (size_t j = 0; ok && j < n; j++) {
			const size_t pb = begin_of(j), pe = end_of(j), eq = eq_of(j);
			if (field(j, CHOICE) == AS_KEY) {
				all_integer = all_integer && integer_key(u + pb, eq - pb);
				item(qm_span{pb, eq}, eq < pe ? qm_span{eq + 1, pe} : qm_span{pe, pe});
			} else if (field(j, BEFORE) == KEYED) {
				out->items[out->items.len - 1].val = qm_span{pb, pe}; /* the value after its key */
			} else {
				out->items[out->items.len - 1].val.e = pe; /* the value goes on across the "," */
			}
		}
		ps.release();
		bits.release();
		return ok && !all_integer;
	}

	/* A map under + or #: the reading the search finds. Else, where no
	 * reading of its pieces exists whatever the keys, the limit where they
	 * die; else the first piece after which no reading of the pieces so
	 * far exists, with more to follow (found by halving: a prefix with no
	 * reading has none once longer), so that every share from t.b that
	 * holds that piece and more is unsound; else, when only the end fails,
	 * the share alone. */
	qm_kind allow_map(qm_span t, bool explode, size_t first_item, qm_limit *limit)
	{
		qm_limit found{};
		if (reserved_pairs(t, explode, &found)) {
			return QM_MAP;
		}
		out->items.len = first_item;
		if (dead_found) {
			*limit = found;
			return QM_ABSENT;
		}
		if (refused || qm_spent(w)) {
			return QM_ABSENT;
		}
		touch(t);
		qm_vec<size_t> commas;
		for (size_t i = t.b; i < t.e; i++) {
			if (u[i] == ',') {
				commas.push(i);
			}
		}
		/* The pieces up to commas[k] have no reading for k >= hi. */
		size_t lo = 0, hi = commas.len;
		while (lo < hi && !qm_spent(w)) {
			const size_t mid = lo + (hi - lo) / 2;
			qm_limit unused{};
			const bool readable = reserved_pairs(qm_span{t.b, commas[mid]}, explode, &unused, true);
			out->items.len = first_item;
			if (readable) {
				lo = mid + 1;
			} else {
				hi = mid;
			}
		}
		const bool more = hi < commas.len;
		const size_t at = more ? commas[hi] : t.e;
		/* A piece that holds a key's triplet starts an entry in every
		 * reading: where the pieces from one such on have no reading
		 * either, neither has any share that starts before it (more keys
		 * only rule out more). The last such piece, found by halving. */
		qm_vec<size_t> forced;
		for (size_t k = 0, b = t.b; k <= commas.len && b <= at; k++) {
			const size_t e = k < commas.len ? commas[k] : t.e;
			if (b > t.b && reserved_triplet(qm_span{b, e}) < e) {
				forced.push(b);
			}
			b = e + 1;
		}
		size_t flo = 0, fhi = forced.len; /* the pieces from forced[k] on have no reading for k < flo */
		while (flo < fhi && !qm_spent(w)) {
			const size_t mid = flo + (fhi - flo) / 2;
			qm_limit unused{};
			const bool readable = reserved_pairs(qm_span{forced[mid], at}, explode, &unused, more);
			out->items.len = first_item;
			if (readable) {
				fhi = mid;
			} else {
				flo = mid + 1;
			}
		}
		const size_t from = flo ? forced[flo - 1] : QM_UNSET;
		forced.release();
		commas.release();
		if (refused || qm_spent(w)) {
			return QM_ABSENT;
		}
		const size_t list_bad = reserved_triplet(t);
		fail_at(limit, t.b, list_bad, at);
		if (limit->limit >= t.e) {
			limit->limit = t.e;
			limit->exact = true;
		}
		if (from != QM_UNSET) {
			widen(limit, t, from, ',');
		}
		return QM_ABSENT;
	}

	/* The share is not read as a string (another occurrence of its name
	 * ruled that out). */
	bool no_string = false;
	/* Maps hold at most max_entries entries; refused when one would hold
	 * more (the match then gives null). */
	size_t max_entries = SIZE_MAX;
	bool refused = false;

	qm_kind read(const qm_expr_info &e, const qm_var_info &v, qm_span t, qm_limit *limit)
	{
		const size_t first_item = out->items.len;
		const char *name = a->bytes.p + v.enc_off;
		if (!e.named && !v.explode) {
			if (!no_string && value_ok(t, e.allow) && (!v.length || characters(t) <= (size_t)v.length)) {
				item(qm_span{0, 0}, t);
				return QM_STRING;
			}
			if (!e.allow || reserved_triplet(t) == t.e) {
				return split(t, ',');
			}
			return allow_map(t, false, first_item, limit);
		}
		if (!e.named) {
			if (!no_string && value_ok(t, e.allow)) {
				item(qm_span{0, 0}, t);
				return QM_STRING;
			}
			if (!e.allow && parts_in_set(t, (unsigned char)e.sep, false)) {
				return split(t, (unsigned char)e.sep);
			}
			if (qm_passes((unsigned char)e.sep, false)) {
				return dotted_map(t, limit) ? QM_MAP : QM_ABSENT;
			}
			if (e.allow) {
				return allow_map(t, true, first_item, limit);
			}
			return plain_map(t, (unsigned char)e.sep, limit) ? QM_MAP : QM_ABSENT;
		}
		if (!v.explode) {
			/* name, then "=value" or nothing (ifemp) */
			qm_span val{t.b + v.enc_len, t.e};
			if (val.b < val.e) {
				val.b++; /* the "=" */
			}
			if (!no_string && raw_in_set(val, false) && (!v.length || characters(val) <= (size_t)v.length)) {
				item(qm_span{0, 0}, val);
				return QM_STRING;
			}
			return split(val, ',');
		}
		/* Exploded under a named operator: name=value pieces for a string
		 * or a list, key=value pieces for a map. */
		touch(t);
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
		if (!all_named) {
			return map(t, (unsigned char)e.sep, limit) ? QM_MAP : QM_ABSENT;
		}
		if (pieces > 1) {
			return split(t, (unsigned char)e.sep, true);
		}
		size_t eq = find(t, '=');
		item(qm_span{0, 0}, qm_span{eq < t.e ? eq + 1 : t.e, t.e});
		return QM_STRING;
	}
};

} // namespace

bool qm_decode(const qm_automaton *a, const unsigned char *uri, const size_t *slots, size_t max_entries,
               const uint8_t *no_string, qm_work *work, qm_decoded *out, qm_limit *limit)
{
	limit->var = QM_NONE;
	out->values.len = 0;
	out->items.len = 0;
	out->values.reserve(a->vars.len);
	reader r{a, uri, out, work};
	limit->limit = QM_UNSET;
	const size_t v0 = 2 * a->exprs.len;
	for (size_t ei = 0; ei < a->exprs.len; ei++) {
		const qm_expr_info &e = a->exprs[ei];
		size_t start = slots[qm_slot_start(ei)], end = slots[qm_slot_end(ei)];
		const bool empty = start == end;
		for (uint32_t v = e.var_begin; v < e.var_end; v++) {
			size_t vs = slots[v0 + v];
			if (empty || vs == QM_UNSET) {
				out->values.push(qm_value{QM_ABSENT, 0, 0, {0, 0}, 0, false});
				continue;
			}
			/* The share ends before the separator of the next variable
			 * with text, or at the expression's end. */
			size_t ve = end;
			for (uint32_t w = v + 1; w < e.var_end; w++) {
				qm_spend(work, 1);
				if (slots[v0 + w] != QM_UNSET) {
					ve = slots[v0 + w] - 1;
					break;
				}
			}
			size_t first = out->items.len;
			r.no_string = no_string && no_string[v];
			r.max_entries = max_entries;
			qm_kind kind = r.read(e, a->vars[v], qm_span{vs, ve}, limit);
			if (qm_spent(work) || r.refused || (kind == QM_MAP && out->items.len - first > max_entries)) {
				/* The budget is spent, or a map has more entries than PHP
				 * takes request variables: no answer, and no run again. */
				return false;
			}
			if (kind == QM_ABSENT) {
				if (limit->limit == QM_UNSET) {
					/* No shorter share is known to be unsound: rule out
					 * this one alone. */
					limit->low = limit->start = vs;
					limit->limit = ve;
					limit->exact = true;
					limit->form = QM_FORM_ANY;
				}
				limit->var = v;
				return false;
			}
			out->values.push(kind == QM_LIST ? r.list : qm_value{kind, first, out->items.len - first, {0, 0}, 0, false});
		}
	}
	return true;
}

void qm_decoded_free(qm_decoded *d)
{
	d->values.release();
	d->items.release();
}

qm_span qm_list_piece(const unsigned char *uri, const qm_value &v, size_t *at)
{
	size_t b = *at, i = b;
	while (i < v.span.e && uri[i] != (unsigned char)v.sep) {
		i++;
	}
	*at = i + 1;
	qm_span p{b, i};
	if (v.named) {
		/* name=value, or the bare name of an empty value */
		while (p.b < p.e && uri[p.b] != '=') {
			p.b++;
		}
		if (p.b < p.e) {
			p.b++;
		}
	}
	return p;
}

size_t qm_after_characters(const unsigned char *uri, qm_span s, size_t count)
{
	size_t i = s.b;
	for (size_t n = 0; i < s.e; n++) {
		if (n == count) {
			return i;
		}
		i += uri[i] == '%' ? 3 : 1;
		/* The continuation triplets of a UTF-8 sequence. */
		while (i + 2 < s.e && uri[i] == '%' && qm_chars.hex[uri[i + 1]] >= 8 && qm_chars.hex[uri[i + 1]] < 12) {
			i += 3;
		}
	}
	return s.e;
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
