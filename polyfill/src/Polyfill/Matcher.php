<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * Template::match(): expansion run backwards, as the extension's matcher
 * does it. The template's automaton finds the parse the choice rules
 * prefer (one thread where one is enough, else the full simulation) and
 * the decoder reads its captures as values. Where the decoder finds a
 * share unsound that the automaton cannot see, that share is ruled out and
 * the automaton runs again, at most 32 times. The values are then expanded
 * once and compared with the URI, except on templates where the automaton
 * alone is exact; of those, the ones whose parse PCRE finds as prefer()
 * does read the captures from one pattern (RoutePattern). Every part counts its
 * work against one budget; when it is spent the match gives null.
 */
final class Matcher
{
    /** Runs after the first when a share is found unsound. */
    private const MAX_RERUNS = 32;

    private Form $form;
    private Automaton $a;
    private OnePass $onePass;
    /** Per variable (in template order), its name as the result's key. */
    private array $names = [];
    /** Where a name occurs more than once: per variable, the occurrence of
     * its name that reads the most (no prefix, else the longest prefix, the
     * first of equals); null when every name occurs once. */
    private ?array $fullest = null;
    /** Every repeated name's occurrences differ by their prefixes alone
     * (same operator, same explode modifier). */
    private bool $prefixesOnly = true;
    /** Every answer the automaton gives expands back by construction. */
    private bool $exact;
    /** Thread table entries the simulation's runs have paid for so far. */
    private int $tableCap = 0;
    /** The fast path of the templates where a PCRE pattern finds the parse. */
    private ?RoutePattern $route = null;

    public function __construct(Form $form)
    {
        $this->form = $form;
        $this->a = Automaton::of($form);
        $this->onePass = new OnePass($this->a);
        $best = [];
        $first = [];
        $specs = [];
        $opOf = [];
        $repeats = false;
        $exact = true;
        foreach ($form->exprs as $e) {
            $exact = $exact && !$e[Engine::ALLOW];
            foreach ($e[Engine::VARS] as $v) {
                $exact = $exact && !$v[Engine::V_EXPLODE];
                $i = \count($this->names);
                $this->names[] = $v[Engine::V_NAME];
                $specs[] = $v;
                $opOf[] = $e[Engine::OP];
                $name = $v[Engine::V_NAME];
                if (!isset($best[$name])) {
                    $best[$name] = $first[$name] = $i;
                    continue;
                }
                $repeats = true;
                $f = $first[$name];
                $this->prefixesOnly = $this->prefixesOnly && $specs[$f][Engine::V_EXPLODE] === $v[Engine::V_EXPLODE]
                    && $opOf[$f] === $e[Engine::OP];
                $bl = $specs[$best[$name]][Engine::V_LENGTH];
                if ($bl !== 0 && ($v[Engine::V_LENGTH] === 0 || $v[Engine::V_LENGTH] > $bl)) {
                    $best[$name] = $i;
                }
            }
        }
        if ($repeats) {
            $this->fullest = [];
            foreach ($this->names as $i => $name) {
                $this->fullest[$i] = $best[$name];
            }
        }
        $this->exact = $exact && !$repeats;
        if ($this->exact) {
            $this->route = RoutePattern::of($form, $this->a);
        }
    }

    public function match(string $uri, bool $normalize = false): ?array
    {
        if ($normalize) {
            $uri = self::normalize($uri);
        }
        $a = $this->a;
        $len = \strlen($uri);
        if ($this->route !== null) {
            $slots = $this->route->slots($uri);
            if ($slots === null) {
                return null;
            }
            if ($slots !== false) {
                $values = Decoder::decode($a, $uri, $slots, \PHP_INT_MAX, [], new Work(1, $len), new Limit());
                if ($values !== null) {
                    return $this->resultOf($uri, $values, false);
                }
            }
        }
        // PHP takes at most max_input_vars request variables: no map of the
        // result holds more entries.
        $max = (int)\ini_get('max_input_vars');
        $max = $max > 0 ? $max : \PHP_INT_MAX;
        // Rule 0: the URI's first raw "#", and its first raw "?" before
        // that. Answers where fixed text of the template (a literal, or the
        // "#" or "?" that opens an expression) reads them come first: with
        // both, with the "#" alone, with the "?" alone, then with neither.
        // A half where the template has no such fixed text is not tried.
        $hash = \strpos($uri, '#');
        $before = $hash === false ? $len : $hash;
        $query = \strcspn($uri, '?', 0, $before);
        $f = $hash !== false && $a->fixedHash ? $hash : -1;
        $q = $query < $before && $a->fixedQuery ? $query : -1;
        $w = new Work(\count($a->exprs) + \count($a->vars) + 1, $len);
        $w->spent += $before + 1;
        foreach ([[$f, $q], [$f, -1], [-1, $q], [-1, -1]] as $k => [$tf, $tq]) {
            if (($k < 2 && $f < 0) || ($k % 2 === 0 && $q < 0)) {
                continue; // the same as a later try
            }
            if ($w->spent > $w->budget) {
                break;
            }
            $limits = [];
            $run = $this->run($uri, $tf, $tq, $max, $w, $limits, 0, self::MAX_RERUNS + 1);
            if ($run === null) {
                continue;
            }
            $result = $this->answer($uri, $tf, $tq, $run[0], $run[1], $max, $w, $limits);
            if ($result !== null) {
                return $result;
            }
        }
        return null;
    }

