--TEST--
Character sets: unreserved for {v}, unreserved plus reserved for {+v} and literal text, upper-case triplets for the rest
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$contexts = [
    '{v}' => fn($c) => quorlin('{v}', ['v' => $c]),
    '{+v}' => fn($c) => quorlin('{+v}', ['v' => $c]),
    'map key under +' => fn($c) => substr(quorlin('{+m*}', ['m' => [$c => 'v', 'kk' => 'v']]), 0, -7),
    'literal' => fn($c) => quorlin($c, []),
];
foreach ($contexts as $label => $expand) {
    $pass = '';
    $triplets = true;
    for ($b = 0; $b < 128; $b++) {
        $c = chr($b);
        if ($label === 'literal' && strpbrk($c, '{}%') !== false) {
            continue;
        }
        $out = $expand($c);
        if ($out === $c) {
            $pass .= $c;
        } elseif ($out !== sprintf('%%%02X', $b)) {
            $triplets = false;
            printf("%s: byte %02X gave %s\n", $label, $b, $out);
        }
    }
    printf("%s: %d pass: %s; others as triplets: %s\n", $label, strlen($pass), $pass, $triplets ? 'yes' : 'no');
}

$ascii = implode(array_map('chr', range(0x20, 0x7E)));
foreach (['{v}', '{+v}', '{#v}', '{?v}', '{/v}'] as $t) {
    echo $t, ' ', quorlin($t, ['v' => $ascii]), "\n";
}
?>
--EXPECT--
{v}: 66 pass: -.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~; others as triplets: yes
{+v}: 84 pass: !#$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_abcdefghijklmnopqrstuvwxyz~; others as triplets: yes
map key under +: 66 pass: -.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~; others as triplets: yes
literal: 84 pass: !#$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_abcdefghijklmnopqrstuvwxyz~; others as triplets: yes
{v} %20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCDEFGHIJKLMNOPQRSTUVWXYZ%5B%5C%5D%5E_%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~
{+v} %20!%22#$%25&'()*+,-./0123456789:;%3C=%3E?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[%5C]%5E_%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~
{#v} #%20!%22#$%25&'()*+,-./0123456789:;%3C=%3E?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[%5C]%5E_%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~
{?v} ?v=%20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCDEFGHIJKLMNOPQRSTUVWXYZ%5B%5C%5D%5E_%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~
{/v} /%20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCDEFGHIJKLMNOPQRSTUVWXYZ%5B%5C%5D%5E_%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~
