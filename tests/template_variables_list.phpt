--TEST--
Template::variables(): distinct names of the well-formed expressions in order of first appearance, without modifiers
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
use Quorlin\Template;

$cases = [
    '/repos/{owner}/{repo}/issues{?state,labels*,page,per_page}',
    '{a}{b}{a}{+b,c}{?a,c,d}',            // repeats, across operators
    '{a:3}{a*}{b:10,a}',                   // modifiers are not part of the name
    '{a b}{c}{a:0}{d}',                    // malformed expressions name nothing
    '{x}{a b}{x}{y}',                      // a name seen first in a malformed one still counts once
    '{a{b}{c}}{d',                         // brace faults: interrupted and unclosed pieces
    '{,}{a,,a}',                           // empty names are names
    '{0}{1}{01}{a%20b}{a.b}{A}{a}',        // kept as written; case matters
    '', 'no expressions', '{}',
    str_repeat('{v1}{v2}{v3}{v4}{v5}{v6}{v7}{v8}{v9}{v10}', 2) . '{v11}{v12}{v13}{v14}{v15}{v16}{v17}{v18}{v1}{v19}',
];
foreach ($cases as $tpl) {
    echo json_encode($tpl), ' => ', json_encode((new Template($tpl))->variables()), "\n";
}

// Many names, similar ones among them (neighbouring hashes), repeated in a
// scrambled order across expressions, some of them malformed.
mt_srand(7);
$names = [];
foreach (array_merge(range('a', 'z'), range('0', '9')) as $c) {
    foreach (['x', 'y', 'Z', '_'] as $d) {
        $names[] = "$c$d";
        $names[] = "n{$c}{$d}9";
    }
}
$tpl = '';
$want = [];
for ($i = 0; $i < 3000; $i++) {
    $name = $names[mt_rand(0, count($names) - 1)];
    if (mt_rand(0, 9) === 0) {
        $tpl .= "{{$name} x}";
    } else {
        $tpl .= "{{$name}}";
        $want[$name] = true;
    }
}
var_dump((new Template($tpl))->variables() === array_map('strval', array_keys($want)));
?>
--EXPECT--
"\/repos\/{owner}\/{repo}\/issues{?state,labels*,page,per_page}" => ["owner","repo","state","labels","page","per_page"]
"{a}{b}{a}{+b,c}{?a,c,d}" => ["a","b","c","d"]
"{a:3}{a*}{b:10,a}" => ["a","b"]
"{a b}{c}{a:0}{d}" => ["c","d"]
"{x}{a b}{x}{y}" => ["x","y"]
"{a{b}{c}}{d" => ["b","c"]
"{,}{a,,a}" => ["","a"]
"{0}{1}{01}{a%20b}{a.b}{A}{a}" => ["0","1","01","a%20b","a.b","A","a"]
"" => []
"no expressions" => []
"{}" => []
"{v1}{v2}{v3}{v4}{v5}{v6}{v7}{v8}{v9}{v10}{v1}{v2}{v3}{v4}{v5}{v6}{v7}{v8}{v9}{v10}{v11}{v12}{v13}{v14}{v15}{v16}{v17}{v18}{v1}{v19}" => ["v1","v2","v3","v4","v5","v6","v7","v8","v9","v10","v11","v12","v13","v14","v15","v16","v17","v18","v19"]
bool(true)
