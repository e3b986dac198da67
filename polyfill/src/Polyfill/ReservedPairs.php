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

    /** The items of the reading found, or null when no reading with
     * distinct keys is found (or it has integer keys only). */
    public function read(int $tb, int $te, bool $explode): ?array
    {
        $d = $this->d;
        $u = $d->u;
        $w = $d->w;
        $this->explode = $explode;
        $this->te = $te;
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
                $forcedTwice = $forcedTwice || isset($taken[$key($k)]);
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
        $ok = $n && $this->alive(0, self::START) && !$forcedTwice;
        // Per piece: the state before it and the option taken.
        $before = \str_repeat(\chr(self::START), $n + 1);
        $choice = \str_repeat("\0", $n + 1);
        $k = 0;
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
            $ok = ($x & self::KEYISH) && $st !== self::EMPTY && ($to !== self::EMPTY || $k + 1 < $this->n);
            return $ok ? $to : self::STATES;
        }
        if (!($x & self::VALUEISH)) {
            return self::STATES;
        }
        if ($st === self::EMPTY || $st === self::OPEN) {
            return self::OPEN;
        }
        if (!$this->explode && $st === self::KEYED && (($x & self::FILLED) || $k + 1 < $this->n)) {
            return ($x & self::FILLED) ? self::OPEN : self::EMPTY;
        }
        return self::STATES;
    }

    /** Whether pieces $k.. can be read from $st (after the last: from a key
     * or an open value). */
    private function alive(int $k, int $st): bool
    {
        return $k === $this->n ? $st === self::KEYED || $st === self::OPEN : (bool)((\ord($this->alive[$k]) >> $st) & 1);
    }
}
