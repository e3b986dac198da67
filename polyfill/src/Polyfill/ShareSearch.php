<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * Rule 2 on one expression's pieces, exactly: the most variables defined,
 * earlier ones first, earlier ones taking the most pieces, among the ways
 * whose every share reads (rule 3) and renders back. Memoized over
 * (variable, piece); used for at most Matcher::EXACT_PIECES pieces.
 */
final class ShareSearch
{
    private array $vars;
    private int $count;
    private int $n;
    private string $sep;
    private array $best = [];
    private array $shares = [];

    public function __construct(private array $e, private array $pieces)
    {
        $this->vars = $e[Engine::VARS];
        $this->count = \count($this->vars);
        $this->n = \count($pieces);
        $this->sep = $e[Engine::SEP];
    }

    /** [[name, value], ...] or null. */
    public function run(): ?array
    {
        if ($this->best(0, 0) < 0) {
            return null;
        }
        $out = [];
        $i = 0;
        for ($j = 0; $j < $this->count && $i < $this->n; $j++) {
            $want = $this->best($j, $i) - 1;
            for ($k = $this->last($j, $i); $k > $i; $k--) {
                if ($want >= 0 && $this->share($j, $i, $k) !== null && $this->best($j + 1, $k) === $want) {
                    $out[] = [$this->vars[$j][Engine::V_NAME], $this->share($j, $i, $k)];
                    $i = $k;
                    continue 2;
                }
            }
        }
        return $i === $this->n ? $out : null;
    }

    /** Most variables from $j on defined on the pieces from $i on; -1 when none fits. */
    private function best(int $j, int $i): int
    {
        if ($i === $this->n) {
            return 0;
        }
        if ($j === $this->count) {
            return -1;
        }
        $key = $j * ($this->n + 1) + $i;
        if (isset($this->best[$key])) {
            return $this->best[$key];
        }
        $b = $this->best($j + 1, $i);
        for ($k = $this->last($j, $i); $k > $i; $k--) {
            if ($this->share($j, $i, $k) === null) {
                continue;
            }
            $r = $this->best($j + 1, $k);
            if ($r >= 0 && $r + 1 > $b) {
                $b = $r + 1;
            }
        }
        return $this->best[$key] = $b;
    }

    /** The last piece end variable $j may take from piece $i. */
    private function last(int $j, int $i): int
    {
        $var = $this->vars[$j];
        if (!Matcher::pieceFits($this->e, $var, $this->pieces[$i])) {
            return $i;
        }
        $multi = $var[Engine::V_EXPLODE] || $this->sep === ',' || $this->sep === '.';
        return $multi ? $this->n : $i + 1;
    }

    /** The value of variable $j on pieces $i..$k - 1, or null when it reads as none. */
    private function share(int $j, int $i, int $k): string|array|null
    {
        $key = ($j * ($this->n + 1) + $i) * ($this->n + 1) + $k;
        if (!\array_key_exists($key, $this->shares)) {
            $this->shares[$key] = Matcher::readShare($this->e, $this->vars[$j], \array_slice($this->pieces, $i, $k - $i));
        }
        return $this->shares[$key];
    }
}
