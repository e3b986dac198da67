--TEST--
Malformed UTF-8: each rejected lead byte becomes one encoded U+FFFD and the next byte is read afresh
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$inputs = [
    'C3', 'C361', 'C080', 'C1BF', '80', 'BF78', '8080',
    'E08080', 'E09FBF', 'E282', 'E28278', 'E278', 'E2C3BC', 'C3C3BC',
    'F0808080', 'F08FBFBF', 'F09F98', 'F09F9841',
    'F8888080', 'FC8080808080', 'FE', 'FF', 'FF6162',
];
foreach ($inputs as $hex) {
    $s = hex2bin($hex);
    $outs = [
        'literal' => quorlin($s, []),
        '{v}' => quorlin('{v}', ['v' => $s]),
        '{+v}' => quorlin('{+v}', ['v' => $s]),
        'map key' => substr(quorlin('{+m*}', ['m' => [$s => '', 'k' => '']]), 0, -2),
        'list element' => quorlin('{l}', ['l' => [$s]]),
    ];
    if (count(array_unique($outs)) === 1) {
        printf("%-12s %s\n", $hex, $outs['literal']);
    } else {
        printf("%-12s %s\n", $hex, json_encode($outs));
    }
}
// a rejected byte counts as one character for the prefix
echo quorlin('{v:2}', ['v' => hex2bin('FFC3BC61')]), "\n";
echo quorlin('{v:3}', ['v' => hex2bin('E28261')]), "\n";
// literal text around rejected bytes keeps its own meaning
echo quorlin(hex2bin('C3') . '{v}' . hex2bin('E282') . '%41', ['v' => 'x']), "\n";
?>
--EXPECT--
C3           %EF%BF%BD
C361         %EF%BF%BDa
C080         %EF%BF%BD%EF%BF%BD
C1BF         %EF%BF%BD%EF%BF%BD
80           %EF%BF%BD
BF78         %EF%BF%BDx
8080         %EF%BF%BD%EF%BF%BD
E08080       %EF%BF%BD%EF%BF%BD%EF%BF%BD
E09FBF       %EF%BF%BD%EF%BF%BD%EF%BF%BD
E282         %EF%BF%BD%EF%BF%BD
E28278       %EF%BF%BD%EF%BF%BDx
E278         %EF%BF%BDx
E2C3BC       %EF%BF%BD%C3%BC
C3C3BC       %EF%BF%BD%C3%BC
F0808080     %EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD
F08FBFBF     %EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD
F09F98       %EF%BF%BD%EF%BF%BD%EF%BF%BD
F09F9841     %EF%BF%BD%EF%BF%BD%EF%BF%BDA
F8888080     %EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD
FC8080808080 %EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD
FE           %EF%BF%BD
FF           %EF%BF%BD
FF6162       %EF%BF%BDab
%EF%BF%BD%C3%BC
%EF%BF%BD%EF%BF%BDa
%EF%BF%BDx%EF%BF%BD%EF%BF%BD%41
