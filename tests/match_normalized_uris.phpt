--TEST--
Template::match() with normalize: lower-case hex, unreserved triplets and raw bytes put in normal form, a plus kept
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* With $normalize the URI is first put in normal form: hex upper-case,
 * unreserved triplets decoded, bytes a URI cannot hold raw encoded; the
 * result expands back to that form. A "+" stays a plus. */
$cases = [
    ['/search{?q}', '/search?q=caf%c3%a9'],
    ['/search{?q}', "/search?q=caf\xC3\xA9"],
    ['/search{?q}', '/search?q=a b'],
    ['/search{?q}', '/search?q=a+b'],
    ['/search{?q}', '/search?q=%2b'],
    ['/users/{id}', '/users/%41%42c'],
    ['/users/{id}', '/users/%7euser'],
    ['/p/{x}', '/p/a%2fb'],
    ['/p/{x}', '/p/<tag>'],
    ['/p/{x}', "/p/\x01\x7F"],
    ['/p/{x}', "/p/\xFF"],
    ['/p/{x}', '/p/50%'],
    ['%7e{x}', '%7e1'],
];
foreach ($cases as [$t, $u]) {
    $tpl = new Quorlin\Template($t);
    $r = $tpl->match($u, true);
    $show = fn($v) => addcslashes(json_encode($v, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE), "\0..\37\177..\377");
    printf("%-12s %-22s %-18s %s\n", $t, addcslashes($u, "\0..\37\177..\377"), $show($r), $r === null ? '-' : $tpl->expand($r));
}
var_dump((new Quorlin\Template('{x}'))->match('%41'), (new Quorlin\Template('{x}'))->match('%41', true));
?>
--EXPECT--
/search{?q}  /search?q=caf%c3%a9    {"q":"caf\303\251"} /search?q=caf%C3%A9
/search{?q}  /search?q=caf\303\251  {"q":"caf\303\251"} /search?q=caf%C3%A9
/search{?q}  /search?q=a b          {"q":"a b"}        /search?q=a%20b
/search{?q}  /search?q=a+b          null               -
/search{?q}  /search?q=%2b          {"q":"+"}          /search?q=%2B
/users/{id}  /users/%41%42c         {"id":"ABc"}       /users/ABc
/users/{id}  /users/%7euser         {"id":"~user"}     /users/~user
/p/{x}       /p/a%2fb               {"x":"a/b"}        /p/a%2Fb
/p/{x}       /p/<tag>               {"x":"<tag>"}      /p/%3Ctag%3E
/p/{x}       /p/\001\177            {"x":"\u0001\177"} /p/%01%7F
/p/{x}       /p/\377                null               -
/p/{x}       /p/50%                 null               -
%7e{x}       %7e1                   null               -
NULL
array(1) {
  ["x"]=>
  string(1) "A"
}
