<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * A fast path of the matcher: one anchored PCRE pattern of the automaton's
 * language that gives the automaton's capture positions, on the templates
 * where PCRE's first match is provably the parse prefer() picks.
 *
 * Such a template has unique names, no explode modifier and no + or #
 * operator: its answer needs no expand-back check, and no value can hold a
 * raw "?" or "#", so rule 0's tries all give the one answer. Each of its
 * expressions is one variable; or variables under "/", one piece each, in
 * order (prefer() gives the pieces to the earliest variables, as nested
 * greedy groups do); or pieces under ; ? & that name their variable, in
 * order, each at most once (conditionals put the separator before every
 * piece but the first). Given where an expression ends, its parse is then
 * one; and PCRE tries the ends of each expression longest first, the
 * leftmost expression first, which is rule 1. Where no byte an expression
 * can hold may follow it (the automaton's own lookahead set of what
 * follows), its text is the longest run of its bytes and the pattern never
 * backtracks (the typical route); elsewhere it backtracks, within a bound,
 * past which the automaton runs. Triplets are matched as the automaton
 * reads them: upper-case hex, no unreserved character, UTF-8 lead and
 * continuation bytes in range.
 */
final class RoutePattern
{
    /** The most variables of one expression a pattern is made for. */
    private const MAX_VARS = 8;
    /** Backtracking steps PCRE may take before the automaton runs instead. */
    private const LIMIT_MATCH = 1000000;
    /** Bytes of pattern, well below what PCRE compiles. */
    private const MAX_LENGTH = 16384;
    private const U_CLASS = 'A-Za-z0-9\-._~';
    /** Stand-ins for value text, any and non-empty, in the pattern being made. */
    private const VALUE = "\0v";
    private const FILLED = "\0f";

    private string $pattern;
    /** Per expression: its group; per variable: its group. */
    private array $exprGroups = [];
    private array $varGroups = [];
    private int $slots;

    private function __construct()
    {
    }

