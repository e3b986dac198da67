<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * A map under + or #, read over all its pieces (cut at ",") at once. Not
 * exploded: key, value, key, value..., where an empty value leaves its key
 * bare; exploded: key=value or a bare key; either way a value may go on
 * across ",". States before a piece: after a key (not exploded: its value
 * may follow; exploded: a bare key, closed), in a value that must go on (it
 * is empty so far), in a value, at the start. Which states can still reach
 * the end is known first; then a search takes a key where one fits, a value
 * otherwise, and goes back where a key repeats. Each step of the search
 * costs a unit of the match's budget, so a hostile share costs linear time.
 */
final class ReservedPairs
{
    private const KEYED = 0;
    private const EMPTY = 1;
    private const OPEN = 2;
    private const START = 3;
    private const STATES = 4;
    private const AS_KEY = 0;
    private const AS_VALUE = 1;

    // Per piece, one byte each: these bits, and the states from which the
    // pieces from there on can be read (alive); four bytes each: its start,
    // its first raw "=" when exploded (else its end is used) and the first
    // piece whose key is the same text (strings, so that a share of empty
    // pieces costs a few bytes a byte).
    private const KEYISH = 1;
    private const VALUEISH = 2;
    private const FILLED = 4;
    private const AS_KEY_TO = 8; // 2 bits

    private string $info = '';
    private string $alive = '';
    private string $begin = '';
    private ?string $eqs = null;
    private int $n = 0;
    private int $te = 0;
    private bool $explode = false;

    public function __construct(private Decoder $d)
    {
    }

    /** Whether read() found that no reading of the pieces exists whatever
     * the keys, and wrote where they die to its limit. */
    public bool $deadFound = false;
    /** More pieces follow the share (it is a prefix of a longer one). */
    private bool $openEnd = false;

