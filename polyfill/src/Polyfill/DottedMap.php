<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * An exploded map under ".", where keys and values may hold the separator:
 * every raw "=" stands between a key and its value, and the text between two
 * of them is a value, ".", the next key. The key is cut as short as it can
 * be while it is new; a repeated key makes the search go back a key. Every
 * byte it passes or hashes counts against the match's budget.
 */
final class DottedMap
{
    /** Positions of the raw "." of the share, ascending, four bytes each. */
    private string $dots = '';
    private int $dotCount = 0;

    public function __construct(private Decoder $d)
    {
    }

    /** The items, or null (with $limit filled where the "=" alone rule
     * the share out). */
    public function read(int $tb, int $te, Limit $limit): ?array
    {
        $d = $this->d;
        $u = $d->u;
        $w = $d->w;
        $d->touch($tb, $te);
        $text = \substr($u, $tb, $te - $tb);
        $eqs = [];
        for ($i = \strpos($text, '='); $i !== false; $i = \strpos($text, '=', $i + 1)) {
            $eqs[] = $tb + $i;
        }
        for ($i = \strpos($text, '.'); $i !== false; $i = \strpos($text, '.', $i + 1)) {
            $this->dots .= \pack('V', $tb + $i);
            $this->dotCount++;
        }
        unset($text);
        $r = \count($eqs);
        if ($r > $d->maxEntries) {
            $d->refused = true;
            return null;
        }
        if ($r && $eqs[$r - 1] + 1 === $te) {
            // The last value is empty, which expansion never writes (an
            // empty value leaves its key bare): so is every share that holds
            // this "=" and ends here, whatever its start.
            $limit->at(0, 0, $te);
            $limit->start = $eqs[$r - 1];
            $limit->exact = true;
            return null;
        }
        // Between two "=" stand a value (not empty), a "." and a key: where
        // no "." leaves room for a value, every share that holds the first
        // "=" must stop before the second.
        $d->touch($tb, $te);
        for ($k = 1; $k < $r; $k++) {
            $lo = $eqs[$k - 1] + 2;
            $n = $eqs[$k] - $lo;
            if ($n <= 0 || \strcspn($u, '.', $lo, $n) === $n) {
                $limit->at(0, 0, $eqs[$k]);
                $limit->start = $eqs[$k - 1];
                return null;
            }
        }
        // cut[i]: the "." before key i (i >= 1), tried from the last one down.
        $cut = [];
        $keys = new KeySet($w);
        $keys->add(\substr($u, $tb, $eqs[0] - $tb));
        $i = 1;
        if ($r > 1) {
            $cut[1] = $eqs[1];
        }
        while ($i >= 1 && $i < $r && $w->spent <= $w->budget) {
            $w->spent++;
            $at = $cut[$i];
            $low = $eqs[$i - 1] + 2;
            $found = false;
            while (!$found && $at > $low && $w->spent <= $w->budget) {
                $dot = $this->dotBefore($at, $low);
                $w->spent += $at - $dot;
                $at = $dot;
                $found = $dot >= $low && !$keys->has(\substr($u, $dot + 1, $eqs[$i] - $dot - 1));
            }
            if ($found) {
                $cut[$i] = $at;
                $keys->add(\substr($u, $at + 1, $eqs[$i] - $at - 1));
                if (++$i < $r) {
                    $cut[$i] = $eqs[$i];
                }
            } elseif (--$i >= 1) {
                $keys->remove(\substr($u, $cut[$i] + 1, $eqs[$i] - $cut[$i] - 1));
            }
        }
        $ok = $i === $r && $eqs[$r - 1] + 1 < $te;
        $allInteger = true;
        $items = [];
        for ($k = 0; $ok && $k < $r; $k++) {
            $kb = $k ? $cut[$k] + 1 : $tb;
            $allInteger = $allInteger && Decoder::integerKey(\substr($u, $kb, $eqs[$k] - $kb));
            $items[] = [$kb, $eqs[$k], $eqs[$k] + 1, $k + 1 < $r ? $cut[$k + 1] : $te];
            $w->spent++;
        }
        if ($ok && $allInteger) {
            // Integer keys alone would make a list: the tail of some value
            // may be a bare text key.
            for ($k = \count($items) - 1; $allInteger && $k >= 0; $k--) {
                [, , $vb, $ve] = $items[$k];
                for ($at = $ve; $at > $vb + 1 && $w->spent <= $w->budget;) {
                    $dot = $this->dotBefore($at, $vb + 1);
                    $w->spent += $at - $dot;
                    $at = $dot;
                    if ($dot < $vb + 1) {
                        break;
                    }
                    $bare = \substr($u, $dot + 1, $ve - $dot - 1);
                    if (!Decoder::integerKey($bare) && !$keys->has($bare)) {
                        // The bare key right after the value it ends.
                        $items[$k][3] = $dot;
                        \array_splice($items, $k + 1, 0, [[$dot + 1, $ve, $ve, $ve]]);
                        $allInteger = false;
                        break;
                    }
                }
            }
        }
        return $ok && !$allInteger && $w->spent <= $w->budget ? $items : null;
    }

    /** The last "." before $at, or $low - 1 when none is at $low or later. */
    private function dotBefore(int $at, int $low): int
    {
        $lo = 0;
        $hi = $this->dotCount;
        while ($lo < $hi) {
            $mid = ($lo + $hi) >> 1;
            if (\unpack('V', $this->dots, 4 * $mid)[1] < $at) {
                $lo = $mid + 1;
            } else {
                $hi = $mid;
            }
        }
        $dot = $lo > 0 ? \unpack('V', $this->dots, 4 * ($lo - 1))[1] : -1;
        return $dot >= $low ? $dot : $low - 1;
    }
}
