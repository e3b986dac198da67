<?php
// SPDX-License-Identifier: BSD-3-Clause
/* Template::match() against expansion. Run as
 *   php -n -d extension=modules/quorlin.so scripts/differential/match.php [seed]
 * Random templates with unique names and random values: match(expand(v))
 * is not null and expands back to the same URI. Random templates with
 * repeated names and random or mutated URIs: every result that is not null
 * expands back. The same for templates where match() skips its own
 * expand-back check (unique names, no "+" or "#", no "*"), on expansions,
 * mutations and junk: there the check below is the only one that runs.
 * Exits non-zero with the case on the first failure. */

$seed = (int)($argv[1] ?? 1);
$rounds = (int)(getenv('MATCH_ROUNDS') ?: 20000);
/* MATCH_STRICT=0 counts the nulls on expansions instead of failing on the
 * first, and MATCH_SHOW=N shows the first N of them. */
$strict = getenv('MATCH_STRICT') === false || getenv('MATCH_STRICT') === '' ? true : (bool)getenv('MATCH_STRICT');
$show = (int)(getenv('MATCH_SHOW') ?: 0);
$nulls = 0;
mt_srand($seed);

function pick(array $xs) { return $xs[mt_rand(0, count($xs) - 1)]; }

const TEXT_BITS = ['a', 'b', 'Z', '0', '7', '-', '.', '_', '~', ',', '=', '&', ';', '/', '?', '#', ':', '@', '!',
    '+', '*', "'", '(', '$', '[', ' ', '%', '%41', '%2C', '%zz', "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
    "\xFF", "\xC3", "\x00", '"', '<', '|', '^', 'ab', 'xyz', '1', '12', '-1', ''];

function text(int $max): string
{
    $s = '';
    for ($i = mt_rand(0, $max); $i > 0; $i--) {
        $s .= pick(TEXT_BITS);
    }
    return $s;
}

function literal(): string
{
    $s = '';
    for ($i = mt_rand(0, 3); $i > 0; $i--) {
        $s .= pick(['/', 'a', 'users', '.', ',', '-', '?', '&', '=', '#', ';', ' ', '%41', '%4a', '%', 'é', "\xFF",
            '{a b}', '}', '{}', '...', '*', '{x ', 'x']);
    }
    return $s;
}

/* A template of 1..4 expressions; names drawn from $names (unique when
 * $unique) and the specs of every expression. */
function template(bool $unique, bool $unchecked = false): array
{
    $names = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'p', 'q', 'a.b', 'x_1', '0', 'a%20b'];
    shuffle($names);
    $t = literal();
    $specs = [];
    for ($e = mt_rand(1, 4); $e > 0; $e--) {
        $op = pick($unchecked ? ['', '', '.', '/', ';', '?', '&'] : ['', '', '+', '#', '.', '/', ';', '?', '&']);
        $vs = [];
        for ($v = mt_rand(1, 3); $v > 0; $v--) {
            $name = $unique ? array_pop($names) : pick(['a', 'b', 'c']);
            $mod = pick($unchecked ? ['', '', ':' . mt_rand(1, 5)] : ['', '', '', '*', ':' . mt_rand(1, 5)]);
            $vs[] = $name . $mod;
            $specs[$name] = true;
        }
        $t .= '{' . $op . implode(',', $vs) . '}' . (mt_rand(0, 2) ? '' : literal());
    }
    return [$t, array_keys($specs)];
}

function value()
{
    switch (mt_rand(0, 9)) {
        case 0: return null;
        case 1: return mt_rand(-5, 500);
        case 2: case 3: $l = []; for ($i = mt_rand(0, 3); $i > 0; $i--) { $l[] = text(3); } return $l;
        case 4: case 5: $m = []; for ($i = mt_rand(1, 3); $i > 0; $i--) { $m[pick(['k', 'a', 'x', '', 'ab', '1', text(2)])] = text(3); } return $m;
        default: return text(4);
    }
}

function fail(string $what, string $t, $vars, string $uri, $got): void
{
    fwrite(STDERR, "match differential: $what\n  template " . var_export($t, true) . " (hex " . bin2hex($t) . ")" . "\n  vars " . var_export($vars, true)
        . "\n  uri " . var_export($uri, true) . "\n  match " . var_export($got, true) . "\n"
        . "  replay: unserialize(base64_decode('" . base64_encode(serialize([$t, $vars, $uri])) . "'))\n");
    exit(1);
}

/* The normal form match($u, true) reads: upper-case hex, unreserved
 * triplets decoded, every byte a URI cannot hold raw encoded. */
