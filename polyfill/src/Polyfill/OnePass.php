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

    /** (state, next byte) -> [state or -1 - result, slots to set]. */
    private array $cache = [];
    /** State -> (byte, next byte) -> the same and its work, for a RUN
     * state's step. */
    private array $steps = [];
    private int $stepCount = 0;
    private ?array $blank = null;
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
        $slots = $this->blank ??= \array_fill(0, $a->slots, -1);
        $len = \strlen($uri);
        $kinds = $a->kind;
        $eps = $a->eps;
        $soloSet = $a->soloSet;
        $exitFirst = $a->exitFirst;
        $cache = $this->cache;
        $steps = $this->steps;
        $next = $len ? $uri[0] : null;
        $p = 0;
        $t = 0;
        $cur = 0;
        $settle = true;
        while (true) {
            if ($settle) {
                $key = $t * 257 + ($next === null ? 0 : \ord($next) + 1);
                $hit = $cache[$key] ?? null;
                if ($hit === null) {
                    $hit = $this->settle($key, $t, $next);
                    $cache = $this->cache;
                }
                $w->spent += 1 + \count($hit[1]);
                foreach ($hit[1] as $slot) {
                    $slots[$slot] = $p;
                }
                $cur = $hit[0];
                if ($cur < 0) {
                    return -$cur - 1;
                }
            }
            if ($p >= $len) {
                break;
            }
            $kind = $kinds[$cur];
            if ($kind === Node::RUN) {
                $c = $uri[$p];
                if (isset($soloSet[$cur][$c]) && $p !== $fragment && $p !== $query) {
                    // Raw characters that keep the thread where it is.
                    $stop = $len;
                    if ($fragment > $p) {
                        $stop = $fragment;
                    }
                    if ($query > $p && $query < $stop) {
                        $stop = $query;
                    }
                    $q = $p + 1 + \strspn($uri, $a->soloBytes[$cur], $p + 1, $stop - $p - 1);
                    $w->spent += $q - $p;
                    $p = $q;
                    $t = $cur;
                } else {
                    // Where rule 0 holds, only fixed text reads. The byte's
                    // step and the way on from there by the next byte are
                    // kept together, as a settle is.
                    if ($p === $fragment || $p === $query) {
                        return self::NO_MATCH;
                    }
                    $next = ++$p < $len ? $uri[$p] : null;
                    $key = \ord($c) * 257 + ($next === null ? 0 : \ord($next) + 1);
                    $hit = $steps[$cur][$key] ?? null;
                    if ($hit === null) {
                        $hit = $this->step($key, $cur, $c, $next);
                        $steps = $this->steps;
                    }
                    $w->spent += $hit[2];
                    foreach ($hit[1] as $slot) {
                        $slots[$slot] = $p;
                    }
                    $cur = $hit[0];
                    if ($cur < 0) {
                        return -$cur - 1;
                    }
                    $settle = false;
                    continue;
                }
            } elseif ($kind === Node::LIT) {
                // The rest of the fixed text at once: its states have no
                // epsilon edges.
                $lit = $a->litAt[$cur] ?? null;
                if ($lit === null) {
                    $n = $a->node[$cur];
                    $lit = \substr($n->lit, $cur - $n->base);
                }
                $rest = \strlen($lit);
                $w->spent += \min($rest, $len - $p) + 1;
                if ($rest > $len - $p || \substr_compare($uri, $lit, $p, $rest) !== 0) {
                    return self::NO_MATCH;
                }
                $t = $cur + $rest;
                $p += $rest;
            } else {
                return self::NO_MATCH; // the final state reads nothing
            }
            $next = $p < $len ? $uri[$p] : null;
            // No epsilon edges to follow: a state without them, or a
            // character boundary whose way out (the expression's end) cannot
            // read the next byte.
            if ($next !== null && (!$eps[$t] || ($kinds[$t] === Node::RUN && !isset($exitFirst[$t][$next])))) {
                $cur = $t;
                $settle = false;
                continue;
            }
            $settle = true;
        }
        return $cur === $a->final ? $slots : self::NO_MATCH;
    }

    /** The cache's entry for a lone thread entering $from, $next to come. */
    private function settle(int $key, int $from, ?string $next): array
    {
        if (\count($this->cache) >= self::CACHE_ENTRIES) {
            $this->cache = [];
        }
        return $this->cache[$key] = $this->find([$from], $next);
    }

    /** [state or -1 - result, slots to set] after RUN node $n's state $cur
     * reads $c, with $next to come. */
    private function step(int $key, int $cur, string $c, ?string $next): array
    {
        if (++$this->stepCount > self::CACHE_ENTRIES) {
            $this->steps = [];
            $this->stepCount = 1;
        }
        $a = $this->a;
        $n = $a->node[$cur];
        $to = Transitions::step($n, $cur - $n->base, $c);
        // The work a step costs the extension's run: the byte, and where a
        // settle follows, its cached entry.
        if (!$to) {
            $r = [-1 - self::NO_MATCH, [], 1];
        } elseif ($next !== null && !isset($to[1])
            && (!$a->eps[$to[0]] || ($a->kind[$to[0]] === Node::RUN && !isset($a->exitFirst[$to[0]][$next])))) {
            $r = [$to[0], [], 1];
        } else {
            $r = $this->find($to, $next);
            $r[] = 2 + \count($r[1]);
        }
        return $this->steps[$cur][$key] = $r;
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
