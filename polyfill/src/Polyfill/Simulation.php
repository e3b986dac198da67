<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * Runs the matching automaton over a URI: every live state at once, one
 * thread per state, each thread holding its capture slots (an array, which
 * PHP shares between threads until one of them records a position). Where
 * two threads reach the same state the one the choice rules prefer
 * survives, so the run takes time linear in the URI for a given template
 * and never backtracks.
 *
 * Threads are kept per state and variant: a thread whose share is one that
 * a limit names has a future of its own, so it is never merged with one
 * whose share is not. Variant 0 is free of limits; each limited variable
 * has one variant per interval between the bounds of its limits.
 */
final class Simulation
{
    /** Byte transitions kept in the automaton, at most this many. */
    private const MOVES = 65536;
    /**
     * Literal text of at least this many bytes is read at once: a thread
     * that reaches its first byte goes on at its end only where the URI
     * holds the whole text there, found by one left-to-right scan of the
     * URI per literal (Knuth-Morris-Pratt). Byte by byte, a literal that the
     * text before it can read would hold a thread at every offset.
     */
    private const LONG_LITERAL = 16;
    /** Per long literal (by its first state): the scan's position, state
     * and last match end; the threads waiting to land after it, [at, slots]
     * in order, and the first of them. */
    private array $scan = [];
    private array $waiting = [];
    private array $waitFirst = [];
    private int $waitCount = 0;

    private Automaton $a;
    private Work $w;
    /** @var list<Limit> */
    private array $limits;
    /** Variable -> true when some limit names it. */
    private array $limited = [];
    /** Per limited variable: the sorted bounds of its limits, its first variant. */
    private array $cuts = [];
    private array $firstVariant = [];
    private int $width = 1;
    /** The byte at the position being entered, null at the end. */
    private ?string $next = null;
    /** Threads of the generation being built: key -> slots. */
    private array $threads = [];
    private \SplMinHeap $pending;

    /**
     * @param list<Limit> $limits
     * @param int $tableCap the thread table entries the template's earlier
     *        runs paid for, grown here
     */
    public function __construct(Automaton $a, array $limits, Work $w, int &$tableCap)
    {
        $this->a = $a;
        $this->w = $w;
        $this->limits = $limits;
        $this->pending = new \SplMinHeap();
        $width = 1;
        foreach ($limits as $l) {
            $this->limited[$l->var] = true;
        }
        foreach ($this->limited as $v => $_) {
            $cuts = [];
            foreach ($limits as $l) {
                if ($l->var === $v) {
                    $cuts[$l->low] = true;
                    $cuts[$l->start + 1] = true;
                }
            }
            \ksort($cuts);
            $this->cuts[$v] = \array_keys($cuts);
            $this->firstVariant[$v] = $width;
            $width += \count($cuts) + 1;
        }
        $this->width = $width;
        $w->spent += \count($a->vars) + 2 * \count($limits) ** 2 + $a->slots + 1;
        // The extension keeps a table of states × variants thread ids with
        // the template, grown by a quarter at least and filled where it
        // grows: that work is counted as it counts it, but for the first
        // table, the matcher's own, sized by the template.
        $ids = $a->states * $width;
        if ($ids > $tableCap) {
            $cap = \max($tableCap + \intdiv($tableCap, 4), $ids);
            if ($tableCap > 0) {
                $w->spent += 3 * ($cap - $tableCap) + $tableCap;
            }
            $tableCap = $cap;
        }
    }

