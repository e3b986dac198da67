--TEST--
A typed property as result: compatible types receive the report, incompatible ones give PHP's TypeError and nothing changes
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
class Loud {
    static $calls = 0;
    function __toString(): string { self::$calls++; return 'loud'; }
}
class Holder {
    public int $int = 5;
    public string $str = 'keep';
    public ?int $nint = null;
    public array $arr = ['old'];
    public ?array $nullable = null;
    public iterable $it = [];
    public mixed $any = 1.5;
    public int|array $union = 7;
}
$h = new Holder;
$vars = ['v' => 'x', 'o' => new Loud];
foreach (['int', 'str', 'nint'] as $p) {
    $ret = 'not assigned';
    try {
        $ret = quorlin('{v}{o}', $vars, $h->$p);
    } catch (TypeError $e) {
        echo get_class($e), ': ', $e->getMessage(), "\n";
    }
    echo '  ', json_encode($ret), ' ', json_encode($h->$p), ' ', gettype($h->$p), ' conversions ', Loud::$calls, "\n";
}

$ref = &$h->int;
try {
    quorlin('{v}', $vars, $ref);
} catch (TypeError $e) {
    echo get_class($e), ': ', $e->getMessage(), "\n";
}
var_dump($h->int, $ref);

foreach (['arr', 'nullable', 'it', 'any', 'union'] as $p) {
    $ret = quorlin('{v}{o}', $vars, $h->$p);
    echo $p, ': ', $ret, ' ', json_encode(array_keys($h->$p)), ' ', $h->$p['result'], "\n";
}
?>
--EXPECT--
TypeError: Cannot assign array to reference held by property Holder::$int of type int
  "not assigned" 5 integer conversions 0
TypeError: Cannot assign array to reference held by property Holder::$str of type string
  "not assigned" "keep" string conversions 0
TypeError: Cannot assign array to reference held by property Holder::$nint of type ?int
  "not assigned" null NULL conversions 0
TypeError: Cannot assign array to reference held by property Holder::$int of type int
int(5)
int(5)
arr: xloud ["result","state","expressions"] xloud
nullable: xloud ["result","state","expressions"] xloud
it: xloud ["result","state","expressions"] xloud
any: xloud ["result","state","expressions"] xloud
union: xloud ["result","state","expressions"] xloud