    /** RFC 3986 6.2.2 normal form; bytes a URI cannot hold raw percent-encoded. */
    public static function normalize(string $uri): string
    {
        return \preg_replace_callback('/%([0-9A-Fa-f]{2})|[\x00-\x20"<>\\\\^`{|}\x7F-\xFF]/', static function (array $m): string {
            if (!isset($m[1])) {
                return \sprintf('%%%02X', \ord($m[0]));
            }
            $c = \chr(\hexdec($m[1]));
            return \strspn($c, Encoder::U) === 1 ? $c : \strtoupper($m[0]);
        }, $uri);
    }

    /** [slots, values] of the run the choice rules prefer with $limits, or
     * null; runs $first to $first + $runs - 1 (only run 0 may go with one
     * thread). */
    private function run(string $uri, int $f, int $q, int $max, Work $w, array &$limits, int $first, int $runs): ?array
    {
        // A share the automaton cannot see is unsound: each one found rules
        // that share out and runs again, while the budget lasts.
        for ($run = $first; $run < $first + $runs && $w->spent <= $w->budget; $run++) {
            $slots = $run === 0 ? $this->onePass->run($uri, $f, $q, $w) : OnePass::AMBIGUOUS;
            if ($slots === OnePass::NO_MATCH) {
                return null;
            }
            if ($slots === OnePass::AMBIGUOUS) {
                $slots = (new Simulation($this->a, $limits, $w, $this->tableCap))->run($uri, $f, $q);
                if ($slots === null) {
                    return null;
                }
            }
            $limit = new Limit();
            $values = Decoder::decode($this->a, $uri, $slots, $max, [], $w, $limit);
            if ($values !== null) {
                return [$slots, $values];
            }
            if ($limit->var < 0) {
                return null;
            }
            $limits[] = $limit;
        }
        return null;
    }

    /**
     * answerOfRun(), and where the occurrences of repeated names differ by
     * their prefixes alone and do not agree, runs again with the prefixed
     * ones held to their prefixes, while that finds something new.
     */
    private function answer(string $uri, int $f, int $q, array $slots, array $values, int $max, Work $w,
                            array &$limits): ?array
    {
        $result = $this->answerOfRun($uri, $slots, $values, $max, $w);
        if ($result !== null || $this->fullest === null || !$this->prefixesOnly) {
            return $result;
        }
        // Each round holds at least one more occurrence from some start; the
        // budget of the match bounds the rounds.
        $count = \count($this->names);
        for ($round = 0; $round <= $count && $w->spent <= $w->budget; $round++) {
            $held = $this->prefixLimits($uri, $slots, $values);
            $w->spent += $count + 1;
            if (!$held) {
                break;
            }
            \array_push($limits, ...$held);
            $run = $this->run($uri, $f, $q, $max, $w, $limits, 1, self::MAX_RERUNS);
            if ($run === null) {
                break;
            }
            [$slots, $values] = $run;
            $result = $this->answerOfRun($uri, $slots, $values, $max, $w);
            if ($result !== null) {
                return $result;
            }
        }
        return null;
    }

    /**
     * Limits that hold each prefixed occurrence of a repeated name that the
     * run read past its prefix to the prefix (a string no longer than that):
     * where the occurrences differ by their prefixes alone, they agree either
     * on the text of the fullest occurrence (which the reading tried) or on
     * a string of which the prefixed ones hold the first characters.
     */
    private function prefixLimits(string $uri, array $slots, array $values): array
    {
        $a = $this->a;
        $len = \strlen($uri);
        $v0 = 2 * \count($a->exprs);
        $held = [];
        foreach ($a->vars as $i => [$enc, $length, , $ei]) {
            $start = $slots[$v0 + $i];
            if ($this->fullest[$i] === $i || $length <= 0 || $start < 0 || $values[$i] === null
                || $values[$i][0] === Decoder::STRING) {
                continue;
            }
            $b = $start;
            if ($a->exprs[$ei][Automaton::E_NAMED]) {
                // name=value: the prefix counts the value's characters.
                $b += \strlen($enc);
                $b += (int)($b < $len && $uri[$b] === '=');
            }
            $end = self::afterCharacters($uri, \min($b, $len), $len, $length);
            if ($end < $len) {
                $held[] = new Limit($i, $start, $start, $end, false, Node::FORM_ANY);
            }
        }
        return $held;
    }