    /** The items of the reading found, or null when no reading with
     * distinct keys is found (or it has integer keys only). */
    public function read(int $tb, int $te, bool $explode, Limit $dead, bool $openEnd = false): ?array
    {
        $d = $this->d;
        $u = $d->u;
        $w = $d->w;
        $this->explode = $explode;
        $this->te = $te;
        $this->openEnd = $openEnd;
        $this->deadFound = false;
        $d->touch($tb, $te);
        if ($te - $tb >= 0xFFFFFFFF) {
            return null;
        }
        $begin = '';
        $eqs = $explode ? '' : null;
        $info = '';
        for ($b = $tb; $b <= $te; $b = $e + 1) {
            $e = $b + \strcspn($u, ',', $b, $te - $b);
            $eq = $explode ? $d->find($b, $e, '=') : $e;
            $begin .= \pack('V', $b);
            if ($explode) {
                $eqs .= \pack('V', $eq);
            }
            $bits = ($d->reservedRaw($b, $eq) === $eq && $d->reservedTriplet($eq, $e) === $e ? self::KEYISH : 0)
                | ($d->reservedTriplet($b, $e) === $e ? self::VALUEISH : 0)
                | ($b < $e ? self::FILLED : 0)
                | self::AS_KEY_TO * (!$explode || $eq === $e ? self::KEYED : ($eq + 1 < $e ? self::OPEN : self::EMPTY));
            $info .= \chr($bits);
        }
        $this->begin = $begin;
        $this->eqs = $eqs;
        $this->info = $info;
        $n = $this->n = \strlen($info);
        // Each key hashed once: the search then tells keys apart by the piece
        // that holds each first.
        $keys = new KeySet($w);
        $firstOf = [];
        $keyOf = '';
        for ($k = 0; $k < $n; $k++) {
            $b = $this->begin($k);
            $keyOf .= \pack('V', $firstOf[$keys->id(\substr($u, $b, $this->eq($k) - $b))] ??= $k);
        }
        unset($firstOf);
        $key = static fn (int $k): int => \unpack('V', $keyOf, 4 * $k)[1];
        // A key held twice by pieces that can only be keys rules out every
        // reading; held once, no other piece may take it. taken: 1 in the
        // reading so far, 2 held by a piece that can only be a key.
        $taken = [];
        $forcedTwice = false;
        for ($k = 0; $k < $n; $k++) {
            if (!(\ord($info[$k]) & self::VALUEISH)) {
                if (!$forcedTwice && isset($taken[$key($k)])) {
                    $forcedTwice = true;
                    $this->twiceKeyed($tb, $te, $k, $key, $dead);
                }
                $taken[$key($k)] = 2;
            }
        }
        $this->alive = \str_repeat("\0", $n);
        for ($k = $n - 1; $k >= 0; $k--) {
            $mask = 0;
            for ($st = 0; $st < self::STATES; $st++) {
                for ($o = 0; $o < 2; $o++) {
                    $to = $this->step($k, $st, $o);
                    if ($to !== self::STATES && $this->alive($k + 1, $to)) {
                        $mask |= 1 << $st;
                    }
                }
            }
            $this->alive[$k] = \chr($mask);
        }
        if ($n && !$this->alive(0, self::START)) {
            $this->deadEnd($tb, $te, $dead);
        }
        $ok = $n && $this->alive(0, self::START) && !$forcedTwice;
        // Per piece: the state before it and the option taken.
        $before = \str_repeat(\chr(self::START), $n + 1);
        $choice = \str_repeat("\0", $n + 1);
        $k = 0;
        if ($ok) {
            $found = $this->firstReading($key, $choice, $before);
            $ok = $found !== self::NO_READING;
            if ($found === self::READING) {
                $k = $n;
            }
        }
        while ($ok && $k < $n) {
            if (++$w->spent > $w->budget) {
                $ok = false;
                break;
            }
            $st = \ord($before[$k]);
            $moved = false;
            $kk = $key($k);
            for ($o = \ord($choice[$k]); $o < 2 && !$moved; $o++) {
                $to = $this->step($k, $st, $o);
                if ($to === self::STATES || !$this->alive($k + 1, $to)) {
                    continue;
                }
                if ($o === self::AS_KEY) {
                    $t = $taken[$kk] ?? 0;
                    if ($t === 1 || ($t === 2 && (\ord($info[$k]) & self::VALUEISH))) {
                        continue;
                    }
                    $taken[$kk] = 1;
                }
                $choice[$k] = \chr($o);
                $before[$k + 1] = \chr($to);
                $moved = true;
            }
            if ($moved) {
                if (++$k < $n) {
                    $choice[$k] = "\0";
                }
                continue;
            }
            // Back to the piece before and its next option.
            if ($k === 0) {
                $ok = false;
                break;
            }
            $k--;
            if (\ord($choice[$k]) === self::AS_KEY) {
                if (\ord($info[$k]) & self::VALUEISH) {
                    unset($taken[$key($k)]);
                } else {
                    $taken[$key($k)] = 2;
                }
            }
            $choice[$k] = \chr(\ord($choice[$k]) + 1);
        }
        if (!$ok) {
            return null;
        }
        if (\substr_count($choice, "\0", 0, $n) > $d->maxEntries) {
            $d->refused = true;
            return null;
        }
        $items = [];
        $last = -1;
        $allInteger = true;
        for ($j = 0; $j < $n; $j++) {
            $pb = $this->begin($j);
            $pe = $this->end($j);
            if ($choice[$j] === "\0") {
                $eq = $this->eq($j);
                $allInteger = $allInteger && Decoder::integerKey(\substr($u, $pb, $eq - $pb));
                $items[++$last] = $eq < $pe ? [$pb, $eq, $eq + 1, $pe] : [$pb, $eq, $pe, $pe];
                $w->spent++;
            } elseif (\ord($before[$j]) === self::KEYED) {
                $items[$last][2] = $pb; // the value after its key
                $items[$last][3] = $pe;
            } else {
                $items[$last][3] = $pe; // the value goes on across the ","
            }
        }
        return $allInteger ? null : $items;
    }