    /**
     * The winning capture slots (-1 where nothing was recorded), or null.
     * $fragment and $query are rule 0's positions (-1 for none), which only
     * fixed text may read.
     */
    public function run(string $uri, int $fragment, int $query): ?array
    {
        $a = $this->a;
        $w = $this->w;
        $len = \strlen($uri);
        $width = $this->width;
        $this->next = $len ? $uri[0] : null;
        $this->threads = [];
        $this->offer(0, \array_fill(0, $a->slots, -1));
        $this->closure(0);
        $nodes = $a->node;
        // With variants a literal's threads are told apart by more than
        // their states: they go byte by byte.
        $longs = $width === 1 ? ($a->longs ??= self::longs($a)) : [];
        $this->scan = $this->waiting = $this->waitFirst = [];
        $this->waitCount = 0;
        foreach ($longs as $state => $_) {
            $this->scan[$state] = [0, 0, -1];
            $this->waiting[$state] = [];
            $this->waitFirst[$state] = 0;
        }
        for ($p = 0; $p < $len && ($this->threads || $this->waitCount); $p++) {
            if ($w->spent > $w->budget) {
                return null;
            }
            if ($longs) {
                $this->pullLong($longs, $uri, $p);
            }
            // A step where a waiting thread lands.
            $landing = $this->waitCount && $this->lands($p + 1);
            $threads = $this->threads;
            if (\count($threads) === 1 && !$this->waitCount) {
                // A lone thread in the raw characters of a value: run
                // through them, then take the epsilon edges where they end.
                $x = \array_key_first($threads);
                $state = $width === 1 ? $x : \intdiv($x, $width);
                $n = $nodes[$state];
                if (isset($a->soloSet[$state][$uri[$p]]) && !isset($this->limited[$n->var])
                    && $p !== $fragment && $p !== $query) {
                    $stop = $len;
                    if ($fragment > $p) {
                        $stop = $fragment;
                    }
                    if ($query > $p && $query < $stop) {
                        $stop = $query;
                    }
                    $q = $p + 1 + \strspn($uri, $a->soloBytes[$state], $p + 1, $stop - $p - 1);
                    $w->spent += $q - $p;
                    $this->next = $q < $len ? $uri[$q] : null;
                    if ($a->eps[$state]) {
                        $this->pending->insert($x);
                        $this->closure($q);
                    }
                    $p = $q - 1;
                    continue;
                }
            }
            $c = $uri[$p];
            $this->next = $p + 1 < $len ? $uri[$p + 1] : null;
            $w->spent += 2 * \count($threads) + 1;
            $this->threads = [];
            $anchored = $p === $fragment || $p === $query;
            foreach ($threads as $x => $b) {
                $state = $width === 1 ? $x : \intdiv($x, $width);
                $n = $nodes[$state];
                if ($n->kind === Node::LIT) {
                    if ($c === $n->lit[$state - $n->base]) {
                        $this->offer($state + 1, $b);
                    }
                } elseif ($n->kind === Node::RUN && !$anchored) {
                    $this->stepRun($n, $state - $n->base, $c, $b, $p);
                }
            }
            if ($landing) {
                $this->land($longs, $p + 1);
            }
            $this->closure($p + 1);
        }
        $won = $this->threads[$a->final * $width] ?? null;
        return $w->spent > $w->budget ? null : $won;
    }

    /** The long literals of $a: first state -> [text, failure table]. */
    private static function longs(Automaton $a): array
    {
        $longs = [];
        foreach ($a->nodes as $n) {
            if ($n->kind !== Node::LIT || \strlen($n->lit) < self::LONG_LITERAL || $n->var !== Node::NONE) {
                continue;
            }
            $lit = $n->lit;
            $fail = [0];
            for ($q = 1, $k = 0, $m = \strlen($lit); $q < $m; $q++) {
                while ($k && $lit[$q] !== $lit[$k]) {
                    $k = $fail[$k - 1];
                }
                $k += $lit[$q] === $lit[$k] ? 1 : 0;
                $fail[] = $k;
            }
            $longs[$n->base] = [$lit, $fail];
        }
        return $longs;
    }

    /** Whether the long literal at $state starts at $e of the URI: its
     * scan, which only goes forward, read up to where the text would end. */
    private function occursAt(array $long, int $state, string $uri, int $e): bool
    {
        [$lit, $fail] = $long;
        $m = \strlen($lit);
        [$scanned, $matched, $lastEnd] = $this->scan[$state];
        $to = $e + $m;
        $steps = 0;
        while ($scanned < $to) {
            $c = $uri[$scanned++];
            while ($matched && $lit[$matched] !== $c) {
                $matched = $fail[$matched - 1];
                $steps++;
            }
            if ($lit[$matched] === $c) {
                $matched++;
            }
            $steps++;
            if ($matched === $m) {
                $lastEnd = $scanned;
                $matched = $fail[$m - 1];
            }
        }
        $this->w->spent += $steps;
        $this->scan[$state] = [$scanned, $matched, $lastEnd];
        return $lastEnd === $to;
    }

    /** Takes the threads that stand at the first byte of a long literal at
     * $p out: each waits to land after the literal where the URI holds it,
     * else it is dropped. */
    private function pullLong(array $longs, string $uri, int $p): void
    {
        $this->w->spent += \count($this->threads);
        foreach ($this->threads as $x => $b) {
            if (!isset($longs[$x])) {
                continue;
            }
            unset($this->threads[$x]);
            $m = \strlen($longs[$x][0]);
            if ($p + $m <= \strlen($uri) && $this->occursAt($longs[$x], $x, $uri, $p)) {
                $this->waiting[$x][] = [$p + $m, $b];
                $this->waitCount++;
            }
        }
    }

