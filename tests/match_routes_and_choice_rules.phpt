--TEST--
Template::match(): the variables of routes, and the choice rules where several answers expand back
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$cases = [
    // route, uri
    ['/users/{id}', '/users/42'],
    ['/users/{id}/posts/{post}{?page,limit}', '/users/1234/posts/hello%20world?page=2&limit=10'],
    ['/users/{id}/posts/{post}{?page,limit}', '/users/1234/posts/x?limit=10'],
    ['/users/{id}/posts/{post}{?page,limit}', '/users/1234/posts/x'],
    ['/files{/path*}', '/files/a/b/c.txt'],
    ['/files{/path*}', '/files'],
    ['/search{?q,page}', '/search?q=caf%C3%A9&page=3'],
    ['/search{?q,page}', '/search?q=&page=3'],
    ['/search{?m*}', '/search?a=1&b=2'],
    ['/search{?m*}', '/search?x=1&x=2'],
    ['/search{?m*}', '/search?m=1'],
    ['{;x,y}', ';x=1;y'],
    ['{;x,y}', ';x;y'],
    ['/page{#frag}', '/page#sec/2'],
    ['{+base}/users/{id}', 'https://api.example.com/v1/users/7'],
    ['{x:3}', 'abc'],
    ['{x:3}', 'abcdef'],
    ['{x:2}', '%C3%A9%C3%A8'],
    ['{x}', '%E2%82%AC%F0%9F%98%80'],
    ['{list}', 'red,green,blue'],
    ['{list*}', 'red,green,blue'],
    ['{keys*}', 'semi=%3B,dot=.,comma=%2C'],
    ['{+keys*}', 'semi=;,dot=.,comma=,'],
    ['{?ids*}', '?ids=1&ids=2&ids=3'],
    ['{.fmt}', '.json'],
    ['{x,y}', 'a,b'],
    ['{x,y}', 'a,b,c'],
    ['{x,y}', ','],
    ['{x,y}', 'a'],
    ['{+x,y}', 'a,b'],
    ['{+x}', 'a,b'],
    ['{x}', ''],
    ['{base}...{head}', 'a...b...c'],
    ['{1}/{a%20b}', '7/x'],
    ['{?q}{&r}', '?q=1&r=2'],
    ['{x}{y}', 'ab'],
];
foreach ($cases as [$t, $u]) {
    $tpl = new Quorlin\Template($t);
    $r = $tpl->match($u);
    if ($r !== null && $tpl->expand($r) !== $u) {
        echo "does not expand back: $t $u\n";
    }
    printf("%-38s %-48s %s\n", $t, $u, json_encode($r, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE));
}
?>
--EXPECT--
/users/{id}                            /users/42                                        {"id":"42"}
/users/{id}/posts/{post}{?page,limit}  /users/1234/posts/hello%20world?page=2&limit=10  {"id":"1234","post":"hello world","page":"2","limit":"10"}
/users/{id}/posts/{post}{?page,limit}  /users/1234/posts/x?limit=10                     {"id":"1234","post":"x","limit":"10"}
/users/{id}/posts/{post}{?page,limit}  /users/1234/posts/x                              {"id":"1234","post":"x"}
/files{/path*}                         /files/a/b/c.txt                                 {"path":["a","b","c.txt"]}
/files{/path*}                         /files                                           []
/search{?q,page}                       /search?q=caf%C3%A9&page=3                       {"q":"café","page":"3"}
/search{?q,page}                       /search?q=&page=3                                {"q":"","page":"3"}
/search{?m*}                           /search?a=1&b=2                                  {"m":{"a":"1","b":"2"}}
/search{?m*}                           /search?x=1&x=2                                  null
/search{?m*}                           /search?m=1                                      {"m":"1"}
{;x,y}                                 ;x=1;y                                           {"x":"1","y":""}
{;x,y}                                 ;x;y                                             {"x":"","y":""}
/page{#frag}                           /page#sec/2                                      {"frag":"sec/2"}
{+base}/users/{id}                     https://api.example.com/v1/users/7               {"base":"https://api.example.com/v1","id":"7"}
{x:3}                                  abc                                              {"x":"abc"}
{x:3}                                  abcdef                                           {"x":["abcdef"]}
{x:2}                                  %C3%A9%C3%A8                                     {"x":"éè"}
{x}                                    %E2%82%AC%F0%9F%98%80                            {"x":"€😀"}
{list}                                 red,green,blue                                   {"list":["red","green","blue"]}
{list*}                                red,green,blue                                   {"list":["red","green","blue"]}
{keys*}                                semi=%3B,dot=.,comma=%2C                         {"keys":{"semi":";","dot":".","comma":","}}
{+keys*}                               semi=;,dot=.,comma=,                             {"keys":"semi=;,dot=.,comma=,"}
{?ids*}                                ?ids=1&ids=2&ids=3                               {"ids":["1","2","3"]}
{.fmt}                                 .json                                            {"fmt":"json"}
{x,y}                                  a,b                                              {"x":"a","y":"b"}
{x,y}                                  a,b,c                                            {"x":["a","b"],"y":"c"}
{x,y}                                  ,                                                {"x":"","y":""}
{x,y}                                  a                                                {"x":"a"}
{+x,y}                                 a,b                                              {"x":"a","y":"b"}
{+x}                                   a,b                                              {"x":"a,b"}
{x}                                                                                     []
{base}...{head}                        a...b...c                                        {"base":"a...b","head":"c"}
{1}/{a%20b}                            7/x                                              {"1":"7","a%20b":"x"}
{?q}{&r}                               ?q=1&r=2                                         {"q":"1","r":"2"}
{x}{y}                                 ab                                               {"x":"ab"}
