<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * The template walk, the expression parser and expansion. quorlin() runs
 * expandText() or, with a report, process(); a Template holds a Form made
 * by compile(). All give the same bytes, state and report.
 */
final class Engine
{
    /** Bytes of a name: letters, digits, "_" and ".". */
    public const NAME = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.';
    private const HEX = '0123456789ABCDEFabcdef';
    private const DIGITS = '0123456789';
    /**
     * Splits a template into literal text and expressions. Each expression
     * leaves two pieces: the operator (or none) and the name of a one-name
     * expression, or "{" and the body of any other. Literal text holds U+R
     * characters only; the first byte that is neither such text nor part of
     * an expression takes the rest of the template and leaves three pieces,
     * so that the count of pieces is no longer 1 + 3n.
     */
    private const PIECES = '/(?|\{([+#.\/;?&]?+)([A-Za-z0-9_.]++)\}|(\{)([^{}]*+)\})|[^A-Za-z0-9\-._~:\/?#\[\]@!$&\'()*+,;=][\s\S]*+()/';
    /** Variable specifications that parse without fault. */
    private const WELL_FORMED = '/^(?:[A-Za-z0-9_.]|%[0-9A-Fa-f]{2})*+(?:\*|:[1-9][0-9]{0,3})?(?:,(?:[A-Za-z0-9_.]|%[0-9A-Fa-f]{2})*+(?:\*|:[1-9][0-9]{0,3})?)*+$/D';

    /** Operator rows: first, sep, ifemp, named, allow. */
    public const ROWS = [
        '' => ['', ',', '', false, false],
        '+' => ['', ',', '', false, true],
        '#' => ['#', ',', '', false, true],
        '.' => ['.', '.', '', false, false],
        '/' => ['/', '/', '', false, false],
        ';' => [';', ';', '', true, false],
        '?' => ['?', '&', '=', true, false],
        '&' => ['&', '&', '=', true, false],
    ];

    /** The record of each operator, without variables. */
    private const RECORDS = [
        '' => ['', '', ',', '', false, false, false, []],
        '+' => ['+', '', ',', '', false, true, false, []],
        '#' => ['#', '#', ',', '', false, true, false, []],
        '.' => ['.', '.', '.', '', false, false, false, []],
        '/' => ['/', '/', '/', '', false, false, false, []],
        ';' => [';', ';', ';', '', true, false, false, []],
        '?' => ['?', '?', '&', '=', true, false, false, []],
        '&' => ['&', '&', '&', '=', true, false, false, []],
    ];

    // Fields of a parsed expression.
    public const OP = 0;
    public const FIRST = 1;
    public const SEP = 2;
    public const IFEMP = 3;
    public const NAMED = 4;
    public const ALLOW = 5;
    public const ERROR = 6;
    public const VARS = 7;
    // Fields of a variable specification.
    public const V_NAME = 0;
    public const V_LENGTH = 1;
    public const V_EXPLODE = 2;
    public const V_ENCODED = 3; // the name as expansion writes it

