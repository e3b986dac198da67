--TEST--
Template::match(): a match's peak memory beyond its result is at most 16 bytes per URI byte, lists and maps of empty pieces included
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php
if (!function_exists('quorlin')) die('skip quorlin not loaded');
if (!extension_loaded('quorlin')) die('skip extension only: the polyfill\'s expand-back check builds the expansion in PHP arrays, up to 25 bytes a byte');
if (getenv('USE_ZEND_ALLOC') === '0') die('skip needs Zend\'s allocator to measure memory');
?>
--INI--
memory_limit=512M
--FILE--
<?php
/* The matcher is built by a first match; what a second one needs beyond
 * the array it returns must stay within 16 bytes per URI byte, on shapes
 * where every byte starts a piece. */
$n = 1 << 18;
$shapes = [
    ['{x,y}', str_repeat(',', $n)],
    ['{x}', str_repeat('a,', $n / 2)],
    ['{/p*}', str_repeat('/a', $n / 2)],
    ['{?l*}', '?' . str_repeat('l=&', intdiv($n, 3)) . 'l='],
    ['{a}{b}{c}{d}', str_repeat('x', $n)],
    ['{+m*}', '%2F=1' . str_repeat(',', $n)],
    ['{+m}', '%2F,' . str_repeat(',', $n)],
    ['{#m*}', '#%2F' . str_repeat(',', $n)],
    ['{.m*}', '.a=' . str_repeat('.', $n)],
    ['{+a}{+b}', str_repeat(',', $n)],
    ['/users/{id}/posts/{post}{?page,limit}', '/users/1/posts/' . str_repeat('w%20', $n / 4) . '?page=2'],
];
foreach ($shapes as [$template, $uri]) {
    $t = new Quorlin\Template($template);
    $t->match('');
    gc_collect_cycles();
    $base = memory_get_usage();
    memory_reset_peak_usage();
    $r = $t->match($uri);
    $beyond = memory_get_peak_usage() - memory_get_usage();
    printf("%-40s %s\n", $template, $beyond <= 16 * strlen($uri) ? 'within 16 bytes a byte'
           : sprintf('%.1f bytes a byte', $beyond / strlen($uri)));
    unset($r);
}
?>
--EXPECT--
{x,y}                                    within 16 bytes a byte
{x}                                      within 16 bytes a byte
{/p*}                                    within 16 bytes a byte
{?l*}                                    within 16 bytes a byte
{a}{b}{c}{d}                             within 16 bytes a byte
{+m*}                                    within 16 bytes a byte
{+m}                                     within 16 bytes a byte
{#m*}                                    within 16 bytes a byte
{.m*}                                    within 16 bytes a byte
{+a}{+b}                                 within 16 bytes a byte
/users/{id}/posts/{post}{?page,limit}    within 16 bytes a byte
