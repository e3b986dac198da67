--TEST--
Operator rows, reserved operator characters, name characters and empty names
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
quorlin('{a}{+a}{#a}{.a}{/a}{;a}{?a}{&a}', [], $r);
foreach ($r['expressions'] as $e) {
    printf("op '%s' sep '%s' ifemp '%s' allow %s named %s error %s\n", $e['op'], $e['sep'], $e['ifemp'],
        var_export($e['allow'], true), var_export($e['named'], true), var_export($e['error'], true));
}
echo "--\n";
$vars = ['a' => 'A', 'b' => 'B', 'a.b' => 'dot', 'a_b.c9' => 'ok', '%41' => 'pct'];
$cases = [
    '{=a}', '{!a}', '{@a}', '{|a}', '{$a}', '{++a}', '{a+}', '{a-b}', '{a b}', '{a,b c,d}', '{?a b}',
    "{\xC3\xA9}", "{a\tb}",
    '{,a}', '{,}', '{a,,b}', '{+}', '{?}', '{#,}',
    '{.a.b}', '{a.b}', '{a_b.c9}', '{%41}', '{%4}',
];
foreach ($cases as $t) {
    $out = quorlin($t, $vars, $r);
    $recs = [];
    foreach ($r['expressions'] as $e) {
        $recs[] = sprintf("op '%s'%s %s", $e['op'], $e['error'] ? ' error' : '',
            json_encode(array_column($e['vars'], 'name')));
    }
    printf("[%s] => [%s] state %d: %s\n", addcslashes($t, "\0..\37\177..\377\\"),
        addcslashes($out, "\0..\37\177..\377\\"), $r['state'], implode(' ', $recs));
}
?>
--EXPECT--
op '' sep ',' ifemp '' allow false named false error false
op '+' sep ',' ifemp '' allow true named false error false
op '#' sep ',' ifemp '' allow true named false error false
op '.' sep '.' ifemp '' allow false named false error false
op '/' sep '/' ifemp '' allow false named false error false
op ';' sep ';' ifemp '' allow false named true error false
op '?' sep '&' ifemp '=' allow false named true error false
op '&' sep '&' ifemp '=' allow false named true error false
--
[{=a}] => [{=a}] state 3: op '' error ["=a"]
[{!a}] => [{!a}] state 3: op '' error ["!a"]
[{@a}] => [{@a}] state 3: op '' error ["@a"]
[{|a}] => [{|a}] state 3: op '' error ["|a"]
[{$a}] => [{$a}] state 3: op '' error ["$a"]
[{++a}] => [{++a}] state 3: op '+' error ["+a"]
[{a+}] => [{a+}] state 3: op '' error ["a+"]
[{a-b}] => [{a-b}] state 3: op '' error ["a-b"]
[{a b}] => [{a b}] state 3: op '' error ["a b"]
[{a,b c,d}] => [{a,b c,d}] state 3: op '' error ["a","b c","d"]
[{?a b}] => [{?a b}] state 3: op '?' error ["a b"]
[{\303\251}] => [{\303\251}] state 3: op '' error ["\u00e9"]
[{a\tb}] => [{a\tb}] state 3: op '' error ["a\tb"]
[{,a}] => [A] state 0: op '' ["","a"]
[{,}] => [] state 0: op '' ["",""]
[{a,,b}] => [A,B] state 0: op '' ["a","","b"]
[{+}] => [] state 0: op '+' [""]
[{?}] => [] state 0: op '?' [""]
[{#,}] => [] state 0: op '#' ["",""]
[{.a.b}] => [.dot] state 0: op '.' ["a.b"]
[{a.b}] => [dot] state 0: op '' ["a.b"]
[{a_b.c9}] => [ok] state 0: op '' ["a_b.c9"]
[{%41}] => [pct] state 0: op '' ["%41"]
[{%4}] => [{%4}] state 3: op '' error ["%4"]