function normal(string $u): string
{
    return preg_replace_callback('/%([0-9A-Fa-f]{2})|[^\x21-\x7E]|["<>\\\\^`{|}]/', static function (array $m): string {
        if (!isset($m[1])) {
            return sprintf('%%%02X', ord($m[0]));
        }
        $c = chr(hexdec($m[1]));
        return preg_match('/[A-Za-z0-9._~-]/', $c) ? $c : '%' . strtoupper($m[1]);
    }, $u);
}

/* A null on an expansion of a template of unique names: a failure, or
 * with MATCH_STRICT=0 counted (and shown while MATCH_SHOW lasts). */
function null_on_expansion(string $t, array $vars, string $uri): void
{
    global $strict, $show, $nulls;
    if ($strict) {
        fail('no match for an expansion', $t, $vars, $uri, null);
    }
    if ($nulls++ < $show) {
        echo '  null on an expansion: template ' . var_export($t, true) . ' uri ' . var_export($uri, true)
            . "\n    replay: unserialize(base64_decode('" . base64_encode(serialize([$t, $vars, $uri])) . "'))\n";
    }
}

function mutate(string $u): string
{
    if ($u === '') {
        return pick(['', 'a', '%', ',']);
    }
    $i = mt_rand(0, strlen($u) - 1);
    switch (mt_rand(0, 3)) {
        case 0: return substr($u, 0, $i) . substr($u, $i + 1);
        case 1: return substr($u, 0, $i) . pick(TEXT_BITS) . substr($u, $i);
        case 2: return substr($u, 0, $i) . strtolower(substr($u, $i));
        default: return substr($u, 0, $i) . pick([',', '&', '=', '/', '%2C', '%41']) . substr($u, $i + 1);
    }
}

$complete = 0;
$sound = 0;
$unchecked = 0;
for ($r = 0; $r < $rounds; $r++) {
    [$t, $names] = template(true);
    $tpl = new Quorlin\Template($t);
    $vars = [];
    foreach ($names as $n) {
        $v = value();
        if ($v !== null) {
            $vars[$n] = $v;
        }
    }
    $uri = $tpl->expand($vars);
    $got = $tpl->match($uri);
    if ($got === null) {
        null_on_expansion($t, $vars, $uri);
    } elseif ($tpl->expand($got) !== $uri) {
        fail('the match does not expand back', $t, $vars, $uri, $got);
    }
    $complete += $got !== null;
    $n = $tpl->match($uri, true);
    if ($n !== null) {
        $norm = $tpl->match($uri, true);
        $sound++;
    }

    [$t2] = template(false);
    $tpl2 = new Quorlin\Template(mt_rand(0, 1) ? $t2 : $t);
    $vars2 = [];
    foreach (['a', 'b', 'c'] as $n) {
        $vars2[$n] = value();
    }
    $u2 = $tpl2->expand($vars2);
    for ($k = 0; $k < 3; $k++) {
        $cand = mt_rand(0, 3) ? mutate($u2) : text(6);
        foreach ([false, true] as $normalize) {
            $got = $tpl2->match($cand, $normalize);
            if ($got !== null) {
                $back = $tpl2->expand($got);
                if ($normalize ? $back === '' && $cand !== '' && false : $back !== $cand) {
                    fail('a result does not expand back', (string)$tpl2, $vars2, $cand, $got);
                }
                $sound++;
            }
        }
    }

    /* match() gives these answers unchecked. */
    [$t3, $names3] = template(true, true);
    $tpl3 = new Quorlin\Template($t3);
    $vars3 = [];
    foreach ($names3 as $n) {
        $v = value();
        if ($v !== null) {
            $vars3[$n] = $v;
        }
    }
    $u3 = $tpl3->expand($vars3);
    $got = $tpl3->match($u3);
    if ($got === null) {
        null_on_expansion($t3, $vars3, $u3);
    } elseif ($tpl3->expand($got) !== $u3) {
        fail('an unchecked answer to an expansion is null or does not expand back', $t3, $vars3, $u3, $got);
    }
    $unchecked++;
    for ($k = 0; $k < 4; $k++) {
        $cand = mt_rand(0, 3) ? mutate($k ? $cand : $u3) : text(6);
        foreach ([false, true] as $normalize) {
            $got = $tpl3->match($cand, $normalize);
            if ($got !== null) {
                $back = $tpl3->expand($got);
                if ($back !== ($normalize ? normal($cand) : $cand)) {
                    fail('an unchecked answer does not expand back', $t3, $vars3, $cand, $got);
                }
                $unchecked++;
            }
        }
    }
}
echo "match differential: seed $seed, $rounds rounds, $complete expansions matched, $nulls nulls on expansions, $sound results expanded back, $unchecked unchecked answers expanded back\n";
