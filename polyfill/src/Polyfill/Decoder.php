<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * From the capture positions of a run to values: each variable's share of
 * the URI read as a string when that is sound, else as a list, else as a
 * map, as spans of the URI still to be percent-decoded. The automaton has
 * already checked the share's syntax (characters, triplets, UTF-8, names),
 * so what is left here is the choice between the value kinds.
 *
 * A value is null (no text), [STRING, b, e], [LIST, b, e, sep, named] (the
 * share, cut at raw sep; when named each piece is name=value or the bare
 * name) or [MAP, items] with items [kb, ke, vb, ve].
 */
final class Decoder
{
    public const STRING = 0;
    public const LIST = 1;
    public const MAP = 2;

    private const U_PCT = Encoder::U . '%';
    private const UR_PCT = Encoder::UR . '%';
    public const RESERVED = ":/?#[]@!$&'()*+,;=";
    private const RESERVED_TRIPLET = '/%(?:2[1346-9A-CF]|3[ABDF]|40|5[BD])/';

    /** A map would hold more entries than PHP takes request variables. */
    public bool $refused = false;
    /** Items of the map being read. */
    public array $items = [];

    public function __construct(
        public readonly string $u,
        public readonly Work $w,
        public readonly int $maxEntries,
    ) {
    }

    /**
     * The values of a successful run's slots, one per variable, or null
     * when some share cannot be read as any value; $limit->var then says,
     * when not -1, which shares a new run must not take. A refused map or
     * a spent budget gives null with no limit. Variables marked in
     * $noString are not read as strings.
     */
    public static function decode(Automaton $a, string $u, array $slots, int $maxEntries, array $noString, Work $w,
                                  Limit $limit): ?array
    {
        $r = new self($u, $w, $maxEntries);
        $v0 = 2 * \count($a->exprs);
        $values = [];
        foreach ($a->exprs as $ei => $e) {
            $start = $slots[2 * $ei];
            $end = $slots[2 * $ei + 1];
            for ($v = $e[Automaton::E_BEGIN]; $v < $e[Automaton::E_END]; $v++) {
                $vs = $slots[$v0 + $v];
                if ($start === $end || $vs < 0) {
                    $values[] = null;
                    continue;
                }
                // The share ends before the separator of the next variable
                // with text, or at the expression's end.
                $ve = $end;
                for ($x = $v + 1; $x < $e[Automaton::E_END]; $x++) {
                    $w->spent++;
                    if ($slots[$v0 + $x] >= 0) {
                        $ve = $slots[$v0 + $x] - 1;
                        break;
                    }
                }
                $value = $r->read($e, $a->vars[$v], $vs, $ve, isset($noString[$v]), $limit);
                if ($w->spent > $w->budget || $r->refused
                    || ($value !== null && $value[0] === self::MAP && \count($value[1]) > $maxEntries)) {
                    // The budget is spent, or a map has more entries than
                    // PHP takes request variables: no answer, and no run again.
                    $limit->var = -1;
                    return null;
                }
                if ($value === null) {
                    if ($limit->limit < 0) {
                        // No shorter share is known to be unsound: rule out
                        // this one alone.
                        $limit->low = $limit->start = $vs;
                        $limit->limit = $ve;
                        $limit->exact = true;
                        $limit->form = Node::FORM_ANY;
                    }
                    $limit->var = $v;
                    return null;
                }
                $values[] = $value;
            }
        }
        return $values;
    }

    /** Counts the bytes of a span a scan reads. */
    public function touch(int $b, int $e): void
    {
        $this->w->spent += $e - $b + 1;
    }

    /** Every raw byte of the span is one the value set writes raw. */
    public function rawInSet(int $b, int $e, bool $allow): bool
    {
        $this->touch($b, $e);
        // Triplets' digits are unreserved: the set and "%" cover them.
        return \strspn($this->u, $allow ? self::UR_PCT : self::U_PCT, $b, $e - $b) === $e - $b;
    }

