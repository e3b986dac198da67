--TEST--
Template::match() on templates of unique names without "*", "+" or "#": named pieces in order, pieces under "/" to the earliest variables, adjacent expressions longest first, triplets only as expansion writes them
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
The polyfill reads such templates with one PCRE pattern instead of the
automaton (one that never backtracks where each expression's text cannot
run on into what follows, else one that tries the longest text first):
both implementations must give these answers.
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
function show($v): string
{
    if ($v === null) {
        return 'null';
    }
    if (is_string($v)) {
        return '"' . addcslashes($v, "\0..\37\177..\377\"\\") . '"';
    }
    $out = [];
    foreach ($v as $k => $x) {
        $out[] = (is_int($k) ? $k : show($k)) . ' => ' . show($x);
    }
    return '[' . implode(', ', $out) . ']';
}
$cases = [
    ['/users/{id}/posts/{post}{?page,limit}', ['/users/1/posts/a?limit=2&page=1', '/users/1/posts/a?page=1&limit=2', '/users/1/posts/a?', '/users/1/posts/a?page', '/users/1/posts/a?page=', '/users//posts/?limit=a,b', '/users/%41/posts/x', '/users/%2f/posts/x', '/users/%2F/posts/x']],
    ['{?a,ab}', ['?ab=1', '?a=1&ab=2', '?ab=2&a=1', '?a=&ab=']],
    ['{;x,y}', [';x;y', ';y', ';x=;y', ';x=1;y=2', ';x;x', ';']],
    ['/p{/a,b,c}', ['/p/x', '/p/x/y', '/p//', '/p/x/y/z', '/p/x/y/z/w', '/p']],
    ['{.x}{/y}', ['.a.b/c', '.a', '/c', '..']],
    ['{a}{b}', ['ab', '', '%20,%C3%A9', 'a%41']],
    ['{a}-{b}', ['x-y-z', '-', 'x-', '--']],
    ['{/a,b}{/c}', ['/x/y/z', '/x/y', '/x', '/x/y/z/w']],
    ['{x}{.y}{?q}', ['a.b.c?q=1', 'a.b', '.b', 'a?q=']],
    ['/t/{v}', ['/t/%E0%A0%80', '/t/%E0%9F%BF', '/t/%ED%A0%80', '/t/%F4%90%80%80', '/t/%F8%80%80%80%80', '/t/%C0%80', '/t/%C2%80', '/t/%C3', '/t/%c3%a9', '/t/%7E', '/t/%7F', '/t/%25', '/t/a,b']],
];
foreach ($cases as [$t, $uris]) {
    $template = new Quorlin\Template($t);
    foreach ($uris as $u) {
        echo $t, ' ', $u, ': ', show($template->match($u)), "\n";
    }
}
?>
--EXPECT--
/users/{id}/posts/{post}{?page,limit} /users/1/posts/a?limit=2&page=1: null
/users/{id}/posts/{post}{?page,limit} /users/1/posts/a?page=1&limit=2: ["id" => "1", "post" => "a", "page" => "1", "limit" => "2"]
/users/{id}/posts/{post}{?page,limit} /users/1/posts/a?: null
/users/{id}/posts/{post}{?page,limit} /users/1/posts/a?page: null
/users/{id}/posts/{post}{?page,limit} /users/1/posts/a?page=: ["id" => "1", "post" => "a", "page" => ""]
/users/{id}/posts/{post}{?page,limit} /users//posts/?limit=a,b: ["limit" => [0 => "a", 1 => "b"]]
/users/{id}/posts/{post}{?page,limit} /users/%41/posts/x: null
/users/{id}/posts/{post}{?page,limit} /users/%2f/posts/x: null
/users/{id}/posts/{post}{?page,limit} /users/%2F/posts/x: ["id" => "/", "post" => "x"]
{?a,ab} ?ab=1: ["ab" => "1"]
{?a,ab} ?a=1&ab=2: ["a" => "1", "ab" => "2"]
{?a,ab} ?ab=2&a=1: null
{?a,ab} ?a=&ab=: ["a" => "", "ab" => ""]
{;x,y} ;x;y: ["x" => "", "y" => ""]
{;x,y} ;y: ["y" => ""]
{;x,y} ;x=;y: null
{;x,y} ;x=1;y=2: ["x" => "1", "y" => "2"]
{;x,y} ;x;x: null
{;x,y} ;: null
/p{/a,b,c} /p/x: ["a" => "x"]
/p{/a,b,c} /p/x/y: ["a" => "x", "b" => "y"]
/p{/a,b,c} /p//: ["a" => "", "b" => ""]
/p{/a,b,c} /p/x/y/z: ["a" => "x", "b" => "y", "c" => "z"]
/p{/a,b,c} /p/x/y/z/w: null
/p{/a,b,c} /p: []
{.x}{/y} .a.b/c: ["x" => "a.b", "y" => "c"]
{.x}{/y} .a: ["x" => "a"]
{.x}{/y} /c: ["y" => "c"]
{.x}{/y} ..: ["x" => "."]
{a}{b} ab: ["a" => "ab"]
{a}{b} : []
{a}{b} %20,%C3%A9: ["a" => [0 => " ", 1 => "\303\251"]]
{a}{b} a%41: null
{a}-{b} x-y-z: ["a" => "x-y", "b" => "z"]
{a}-{b} -: []
{a}-{b} x-: ["a" => "x"]
{a}-{b} --: ["a" => "-"]
{/a,b}{/c} /x/y/z: ["a" => "x", "b" => "y", "c" => "z"]
{/a,b}{/c} /x/y: ["a" => "x", "b" => "y"]
{/a,b}{/c} /x: ["a" => "x"]
{/a,b}{/c} /x/y/z/w: null
{x}{.y}{?q} a.b.c?q=1: ["x" => "a.b.c", "q" => "1"]
{x}{.y}{?q} a.b: ["x" => "a.b"]
{x}{.y}{?q} .b: ["x" => ".b"]
{x}{.y}{?q} a?q=: ["x" => "a", "q" => ""]
/t/{v} /t/%E0%A0%80: ["v" => "\340\240\200"]
/t/{v} /t/%E0%9F%BF: null
/t/{v} /t/%ED%A0%80: ["v" => "\355\240\200"]
/t/{v} /t/%F4%90%80%80: ["v" => "\364\220\200\200"]
/t/{v} /t/%F8%80%80%80%80: null
/t/{v} /t/%C0%80: null
/t/{v} /t/%C2%80: ["v" => "\302\200"]
/t/{v} /t/%C3: null
/t/{v} /t/%c3%a9: null
/t/{v} /t/%7E: null
/t/{v} /t/%7F: ["v" => "\177"]
/t/{v} /t/%25: ["v" => "%"]
/t/{v} /t/a,b: ["v" => [0 => "a", 1 => "b"]]