    /**
     * Parses an expression body (the bytes between the braces, at least
     * one): [op, first, sep, ifemp, named, allow, error, vars].
     */
    public static function parse(string $body): array
    {
        $op = $body[0];
        if (isset(self::RECORDS[$op])) {
            $specs = \substr($body, 1);
        } else {
            $op = '';
            $specs = $body;
        }
        $e = self::RECORDS[$op];
        if (\preg_match('/^[A-Za-z0-9_.]*+$/D', $specs)) {
            $e[7] = [[$specs, 0, false, $specs]];
            return $e;
        }
        if (\preg_match(self::WELL_FORMED, $specs)) {
            $vars = [];
            $prefixes = \str_contains($specs, ':');
            $escaped = \str_contains($specs, '%');
            foreach (\explode(',', $specs) as $spec) {
                $explode = false;
                $length = 0;
                if ($spec !== '' && $spec[-1] === '*') {
                    $explode = true;
                    $spec = \substr($spec, 0, -1);
                } elseif ($prefixes && ($colon = \strrpos($spec, ':')) !== false) {
                    $length = (int)\substr($spec, $colon + 1);
                    $spec = \substr($spec, 0, $colon);
                }
                $vars[] = [$spec, $length, $explode, $escaped ? \str_replace('%', '%25', $spec) : $spec];
            }
            $e[7] = $vars;
            return $e;
        }

        [$first, $sep, $ifemp, $named, $allow] = self::ROWS[$op];
        $start = $op === '' ? 0 : 1;
        $n = \strlen($body);
        // Malformed: the byte scan that the report describes.
        $b = $body . '}';
        $error = false;
        $vars = [];
        $i = $start;
        $nameStart = $i;
        $explode = false;
        $length = 0;
        while ($i <= $n) {
            $i += \strspn($b, self::NAME, $i);
            $c = $b[$i];
            if ($c === ',' || $c === '}') {
                $nameLen = $i - $nameStart;
                if ($explode) {
                    $nameLen--;
                } elseif ($length) {
                    $nameLen -= \strlen((string)$length) + 1;
                }
                $name = \substr($b, $nameStart, $nameLen);
                $vars[] = [$name, $length, $explode, \str_replace('%', '%25', $name)];
                if ($i === $n) {
                    break;
                }
                $explode = false;
                $length = 0;
                $nameStart = ++$i;
            } elseif ($c === '*') {
                $d = $b[$i + 1];
                if ($d === ',' || $d === '}') {
                    $explode = true;
                } else {
                    $error = true;
                }
                $i++;
            } elseif ($c === ':') {
                $d = \ord($b[$i + 1]);
                if ($d < 0x31 || $d > 0x39) {
                    $error = true;
                    $i += 2;
                    continue;
                }
                $digits = \strspn($b, self::DIGITS, $i + 1);
                $j = $i + 1 + $digits;
                $e = $b[$j];
                if ($e !== ',' && $e !== '}') {
                    $error = true;
                    $i = $j + 1;
                    continue;
                }
                if ($digits >= 5) {
                    $error = true;
                } else {
                    $length = (int)\substr($b, $i + 1, $digits);
                }
                $i = $j;
            } elseif ($c === '%') {
                if (\strspn($b, self::HEX, $i + 1, 2) === 2) {
                    $i += 3;
                } else {
                    $error = true;
                    $i++;
                }
            } else {
                $error = true;
                $i++;
            }
        }
        return [$op, $first, $sep, $ifemp, $named, $allow, $error, $vars];
    }

    /** The report record of a parsed expression. */
    public static function record(array $e): array
    {
        $vars = [];
        foreach ($e[self::VARS] as $v) {
            $vars[] = ['name' => $v[0], 'length' => $v[1], 'explode' => $v[2]];
        }
        return [
            'op' => $e[self::OP], 'sep' => $e[self::SEP], 'ifemp' => $e[self::IFEMP],
            'allow' => $e[self::ALLOW], 'named' => $e[self::NAMED], 'error' => $e[self::ERROR],
            'vars' => $vars,
        ];
    }

    /** Encodes literal text that holds no "{", "}" or "%" with U+R. */
    public static function literal(string $s): string
    {
        return Encoder::encode($s, true);
    }

    /** quorlin()'s two-argument form: the expansion of $template alone. */
    public static function expandText(string $template, array $variables): string
    {
        $state = 0;
        $parts = \preg_split(self::PIECES, $template, -1, \PREG_SPLIT_DELIM_CAPTURE);
        $count = \count($parts);
        if (($count - 1) % 3) {
            $records = null;
            return self::walk($template, $variables, $records, $state);
        }
        $out = $parts[0];
        for ($k = 1; $k < $count; $k += 3) {
            $name = $parts[$k + 1];
            $v = $variables[$name] ?? null;
            $op = $parts[$k];
            if (!\is_string($v) || $op === '{') {
                if ($op === '{') {
                    self::bodyInto($name, $variables, $out, $state);
                    $out .= $parts[$k + 2];
                    continue;
                }
                if ($v === null) {
                    $out .= $parts[$k + 2];
                    continue;
                }
                if (\is_array($v)) {
                    self::expandInto(self::parse($op . $name), $variables, $out);
                    $out .= $parts[$k + 2];
                    continue;
                }
                $v = (string)$v;
            }
            $r = \rawurlencode($v);
            $row = self::ROWS[$op];
            if ($r !== $v) {
                // As Encoder::encoded() checks it.
                if ((\strlen($v) > Encoder::SHORT || \preg_match(Encoder::HIGH, $v)) && !\preg_match('//u', $v)) {
                    $r = Encoder::encodeWalk($v, $row[4]);
                } elseif ($row[4]) {
                    $r = \strtr($r, Encoder::RESERVED_BACK);
                }
            }
            if ($count === 4) {
                // The template's one expression: the whole result at once.
                if (!$row[3]) {
                    return "{$out}{$row[0]}{$r}{$parts[3]}";
                }
                return $v === '' ? "{$out}{$row[0]}{$name}{$row[2]}{$parts[3]}" : "{$out}{$row[0]}{$name}={$r}{$parts[3]}";
            }
            if ($row[3]) {
                $out .= $v === '' ? "{$row[0]}{$name}{$row[2]}" : "{$row[0]}{$name}=";
            } else {
                $out .= $row[0];
            }
            $out .= $r;
            $out .= $parts[$k + 2];
        }
        return $out;
    }