    /** Cut at raw $sep, every part passes rawInSet() with U. */
    private function partsInSet(int $b, int $e, string $sep): bool
    {
        $this->touch($b, $e);
        $this->touch($b, $e);
        return \strspn($this->u, self::U_PCT . $sep, $b, $e - $b) === $e - $b;
    }

    /** First triplet of a reserved character in the span, or $e: under + and
     * # only a map key (always encoded with U) holds one. */
    public function reservedTriplet(int $b, int $e): int
    {
        $this->touch($b, $e);
        // From the first triplet on, if there is one.
        $i = $b >= $e ? $e : $b + \strcspn($this->u, '%', $b, $e - $b);
        if ($i >= $e || !\preg_match(self::RESERVED_TRIPLET, \substr($this->u, $i, $e - $i), $m, \PREG_OFFSET_CAPTURE)) {
            return $e;
        }
        return $i + $m[0][1];
    }

    /** First raw reserved character in the span, or $e. */
    public function reservedRaw(int $b, int $e): int
    {
        $this->touch($b, $e);
        return $b >= $e ? $e : $b + \strcspn($this->u, self::RESERVED, $b, $e - $b);
    }

    /** First raw $c in the span, or $e. */
    public function find(int $b, int $e, string $c): int
    {
        $this->touch($b, $e);
        return $b >= $e ? $e : $b + \strcspn($this->u, $c, $b, $e - $b);
    }

    /** Text a value of the set writes: its raw bytes, and no triplet of a
     * character the set would have written raw. */
    private function valueOk(int $b, int $e, bool $allow): bool
    {
        return $this->rawInSet($b, $e, $allow) && (!$allow || $this->reservedTriplet($b, $e) === $e);
    }

    /** Characters as the prefix modifier counts them: a raw byte, an ASCII
     * triplet, or the triplets of one UTF-8 sequence. */
    private function characters(int $b, int $e): int
    {
        $this->touch($b, $e);
        $s = \substr($this->u, $b, $e - $b);
        $triplets = \substr_count($s, '%');
        return \strlen($s) - 2 * $triplets - \preg_match_all('/%[89AB]/', $s);
    }

    /** Whether a map key's text is a decimal integer in PHP's canonical form
     * and range, which an array stores as an integer key. */
    public static function integerKey(string $key): bool
    {
        return \is_int(\array_key_first([$key => true]));
    }

    /** The start of the piece of the share from $tb (cut at $sep) that
     * holds byte $at. */
    private function pieceBegin(int $tb, int $at, string $sep): int
    {
        $this->w->spent += $at - $tb + 1;
        if ($at <= $tb) {
            return $at;
        }
        $s = \strrpos($this->u, $sep, $at - 1 - \strlen($this->u));
        return $s === false || $s < $tb ? $tb : $s + 1;
    }

    /** The last start from which a share $tb..$te holds the piece at $b
     * and, when it holds the piece at $b, the byte $listBad that rules out
     * the string and the list readings. */
    public function forcedFrom(int $tb, int $te, int $b, int $listBad, string $sep): int
    {
        if ($listBad >= $te) {
            return $tb;
        }
        return \min($this->pieceBegin($tb, $listBad, $sep), $b);
    }

    /**
     * Extends a limit found on the share from $tb to every share that
     * starts at or before $from (a piece's start): where the pieces from
     * $from on are cut the same in each and decide the failure alone, the
     * share's start does not matter, and one run rules all of them out. A
     * share that starts before $tb reads the byte before it; when that byte
     * is no separator, the piece at $tb is not cut the same there.
     */
    public function widen(Limit $limit, int $tb, int $from, string $sep): void
    {
        if ($from > $tb || ($tb > 0 && $this->u[$tb - 1] === $sep)) {
            $limit->low = 0;
            $limit->start = $from;
        }
    }