    private function lands(int $q): bool
    {
        $this->w->spent += \count($this->waitFirst);
        foreach ($this->waitFirst as $x => $first) {
            if (($this->waiting[$x][$first][0] ?? -1) === $q) {
                return true;
            }
        }
        return false;
    }

    /** Offers the threads that land at $q, each at the state after its
     * literal, as its last byte would have. */
    private function land(array $longs, int $q): void
    {
        foreach ($this->waitFirst as $x => $first) {
            while (($this->waiting[$x][$first][0] ?? -1) === $q) {
                $this->offer($x + \strlen($longs[$x][0]), $this->waiting[$x][$first][1]);
                unset($this->waiting[$x][$first]);
                $this->waitFirst[$x] = ++$first;
                $this->waitCount--;
            }
        }
    }

    private function variant(int $state, array $b): int
    {
        $var = $this->a->node[$state]->var;
        if ($var < 0 || !isset($this->limited[$var])) {
            return 0;
        }
        $start = $b[2 * \count($this->a->exprs) + $var];
        // The interval: the number of cuts at or below the start.
        $cuts = $this->cuts[$var];
        $lo = 0;
        $hi = \count($cuts);
        while ($lo < $hi) {
            $mid = ($lo + $hi) >> 1;
            if ($cuts[$mid] <= $start) {
                $lo = $mid + 1;
            } else {
                $hi = $mid;
            }
        }
        return $this->firstVariant[$var] + $lo;
    }

    /** Offers the thread $b to $state of the generation being built, if
     * it can read the next byte (or end there). */
    private function offer(int $state, array $b): void
    {
        $a = $this->a;
        if ($this->next !== null ? isset($a->first[$state][$this->next]) : $a->ends[$state]) {
            $this->put($state, $b);
        }
    }

    /** Keeps the thread $b at $state, or the one there when preferred. */
    private function put(int $state, array $b): void
    {
        $x = $this->width === 1 ? $state : $state * $this->width + $this->variant($state, $b);
        $old = $this->threads[$x] ?? null;
        if ($old === null) {
            $this->threads[$x] = $b;
            if ($this->a->eps[$state]) {
                $this->pending->insert($x);
            }
            return;
        }
        if ($old !== $b) {
            $this->w->spent += $this->a->slots + 1;
            if (self::prefer($this->a, $b, $old) > 0) {
                $this->threads[$x] = $b;
            }
        }
    }

    /**
     * Follows the epsilon edges of every pending state, lowest first; edges
     * only lead upwards, so each state is final when its turn comes.
     */
    private function closure(int $pos): void
    {
        $a = $this->a;
        $w = $this->w;
        $pending = $this->pending;
        $width = $this->width;
        while (!$pending->isEmpty()) {
            $x = $pending->extract();
            if ($w->spent > $w->budget) {
                // The run stops before the next byte: nothing more to close.
                $this->pending = new \SplMinHeap();
                return;
            }
            $b = $this->threads[$x];
            $state = $width === 1 ? $x : \intdiv($x, $width);
            $n = $a->node[$state];
            $w->spent += 1 + \count($n->edges);
            if ($n->kind === Node::CTRL) {
                if ($state === $a->final) {
                    continue; // the final state keeps its thread
                }
                // Done with this state: its thread goes on by each edge
                // that can read on, with the edge's slot set.
                // A copy of the slots is counted as the extension makes it:
                // once per slot in turn; none where every edge sets the same
                // one and no other thread holds them, as at an expression's
                // entry (an exit's thread shares them with the run it
                // leaves).
                unset($this->threads[$x]);
                $copied = $n->uniform && isset($n->edges[1]) ? \PHP_INT_MAX : -1;
                foreach ($n->edges as [$t, $slot]) {
                    if (!($this->next !== null ? isset($a->first[$t][$this->next]) : $a->ends[$t])) {
                        continue;
                    }
                    if ($slot >= 0 && $b[$slot] !== $pos) {
                        $use = $b;
                        $use[$slot] = $pos;
                        if ($copied !== $slot && $copied !== \PHP_INT_MAX) {
                            $w->spent += $a->slots;
                            $copied = $slot;
                        }
                        $this->offer($t, $use);
                    } else {
                        $this->offer($t, $b);
                    }
                }
            } elseif (!$this->barredEnd($n, $b, $pos)) {
                // A run at a character boundary that may end a piece: the
                // expression may end here.
                $this->offer($n->exit, $b);
            }
        }
    }

