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
            if (!$keys->add($key)) {
                $limit->at($b, 0, $item[1] > $item[0] ? $item[1] - 1 : $i - 1);
                $limit->form = Node::FORM_MAP;
                return null;
            }
        }
        // All keys integers: an array of them is a list, not a map.
        return $allInteger ? null : [self::MAP, $items];
    }

    /** A map under + or #: the reading the search finds, else the limit the
     * piece-by-piece reading finds. */
    private function allowMap(int $b, int $e, bool $explode, Limit $limit): ?array
    {
        $items = (new ReservedPairs($this))->read($b, $e, $explode);
        if ($items !== null || $this->refused) {
            return $items === null ? null : [self::MAP, $items];
        }
        $items = (new EntriesMap($this))->read($b, $e, $explode, true, ',', $limit);
        return $items === null ? null : [self::MAP, $items];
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
                $items = (new DottedMap($this))->read($b, $end);
                return $items === null ? null : [self::MAP, $items];
            }
            if ($allow) {
                return $this->allowMap($b, $end, true, $limit);
            }
            $items = (new EntriesMap($this))->read($b, $end, true, false, $sep, $limit);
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