    /** key=value or a bare key, cut at the first raw "=". */
    private function pair(int $b, int $e): array
    {
        $eq = $this->find($b, $e, '=');
        $this->w->spent++;
        return $eq === $e ? [$b, $e, $e, $e] : [$b, $eq, $eq + 1, $e];
    }

    /**
     * The pieces of $b..$e cut at $sep as the map of an exploded named
     * variable. A repeated key limits the map reading (the list reading is a
     * path of its own in the automaton) to shares without that whole key.
     */
    private function namedMap(int $b, int $e, string $sep, Limit $limit): ?array
    {
        $keys = new KeySet($this->w);
        $this->touch($b, $e);
        $items = [];
        $allInteger = true;
        $u = $this->u;
        for ($i = $b; $i <= $e; $i = $end + 1) {
            $end = $i + \strcspn($u, $sep, $i, $e - $i);
            if (\count($items) >= $this->maxEntries) {
                $this->refused = true;
                return null;
            }
            $item = $this->pair($i, $end);
            $items[] = $item;
            $key = \substr($u, $item[0], $item[1] - $item[0]);
            $allInteger = $allInteger && self::integerKey($key);
            if (!$keys->add($key, $item[0], $was)) {
                $limit->at($b, 0, $item[1] > $item[0] ? $item[1] - 1 : $i - 1);
                $limit->form = Node::FORM_MAP;
                // Every piece is one entry: the two pieces with the key are
                // in every map share that holds them.
                $this->widen($limit, $b, $was, $sep);
                return null;
            }
        }
        // All keys integers: an array of them is a list, not a map.
        return $allInteger ? null : [self::MAP, $items];
    }

    /**
     * A map under + or #: the reading the search finds. Else, where no
     * reading of its pieces exists whatever the keys, the limit where they
     * die; else the first piece after which no reading of the pieces so far
     * exists, with more to follow (found by halving: a prefix with no
     * reading has none once longer), so that every share from $b that holds
     * that piece and more is unsound; else, when only the end fails, the
     * share alone.
     */
    private function allowMap(int $b, int $e, bool $explode, Limit $limit): ?array
    {
        $pairs = new ReservedPairs($this);
        $found = new Limit();
        $items = $pairs->read($b, $e, $explode, $found);
        if ($items !== null) {
            return [self::MAP, $items];
        }
        if ($pairs->deadFound) {
            $limit->low = $found->low;
            $limit->start = $found->start;
            $limit->limit = $found->limit;
            $limit->exact = $found->exact;
            $limit->form = $found->form;
            return null;
        }
        $w = $this->w;
        if ($this->refused || $w->spent > $w->budget) {
            return null;
        }
        $this->touch($b, $e);
        $commas = [];
        for ($i = $b + \strcspn($this->u, ',', $b, $e - $b); $i < $e; $i += 1 + \strcspn($this->u, ',', $i + 1, $e - $i - 1)) {
            $commas[] = $i;
        }
        $count = \count($commas);
        // The pieces up to $commas[$k] have no reading for $k >= $hi.
        $lo = 0;
        $hi = $count;
        while ($lo < $hi && $w->spent <= $w->budget) {
            $mid = $lo + (($hi - $lo) >> 1);
            if ($pairs->read($b, $commas[$mid], $explode, new Limit(), true) !== null) {
                $lo = $mid + 1;
            } else {
                $hi = $mid;
            }
        }
        $more = $hi < $count;
        $at = $more ? $commas[$hi] : $e;
        // A piece that holds a key's triplet starts an entry in every
        // reading: where the pieces from one such on have no reading either,
        // neither has any share that starts before it (more keys only rule
        // out more). The last such piece, found by halving.
        $forced = [];
        for ($k = 0, $pb = $b; $k <= $count && $pb <= $at; $k++) {
            $pe = $k < $count ? $commas[$k] : $e;
            if ($pb > $b && $this->reservedTriplet($pb, $pe) < $pe) {
                $forced[] = $pb;
            }
            $pb = $pe + 1;
        }
        // The pieces from $forced[$k] on have no reading for $k < $flo.
        $flo = 0;
        $fhi = \count($forced);
        while ($flo < $fhi && $w->spent <= $w->budget) {
            $mid = $flo + (($fhi - $flo) >> 1);
            if ($pairs->read($forced[$mid], $at, $explode, new Limit(), $more) !== null) {
                $fhi = $mid;
            } else {
                $flo = $mid + 1;
            }
        }
        if ($this->refused || $w->spent > $w->budget) {
            return null;
        }
        $limit->at($b, $this->reservedTriplet($b, $e), $at);
        if ($limit->limit >= $e) {
            $limit->limit = $e;
            $limit->exact = true;
        }
        if ($flo) {
            $this->widen($limit, $b, $forced[$flo - 1], ',');
        }
        return null;
    }

