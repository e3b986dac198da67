<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * The map of an exploded variable under an operator that encodes "=" and
 * the separator in keys and values (no operator, "/"): every piece cut at
 * the separator is one entry, key=value or a bare key (an empty value
 * leaves its key bare). Where the share cannot be read, the limit says
 * where it must end; as the pieces decide alone, it holds from every start
 * that holds the pieces it names.
 */
final class PlainMap
{
    public function __construct(private Decoder $d)
    {
    }

    /** The items, or null (with $limit filled, unless refused). */
    public function read(int $tb, int $te, string $sep, Limit $limit): ?array
    {
        $d = $this->d;
        $u = $d->u;
        $keys = new KeySet($d->w);
        $allInteger = true;
        $items = [];
        // Up to the first "=", which neither a string nor a list holds, a
        // shorter share may be one: no limit falls before it.
        $listBad = $d->find($tb, $te, '=');
        $d->touch($tb, $te);
        for ($pb = $tb; $pb <= $te; $pb = $pe + 1) {
            $pe = $pb + \strcspn($u, $sep, $pb, $te - $pb);
            $eq = $d->find($pb, $pe, '=');
            $secondEq = $eq < $pe ? $d->find($eq + 1, $pe, '=') : $pe;
            if ($secondEq < $pe) {
                // A key holds no "=" and neither does a value: whatever came
                // before, no share that holds this much of the piece is sound.
                $limit->at($tb, $listBad, $secondEq);
                $limit->low = 0;
                $limit->start = $pb;
                return null;
            }
            $key = \substr($u, $pb, $eq - $pb);
            if (!$keys->add($key, $pb, $was)) {
                // The key repeats in every share that holds both pieces.
                $limit->at($tb, $listBad, $eq > $pb ? $eq - 1 : $pb - 1);
                $d->widen($limit, $tb, $d->forcedFrom($tb, $te, $was, $listBad, $sep), $sep);
                return null;
            }
            if ($keys->used > $d->maxEntries) {
                $d->refused = true;
                return null;
            }
            $allInteger = $allInteger && Decoder::integerKey($key);
            $items[] = $eq < $pe ? [$pb, $eq, $eq + 1, $pe] : [$pb, $eq, $pe, $pe];
            $d->w->spent++;
            if ($eq + 1 === $pe) {
                // "key=": expansion writes an empty value as a bare key. A
                // share that ends here, or reads on past this piece's
                // separator, holds it as it is.
                if ($pe < $te) {
                    $limit->at($tb, $listBad, $pe);
                } else {
                    $limit->at($tb, $listBad, $te);
                    $limit->exact = true;
                }
                $d->widen($limit, $tb, $d->forcedFrom($tb, $te, $pb, $listBad, $sep), $sep);
                return null;
            }
        }
        // All keys integers: an array of them is a list, not a map.
        return $allInteger ? null : $items;
    }
}
