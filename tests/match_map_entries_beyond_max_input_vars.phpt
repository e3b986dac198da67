--TEST--
Template::match(): a map share with more entries than max_input_vars gives null; lists and shorter maps do not
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--INI--
max_input_vars=5
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* PHP's own string hash has no key, so PHP refuses more request variables
 * than max_input_vars; a map that match() reads holds no more entries
 * either, whatever the operator. */
foreach (['{?m*}', '{;m*}', '{m*}', '{+m*}', '{#m*}', '{.m*}', '{/m*}', '{&m*}'] as $template) {
    $t = new Quorlin\Template($template);
    $out = [];
    foreach ([5, 6] as $n) {
        $m = [];
        for ($i = 0; $i < $n; $i++) {
            $m["k/$i"] = "v$i"; // "/" is encoded in a key: a map even under + and #
        }
        $r = $t->match($t->expand(['m' => $m]));
        $out[] = $r === null ? 'null' : count($r['m']) . ' entries';
    }
    printf("%-6s %s\n", $template, implode(', ', $out));
}
$list = new Quorlin\Template('{?l*}');
echo json_encode($list->match('?l=1&l=2&l=3&l=4&l=5&l=6&l=7')), "\n";
?>
--EXPECT--
{?m*}  5 entries, null
{;m*}  5 entries, null
{m*}   5 entries, null
{+m*}  5 entries, null
{#m*}  5 entries, null
{.m*}  5 entries, null
{/m*}  5 entries, null
{&m*}  5 entries, null
{"l":["1","2","3","4","5","6","7"]}