    private function read(array $e, array $v, int $b, int $end, bool $noString, Limit $limit): ?array
    {
        [$name, $length, $explode] = $v;
        $allow = $e[Automaton::E_ALLOW];
        $sep = $e[Automaton::E_SEP];
        if (!$e[Automaton::E_NAMED] && !$explode) {
            if (!$noString && $this->valueOk($b, $end, $allow) && (!$length || $this->characters($b, $end) <= $length)) {
                return [self::STRING, $b, $end];
            }
            if (!$allow || $this->reservedTriplet($b, $end) === $end) {
                $this->touch($b, $end);
                return [self::LIST, $b, $end, ',', false];
            }
            return $this->allowMap($b, $end, false, $limit);
        }
        if (!$e[Automaton::E_NAMED]) {
            if (!$noString && $this->valueOk($b, $end, $allow)) {
                return [self::STRING, $b, $end];
            }
            if (!$allow && $this->partsInSet($b, $end, $sep)) {
                return [self::LIST, $b, $end, $sep, false];
            }
            if (UriChars::passes($sep, false)) {
                $items = (new DottedMap($this))->read($b, $end, $limit);
                return $items === null ? null : [self::MAP, $items];
            }
            if ($allow) {
                return $this->allowMap($b, $end, true, $limit);
            }
            $items = (new PlainMap($this))->read($b, $end, $sep, $limit);
            return $items === null ? null : [self::MAP, $items];
        }
        $u = $this->u;
        if (!$explode) {
            // name, then "=value" or nothing (ifemp)
            $vb = $b + \strlen($name);
            if ($vb < $end) {
                $vb++; // the "="
            }
            if (!$noString && $this->rawInSet($vb, $end, false) && (!$length || $this->characters($vb, $end) <= $length)) {
                return [self::STRING, $vb, $end];
            }
            $this->touch($vb, $end);
            return [self::LIST, $vb, $end, ',', false];
        }
        // Exploded under a named operator: name=value pieces for a string or
        // a list, key=value pieces for a map.
        $this->touch($b, $end);
        $allNamed = true;
        $pieces = 0;
        $n = \strlen($name);
        for ($i = $b; $i <= $end; $i = $pe + 1) {
            $pe = $i + \strcspn($u, $sep, $i, $end - $i);
            $eq = $this->find($i, $pe, '=');
            $this->w->spent += $n + 1;
            $allNamed = $allNamed && $eq - $i === $n && ($n === 0 || \substr_compare($u, $name, $i, $n) === 0);
            $pieces++;
        }
        if (!$allNamed) {
            return $this->namedMap($b, $end, $sep, $limit);
        }
        if ($pieces > 1) {
            $this->touch($b, $end);
            return [self::LIST, $b, $end, $sep, true];
        }
        $eq = $this->find($b, $end, '=');
        return [self::STRING, $eq < $end ? $eq + 1 : $end, $end];
    }
}