    public static function of(Form $f, Automaton $a): ?self
    {
        $p = new self();
        $p->slots = $a->slots;
        $group = 0;
        $regex = \preg_quote($f->texts[0], '/');
        $state = 0;
        $oneParse = true;
        foreach ($f->exprs as $ei => $e) {
            $vars = $e[Engine::VARS];
            $op = $e[Engine::OP];
            if ($e[Engine::ALLOW] || \count($vars) > self::MAX_VARS || ($op !== '/' && !$e[Engine::NAMED] && \count($vars) > 1)) {
                return null;
            }
            foreach ($vars as $v) {
                if ($v[Engine::V_EXPLODE]) {
                    return null;
                }
            }
            // Every byte the expression's text can hold, against what may
            // follow it.
            $chars = UriChars::U + [',' => true, '%' => true, $e[Engine::SEP] => true];
            if ($e[Engine::FIRST] !== '') {
                $chars[$e[Engine::FIRST]] = true;
            }
            if ($e[Engine::NAMED]) {
                $chars['='] = true;
            }
            $exit = null;
            for (; $state < $a->states; $state++) {
                $n = $a->node[$state];
                if ($n->kind === Node::RUN) {
                    $exit = $n->exit;
                    break;
                }
            }
            $after = $a->node[$exit]->edges[0][0];
            $oneParse = $oneParse && !\array_intersect_key($chars, $a->first[$after]);
            $state = $after;
            $p->exprGroups[$ei] = ++$group;
            if (!$e[Engine::NAMED]) {
                $first = \preg_quote($e[Engine::FIRST], '/');
                if ($op === '') {
                    $p->varGroups[] = $group;
                    $regex .= '(' . self::VALUE . ')';
                } else {
                    // first, then one piece per variable, the earliest first
                    $inner = '';
                    foreach (\array_reverse($vars) as $k => $_) {
                        $inner = $first . '(' . self::VALUE . ')' . ($inner === '' ? '' : '(?:' . $inner . ')?');
                    }
                    $regex .= '((?:' . $inner . ')?)';
                    foreach ($vars as $_) {
                        $p->varGroups[] = ++$group;
                    }
                }
            } else {
                $sep = \preg_quote($e[Engine::SEP], '/');
                $value = $e[Engine::IFEMP] === '' ? '(?:=' . self::FILLED . ')?' : '=' . self::VALUE;
                $x = '';
                $mine = [];
                foreach ($vars as $v) {
                    // The separator when an earlier variable has a piece.
                    $cond = '';
                    foreach (\array_reverse($mine) as $g) {
                        $cond = '(?(' . $g . ')' . $sep . ($cond === '' ? '' : '|' . $cond) . ')';
                    }
                    $g = $group + 1 + \count($mine);
                    $x .= '(?:' . $cond . '(' . \preg_quote($v[Engine::V_ENCODED], '/') . ')' . $value . ')?';
                    $mine[] = $g;
                }
                // At least one piece.
                $some = '(?!)';
                foreach (\array_reverse($mine) as $g) {
                    $some = '(?(' . $g . ')|' . $some . ')';
                }
                $regex .= '((?:' . \preg_quote($e[Engine::FIRST], '/') . $x . $some . ')?)';
                foreach ($mine as $g) {
                    $p->varGroups[] = $g;
                }
                $group += \count($mine);
            }
            $regex .= \preg_quote($f->texts[$ei + 1], '/');
        }
        // Value text: possessive where the parse is one, else greedy runs
        // that give back a character at a time, so that the first match is
        // the longest text of the leftmost expression. A run of raw
        // characters and the triplets between them parse one way only, so
        // backtracking tries each end once. The triplet is defined once,
        // after every capture, so that the groups keep their numbers.
        $u = '[' . self::U_CLASS . ',]';
        $regex = \strtr($regex, $oneParse
            ? [self::VALUE => '(?:' . $u . '++|(?&t))*+', self::FILLED => '(?:' . $u . '++|(?&t))++']
            : [self::VALUE => $u . '*(?:(?&t)' . $u . '*)*', self::FILLED => '(?:' . $u . '|(?&t))' . $u . '*(?:(?&t)' . $u . '*)*']);
        // PCRE's own bound on backtracking, whatever pcre.backtrack_limit
        // says: past it the automaton runs, in time linear in the URI.
        $p->pattern = '/(*LIMIT_MATCH=' . self::LIMIT_MATCH . ')^' . $regex . '$(?(DEFINE)(?<t>' . self::triplet() . '))/D';
        // A pattern PCRE could refuse as too large is not made: the
        // automaton runs instead.
        return \strlen($p->pattern) <= self::MAX_LENGTH ? $p : null;
    }

    /**
     * The automaton's slots for $uri, null when it matches nothing, false
     * when PCRE gave up (the automaton then runs).
     */
    public function slots(string $uri): array|false|null
    {
        $r = \preg_match($this->pattern, $uri, $m, \PREG_OFFSET_CAPTURE | \PREG_UNMATCHED_AS_NULL);
        if ($r !== 1) {
            return $r === 0 ? null : false;
        }
        $slots = \array_fill(0, $this->slots, -1);
        foreach ($this->exprGroups as $ei => $g) {
            $slots[2 * $ei] = $m[$g][1];
            $slots[2 * $ei + 1] = $m[$g][1] + \strlen($m[$g][0]);
        }
        $v0 = 2 * \count($this->exprGroups);
        foreach ($this->varGroups as $v => $g) {
            $slots[$v0 + $v] = $m[$g][1];
        }
        return $slots;
    }

    /** A triplet the automaton reads under U: no unreserved character,
     * UTF-8 sequences whole and in range. */
    private static function triplet(): string
    {
        $ascii = [];
        for ($hi = 0; $hi < 8; $hi++) {
            $lo = '';
            for ($d = 0; $d < 16; $d++) {
                if (!isset(UriChars::U[\chr($hi * 16 + $d)])) {
                    $lo .= \strtoupper(\dechex($d));
                }
            }
            if ($lo !== '') {
                $ascii[] = $hi . '[' . $lo . ']';
            }
        }
        $c = '%[89AB][0-9A-F]';
        return '%(?:' . \implode('|', $ascii) . '|(?:C[2-9A-F]|D[0-9A-F])' . $c
            . '|E0%[AB][0-9A-F]' . $c . '|E[1-9A-F]' . $c . $c
            . '|F0%[9AB][0-9A-F]' . $c . $c . '|F[1-7]' . $c . $c . $c . ')';
    }
}
