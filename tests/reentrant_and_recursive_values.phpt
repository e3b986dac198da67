--TEST--
A __toString may call quorlin itself; arrays that contain themselves are rendered one level deep
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
class Boom { function __toString(): string { throw new RuntimeException('boom'); } }
class Inner {
    function __toString(): string {
        $s = quorlin('{x}{a b}', ['x' => 'in ner'], $r);
        return $s . '|' . $r['state'];
    }
}
class Catcher {
    function __toString(): string {
        try {
            return quorlin('{v}', ['v' => new Boom]);
        } catch (RuntimeException $e) {
            return 'caught ' . $e->getMessage();
        }
    }
}
var_dump(quorlin('{+v}-{w}', ['v' => new Inner, 'w' => 'w w'], $r), $r['state'], count($r['expressions']));
var_dump(quorlin('{c}{?l*}', ['c' => new Catcher, 'l' => [new Catcher, 'z']], $r), $r['state']);

$self = ['x' => '1'];
$self['self'] = &$self;
var_dump(@quorlin('{a}-{a*}-{?a*}', ['a' => $self]));
$list = ['p'];
$list[] = &$list;
var_dump(@quorlin('{l}-{l*}', ['l' => $list]));
?>
--EXPECT--
string(31) "in%2520ner%7Ba%20b%7D%7C3-w%20w"
int(0)
int(2)
string(33) "caught%20boom?l=caught%20boom&l=z"
int(0)
string(45) "x,1,self,Array-x=1,self=Array-?x=1&self=Array"
string(15) "p,Array-p,Array"