    /**
     * quorlin()'s walk: the expansion of $template and its state; when
     * $records is an array, the report records are appended to it.
     */
    public static function process(string $template, array $variables, ?array &$records, ?int &$state): string
    {
        $state = 0;
        $parts = \preg_split(self::PIECES, $template, -1, \PREG_SPLIT_DELIM_CAPTURE);
        $count = \count($parts);
        if (($count - 1) % 3) {
            return self::walk($template, $variables, $records, $state);
        }
        $out = $parts[0];
        for ($k = 1; $k < $count; $k += 3) {
            $e = self::bodyInto($parts[$k] === '{' ? $parts[$k + 1] : $parts[$k] . $parts[$k + 1], $variables, $out, $state);
            if ($e !== null && $records !== null) {
                $records[] = self::record($e);
            }
            $out .= $parts[$k + 2];
        }
        return $out;
    }

    /**
     * Appends the expansion of the expression with this body, or the
     * expression as it stands when it is malformed; returns it parsed.
     */
    private static function bodyInto(string $body, array $variables, string &$out, int &$state): ?array
    {
        if ($body === '') {
            $out .= '{}';
            return null;
        }
        $e = self::parse($body);
        if ($e[6]) {
            $out .= '{' . $body . '}';
            $state = 3;
        } else {
            self::expandInto($e, $variables, $out);
        }
        return $e;
    }

    /** The byte walk of any template. */
    private static function walk(string $template, array $variables, ?array &$records, int &$state): string
    {
        $len = \strlen($template);
        $out = '';
        $i = 0;
        while (true) {
            $k = \strcspn($template, '{}%', $i);
            if ($k) {
                $out .= Encoder::encode(\substr($template, $i, $k), true);
                $i += $k;
            }
            if ($i >= $len) {
                break;
            }
            $c = $template[$i];
            if ($c === '{') {
                $close = $i + 1 + \strcspn($template, '{}', $i + 1);
                if ($close >= $len) {
                    $out .= \substr($template, $i);
                    $state = 2;
                    break;
                }
                if ($template[$close] === '{') {
                    $out .= \substr($template, $i, $close - $i);
                    $state = 2;
                    $i = $close;
                    continue;
                }
                if ($close === $i + 1) {
                    $out .= '{}';
                    $i += 2;
                    continue;
                }
                $e = self::parse(\substr($template, $i + 1, $close - $i - 1));
                if ($e[6]) {
                    $out .= \substr($template, $i, $close + 1 - $i);
                    if ($state === 0) {
                        $state = 3;
                    }
                } else {
                    self::expandInto($e, $variables, $out);
                }
                if ($records !== null) {
                    $records[] = self::record($e);
                }
                $i = $close + 1;
            } elseif ($c === '%') {
                if (\strspn($template, self::HEX, $i + 1, 2) === 2) {
                    $out .= \substr($template, $i, 3);
                    $i += 3;
                } else {
                    $out .= '%25';
                    $i++;
                }
            } else {
                $out .= '}';
                $state = 2;
                $i++;
            }
        }
        return $out;
    }

