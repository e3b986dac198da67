--TEST--
Valid UTF-8 sequences are one character each and always leave as upper-case triplets
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$inputs = [
    'C280', 'C3BC', 'DFBF', 'E0A080', 'E282AC', 'EDA080', 'EFBFBD', 'EFBFBF',
    'F0908080', 'F09F9880', 'F48FBFBF', 'F4908080', 'F7BFBFBF', '68C3A96C6C6F',
];
foreach ($inputs as $hex) {
    $s = hex2bin($hex);
    $outs = [
        'literal' => quorlin($s, []),
        '{v}' => quorlin('{v}', ['v' => $s]),
        '{+v}' => quorlin('{+v}', ['v' => $s]),
        '{#v} less #' => substr(quorlin('{#v}', ['v' => $s]), 1),
        'map key' => substr(quorlin('{+m*}', ['m' => [$s => '', 'k' => '']]), 0, -2),
        'list element' => quorlin('{l}', ['l' => [$s]]),
    ];
    if (count(array_unique($outs)) === 1) {
        printf("%-12s %s\n", $hex, $outs['literal']);
    } else {
        printf("%-12s %s\n", $hex, json_encode($outs));
    }
}
// the prefix counts each sequence as one character
foreach ([1, 2, 3] as $n) {
    echo "{v:$n} ", quorlin("{v:$n}", ['v' => hex2bin('C3BCE282ACF09F988061')]), "\n";
}
?>
--EXPECT--
C280         %C2%80
C3BC         %C3%BC
DFBF         %DF%BF
E0A080       %E0%A0%80
E282AC       %E2%82%AC
EDA080       %ED%A0%80
EFBFBD       %EF%BF%BD
EFBFBF       %EF%BF%BF
F0908080     %F0%90%80%80
F09F9880     %F0%9F%98%80
F48FBFBF     %F4%8F%BF%BF
F4908080     %F4%90%80%80
F7BFBFBF     %F7%BF%BF%BF
68C3A96C6C6F h%C3%A9llo
{v:1} %C3%BC
{v:2} %C3%BC%E2%82%AC
{v:3} %C3%BC%E2%82%AC%F0%9F%98%80
