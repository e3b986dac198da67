<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * Template::match(): expansion run backwards.
 *
 * The URI is cut among the expressions by one anchored PCRE pattern made of
 * the fixed text and, per expression, the characters it can write; greedy
 * quantifiers give the leftmost expression the longest text (rule 1). The
 * URI's first raw "#" and its first raw "?" before it are marked with
 * bytes the URI does not hold, which only the places of
 * the template that may begin there can read: patterns that must read the
 * marks are tried first (rule 0). Each expression's text is then cut at its
 * separators and shared out among its variables (rule 2), each share read
 * as a string, a list or a map, whichever renders back first (rule 3). An
 * answer is returned only when it expands back to the URI byte for byte.
 */
final class Matcher
{
    private const U_CLASS = 'A-Za-z0-9\-._~';
    private const R_CLASS = ':\/?#\[\]@!$&\'()*+,;=';
    /** Up to this many pieces, every way of sharing them out is tried. */
    private const EXACT_PIECES = 12;
    /** Bytes a mark must not be: those the patterns read for themselves. */
    private const MARK_SAFE_NOT = self::U_CLASS_CHARS . ":/?#[]@!$&'()*+,;=%";
    private const U_CLASS_CHARS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~';

    private Form $form;
    /** Patterns by which marks they read: 0 none, 1 "#", 2 "?", 3 both. */
    private array $patterns = [];
    private ?array $extents = null;
    /** The mark bytes of the current subject. */
    private array $marksUsed = [];

    public function __construct(Form $form)
    {
        $this->form = $form;
    }

    public function match(string $uri, bool $normalize = false): ?array
    {
        if ($normalize) {
            $uri = self::normalize($uri);
        }
        $f = $this->form;
        // Two bytes the URI does not hold mark its first "#" and "?" (raw
        // copies of malformed pieces may hold any byte).
        $marksFree = [];
        for ($b = 0; $b < 256 && \count($marksFree) < 2; $b++) {
            if (!\str_contains($uri, \chr($b)) && ($b < 0x20 || $b > 0x7E || !\str_contains(self::MARK_SAFE_NOT, \chr($b)))) {
                $marksFree[] = \chr($b);
            }
        }
        $hash = \strpos($uri, '#');
        $query = \strpos($hash === false ? $uri : \substr($uri, 0, $hash), '?');
        $options = [];
        if ($hash !== false && $query !== false) {
            $options[] = 3;
        }
        if ($hash !== false) {
            $options[] = 1;
        }
        if ($query !== false) {
            $options[] = 2;
        }
        $options[] = 0;
        foreach ($options as $marks) {
            $subject = $uri;
            if ($marks && \count($marksFree) < 2) {
                $m = null;
                $pattern = null;
            } else {
                [$hashMark, $queryMark] = $marksFree + ['', ''];
                if ($marks & 2) {
                    $subject = \substr_replace($subject, $queryMark, $query, 0);
                }
                if ($marks & 1) {
                    $subject = \substr_replace($subject, $hashMark, $hash + ($marks & 2 ? 1 : 0), 0);
                }
                $key = $marks ? $marks . $hashMark . $queryMark : '0';
                $pattern = $this->patterns[$key] ??= $this->pattern($marks, $hashMark, $queryMark);
            }
            if ($pattern !== null && !\preg_match($pattern, $subject, $m)) {
                if (\preg_last_error() === \PREG_NO_ERROR) {
                    continue; // no cut at all
                }
            } elseif ($pattern !== null) {
                $this->marksUsed = $marksFree;
                $candidates = $this->read($m);
                if ($candidates !== null) {
                    $values = self::resolve($f, $candidates, $uri);
                    if ($values !== null || $f->repeats === 1) {
                        // Where a name repeats alike, the first cut that reads is the answer or none.
                        return $values;
                    }
                }
            }
            // The first cut reads as no value, or PCRE gave up: search the
            // cuts in the same order.
            $values = (new CutSearch($f, $this->extents(), $uri, $marks & 1 ? $hash : -1, $marks & 2 ? $query : -1))->run();
            if ($values !== null) {
                return $values;
            }
        }
        return null;
    }