    /** Compiles a template into the form a Template holds. */
    public static function compile(string $template): Form
    {
        $f = new Form();
        $f->template = $template;
        $state = 0;
        $fault = null;
        $len = \strlen($template);
        $text = '';
        $texts = [];
        $exprs = [];
        $records = [];
        $names = [];
        $i = 0;
        while (true) {
            $k = \strcspn($template, '{}%', $i);
            if ($k) {
                $text .= self::literal(\substr($template, $i, $k));
                $i += $k;
            }
            if ($i >= $len) {
                break;
            }
            $c = $template[$i];
            if ($c === '{') {
                $close = $i + 1 + \strcspn($template, '{}', $i + 1);
                if ($close >= $len) {
                    $text .= \substr($template, $i);
                    $state = 2;
                    $fault ??= $i;
                    break;
                }
                if ($template[$close] === '{') {
                    $text .= \substr($template, $i, $close - $i);
                    $state = 2;
                    $fault ??= $i;
                    $i = $close;
                    continue;
                }
                if ($close === $i + 1) {
                    $text .= '{}';
                    $i += 2;
                    continue;
                }
                $e = self::parse(\substr($template, $i + 1, $close - $i - 1));
                if ($e[6]) {
                    $text .= \substr($template, $i, $close + 1 - $i);
                    if ($state === 0) {
                        $state = 3;
                    }
                    $fault ??= $i;
                } else {
                    $texts[] = $text;
                    $text = '';
                    $exprs[] = $e;
                    foreach ($e[7] as $v) {
                        $names[$v[0]] = true;
                    }
                }
                $records[] = self::record($e);
                $i = $close + 1;
            } elseif ($c === '%') {
                if (\strspn($template, self::HEX, $i + 1, 2) === 2) {
                    $text .= \substr($template, $i, 3);
                    $i += 3;
                } else {
                    $text .= '%25';
                    $i++;
                }
            } else {
                $text .= '}';
                $state = 2;
                $fault ??= $i;
                $i++;
            }
        }
        $texts[] = $text;
        $f->state = $state;
        $f->fault = $fault;
        $f->texts = $texts;
        $f->exprs = $exprs;
        $plans = [];
        foreach ($exprs as $e) {
            $plan = [];
            foreach ($e[7] as $var) {
                $name = $e[4] ? $var[3] . '=' : '';
                $empty = $e[4] ? $var[3] . $e[3] : '';
                // A list joins its items with this, unless an empty item is
                // written otherwise than as an empty value ({;list}).
                $joiner = $e[4] && $e[3] !== '=' ? null : ($var[2] ? $e[2] . $name : ',');
                $plan[] = [$var[0], $e[1] . $name, $e[2] . $name, $e[1] . $empty, $e[2] . $empty,
                    $var[1], $e[5], $e[1], $e[2], $e, $var, $joiner];
            }
            $plans[] = $plan;
        }
        $f->plans = $plans;
        $f->records = $records;
        $f->names = \array_map('strval', \array_keys($names));
        return $f;
    }

    /** Expands a compiled form. */
    public static function expandForm(Form $f, array $variables): string
    {
        $texts = $f->texts;
        $out = $texts[0];
        foreach ($f->plans as $k => $plan) {
            $at = 1; // 2 once the expression has written a value
            foreach ($plan as $p) {
                $v = $variables[$p[0]] ?? null;
                if (!\is_string($v)) {
                    if ($v === null) {
                        continue;
                    }
                    if (\is_int($v)) {
                        // Digits and "-" pass; a prefix cuts them as bytes.
                        $out .= $p[5] ? $p[$at] . \substr((string)$v, 0, $p[5]) : "{$p[$at]}{$v}";
                        $at = 2;
                        continue;
                    }
                    if (\is_array($v)) {
                        if (!$v) {
                            continue;
                        }
                        if ($p[11] === null || !\array_is_list($v)) {
                            $out .= $p[$at + 6];
                            $out .= self::renderArray($p[9], $p[10], $v);
                            $at = 2;
                            continue;
                        }
                        $items = [];
                        foreach ($v as $x) {
                            $s = \is_string($x) ? $x : (string)$x;
                            $r = \rawurlencode($s);
                            if ($r !== $s) {
                                if ((\strlen($s) > Encoder::SHORT || \preg_match(Encoder::HIGH, $s)) && !\preg_match('//u', $s)) {
                                    $r = Encoder::encodeWalk($s, $p[6]);
                                } elseif ($p[6]) {
                                    $r = \strtr($r, Encoder::RESERVED_BACK);
                                }
                            }
                            $items[] = $r;
                        }
                        $out .= $p[$at] . \implode($p[11], $items);
                        $at = 2;
                        continue;
                    }
                    $v = (string)$v;
                }
                if ($v === '') {
                    $out .= $p[$at + 2];
                } elseif ($p[5] && $p[5] < \strlen($v)) {
                    $out .= $p[$at];
                    $out .= Encoder::encodePrefix($v, $p[5], $p[6]);
                } else {
                    $r = \rawurlencode($v);
                    if ($r !== $v) {
                        // As Encoder::encoded() checks it.
                        if ((\strlen($v) > Encoder::SHORT || \preg_match(Encoder::HIGH, $v)) && !\preg_match('//u', $v)) {
                            $r = Encoder::encodeWalk($v, $p[6]);
                        } elseif ($p[6]) {
                            $r = \strtr($r, Encoder::RESERVED_BACK);
                        }
                    }
                    $out .= "{$p[$at]}{$r}";
                }
                $at = 2;
            }
            $out .= $texts[$k + 1];
        }
        return $out;
    }

