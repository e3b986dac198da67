<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * The cuts of a URI among a template's expressions, searched in the order
 * of the choice rules: the leftmost expression's longest text first, each
 * text read as Matcher reads it, until one cut reads and expands back.
 * Rule 0 prunes: where a position must begin a "#" (or "?") construct, a
 * cut that passes it otherwise is dropped. Failed states are remembered
 * (when no name repeats, a state's outcome does not depend on what came
 * before), and the work, in bytes looked at, has a budget linear in the
 * URI: past it the search gives up and the match is null.
 */
final class CutSearch
{
    /** Bytes looked at, per URI byte and per expression or variable. */
    private const BUDGET = 8;

    private array $exprs;
    private array $texts;
    private int $count;
    private array $failed = [];
    private int $repeats;
    private int $budget;

    public function __construct(
        private Form $form,
        private array $extents,
        private string $uri,
        private int $hash,
        private int $query,
    ) {
        $this->exprs = $form->exprs;
        $this->texts = $form->texts;
        $this->count = \count($form->exprs);
        $vars = 0;
        foreach ($form->exprs as $e) {
            $vars += \count($e[Engine::VARS]);
        }
        $this->repeats = $form->repeats;
        $this->budget = self::BUDGET * (\strlen($uri) + 1) * ($this->count + $vars + 1);
    }

    public function run(): ?array
    {
        $t0 = $this->texts[0];
        if (!$this->literalAt($t0, 0)) {
            return null;
        }
        $len = \strlen($t0);
        return $this->solve(0, $len, [], $this->hash >= 0 && $this->hash < $len, $this->query >= 0 && $this->query < $len);
    }

    /** Whether $text stands at $at. */
    private function literalAt(string $text, int $at): bool
    {
        $len = \strlen($text);
        if ($len === 0) {
            return true;
        }
        return $at + $len <= \strlen($this->uri) && \substr_compare($this->uri, $text, $at, $len) === 0;
    }

    /** Whether a cut that reached $pos without a construct at the marks may still get one. */
    private function open(int $pos, bool $hashDone, bool $queryDone): bool
    {
        return ($this->hash < 0 || $hashDone || $pos <= $this->hash)
            && ($this->query < 0 || $queryDone || $pos <= $this->query);
    }

    private function solve(int $k, int $pos, array $values, bool $hashDone = false, bool $queryDone = false): ?array
    {
        $uri = $this->uri;
        $n = \strlen($uri);
        if ($k === $this->count) {
            if ($pos !== $n || !$this->open($n + 1, $hashDone, $queryDone)) {
                return null;
            }
            $r = Matcher::resolve($this->form, $values, $uri);
            if ($r === null && $this->repeats === 1) {
                // Where a name repeats alike, the first cut that reads is the answer or none.
                $this->budget = -1;
            }
            return $r;
        }
        $key = $k . ':' . $pos;
        if (isset($this->failed[$key])) {
            return null;
        }
        $e = $this->exprs[$k];
        $lit = $this->texts[$k + 1];
        $litLen = \strlen($lit);
        \preg_match($this->extents[$k], $uri, $m, 0, $pos);
        $max = $pos + \strlen($m[0] ?? '');
        $this->budget -= $max - $pos + 1;
        for ($q = $max; $q >= $pos; $q--) {
            if ($this->budget < 0) {
                return null;
            }
            if ($q + $litLen > $n || !$this->literalAt($lit, $q)) {
                continue;
            }
            $h = $hashDone;
            $qd = $queryDone;
            // A construct that begins at a mark: the expression itself, or a
            // character of the literal text after it.
            if ($q > $pos) {
                $h = $h || ($pos === $this->hash && $e[Engine::OP] === '#');
                $qd = $qd || ($pos === $this->query && $e[Engine::OP] === '?');
            }
            if ($this->hash >= $q && $this->hash < $q + $litLen) {
                $h = true;
            }
            if ($this->query >= $q && $this->query < $q + $litLen) {
                $qd = true;
            }
            $next = $q + $litLen;
            if (!$this->open($next, $h, $qd) || ($q > $pos && !$this->open($pos + 1, $h, $qd))) {
                continue;
            }
            $merged = $values;
            if ($q > $pos) {
                $this->budget -= $q - $pos;
                $read = Matcher::readExpression($e, \substr($uri, $pos, $q - $pos));
                if ($read === null) {
                    continue;
                }
                if ($this->repeats) {
                    Matcher::merge($merged, $read);
                } else {
                    foreach ($read as [$name, $value]) {
                        $merged[$name] = [$value];
                    }
                }
            }
            $r = $this->solve($k + 1, $next, $merged, $h, $qd);
            if ($r !== null) {
                return $r;
            }
        }
        if ($this->repeats === 0) {
            $this->failed[$key] = true;
        }
        return null;
    }
}
