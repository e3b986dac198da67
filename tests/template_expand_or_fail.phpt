--TEST--
Template::expandOrFail(): TemplateError for malformed templates and missing variables, with state, offset and missing names
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
use Quorlin\Template;
use Quorlin\TemplateError;

$null = null;
$cases = [
    // malformed, whatever the variables: the first malformed piece of either kind
    ['x}{a}', ['a' => 1]],
    ['{a}{{b}', ['a' => 1, 'b' => 2]],
    ['ab{cd', []],
    ['{a}{b c}{d}', ['a' => 1, 'd' => 1]],
    ['{a b}}', []],                        // malformed expression first, then a brace fault: state 2, offset 0
    ['{}{a:0}', []],
    // missing variables: absent or null, all of them, in order of first appearance, once each
    ['{a}', []],
    ['/{b}/{a}{?c,b,a}', ['c' => 'x']],
    ['{a}{b}', ['a' => null, 'b' => &$null]],
    ['{0}{1}', ['x']],                     // {0} is found at integer key 0
    // defined: empty string, false, empty array and an unused null are values
    ['{a}-{b}-{c}-{?d}', ['a' => '', 'b' => false, 'c' => [], 'd' => [], 'e' => null]],
    ['{a b}', []],
    ['', []],
];
foreach ($cases as [$tpl, $vars]) {
    $t = new Template($tpl);
    try {
        $out = $t->expandOrFail($vars);
        echo json_encode($tpl), ": returned ", json_encode($out), ($out === $t->expand($vars) ? '' : ' (differs from expand)'), "\n";
    } catch (TemplateError $e) {
        printf("%s: %s | state %d offset %s missing %s\n", json_encode($tpl), $e->getMessage(), $e->state,
            var_export($e->offset, true), json_encode($e->missing));
    }
}

// The error is a ValueError whose properties cannot be changed.
try {
    (new Template('{a}'))->expandOrFail();
} catch (ValueError $e) {
    echo get_class($e), ' code ', $e->getCode(), ' line ', $e->getLine(), "\n";
    foreach (['state' => 1, 'offset' => 1, 'missing' => []] as $p => $v) {
        try {
            $e->$p = $v;
        } catch (Error $err) {
            echo $err->getMessage(), "\n";
        }
    }
}
// A TemplateError made by hand leaves its properties uninitialised.
$own = new TemplateError('mine');
echo $own->getMessage(), ' ', var_export((new ReflectionProperty($own, 'state'))->isInitialized($own), true), "\n";
?>
--EXPECT--
"x}{a}": Malformed template: state 2 (QUORLIN_ERROR_SYNTAX) at byte offset 1 | state 2 offset 1 missing []
"{a}{{b}": Malformed template: state 2 (QUORLIN_ERROR_SYNTAX) at byte offset 3 | state 2 offset 3 missing []
"ab{cd": Malformed template: state 2 (QUORLIN_ERROR_SYNTAX) at byte offset 2 | state 2 offset 2 missing []
"{a}{b c}{d}": Malformed template: state 3 (QUORLIN_ERROR_EXPRESSION) at byte offset 3 | state 3 offset 3 missing []
"{a b}}": Malformed template: state 2 (QUORLIN_ERROR_SYNTAX) at byte offset 0 | state 2 offset 0 missing []
"{}{a:0}": Malformed template: state 3 (QUORLIN_ERROR_EXPRESSION) at byte offset 2 | state 3 offset 2 missing []
"{a}": Missing variable: a | state 0 offset NULL missing ["a"]
"\/{b}\/{a}{?c,b,a}": Missing variables: b, a | state 0 offset NULL missing ["b","a"]
"{a}{b}": Missing variables: a, b | state 0 offset NULL missing ["a","b"]
"{0}{1}": Missing variable: 1 | state 0 offset NULL missing ["1"]
"{a}-{b}-{c}-{?d}": returned "---"
"{a b}": Malformed template: state 3 (QUORLIN_ERROR_EXPRESSION) at byte offset 0 | state 3 offset 0 missing []
"": returned ""
Quorlin\TemplateError code 0 line 37
Cannot modify readonly property Quorlin\TemplateError::$state
Cannot modify readonly property Quorlin\TemplateError::$offset
Cannot modify readonly property Quorlin\TemplateError::$missing
mine false
