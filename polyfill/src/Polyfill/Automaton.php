<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * The matching automaton of a template: the concatenation of its fixed
 * texts and of the language each expression can expand to, as an NFA over
 * bytes whose epsilon edges record capture positions. States are numbered
 * in template order and every epsilon edge leads to a higher number, so one
 * ascending pass over a step's states completes its epsilon closure.
 *
 * Each expression becomes: an entry that may skip it (no variable defined)
 * or read its first character, a choice of the variable that takes the
 * first piece of text, one sub-automaton per variable (the language of its
 * rendering cut at the separator), and an exit. A separator read where a
 * piece may end continues the same variable (when its rendering can hold
 * the separator) or passes to a later one.
 *
 * Capture slots: 2e and 2e + 1 the start and end of expression e, then
 * one per variable, its start.
 */
final class Automaton
{
    /** @var list<Node> */
    public array $nodes = [];
    /** State -> its node. */
    public array $node = [];
    /** State -> whether it may have epsilon edges. */
    public array $eps = [];
    /** State -> the bytes some state it reaches by epsilon edges (itself
     * included) can read next, as a set (Lookahead). */
    public array $first = [];
    /** State -> whether it reaches the final state by epsilon edges alone. */
    public array $ends = [];
    public int $states = 0;
    public int $final = 0;
    public int $slots = 0;
    /** Per expression: [first, sep, ifemp, allow, named, varBegin, varEnd]. */
    public array $exprs = [];
    /** Per variable: [encoded name, length, explode, expression]. */
    public array $vars = [];
    // Per state: the node's kind; at READY1 of a run, the bytes after which
    // a lone thread stays the only one (a set, and a string for strspn());
    // the fixed text from the first state of a literal; the first bytes of
    // a run's way out.
    public array $kind = [];
    public array $soloSet = [];
    public array $soloBytes = [];
    public array $litAt = [];
    public array $exitFirst = [];
    /** State -> byte -> the states a run's state reaches by it
     * (Transitions::step()), kept as runs meet them, and their number. */
    public array $moves = [];
    public int $moveCount = 0;
    /** First state of a literal read at once (Simulation::LONG_LITERAL
     * bytes or more, not a name) -> [its text, its failure table], filled
     * by the first simulation. */
    public ?array $longs = null;
    /** Fixed text of the template holds a "#", a "?". */
    public bool $fixedHash = false;
    public bool $fixedQuery = false;

    public const E_FIRST = 0;
    public const E_SEP = 1;
    public const E_IFEMP = 2;
    public const E_ALLOW = 3;
    public const E_NAMED = 4;
    public const E_BEGIN = 5;
    public const E_END = 6;