    /** Piece $k holds a key that an earlier piece holds, and both can only
     * be keys: they are keys of every reading, from every start that holds
     * the first, so no share that holds the second with its key and its
     * triplet whole is sound. */
    private function twiceKeyed(int $tb, int $te, int $k, \Closure $key, Limit $dead): void
    {
        $d = $this->d;
        $first = $key($k);
        while ((\ord($this->info[$first]) & self::VALUEISH) || $key($first) !== $key($k)) {
            $first++;
        }
        $pe = $this->end($k);
        $eq = $this->eq($k);
        $triplet = $d->reservedTriplet($this->begin($k), $pe) + 2;
        $at = \max($this->explode && $eq < $pe ? $eq : $pe - 1, $triplet);
        $listBad = $d->reservedTriplet($tb, $te);
        $dead->low = $dead->start = $tb;
        $dead->limit = $at > $listBad ? $at : $d->reservedTriplet($tb, $te);
        $dead->exact = false;
        $dead->form = Node::FORM_ANY;
        $d->widen($dead, $tb, $this->begin($first), ',');
        $this->deadFound = true;
    }

    /**
     * The pieces read from the start as far as some reading goes (the
     * states each piece can be left in, keys aside), up to the first piece
     * none leaves: every share from $tb that holds that piece whole is
     * unsound, and so is every share that holds its first byte no option
     * can read. A piece that holds a key's triplet starts an entry in every
     * reading, in the same state whatever came before it: so the limit
     * holds from every earlier start, up to the last such piece.
     */
    private function deadEnd(int $tb, int $te, Limit $dead): void
    {
        $d = $this->d;
        $n = $this->n;
        $d->w->spent += 8 * $n + 1;
        $reach = 1 << self::START;
        $forced = -1; // the last piece that could only start an entry
        for ($k = 0; $k < $n; $k++) {
            $pb = $this->begin($k);
            $pe = $this->end($k);
            $next = 0;
            for ($st = 0; $st < self::STATES; $st++) {
                if ($reach >> $st & 1) {
                    for ($o = 0; $o < 2; $o++) {
                        $to = $this->step($k, $st, $o);
                        if ($to !== self::STATES) {
                            $next |= 1 << $to;
                        }
                    }
                }
            }
            $last = $k + 1 === $n;
            if ($last) {
                $next &= (1 << self::KEYED) | (1 << self::OPEN);
            }
            $x = \ord($this->info[$k]);
            $isForced = !($x & self::VALUEISH);
            if ($next) {
                if ($isForced) {
                    $forced = $k;
                }
                $reach = $next;
                continue;
            }
            $keyState = (bool)($reach & ((1 << self::START) | (1 << self::KEYED) | (1 << self::OPEN)));
            // The piece read as a key when more follow: whether it leaves
            // some state, so that only the end of the share fails.
            $endsBadly = $last && $keyState && ($x & self::KEYISH) && (($x >> 3) & 3) === self::EMPTY;
            $listBad = $d->reservedTriplet($tb, $te);
            $eq = $this->eq($k);
            $from = -1;
            if ($endsBadly) {
                $dead->low = $dead->start = $tb;
                $dead->limit = $te;
                $dead->exact = true;
                if ($isForced) {
                    $from = $pb;
                }
            } else {
                $keyBad = -1;
                $valueBad = -1;
                if ($keyState) {
                    $rawInKey = $d->reservedRaw($pb, $eq);
                    $keyBad = $rawInKey < $eq ? $rawInKey : $d->reservedTriplet($eq, $pe);
                }
                $valueState = ($reach & ((1 << self::EMPTY) | (1 << self::OPEN)))
                    || (!$this->explode && ($reach & (1 << self::KEYED)));
                if ($valueState) {
                    $valueBad = $d->reservedTriplet($pb, $pe);
                }
                $at = \max($pb, $keyBad, $valueBad);
                if ($at >= $pe) {
                    // Each option fails only on the whole piece: a share may
                    // stop in it, not read on past it.
                    $at = $pe;
                }
                $dead->low = $dead->start = $tb;
                $dead->limit = \max($at, $listBad);
                $dead->exact = false;
                if ($dead->limit >= $te) {
                    // Only this share ends so: the last piece whole.
                    $dead->limit = $te;
                    $dead->exact = true;
                }
            }
            if ($forced >= 0 && $forced < $k) {
                $from = $this->begin($forced);
            }
            $dead->form = Node::FORM_ANY;
            if ($from >= 0) {
                $d->widen($dead, $tb, $from, ',');
            }
            $this->deadFound = true;
            return;
        }
    }

