<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * A map read piece by piece, from pieces cut at the separator. Not
 * exploded: key, value, key, value..., where an empty value leaves its key
 * bare. Exploded: key=value or a bare key. A value may go on across a
 * separator that its set writes raw. A piece starts an entry while it can
 * and its key is new, otherwise it continues the open value. Where the
 * share cannot be read, the limit says where it must end.
 */
final class EntriesMap
{
    // Where the last entry stands: its key waits for a value (not exploded),
    // its value began with an empty piece and must go on, its value may go
    // on, or it is closed (an exploded bare key).
    private const LONE = 0;
    private const EMPTY_VALUE = 1;
    private const OPEN = 2;
    private const CLOSED = 3;

    public function __construct(private Decoder $d)
    {
    }

    /** The items, or null (with $limit filled, unless refused). */
    public function read(int $tb, int $te, bool $explode, bool $allow, string $sep, Limit $limit): ?array
    {
        $d = $this->d;
        $u = $d->u;
        $at = self::CLOSED;
        $keys = new KeySet($d->w);
        $allInteger = true;
        $joins = UriChars::passes($sep, $allow);
        $items = [];
        $last = 0;
        // Up to the first byte a list cannot hold, a shorter share may be a
        // list: no limit falls before it.
        $listBad = $allow ? $d->reservedTriplet($tb, $te) : $d->find($tb, $te, '=');
        $prevForced = false;
        $d->touch($tb, $te);
        $prevB = $tb;
        $ok = true;
        for ($pb = $tb; $pb <= $te && $ok; $pb = $pe + 1) {
            $pe = $pb + \strcspn($u, $sep, $pb, $te - $pb);
            $more = $pe < $te;
            $eq = $explode ? $d->find($pb, $pe, '=') : $pe;
            // The first byte of the piece that rules out reading it as the
            // start of an entry (keyBad) or as value text (valueBad).
            if ($allow) {
                $rawInKey = $d->reservedRaw($pb, $eq);
                $keyBad = $rawInKey < $eq ? $rawInKey : $d->reservedTriplet($eq, $pe);
                $valueBad = $d->reservedTriplet($pb, $pe);
            } else {
                // Keys and values are both encoded with U: only a raw "="
                // tells them apart, and a value holds none.
                $keyBad = $eq < $pe ? $d->find($eq + 1, $pe, '=') : $pe;
                $valueBad = $eq;
            }
            $keyish = $keyBad === $pe;
            $valueish = $valueBad === $pe;
            $wasForced = $prevForced;
            $wasB = $prevB;
            $prevForced = !$valueish;
            $prevB = $pb;
            if (!$keyish && !$valueish) {
                // Whatever came before, no share that holds this much of the
                // piece is sound: the limit holds for every start up to the
                // piece's own.
                $limit->at($tb, $listBad, \max($keyBad, $valueBad));
                $limit->low = 0;
                $limit->start = $pb;
                $ok = false;
                break;
            }
            if ($pb === $tb && !$keyish) {
                // A map is needed and its first piece cannot be a key.
                $limit->at($tb, $listBad, $d->reservedTriplet($tb, $te));
                $ok = false;
                break;
            }
            if ($at === self::LONE && $valueish && ($pb < $pe || $more)) {
                $items[$last][2] = $pb;
                $items[$last][3] = $pe;
                $at = $pb < $pe ? self::OPEN : self::EMPTY_VALUE;
                continue;
            }
            if ($at === self::EMPTY_VALUE) {
                if (!$valueish) {
                    $limit->at($tb, $listBad, $valueBad);
                    $ok = false;
                    break;
                }
                // The value now holds the separator at least.
                $items[$last][3] = $pe;
                $at = self::OPEN;
                continue;
            }
            if ($keyish && $keys->add(\substr($u, $pb, $eq - $pb), $pb, $was)) {
                if ($keys->used > $d->maxEntries) {
                    $d->refused = true;
                    $ok = false;
                    break;
                }
                $allInteger = $allInteger && Decoder::integerKey(\substr($u, $pb, $eq - $pb));
                $last = \count($items);
                $withValue = $explode && $eq < $pe;
                $items[] = $withValue ? [$pb, $eq, $eq + 1, $pe] : [$pb, $eq, $pe, $pe];
                $d->w->spent++;
                // key= with nothing after it: the value began with the
                // separator and goes on in the next piece.
                $at = !$explode ? self::LONE : (!$withValue ? self::CLOSED : ($eq + 1 < $pe ? self::OPEN : self::EMPTY_VALUE));
                if ($at === self::EMPTY_VALUE && (!$more || !$joins)) {
                    // Only this share ends so; a longer one may go on.
                    $limit->at($tb, $listBad, $te);
                    $limit->exact = true;
                    $ok = false;
                    if (!$joins && $more) {
                        // Every piece is an entry: a share that reads on
                        // past this one's separator holds it as it is.
                        $limit->at($tb, $listBad, $pe);
                        $d->widen($limit, $tb, $d->forcedFrom($tb, $te, $pb, $listBad, $sep), $sep);
                    } elseif (!$joins || !$valueish) {
                        // The piece is an entry of every reading (no value
                        // goes on across a separator, or it holds a key's
                        // triplet): whatever comes before, a share that ends
                        // with it is unsound.
                        $d->widen($limit, $tb, $d->forcedFrom($tb, $te, $pb, $listBad, $sep), $sep);
                    }
                }
                continue;
            }
            if ($at === self::OPEN && $valueish && $joins) {
                $items[$last][3] = $pe;
                continue;
            }
            // Neither a new entry nor more of a value: a piece that cannot
            // start an entry fails at its first such byte, a repeated key
            // once it is whole.
            $limit->at($tb, $listBad, !$keyish ? $keyBad : ($eq > $pb ? $eq - 1 : $pb - 1));
            $ok = false;
            if (!$joins && $keyish) {
                // Every piece is one entry: the key repeats in every share
                // that holds both pieces.
                $d->widen($limit, $tb, $d->forcedFrom($tb, $te, $was, $listBad, $sep), $sep);
            }
            if (!$keyish && $at === self::CLOSED && $wasForced) {
                // The piece before could only be a bare key: so it is in
                // every share that holds both.
                $limit->low = 0;
                $limit->start = $wasB;
            }
        }
        // All keys integers: an array of them is a list, not a map.
        return $ok && !$allInteger ? $items : null;
    }
}
