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

    private array $keyish = [];
    private array $valueish = [];
    private array $filled = [];
    private array $asKeyTo = [];
    /** Per piece: the bitmask of states from which pieces k.. can be read. */
    private array $alive = [];
    private int $n = 0;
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
        $d->touch($tb, $te);
        $begin = [];
        $end = [];
        $eqs = [];
        for ($b = $tb; $b <= $te; $b = $e + 1) {
            $e = $b + \strcspn($u, ',', $b, $te - $b);
            $eq = $explode ? $d->find($b, $e, '=') : $e;
            $k = \count($begin);
            $begin[] = $b;
            $end[] = $e;
            $eqs[] = $eq;
            $this->keyish[$k] = $d->reservedRaw($b, $eq) === $eq && $d->reservedTriplet($eq, $e) === $e;
            $this->valueish[$k] = $d->reservedTriplet($b, $e) === $e;
            $this->asKeyTo[$k] = !$explode || $eq === $e ? self::KEYED : ($eq + 1 < $e ? self::OPEN : self::EMPTY);
            $this->filled[$k] = $b < $e;
        }
        $n = $this->n = \count($begin);
        // Each key hashed once: the search then tells keys apart by the piece
        // that holds each first.
        $keys = new KeySet($w);
        $firstOf = [];
        $key = [];
        for ($k = 0; $k < $n; $k++) {
            $id = $keys->id(\substr($u, $begin[$k], $eqs[$k] - $begin[$k]));
            $key[$k] = $firstOf[$id] ??= $k;
        }
        // A key held twice by pieces that can only be keys rules out every
        // reading; held once, no other piece may take it. taken: 1 in the
        // reading so far, 2 held by a piece that can only be a key.
        $taken = [];
        $forcedTwice = false;
        for ($k = 0; $k < $n; $k++) {
            if (!$this->valueish[$k]) {
                $forcedTwice = $forcedTwice || isset($taken[$key[$k]]);
                $taken[$key[$k]] = 2;
            }
        }
        $alive = &$this->alive;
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
            $alive[$k] = $mask;
        }
        unset($alive);
        $ok = $n && $this->alive(0, self::START) && !$forcedTwice;
        $before = [self::START];
        $choice = [0];
        $k = 0;
        while ($ok && $k < $n) {
            if (++$w->spent > $w->budget) {
                $ok = false;
                break;
            }
            $st = $before[$k];
            $moved = false;
            $kk = $key[$k];
            for ($o = $choice[$k]; $o < 2 && !$moved; $o++) {
                $to = $this->step($k, $st, $o);
                if ($to === self::STATES || !$this->alive($k + 1, $to)) {
                    continue;
                }
                if ($o === self::AS_KEY) {
                    $t = $taken[$kk] ?? 0;
                    if ($t === 1 || ($t === 2 && $this->valueish[$k])) {
                        continue;
                    }
                    $taken[$kk] = 1;
                }
                $choice[$k] = $o;
                $before[$k + 1] = $to;
                $moved = true;
            }
            if ($moved) {
                if (++$k < $n) {
                    $choice[$k] = 0;
                }
                continue;
            }
            // Back to the piece before and its next option.
            if ($k === 0) {
                $ok = false;
                break;
            }
            $k--;
            if ($choice[$k] === self::AS_KEY) {
                if ($this->valueish[$k]) {
                    unset($taken[$key[$k]]);
                } else {
                    $taken[$key[$k]] = 2;
                }
            }
            $choice[$k]++;
        }
        if (!$ok) {
            return null;
        }
        $entries = 0;
        foreach ($choice as $o) {
            $entries += $o === self::AS_KEY ? 1 : 0;
        }
        if ($entries > $d->maxEntries) {
            $d->refused = true;
            return null;
        }
        $items = [];
        $last = -1;
        $allInteger = true;
        for ($j = 0; $j < $n; $j++) {
            $pb = $begin[$j];
            $pe = $end[$j];
            $eq = $eqs[$j];
            if ($choice[$j] === self::AS_KEY) {
                $allInteger = $allInteger && Decoder::integerKey(\substr($u, $pb, $eq - $pb));
                $items[++$last] = $eq < $pe ? [$pb, $eq, $eq + 1, $pe] : [$pb, $eq, $pe, $pe];
                $w->spent++;
            } elseif ($before[$j] === self::KEYED) {
                $items[$last][2] = $pb; // the value after its key
                $items[$last][3] = $pe;
            } else {
                $items[$last][3] = $pe; // the value goes on across the ","
            }
        }
        return $allInteger ? null : $items;
    }

    /** The state after piece $k read as $option from state $st, or STATES. */
    private function step(int $k, int $st, int $option): int
    {
        if ($option === self::AS_KEY) {
            $to = $this->asKeyTo[$k];
            $ok = $this->keyish[$k] && $st !== self::EMPTY && ($to !== self::EMPTY || $k + 1 < $this->n);
            return $ok ? $to : self::STATES;
        }
        if (!$this->valueish[$k]) {
            return self::STATES;
        }
        if ($st === self::EMPTY || $st === self::OPEN) {
            return self::OPEN;
        }
        if (!$this->explode && $st === self::KEYED && ($this->filled[$k] || $k + 1 < $this->n)) {
            return $this->filled[$k] ? self::OPEN : self::EMPTY;
        }
        return self::STATES;
    }

    /** Whether pieces $k.. can be read from $st (after the last: from a key
     * or an open value). */
    private function alive(int $k, int $st): bool
    {
        return $k === $this->n ? $st === self::KEYED || $st === self::OPEN : (bool)(($this->alive[$k] >> $st) & 1);
    }
}
