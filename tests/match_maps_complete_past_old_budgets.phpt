--TEST--
Template::match(): exact expansions of maps match: integer-looking keys beyond PHP's range, many integer keys beside a text key, long maps with separators in keys and values, two maps in one template, adjacent maps whose keys overlap
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php
if (!function_exists('quorlin')) die('skip quorlin not loaded');
?>
--FILE--
<?php
$ints = ['a' => 'x'] + array_combine(range(1, 60), range(1, 60));
$cases = [
    ['{?m*}', ['m' => ['9999999999999999999' => 'a', '18446744073709551616' => 'b']]],
    ['{m*}', ['m' => ['9223372036854775808' => 'a']]],
    ['{+m*}', ['m' => ['-9223372036854775809' => 'a', '5' => 'b']]],
    ['{.m*}', ['m' => ['99999999999999999999' => 'a.b']]],
];
foreach (['{?m*}', '{;m*}', '{m*}', '{+m*}', '{#m}', '{.m*}', '{/m*}', '{+m}'] as $t) {
    $cases[] = [$t, ['m' => $ints]];
}
/* Maps whose keys and values hold the separators, 40 entries long. */
mt_srand(7);
$bits = ['a', 'b', ',', '.', '/', '=', '1', '-', ':', 'é'];
for ($i = 0; $i < 60; $i++) {
    $m = [];
    for ($k = mt_rand(20, 40); $k > 0; $k--) {
        $key = '';
        $val = '';
        for ($j = mt_rand(1, 3); $j > 0; $j--) { $key .= $bits[mt_rand(0, 9)]; }
        for ($j = mt_rand(0, 3); $j > 0; $j--) { $val .= $bits[mt_rand(0, 9)]; }
        $m[$key] = $val;
    }
    $cases[] = [['{+m}', '{+m*}', '{#m*}', '{.m*}', '{+m*}{#n*}', '{#m}{/n}'][$i % 6], ['m' => $m, 'n' => array_reverse($m, true)]];
}
/* Two "+" and "#" maps whose keys overlap: the reading of the first share
 * taken too long made up a key that ruled out the sound share, or ran out
 * of budget one share end at a time. */
$cases[] = ['{+m*}{#n*}', ['m' => ['!' => '%,', '[!' => '$+', '/' => '', '' => '.', 1 => '', ',' => ',!:', 'ab;' => 'a&', '?' => '%=', '%' => ';[a ', '-:' => ':&', '[[' => '', '-' => '=', '=b' => '&éab ', '?:;' => '?', '&;b' => '', '/é' => '#,b', ' ' => 'ab $ ', '+' => '&!+:', '? ' => '1=', '/!' => 'éa', 'ab' => '', '[+,' => '%:', '#b=' => '==', '!ba' => '[', '!?-' => 'a#,', ';/' => '', 'b+;' => '%#'], 'n' => ['%%' => ';é', ',' => 'ab+:/', '' => '$#', 'b,' => '', '+-' => '+b/', '$=/' => '.%', '!/' => '!+', '-[;' => '', 'a' => 'ab-.$', 'b' => '', '#' => '', '-a=' => '##', '[,.' => '? /=', '/:' => '=//', ';b' => ' &$', ' ' => '', '[' => ';/', ';' => '%-=']]];
$cases[] = ['{#m}{+n}', ['m' => ['b%$' => '', '' => '', ';:' => '', '[ab/' => ':', '1;' => '=', ' ' => '', '$' => ':/', '[$' => ',', 'ab' => '#a1', 'ab1-' => '', 'éé' => 'é&!', ';,' => ',', 'a1' => '!!= ', 'b;' => '?a', '/' => '[1', '#!' => ''], 'n' => ['%' => '-/#', '' => '-+//', '%.' => ';', '-' => '/abab', ' b1' => '', '!.' => '/.?', '+' => 'é?&', '/' => '%=', '//[' => 'a=[+', '=' => ',éa', '#!' => '=a.:', ' -,' => '=%=b', '&' => '', ':' => 'b%bab', '==#' => '#/', ' ?' => '', '+&+' => '[é=?', '!;;' => '[b=', 'b ' => '?%%b']]];
/* An exploded map beside a map of the same operator, 70 entries each,
 * keys and values of a few letters, "=", "," and "/": the reading of a
 * share too long has none, which took the search of every choice of keys
 * to prove (1 to 2 in 100 ran out of budget). */
mt_srand(11);
$letters = ['k', 'v', '=', ',', '/', 'x'];
$word = static function () use ($letters): string {
    $s = '';
    for ($j = mt_rand(1, 4); $j > 0; $j--) { $s .= $letters[mt_rand(0, 5)]; }
    return $s;
};
for ($i = 0; $i < 40; $i++) {
    $m = $n = [];
    for ($k = 0; $k < 70; $k++) {
        $m[$word()] = $word();
        $n[$word()] = $word();
    }
    $cases[] = [['{+m*}{+n}', '{+m}{+n*}', '{#m*}{+n}', '{+m*}{#n*}'][$i % 4], ['m' => $m, 'n' => $n]];
}
$nulls = 0;
foreach ($cases as [$template, $vars]) {
    $t = new Quorlin\Template($template);
    $uri = $t->expand($vars);
    $r = $t->match($uri);
    if ($r === null) {
        $nulls++;
        echo "null: $template on $uri\n";
    } elseif ($t->expand($r) !== $uri) {
        echo "does not expand back: $template on $uri\n";
    }
}
printf("%d cases, %d null\n", count($cases), $nulls);
?>
--EXPECT--
114 cases, 0 null