    public static function of(Form $f): self
    {
        $a = new self();
        $varSlot0 = 2 * \count($f->exprs);
        foreach ($f->exprs as $ei => $x) {
            $a->addLit($f->texts[$ei]);
            $e = [$x[Engine::FIRST], $x[Engine::SEP], $x[Engine::IFEMP], $x[Engine::ALLOW], $x[Engine::NAMED],
                \count($a->vars), \count($a->vars) + \count($x[Engine::VARS])];
            $a->exprs[] = $e;
            $entry = $a->addNode(Node::CTRL, 1);
            if ($e[self::E_FIRST] !== '') {
                $a->addLit($e[self::E_FIRST]);
            }
            $choose = $a->addNode(Node::CTRL, 1);
            $layout = [];
            $nextvar = [];
            $count = \count($x[Engine::VARS]);
            foreach ($x[Engine::VARS] as $vi => $v) {
                $enc = $v[Engine::V_ENCODED];
                $explode = $v[Engine::V_EXPLODE];
                $a->vars[] = [$enc, $v[Engine::V_LENGTH], $explode, $ei];
                $start = $a->states;
                $phases = [];
                $again = [];
                if (!$e[self::E_NAMED] && $e[self::E_ALLOW]) {
                    // A piece read so far as either kind of text, as key
                    // text, as value text. Exploded, a raw "=" ends a key.
                    $any = $a->addRun($e, true, false, true, true);
                    $key = $a->addRun($e, true, false, true, true);
                    $val = $a->addRun($e, true, false, true, true);
                    $any->onReservedRaw = $val->base + Node::READY1;
                    $any->onReservedTriplet = $key->base + Node::READY1;
                    $key->onReservedRaw = Node::NONE;
                    $val->onReservedTriplet = Node::NONE;
                    if ($explode) {
                        $key->eq = $val->base + Node::READY1;
                    }
                    $phases = [$any, $key, $val];
                    $multi = true;
                } elseif (!$e[self::E_NAMED] && !$explode) {
                    // Text of a string, or a list (map) joined by ",".
                    $phases = [$a->addRun($e, true, true, true, true)];
                    $multi = $e[self::E_SEP] === ',' || UriChars::passes($e[self::E_SEP], $e[self::E_ALLOW]);
                } elseif (!$e[self::E_NAMED]) {
                    // key, or key=value with a value of at least one
                    // character; under "." the value may begin with the
                    // separator, so its first piece may be empty.
                    $key = $a->addRun($e, true, false, true, true);
                    $val = $a->addRun($e, true, false, UriChars::passes($e[self::E_SEP], false), true);
                    $key->eq = $val->base;
                    $phases = [$key, $val];
                    $multi = true;
                } elseif (!$explode) {
                    // name, then "=" and a value ("," when a list), or ifemp
                    $name = $a->addLit($enc);
                    if ($name !== null) {
                        $name->var = $e[self::E_BEGIN] + $vi;
                    }
                    $bare = $a->addRun($e, false, false, $e[self::E_IFEMP] === '', false);
                    $val = $a->addRun($e, true, true, $e[self::E_IFEMP] !== '', true);
                    $bare->eq = $val->base;
                    $phases = [$bare, $val];
                    $multi = false;
                } else {
                    // Two readings kept apart, so that a map that repeats a
                    // key never hides a list: name=value pieces (or the bare
                    // name by ifemp), and key=value pieces.
                    $split = $a->addNode(Node::CTRL, 1);
                    $listStart = $a->states;
                    $name = $a->addLit($enc);
                    if ($name !== null) {
                        $name->var = $e[self::E_BEGIN] + $vi;
                    }
                    $bare = $a->addRun($e, false, false, $e[self::E_IFEMP] === '', false);
                    $lval = $a->addRun($e, true, false, $e[self::E_IFEMP] !== '', true);
                    $bare->eq = $lval->base;
                    $mapStart = $a->states;
                    $key = $a->addRun($e, true, false, $e[self::E_IFEMP] === '', $e[self::E_IFEMP] === '');
                    $mval = $a->addRun($e, true, false, $e[self::E_IFEMP] !== '', true);
                    $key->eq = $mval->base;
                    $key->form = $mval->form = Node::FORM_MAP;
                    $split->edges = [[$listStart, -1], [$mapStart, -1]];
                    $phases = [$bare, $lval, $key, $mval];
                    $again = [$listStart, $listStart, $mapStart, $mapStart];
                    $multi = true;
                }
                $layout[] = [$start, $phases, $again, $multi];
                $nextvar[] = $vi + 1 < $count ? $a->addNode(Node::CTRL, 1) : null;
            }
            $exit = $a->addNode(Node::CTRL, 1);
            $after = $a->states;
            $entry->edges = [[$exit->base, 2 * $ei], [$entry->base + 1, 2 * $ei]];
            // The variable that takes the first piece, or after a separator
            // the next one: each choice node offers one variable and passes
            // on to the choice after it.
            $choose->edges = [[$layout[0][0], $varSlot0 + $e[self::E_BEGIN]]];
            if ($nextvar[0] !== null) {
                $choose->edges[] = [$nextvar[0]->base, -1];
            }
            foreach ($layout as $vi => [$start, $phases, $again, $multi]) {
                foreach ($phases as $k => $n) {
                    $n->exit = $exit->base;
                    $n->sepSame = $multi ? ($again[$k] ?? $start) : Node::NONE;
                    $n->sepNext = $nextvar[$vi] !== null ? $nextvar[$vi]->base : Node::NONE;
                    $n->var = $e[self::E_BEGIN] + $vi;
                }
                if ($nextvar[$vi] !== null) {
                    $nextvar[$vi]->edges = [[$layout[$vi + 1][0], $varSlot0 + $e[self::E_BEGIN] + $vi + 1]];
                    if ($nextvar[$vi + 1] !== null) {
                        $nextvar[$vi]->edges[] = [$nextvar[$vi + 1]->base, -1];
                    }
                }
            }
            $exit->edges = [[$after, 2 * $ei + 1]];
        }
        $a->addLit($f->texts[\count($f->exprs)]);
        $fin = $a->addNode(Node::CTRL, 1);
        $a->final = $fin->base;
        $a->slots = $varSlot0 + \count($a->vars);
        Lookahead::fill($a);
        foreach ($a->nodes as $n) {
            foreach ($n->edges as $edge) {
                $n->uniform = $n->uniform && $edge[1] === $n->edges[0][1];
            }
            if ($n->kind === Node::RUN) {
                $size = $n->pct ? Node::RUN_STATES : Node::READY1 + 1;
                for ($i = 0; $i < $size; $i++) {
                    $a->exitFirst[$n->base + $i] = $a->first[$n->exit];
                }
            } elseif ($n->kind === Node::LIT) {
                $a->litAt[$n->base] = $n->lit;
                $a->fixedHash = $a->fixedHash || \str_contains($n->lit, '#');
                $a->fixedQuery = $a->fixedQuery || \str_contains($n->lit, '?');
            }
        }
        return $a;
    }

    private function addNode(int $kind, int $size): Node
    {
        $n = new Node($kind, $this->states);
        $this->nodes[] = $n;
        for ($i = 0; $i < $size; $i++) {
            $this->node[] = $n;
            $this->kind[] = $kind;
            $this->eps[] = $kind === Node::CTRL;
        }
        $this->states += $size;
        return $n;
    }

    /** Fixed text; nothing for empty text. */
    private function addLit(string $text): ?Node
    {
        if ($text === '') {
            return null;
        }
        $n = $this->addNode(Node::LIT, \strlen($text));
        $n->lit = $text;
        return $n;
    }

    private function addRun(array $e, bool $values, bool $comma, bool $accept0, bool $accept1): Node
    {
        // Without characters (a name's "=" or ifemp) only the two boundary
        // states are ever reached.
        $n = $this->addNode(Node::RUN, $values ? Node::RUN_STATES : Node::READY1 + 1);
        $n->pct = $values;
        $n->accept0 = $accept0;
        $n->accept1 = $accept1;
        $n->sep = $e[self::E_SEP];
        if ($values) {
            // The value set, plus "," when `comma`, less the separator.
            $raw = $e[self::E_ALLOW] ? UriChars::U + UriChars::R : UriChars::U;
            if ($comma) {
                $raw[','] = true;
            }
            unset($raw[$e[self::E_SEP]]);
            $n->raw = $raw;
        }
        $n->onReservedRaw = $n->onReservedTriplet = $n->base + Node::READY1;
        $this->eps[$n->base + Node::READY0] = $accept0;
        $this->eps[$n->base + Node::READY1] = $accept1;
        return $n;
    }
}