    /** The names among $f->names that $variables lacks or holds as null. */
    public static function missing(Form $f, array $variables): array
    {
        $missing = [];
        foreach ($f->names as $name) {
            if (!isset($variables[$name])) {
                $missing[] = $name;
            }
        }
        return $missing;
    }

    /** Expands one well-formed expression. */
    public static function expand(array $e, array $variables): string
    {
        $out = '';
        self::expandInto($e, $variables, $out);
        return $out;
    }

    /** Appends the expansion of one well-formed expression to $out. */
    public static function expandInto(array $e, array $variables, string &$out): void
    {
        $lead = $e[1];
        foreach ($e[7] as $var) {
            $v = $variables[$var[0]] ?? null;
            if ($v === null) {
                continue;
            }
            if (\is_array($v)) {
                if (!$v) {
                    continue;
                }
                $out .= $lead;
                $out .= self::renderArray($e, $var, $v);
            } else {
                $s = \is_string($v) ? $v : (string)$v;
                $out .= $lead;
                if ($e[4]) {
                    $out .= $var[3];
                    if ($s === '') {
                        $out .= $e[3];
                        $lead = $e[2];
                        continue;
                    }
                    $out .= '=';
                }
                if (\is_int($v)) {
                    // Digits and "-" pass; a prefix cuts them as bytes.
                    $out .= $var[1] ? \substr($s, 0, $var[1]) : $s;
                } elseif ($var[1] && $var[1] < \strlen($s)) {
                    $out .= Encoder::encodePrefix($s, $var[1], $e[5]);
                } else {
                    $r = \rawurlencode($s);
                    $out .= $r === $s ? $s : Encoder::encoded($s, $r, $e[5]);
                }
            }
            $lead = $e[2];
        }
    }

    /** Renders a non-empty array: a list, or a map when it has a string key. */
    private static function renderArray(array $e, array $var, array $v): string
    {
        $explode = $var[2];
        $allow = $e[5];
        $parts = [];
        if (\array_is_list($v) || !self::hasStringKey($v)) {
            if ($explode && $e[4]) {
                $name = $var[3];
                $ifemp = $e[3];
                foreach ($v as $x) {
                    $s = \is_string($x) ? $x : (string)$x;
                    if ($s === '') {
                        $parts[] = $name . $ifemp;
                        continue;
                    }
                    $r = \rawurlencode($s);
                    $parts[] = $name . '=' . ($r === $s ? $s : Encoder::encoded($s, $r, $allow));
                }
            } else {
                foreach ($v as $x) {
                    $s = \is_string($x) ? $x : (string)$x;
                    $r = \rawurlencode($s);
                    $parts[] = $r === $s ? $s : Encoder::encoded($s, $r, $allow);
                }
            }
        } elseif ($explode) {
            $ifemp = $e[3];
            foreach ($v as $k => $x) {
                $s = \is_string($x) ? $x : (string)$x;
                $key = \is_int($k) ? (string)$k : Encoder::encode($k, false);
                $parts[] = $s === '' ? $key . $ifemp : $key . '=' . Encoder::encode($s, $allow);
            }
        } else {
            foreach ($v as $k => $x) {
                $s = \is_string($x) ? $x : (string)$x;
                $key = \is_int($k) ? (string)$k : Encoder::encode($k, false);
                $parts[] = $s === '' ? $key : $key . ',' . Encoder::encode($s, $allow);
            }
        }
        $text = \implode($explode ? $e[2] : ',', $parts);
        if ($explode || !$e[4]) {
            return $text;
        }
        return $text === '' ? $var[3] . $e[3] : $var[3] . '=' . $text;
    }

    private static function hasStringKey(array $v): bool
    {
        foreach ($v as $k => $_) {
            if (\is_string($k)) {
                return true;
            }
        }
        return false;
    }
}
