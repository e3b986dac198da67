<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * A run with a single thread, for templates and URIs where at every
 * position only one thread can read on (most routes: a literal or an
 * operator character stands between their expressions). With no other
 * thread there is nothing to prefer: one state and one set of slots. After
 * each byte the epsilon edges are followed from the new state to every
 * state that can read the next byte (the lookahead sets prune the rest);
 * one such path goes on, none ends the run, two hand it to the full
 * simulation. What a lone thread meets from a state by the next byte is a
 * pure function of both, kept for the next runs.
 */
final class OnePass
{
    public const MATCH = 0;
    public const NO_MATCH = 1;
    public const AMBIGUOUS = 2;

    /** Epsilon paths deeper than this hand the URI to the full simulation. */
    private const MAX_DEPTH = 128;
    private const CACHE_ENTRIES = 4096;

    /** (state, next byte) -> [result, state, slots to set]. */
    private array $cache = [];
    private Automaton $a;
    private ?string $next = null;
    private int $found = 0;
    private int $state = 0;
    private array $ops = [];
    private array $foundOps = [];
    private bool $deep = false;
    private Work $w;

    public function __construct(Automaton $a)
    {
        $this->a = $a;
    }

    /**
     * The slots as the full simulation would fill them, NO_MATCH, or
     * AMBIGUOUS when two threads could read on. $fragment and $query are
     * rule 0's positions (-1 for none), which only fixed text may read.
     */
    public function run(string $uri, int $fragment, int $query, Work $w): array|int
    {
        $a = $this->a;
        $this->w = $w;
        $w->spent += $a->slots + 1;
        $slots = \array_fill(0, $a->slots, -1);
        $len = \strlen($uri);
        $nodes = $a->node;
        $eps = $a->eps;
        $first = $a->first;
        $next = $len ? $uri[0] : null;
        $cur = $this->settleOne(0, $next, 0, $slots);
        $p = 0;
        while ($cur >= 0 && $p < $len) {
            $n = $nodes[$cur];
            if ($n->kind === Node::RUN && $cur === $n->base + Node::READY1 && isset($n->solo[$uri[$p]])
                && $p !== $fragment && $p !== $query) {
                // Raw characters that keep the thread where it is.
                $stop = $len;
                if ($fragment > $p) {
                    $stop = $fragment;
                }
                if ($query > $p && $query < $stop) {
                    $stop = $query;
                }
                $q = $p + 1 + \strspn($uri, $n->soloBytes, $p + 1, $stop - $p - 1);
                $w->spent += $q - $p;
                $p = $q;
                $to = [$cur];
            } elseif ($n->kind === Node::LIT) {
                // The rest of the fixed text at once: its states have no
                // epsilon edges.
                $at = $cur - $n->base;
                $rest = \strlen($n->lit) - $at;
                $w->spent += \min($rest, $len - $p) + 1;
                $to = $rest <= $len - $p && \substr_compare($uri, $at ? \substr($n->lit, $at) : $n->lit, $p, $rest) === 0
                    ? [$n->base + \strlen($n->lit)] : [];
                $p += $rest;
            } elseif ($n->kind === Node::RUN) {
                // Where rule 0 holds, only fixed text reads.
                $to = $p === $fragment || $p === $query ? [] : Transitions::step($n, $cur - $n->base, $uri[$p]);
                $w->spent++;
                $p++;
            } else {
                $to = []; // the final state reads nothing
            }
            if (!$to) {
                return self::NO_MATCH;
            }
            $next = $p < $len ? $uri[$p] : null;
            if ($next !== null && !isset($to[1])) {
                // No epsilon edges to follow: a state without them, or a
                // character boundary whose way out (the expression's end)
                // cannot read the next byte.
                $t = $to[0];
                if (!$eps[$t] || ($nodes[$t]->kind === Node::RUN && !isset($first[$nodes[$t]->exit][$next]))) {
                    $cur = $t;
                    continue;
                }
            }
            $cur = isset($to[1]) ? $this->settle($to, $next, $p, $slots) : $this->settleOne($to[0], $next, $p, $slots);
        }
        if ($cur < 0) {
            return -$cur - 1;
        }
        return $cur === $a->final ? $slots : self::NO_MATCH;
    }

    /** settle() from one state, through the cache. */
    private function settleOne(int $from, ?string $next, int $pos, array &$slots): int
    {
        $key = $from * 257 + ($next === null ? 0 : \ord($next) + 1);
        $hit = $this->cache[$key] ?? null;
        if ($hit !== null) {
            $this->w->spent += 1 + \count($hit[1]);
            foreach ($hit[1] as $slot) {
                $slots[$slot] = $pos;
            }
            return $hit[0];
        }
        $r = $this->find([$from], $next);
        if (\count($this->cache) >= self::CACHE_ENTRIES) {
            $this->cache = [];
        }
        $this->cache[$key] = $r;
        foreach ($r[1] as $slot) {
            $slots[$slot] = $pos;
        }
        return $r[0];
    }

    /** From the states $from entered at $pos: the one way on, applied to
     * the slots; the state, or -1 - the result when none or several. */
    private function settle(array $from, ?string $next, int $pos, array &$slots): int
    {
        $r = $this->find($from, $next);
        foreach ($r[1] as $slot) {
            $slots[$slot] = $pos;
        }
        return $r[0];
    }

    /** [state or -1 - result, slots the path sets]. */
    private function find(array $from, ?string $next): array
    {
        $this->next = $next;
        $this->found = 0;
        $this->ops = [];
        $this->deep = false;
        foreach ($from as $s) {
            $this->explore($s, 0);
        }
        if ($this->deep || $this->found > 1) {
            return [-1 - self::AMBIGUOUS, []];
        }
        if ($this->found === 0) {
            return [-1 - self::NO_MATCH, []];
        }
        $set = [];
        foreach ($this->foundOps as $slot) {
            if ($slot >= 0) {
                $set[] = $slot;
            }
        }
        $this->w->spent += \count($this->foundOps) + 1;
        return [$this->state, $set];
    }

    private function explore(int $s, int $depth): void
    {
        $a = $this->a;
        $this->w->spent++;
        if ($this->found > 1 || $this->deep
            || !($this->next !== null ? isset($a->first[$s][$this->next]) : $a->ends[$s])) {
            return;
        }
        if ($depth >= self::MAX_DEPTH) {
            $this->deep = true;
            return;
        }
        $n = $a->node[$s];
        if ($n->kind === Node::CTRL) {
            if ($s === $a->final) {
                $this->record($s);
                return;
            }
            foreach ($n->edges as [$t, $slot]) {
                if ($this->found > 1) {
                    break;
                }
                $this->ops[] = $slot;
                $this->explore($t, $depth + 1);
                \array_pop($this->ops);
            }
            return;
        }
        if ($this->next !== null) {
            $reads = $n->kind === Node::LIT ? $n->lit[$s - $n->base] === $this->next
                : (bool)Transitions::step($n, $s - $n->base, $this->next);
            if ($reads) {
                $this->record($s);
            }
        }
        if ($n->kind === Node::RUN) {
            $at = $s - $n->base;
            if (($at === Node::READY0 && $n->accept0) || ($at === Node::READY1 && $n->accept1)) {
                $this->ops[] = -1;
                $this->explore($n->exit, $depth + 1);
                \array_pop($this->ops);
            }
        }
    }

    private function record(int $s): void
    {
        if (++$this->found === 1) {
            $this->state = $s;
            $this->foundOps = $this->ops;
        }
    }
}