    /** Whether a limit stops the thread $b of node $n from reading on at $p
     * (other than by leaving at a separator). */
    private function stopped(Node $n, array $b, int $p): bool
    {
        if (!isset($this->limited[$n->var])) {
            return false;
        }
        $start = $b[2 * \count($this->a->exprs) + $n->var];
        $this->w->spent += \count($this->limits);
        foreach ($this->limits as $l) {
            if (!$l->exact && $l->var === $n->var && $l->low <= $start && $start <= $l->start && $p >= $l->limit
                && (!$l->form || $l->form === $n->form)) {
                return true;
            }
        }
        return false;
    }

    /** Whether a limit forbids the share of node $n's variable in $b to end at $p. */
    private function barredEnd(Node $n, array $b, int $p): bool
    {
        if (!isset($this->limited[$n->var])) {
            return false;
        }
        $start = $b[2 * \count($this->a->exprs) + $n->var];
        $this->w->spent += \count($this->limits);
        foreach ($this->limits as $l) {
            if ($l->exact && $l->var === $n->var && $l->low <= $start && $start <= $l->start && $p === $l->limit
                && (!$l->form || $l->form === $n->form)) {
                return true;
            }
        }
        return false;
    }

    private function stepRun(Node $n, int $at, string $c, array $b, int $p): void
    {
        if ($this->limited && $this->stopped($n, $b, $p)) {
            if ($at <= Node::READY1 && $c === $n->sep && ($at === Node::READY0 ? $n->accept0 : $n->accept1)
                && $n->sepNext !== Node::NONE && !$this->barredEnd($n, $b, $p)) {
                $this->offer($n->sepNext, $b);
            }
            return;
        }
        $a = $this->a;
        $to = $a->moves[$n->base + $at][$c] ?? null;
        if ($to === null) {
            if (++$a->moveCount > self::MOVES) {
                $a->moves = [];
                $a->moveCount = 1;
            }
            $to = $a->moves[$n->base + $at][$c] = Transitions::step($n, $at, $c);
        }
        foreach ($to as $t) {
            if ($t === $n->sepNext && $at <= Node::READY1 && $c === $n->sep && $this->barredEnd($n, $b, $p)) {
                continue;
            }
            $this->offer($t, $b);
        }
    }

    /**
     * The preference between two threads at the same state and position,
     * > 0 when $x is preferred. Both have passed the same expressions, so
     * they differ only in positions. In order: the expressions' ends,
     * leftmost first, later preferred (the leftmost expression takes the
     * longest text); then, expression by expression, more variables with
     * text, the earlier variables, and later starts of the later variables
     * (the earlier take the most). An expression with no text holds no
     * value, whatever path read it.
     */
    public static function prefer(Automaton $a, array $x, array $y): int
    {
        $n = \count($a->exprs);
        for ($e = 1; $e < 2 * $n; $e += 2) {
            $ex = $x[$e];
            $ey = $y[$e];
            if ($ex < 0 || $ey < 0) {
                break;
            }
            if ($ex !== $ey) {
                return $ex > $ey ? 1 : -1;
            }
        }
        $v0 = 2 * $n;
        foreach ($a->exprs as $e => $ex) {
            $start = $x[2 * $e];
            if ($start < 0) {
                break;
            }
            if ($start === $x[2 * $e + 1]) {
                continue;
            }
            // One pass for the three tests: the count of variables with
            // text, the first that has text in one only, the first start
            // that differs.
            $gx = $gy = 0;
            $defined = $moved = 0;
            for ($v = $v0 + $ex[Automaton::E_BEGIN], $to = $v0 + $ex[Automaton::E_END]; $v < $to; $v++) {
                $sx = $x[$v];
                $sy = $y[$v];
                if ($sx >= 0) {
                    $gx++;
                }
                if ($sy >= 0) {
                    $gy++;
                }
                if ($sx !== $sy) {
                    if ($moved === 0) {
                        $moved = $sx > $sy ? 1 : -1;
                    }
                    if ($defined === 0 && ($sx >= 0) !== ($sy >= 0)) {
                        $defined = $sx >= 0 ? 1 : -1;
                    }
                }
            }
            if ($gx !== $gy) {
                return $gx > $gy ? 1 : -1;
            }
            if ($defined !== 0) {
                return $defined;
            }
            if ($moved !== 0) {
                return $moved;
            }
        }
        return 0;
    }
}