    private const NO_READING = 0;
    private const READING = 1;
    private const UNSURE = 2;
    private const NONE = 0;
    private const KEY = 1;
    private const VALUE = 2;

    // While firstReading() runs, a byte per piece: NONE, KEY or VALUE; four
    // bytes per piece: the pieces set, in order (to follow and to undo),
    // and a ring through the pieces of each key text.
    private string $val = '';
    private string $trail = '';
    private int $top = 0;
    private string $ring = '';

    /**
     * The reading that takes a key where one fits, else a value: the first
     * in that order, as the search finds it, but found without going back.
     * Piece k read as a key or a value is a choice, and every rule is a
     * clause: the first piece is a key; a piece that can only be a key or a
     * value is one; a key text is taken once; exploded, after a bare key
     * comes a key and after "k=" a value (so the last is no "k=" key); not
     * exploded, no key follows a key and an empty value ("k,,x" holds the
     * value ",x"), and the last piece is no empty value after a key.
     * Setting a choice and what it implies, with no clash, leaves clauses
     * of two choices that all of the reading's clauses contain, satisfiable
     * when they are: so a key is taken where its implications do not
     * clash, else a value, and a value that clashes too proves no reading
     * exists. The one clause of three choices (key, empty value, key)
     * breaks that proof: there a double clash gives UNSURE, and the search
     * decides. Each try costs what it sets, within the match's budget.
     */
    private function firstReading(\Closure $key, string &$choice, string &$before): int
    {
        $w = $this->d->w;
        $n = $this->n;
        // Each piece points to the one before it of its key text, the first
        // to the last.
        $ring = \str_repeat("\0", 4 * $n);
        for ($k = 0; $k < $n; $k++) {
            $f = $key($k);
            self::put4($ring, $k, $k);
            if ($f !== $k) {
                self::put4($ring, $k, self::get4($ring, $f));
                self::put4($ring, $f, $k);
            }
        }
        $this->ring = $ring;
        unset($ring);
        $w->spent += $n;
        $exact = true;
        for ($e = 1; $exact && $e + 1 < $n; $e++) {
            $exact = !$this->gap($e);
        }
        $this->val = \str_repeat(\chr(self::NONE), $n);
        $this->trail = \str_repeat("\0", 4 * $n);
        $this->top = 0;
        $found = self::READING;
        $ok = $this->set(0, self::KEY);
        for ($k = 0; $ok && $k < $n; $k++) {
            if (!(\ord($this->info[$k]) & self::VALUEISH)) {
                $ok = $this->set($k, self::KEY);
            }
        }
        $ok = $ok && $this->follow(0);
        for ($k = 0; $ok && $k < $n; $k++) {
            if (\ord($this->val[$k]) !== self::NONE) {
                continue;
            }
            $mark = $this->top;
            // Keys fail for pieces $k to $fails. A run of bare keys, which
            // each take the key after them: a key at $k implies the keys
            // after it in the run, so the run is tried from its end, each key
            // added to those after it, and where that clashes every earlier
            // key clashes too. So a run costs what its first key implies,
            // not that for each key.
            $r = $k;
            while ($this->explode && $r + 1 < $n && ((\ord($this->info[$r]) >> 3) & 3) === self::KEYED
                && \ord($this->val[$r + 1]) === self::NONE) {
                $r++;
            }
            if ($r > $k) {
                for ($j = $r + 1; $j > $k; $j--) {
                    $at = $this->top;
                    if (!$this->set($j - 1, self::KEY) || !$this->follow($at)) {
                        break;
                    }
                }
                if ($j === $k) {
                    continue;
                }
                $fails = $j - 1;
                $this->undo($mark);
            } elseif ($this->set($k, self::KEY) && $this->follow($mark)) {
                continue;
            } else {
                $fails = $k;
                $this->undo($mark);
            }
            for ($i = $k; $ok && $i <= $fails; $i++) {
                $at = $this->top;
                $ok = $w->spent <= $w->budget && $this->set($i, self::VALUE) && $this->follow($at);
            }
            if (!$ok && !$exact && $w->spent <= $w->budget) {
                $found = self::UNSURE;
            }
            $k = $fails;
        }
        if (!$ok && $found !== self::UNSURE) {
            $found = self::NO_READING;
        }
        $st = self::START;
        for ($k = 0; $k < $n; $k++) {
            if ($found === self::READING) {
                $isKey = \ord($this->val[$k]) === self::KEY;
                $choice[$k] = \chr($isKey ? self::AS_KEY : self::AS_VALUE);
                $before[$k] = \chr($st);
                $st = $isKey ? (\ord($this->info[$k]) >> 3) & 3
                    : (!$this->explode && $st === self::KEYED && !(\ord($this->info[$k]) & self::FILLED) ? self::EMPTY : self::OPEN);
            }
            if ($this->explode) {
                $w->spent += $this->end($k) - $this->begin($k) + 1;
            }
        }
        $this->val = $this->trail = $this->ring = '';
        return $found;
    }

