<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * A share read as a map, where keys and values may hold the character the
 * entries are joined with: the most entries, each a key (U-encoded text,
 * never repeated) and its value, shorter entries first. Without explode an
 * entry is "key" or "key,value" (a value not empty), with explode "key",
 * "key=" or "key=value" as the operator writes an empty value.
 */
final class MapReading
{
    /** Beyond this many items, entries are read one item a key. */
    private const EXACT_ITEMS = 16;

    private int $n;
    private string $joiner;
    private bool $allow;
    private string $ifemp;
    private array $best = [];
    private array $entries = [];
    /** Entries tried before the reading gives up: keys that repeat could
     * otherwise make the search exponential. */
    private int $steps;

    public function __construct(array $e, private array $items, private bool $explode)
    {
        $this->n = \count($items);
        $this->joiner = $explode ? $e[Engine::SEP] : ',';
        $this->allow = $e[Engine::ALLOW];
        $this->ifemp = $e[Engine::IFEMP];
        $this->steps = 16 * ($this->n + 1);
    }

    public function run(): ?array
    {
        if ($this->n > self::EXACT_ITEMS) {
            return $this->oneItemEach();
        }
        if ($this->best(0) < 0) {
            return null;
        }
        $map = [];
        return $this->take(0, $map) ? $map : null;
    }

    /** Fills $map from item $i on, most entries first, keys not repeated. */
    private function take(int $i, array &$map): bool
    {
        if ($i === $this->n) {
            return true;
        }
        $ends = [];
        for ($j = $i + 1; $j <= $this->n; $j++) {
            if ($this->entry($i, $j) !== null && $this->best($j) >= 0) {
                $ends[] = $j;
            }
        }
        \usort($ends, fn (int $a, int $b) => ($this->best($b) <=> $this->best($a)) ?: $a <=> $b);
        foreach ($ends as $j) {
            if (--$this->steps < 0) {
                return false;
            }
            [$key, $value] = $this->entry($i, $j);
            if (\array_key_exists($key, $map)) {
                continue;
            }
            $map[$key] = $value;
            if ($this->take($j, $map)) {
                return true;
            }
            unset($map[$key]);
        }
        return false;
    }

    private function best(int $i): int
    {
        if ($i === $this->n) {
            return 0;
        }
        if (isset($this->best[$i])) {
            return $this->best[$i];
        }
        $b = -1;
        for ($j = $i + 1; $j <= $this->n; $j++) {
            if ($this->entry($i, $j) !== null) {
                $r = $this->best($j);
                if ($r >= 0 && $r + 1 > $b) {
                    $b = $r + 1;
                }
            }
        }
        return $this->best[$i] = $b;
    }

    /** [key, value] of the entry on items $i..$j - 1, or null. */
    private function entry(int $i, int $j): ?array
    {
        $k = $i * ($this->n + 1) + $j;
        if (\array_key_exists($k, $this->entries)) {
            return $this->entries[$k];
        }
        $entry = null;
        if ($this->explode) {
            $text = \implode($this->joiner, \array_slice($this->items, $i, $j - $i));
            $at = \strpos($text, '=');
            $key = $at === false ? $text : \substr($text, 0, $at);
            $value = $at === false ? '' : \substr($text, $at + 1);
            // An empty value is written as the operator's ifemp.
            $fits = $at === false ? $this->ifemp === '' : ($value !== '' || $this->ifemp === '=');
            if ($fits && self::writes($key, false) && self::writes($value, $this->allow)) {
                $entry = [\rawurldecode($key), \rawurldecode($value)];
            }
        } else {
            $key = $this->items[$i];
            $value = $j > $i + 1 ? \implode(',', \array_slice($this->items, $i + 1, $j - $i - 1)) : '';
            if (($j === $i + 1 || $value !== '') && self::writes($key, false) && self::writes($value, $this->allow)) {
                $entry = [\rawurldecode($key), \rawurldecode($value)];
            }
        }
        return $this->entries[$k] = $entry;
    }

    /** Whether $text is what the encoder writes for its decoded form. */
    private static function writes(string $text, bool $reserved): bool
    {
        return Encoder::encode(\rawurldecode($text), $reserved) === $text;
    }

    /** Long shares: each item a key, or a key's value where it cannot be one. */
    private function oneItemEach(): ?array
    {
        $map = [];
        foreach ($this->items as $item) {
            if ($this->explode) {
                $at = \strpos($item, '=');
                $key = \rawurldecode($at === false ? $item : \substr($item, 0, $at));
                $value = $at === false ? '' : \rawurldecode(\substr($item, $at + 1));
            } else {
                $key = \rawurldecode($item);
                $value = '';
            }
            if (\array_key_exists($key, $map)) {
                return null;
            }
            $map[$key] = $value;
        }
        return $map;
    }
}
