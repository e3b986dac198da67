--TEST--
A __toString that changes the arrays being expanded neither crashes the call nor changes what it reads
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
class Mutator {
    function __construct(private Closure $change) {}
    function __toString(): string { ($this->change)(); return 'm'; }
}

// a list held by reference, grown and changed in place while it is walked
$list = ['a', null, 'c'];
$list[1] = new Mutator(function () {
    global $list;
    $list[2] = 'CHANGED';
    for ($i = 0; $i < 100; $i++) {
        $list[] = "x$i";
    }
});
$vars = ['l' => &$list];
var_dump(quorlin('{l}', $vars));
var_dump(count($list), $list[2]);

// a list held by reference, replaced by a string while it is walked
$gone = ['a', null, 'c'];
$gone[1] = new Mutator(function () { global $gone; $gone = 'gone'; });
$vars = ['l' => &$gone];
var_dump(quorlin('{l}', $vars, $r), $r['result']);
var_dump($vars['l']);

// a map held by reference, emptied and refilled while it is walked
$map = ['k' => null, 'j' => 'v', 'i' => 'w'];
$map['k'] = new Mutator(function () {
    global $map;
    unset($map['j'], $map['i']);
    for ($i = 0; $i < 50; $i++) {
        $map["n$i"] = $i;
    }
});
$vars = ['map' => &$map];
var_dump(quorlin('{map*}', $vars));
var_dump(array_key_exists('j', $map), count($map));

// the variables array itself, changed through a global while the call reads it
$top = ['a' => null, 'b' => 'orig', 'l' => ['p', 'q']];
$top['a'] = new Mutator(function () {
    global $top;
    $top['b'] = 'CHANGED';
    $top['c'] = 'new';
    $top['l'][] = 'r';
});
var_dump(quorlin('{a}{b}{c}{l}', $top));
var_dump($top['b'], $top['c'], count($top['l']));
?>
--EXPECT--
string(5) "a,m,c"
int(103)
string(7) "CHANGED"
string(5) "a,m,c"
string(5) "a,m,c"
string(4) "gone"
string(11) "k=m,j=v,i=w"
bool(false)
int(51)
string(8) "morigp,q"
string(7) "CHANGED"
string(3) "new"
int(3)