    private static function get4(string $s, int $i): int
    {
        return \unpack('V', $s, 4 * $i)[1];
    }

    private static function put4(string &$s, int $i, int $v): void
    {
        $o = 4 * $i;
        $s[$o] = \chr($v & 0xFF);
        $s[$o + 1] = \chr($v >> 8 & 0xFF);
        $s[$o + 2] = \chr($v >> 16 & 0xFF);
        $s[$o + 3] = \chr($v >> 24 & 0xFF);
    }

    private function undo(int $mark): void
    {
        while ($this->top > $mark) {
            $this->val[self::get4($this->trail, --$this->top)] = \chr(self::NONE);
        }
    }

    /** Not exploded: an empty piece between two others, where the clause
     * of three choices holds. */
    private function gap(int $e): bool
    {
        return !$this->explode && $e >= 1 && $e + 1 < $this->n && !(\ord($this->info[$e]) & self::FILLED);
    }

    private function set(int $k, int $v): bool
    {
        $was = \ord($this->val[$k]);
        if ($was !== self::NONE) {
            return $was === $v;
        }
        $x = \ord($this->info[$k]);
        if ($v === self::KEY ? !($x & self::KEYISH) : (!($x & self::VALUEISH) || $k === 0)) {
            return false;
        }
        $this->val[$k] = \chr($v);
        self::put4($this->trail, $this->top++, $k);
        return true;
    }

    /** The clause of three choices at gap $e, once one of them is set. */
    private function gapClause(int $e): bool
    {
        if (!$this->gap($e)) {
            return true;
        }
        $before = \ord($this->val[$e - 1]);
        $at = \ord($this->val[$e]);
        $after = \ord($this->val[$e + 1]);
        if ($before === self::KEY && $after === self::KEY) {
            return $this->set($e, self::KEY);
        }
        if ($at === self::VALUE && $before === self::KEY) {
            return $this->set($e + 1, self::VALUE);
        }
        if ($at === self::VALUE && $after === self::KEY) {
            return $this->set($e - 1, self::VALUE);
        }
        return true;
    }