    /** The end of the first $count characters of $b..$e, as the prefix
     * modifier counts them (a raw byte, an ASCII triplet, the triplets of
     * one UTF-8 sequence), or $e when it holds fewer. */
    private static function afterCharacters(string $uri, int $b, int $e, int $count): int
    {
        $i = $b;
        for ($n = 0; $i < $e; $n++) {
            if ($n === $count) {
                return $i;
            }
            $i += $uri[$i] === '%' ? 3 : 1;
            // The continuation triplets of a UTF-8 sequence.
            while ($i + 2 < $e && $uri[$i] === '%' && \strspn($uri, '89ABab', $i + 1, 1) === 1) {
                $i += 3;
            }
        }
        return $e;
    }

    /**
     * The result of a run if it expands back, else null. A repeated name
     * takes the value of its first occurrence; failing that, of its fullest
     * occurrence, read as a string and then, if that does not expand back,
     * as a list or map.
     */
    private function answerOfRun(string $uri, array $slots, array $values, int $max, Work $w): ?array
    {
        for ($k = 0; $k < 3; $k++) {
            if ($k === 1 && $this->fullest === null) {
                break;
            }
            if ($k === 2) {
                // The fullest occurrences read as strings, read again.
                $noString = [];
                foreach ($this->fullest as $i => $best) {
                    if ($best !== $i && $values[$best] !== null && $values[$best][0] === Decoder::STRING) {
                        $noString[$best] = true;
                    }
                }
                if (!$noString) {
                    break;
                }
                $values = Decoder::decode($this->a, $uri, $slots, $max, $noString, $w, new Limit());
                if ($values === null) {
                    break;
                }
            }
            $result = $this->resultOf($uri, $values, $k > 0);
            $w->spent += \strlen($uri) + \count($this->names) + 1;
            if ($this->exact) {
                return $result;
            }
            $back = Engine::expandForm($this->form, $result);
            $w->spent += \strlen($back) + \strlen($uri) + 1;
            if ($back === $uri) {
                return $result;
            }
        }
        return null;
    }

    /** The variables of a run: the first occurrence of each name that has a
     * value, or with $fullest, the fullest occurrence of a repeated name
     * when it has one. */
    private function resultOf(string $uri, array $values, bool $fullest): array
    {
        $result = [];
        foreach ($this->names as $i => $name) {
            $source = $fullest && $values[$this->fullest[$i]] !== null ? $this->fullest[$i] : $i;
            $value = $values[$source];
            if ($value === null || isset($result[$name])) {
                continue;
            }
            // As $variables['1'] would be: a decimal name is an integer key.
            $result[$name] = self::valueOf($uri, $value);
        }
        return $result;
    }

    private static function valueOf(string $uri, array $v): string|array
    {
        if ($v[0] === Decoder::STRING) {
            return \rawurldecode(\substr($uri, $v[1], $v[2] - $v[1]));
        }
        if ($v[0] === Decoder::LIST) {
            // The pieces changed in place: one array, however many pieces.
            $list = \explode($v[3], \substr($uri, $v[1], $v[2] - $v[1]));
            for ($i = 0, $n = \count($list); $i < $n; $i++) {
                $piece = $list[$i];
                if ($v[4]) {
                    // name=value, or the bare name of an empty value
                    $eq = \strpos($piece, '=');
                    $piece = $eq === false ? '' : \substr($piece, $eq + 1);
                }
                if (\str_contains($piece, '%')) {
                    $piece = \rawurldecode($piece);
                }
                if ($piece !== $list[$i]) {
                    $list[$i] = $piece;
                }
            }
            return $list;
        }
        $map = [];
        foreach ($v[1] as [$kb, $ke, $vb, $ve]) {
            // As the caller would write it: a decimal key is an integer.
            $map[\rawurldecode(\substr($uri, $kb, $ke - $kb))] = \rawurldecode(\substr($uri, $vb, $ve - $vb));
        }
        return $map;
    }
}