    /** Per expression, the pattern of the longest text it may take at a position. */
    private function extents(): array
    {
        if ($this->extents === null) {
            $this->extents = [];
            foreach ($this->form->exprs as $e) {
                $this->extents[] = '/\G' . self::expressionPattern($e, 0) . '/';
            }
        }
        return $this->extents;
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

    private function pattern(int $marks, string $hashMark, string $queryMark): string
    {
        $f = $this->form;
        $h = \sprintf('\\x%02X?', \ord($hashMark === '' ? "\0" : $hashMark));
        $q = \sprintf('\\x%02X?', \ord($queryMark === '' ? "\0" : $queryMark));
        $p = '/^' . self::literal($f->texts[0], $marks, $h, $q);
        foreach ($f->exprs as $k => $e) {
            $p .= '(' . self::expressionPattern($e, $marks, $h, $q) . ')';
            $p .= self::literal($f->texts[$k + 1], $marks, $h, $q);
        }
        return $p . '\z/s';
    }

    /** The text one expression may write; with marks, where it may read them. */
    private static function expressionPattern(array $e, int $marks, string $h = '', string $q = ''): string
    {
        $op = $e[Engine::OP];
        $allow = $e[Engine::ALLOW];
        $chars = $allow ? self::U_CLASS . self::R_CLASS : self::U_CLASS . ',=' . \preg_quote($e[Engine::SEP], '/');
        // "%" stands for the triplets: the expansion back checks them.
        $x = '[' . $chars . '%]*';
        if ($e[Engine::NAMED]) {
            $x = self::namedItems($e);
        }
        $first = $e[Engine::FIRST];
        if ($first === '') {
            return $x;
        }
        $mark = '';
        if ($op === '#' && ($marks & 1)) {
            $mark = $h;
        } elseif ($op === '?' && ($marks & 2)) {
            $mark = $q;
        }
        return '(?:' . $mark . \preg_quote($first, '/') . $x . ')?';
    }

    /** The text after the first character of a named expression: name=value items. */
    private static function namedItems(array $e): string
    {
        $value = '[' . self::U_CLASS . ',%]*';
        // PCRE takes the first alternative that lets the whole pattern
        // match, not the longest: longer names first, any key last.
        $names = [];
        $anyKey = false;
        foreach ($e[Engine::VARS] as $var) {
            if ($var[Engine::V_EXPLODE]) {
                $anyKey = true;
            } else {
                $names[$var[Engine::V_ENCODED]] = true;
            }
        }
        $names = \array_map('strval', \array_keys($names));
        \usort($names, static fn (string $a, string $b) => \strlen($b) <=> \strlen($a));
        $items = [];
        foreach ($names as $name) {
            $items[] = \preg_quote($name, '/') . '(?:=' . $value . ')?';
        }
        if ($anyKey) {
            $items[] = '[' . self::U_CLASS . '%]*(?:=' . $value . ')?';
        }
        $item = '(?:' . \implode('|', \array_unique($items)) . ')';
        return $item . '(?:' . \preg_quote($e[Engine::SEP], '/') . $item . ')*';
    }

    /** Fixed text as a pattern; its "#" and "?" may read their marks. */
    private static function literal(string $text, int $marks, string $h, string $q): string
    {
        $p = \preg_quote($text, '/');
        if ($marks & 1) {
            $p = \str_replace('\#', $h . '\#', $p);
        }
        if ($marks & 2) {
            $p = \str_replace('\?', $q . '\?', $p);
        }
        return $p;
    }

    /** The values of one cut, or null when an expression's text reads as none. */
    private function read(array $m): ?array
    {
        $values = [];
        foreach ($this->form->exprs as $k => $e) {
            $text = $m[$k + 1];
            if ($text === '') {
                continue;
            }
            $text = \str_replace($this->marksUsed, '', $text);
            $got = self::readExpression($e, $text);
            if ($got === null) {
                return null;
            }
            self::merge($values, $got);
        }
        return $values;
    }

    /** Adds the values one expression read to the candidates of each name. */
    public static function merge(array &$candidates, array $read): void
    {
        foreach ($read as [$name, $value]) {
            if (!isset($candidates[$name])) {
                $candidates[$name] = [$value];
            } elseif (!\in_array($value, $candidates[$name], true)) {
                $candidates[$name][] = $value;
            }
        }
    }

    /**
     * The values that expand back to $uri, from the candidates of each name
     * (several where a repeated name read differently, as a prefix does): a
     * string before a list before a map, the first that agrees everywhere.
     */
    public static function resolve(Form $f, array $candidates, string $uri): ?array
    {
        $values = [];
        $choices = [];
        foreach ($candidates as $name => $list) {
            $values[$name] = $list[0];
            if (\count($list) > 1) {
                \usort($list, static fn ($a, $b) => self::kind($a) <=> self::kind($b));
                $choices[$name] = $list;
            }
        }
        if (!$choices) {
            return Engine::expandForm($f, $values) === $uri ? $values : null;
        }
        // Every combination, earlier names varying slowest, up to a bound.
        $combos = [[]];
        foreach ($choices as $name => $list) {
            $next = [];
            foreach ($combos as $c) {
                foreach ($list as $v) {
                    $next[] = $c + [$name => $v];
                    if (\count($next) > 256) {
                        break 3;
                    }
                }
            }
            $combos = $next;
        }
        foreach ($combos as $c) {
            $try = \array_replace($values, $c);
            if (Engine::expandForm($f, $try) === $uri) {
                return $try;
            }
        }
        return null;
    }

    private static function kind(string|array $v): int
    {
        return \is_string($v) ? 0 : (\array_is_list($v) ? 1 : 2);
    }

    /**
     * Shares an expression's text out among its variables: the most
     * variables defined (earlier ones first), earlier ones taking the most
     * pieces. Returns [[name, value], ...] or null.
     */
    public static function readExpression(array $e, string $text): ?array
    {
        $first = $e[Engine::FIRST];
        if ($first !== '') {
            if ($text[0] !== $first) {
                return null;
            }
            $text = \substr($text, 1);
        }
        $sep = $e[Engine::SEP];
        $pieces = \explode($sep, $text);
        $n = \count($pieces);
        $vars = $e[Engine::VARS];
        $count = \count($vars);
        if ($count === 1) {
            // One variable takes every piece.
            $var = $vars[0];
            if ($n > 1 && !($var[Engine::V_EXPLODE] || $sep === ',' || $sep === '.')) {
                return null;
            }
            if (!self::pieceFits($e, $var, $pieces[0])) {
                return null;
            }
            $value = self::readShare($e, $var, $pieces);
            return $value === null ? null : [[$var[Engine::V_NAME], $value]];
        }
        if ($n <= self::EXACT_PIECES) {
            return (new ShareSearch($e, $pieces))->run();
        }
        // Many pieces: shares of pieces that fit, read once chosen.
        // best[j][i]: most variables among j.. that can be defined on pieces i..; -1 when none fits.
        $best = \array_fill(0, $count + 1, []);
        for ($i = 0; $i < $n; $i++) {
            $best[$count][$i] = -1;
        }
        $best[$count][$n] = 0;
        $runs = [];
        for ($j = $count - 1; $j >= 0; $j--) {
            $var = $vars[$j];
            // A share spans separators that a list joins with, or that a value holds raw.
            $multi = $var[Engine::V_EXPLODE] || $sep === ',' || $sep === '.';
            $next = $best[$j + 1];
            $row = [$n => $next[$n]];
            // reach[i]: the last piece end that var j may take from piece i.
            $run = [];
            $end = $n;
            for ($i = $n - 1; $i >= 0; $i--) {
                if (!self::pieceFits($e, $var, $pieces[$i])) {
                    $run[$i] = $i;
                    $end = $i;
                    continue;
                }
                $run[$i] = $multi ? $end : $i + 1;
                if (!$multi) {
                    $end = $i;
                }
            }
            // The best over ends k in (i, run[i]] of best[j + 1][k].
            $suffix = [];
            for ($i = $n - 1; $i >= 0; $i--) {
                $top = -1;
                if ($run[$i] > $i) {
                    $top = $next[$i + 1];
                    if ($run[$i] > $i + 1 && isset($suffix[$i + 1]) && $run[$i + 1] === $run[$i]) {
                        $top = \max($top, $suffix[$i + 1]);
                    }
                }
                $suffix[$i] = $top;
                $take = $top >= 0 ? $top + 1 : -1;
                $row[$i] = \max($take, $next[$i]);
            }
            $best[$j] = $row;
            $runs[$j] = $run;
        }
        if ($best[0][0] < 0) {
            return null;
        }
        $out = [];
        $i = 0;
        for ($j = 0; $j < $count && $i < $n; $j++) {
            // Defined if it can be, on the most pieces that leave the rest its best.
            $want = $best[$j][$i] - 1;
            $k = $want >= 0 ? $runs[$j][$i] : $i;
            while ($k > $i && $best[$j + 1][$k] !== $want) {
                $k--;
            }
            if ($k === $i) {
                continue;
            }
            $value = self::readShare($e, $vars[$j], \array_slice($pieces, $i, $k - $i));
            if ($value === null) {
                return null;
            }
            $out[] = [$vars[$j][Engine::V_NAME], $value];
            $i = $k;
        }
        return $i === $n ? $out : null;
    }

    /** Whether one piece may belong to the variable's share. */
    public static function pieceFits(array $e, array $var, string $piece): bool
    {
        if (!$e[Engine::NAMED] || $var[Engine::V_EXPLODE]) {
            return true;
        }
        $name = $var[Engine::V_ENCODED];
        return $piece === $name || \str_starts_with($piece, $name . '=');
    }

    /** The share read as a string, a list or a map, the first that renders back. */
    public static function readShare(array $e, array $var, array $pieces): string|array|null
    {
        $sep = $e[Engine::SEP];
        $share = \implode($sep, $pieces);
        $alone = $e;
        $alone[Engine::FIRST] = '';
        $alone[Engine::VARS] = [$var];
        $name = $var[Engine::V_NAME];
        $named = $e[Engine::NAMED];
        $encoded = $var[Engine::V_ENCODED];
        $explode = $var[Engine::V_EXPLODE];

        // The text after "name=" (or "" for the bare name), for named operators.
        $rest = null;
        if ($named) {
            if ($share === $encoded || $share === $encoded . $e[Engine::IFEMP]) {
                $rest = '';
            } elseif (\str_starts_with($share, $encoded . '=')) {
                $rest = \substr($share, \strlen($encoded) + 1);
            }
        }
        // A string, tried first on its own: the common case.
        if (!$named || $rest !== null) {
            $value = \rawurldecode($named ? $rest : $share);
            if (Engine::expand($alone, [$name => $value]) === $share) {
                return $value;
            }
        }
        $candidates = [];
        // A list.
        if ($explode) {
            $list = [];
            foreach ($pieces as $p) {
                if ($named) {
                    if ($p === $encoded || $p === $encoded . $e[Engine::IFEMP]) {
                        $list[] = '';
                    } elseif (\str_starts_with($p, $encoded . '=')) {
                        $list[] = \rawurldecode(\substr($p, \strlen($encoded) + 1));
                    } else {
                        $list = null;
                        break;
                    }
                } else {
                    $list[] = \rawurldecode($p);
                }
            }
            if ($list !== null) {
                $candidates[] = $list;
            }
        } elseif (!$named || $rest !== null) {
            $candidates[] = \array_map('rawurldecode', \explode(',', $named ? $rest : $share));
        }
        // A map.
        $map = null;
        if ($explode) {
            $map = (new MapReading($e, $pieces, true))->run();
        } elseif (!$named || $rest !== null) {
            $map = (new MapReading($e, \explode(',', $named ? $rest : $share), false))->run();
        }
        // PHP's arrays hash their keys without a secret, so a map of more
        // entries than PHP takes request variables is refused, as the
        // extension refuses it.
        $limit = (int) \ini_get('max_input_vars');
        if ($map && ($limit <= 0 || \count($map) <= $limit)) {
            $candidates[] = $map;
        }
        foreach ($candidates as $value) {
            if ($value === [] || (\is_array($value) && \array_is_list($value) && !$value)) {
                continue;
            }
            if (Engine::expand($alone, [$name => $value]) === $share) {
                return $value;
            }
        }
        return null;
    }
}