    /** What the choices set from $from on imply, in order; false on a clash
     * (or when the budget is spent). */
    private function follow(int $from): bool
    {
        $w = $this->d->w;
        $n = $this->n;
        $explode = $this->explode;
        // The last piece, empty, is no value after a key.
        $emptyLast = !$explode && !$this->openEnd && $n >= 2 && !(\ord($this->info[$n - 1]) & self::FILLED);
        for ($i = $from; $i < $this->top; $i++) {
            $k = self::get4($this->trail, $i);
            if (++$w->spent > $w->budget) {
                return false;
            }
            if (!$explode && (!$this->gapClause($k) || ($k >= 1 && !$this->gapClause($k - 1)) || !$this->gapClause($k + 1))) {
                return false;
            }
            if (\ord($this->val[$k]) === self::VALUE) {
                if ($explode && $k && ((\ord($this->info[$k - 1]) >> 3) & 3) === self::KEYED && !$this->set($k - 1, self::VALUE)) {
                    return false;
                }
                if ($emptyLast && $k === $n - 1 && !$this->set($n - 2, self::VALUE)) {
                    return false;
                }
                continue;
            }
            // The other pieces of its key text, round the ring.
            for ($m = self::get4($this->ring, $k); $m !== $k; $m = self::get4($this->ring, $m)) {
                $w->spent++;
                if (!$this->set($m, self::VALUE)) {
                    return false;
                }
            }
            if (!$explode) {
                if ($emptyLast && $k === $n - 2 && !$this->set($n - 1, self::KEY)) {
                    return false;
                }
                continue;
            }
            $to = (\ord($this->info[$k]) >> 3) & 3;
            if ($to === self::EMPTY && $k + 1 === $n && !$this->openEnd) {
                return false;
            }
            if ($k + 1 < $n && (($to === self::KEYED && !$this->set($k + 1, self::KEY))
                || ($to === self::EMPTY && !$this->set($k + 1, self::VALUE)))) {
                return false;
            }
            if ($k && ((\ord($this->info[$k - 1]) >> 3) & 3) === self::EMPTY && !$this->set($k - 1, self::VALUE)) {
                return false;
            }
        }
        return true;
    }

    private function begin(int $k): int
    {
        return \unpack('V', $this->begin, 4 * $k)[1];
    }

    private function end(int $k): int
    {
        return $k + 1 < $this->n ? $this->begin($k + 1) - 1 : $this->te;
    }

    /** The first raw "=" of piece $k when exploded, else its end. */
    private function eq(int $k): int
    {
        return $this->eqs !== null ? \unpack('V', $this->eqs, 4 * $k)[1] : $this->end($k);
    }

    /** The state after piece $k read as $option from state $st, or STATES. */
    private function step(int $k, int $st, int $option): int
    {
        $x = \ord($this->info[$k]);
        if ($option === self::AS_KEY) {
            $to = ($x >> 3) & 3;
            $ok = ($x & self::KEYISH) && $st !== self::EMPTY && ($to !== self::EMPTY || $this->openEnd || $k + 1 < $this->n);
            return $ok ? $to : self::STATES;
        }
        if (!($x & self::VALUEISH)) {
            return self::STATES;
        }
        if ($st === self::EMPTY || $st === self::OPEN) {
            return self::OPEN;
        }
        if (!$this->explode && $st === self::KEYED && (($x & self::FILLED) || $this->openEnd || $k + 1 < $this->n)) {
            return ($x & self::FILLED) ? self::OPEN : self::EMPTY;
        }
        return self::STATES;
    }

    /** Whether pieces $k.. can be read from $st (after the last: from a key
     * or an open value, or any state when more pieces follow). */
    private function alive(int $k, int $st): bool
    {
        if ($k === $this->n) {
            return $this->openEnd || $st === self::KEYED || $st === self::OPEN;
        }
        return (bool)((\ord($this->alive[$k]) >> $st) & 1);
    }
}
