--TEST--
Template::match(): an object that matched other URIs before answers as a new object does
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
The matcher keeps what its runs found at each state of the automaton (with
the byte read, and whether the position is the URI's first "?" or "#") for
the next calls. Every URI here is matched by one object per template, in two
orders, and by a new object: the answers must be the same.
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$templates = [
    '/users/{id}/posts/{post}{?page,limit}',
    '/search{?q,page}',
    '{?ab,c}',
    '{+path}{?query*}',
    '{+path}{?q}{#f}',
    '/files/{name}{?v}',
    '{/path*}',
    '{x,y}',
    '{.a,b}{;c}',
    '{a}/{b}{#c}',
    '/p{#frag}',
    'x{?a}y{&b}',
];
$uris = [
    '/users/1234/posts/hello%20world?page=2&limit=10', '/users/1/posts/%41', '/users/1/posts/%7E?page=%3F',
    '/users/%2F/posts/a%2Fb?limit=10', '/users/12/posts/31?page=31', '/users/1/posts/x?page=1?limit=2',
    '/search?q=caf%C3%A9&page=3', '/search?q=10&page=%20', '/search?q=%3D', '/search?page=7',
    '?ab=31&c=10', '?ab=%25&c', '?ab&c=', '?c=1', '?ab=1,2&c=3,4',
    'a/b?x=1', 'a?b?x=1', 'a/b?x=1#y', 'a#b?c', 'x?y#z', '#f', '?q=1#f%20', '%2F?q=%23',
    '/files/caf%C3%A9', '/files/a?v=1', '/files/%C3', '/files/?v=',
    '/a/b/c', '/', '/%2F/x', 'a,b', 'a,b,c', ',', '%2C,x',
    '.a.b;c=1', '.a;c', '.%2E;c=%3B', 'a/b#c', 'a/b#', '/pa#b#c', '/p#%20',
    'x?a=1y&b=2', 'x?a=y&b=', 'xy&b=2', '',
];
$mismatch = 0;
$compared = 0;
foreach ($templates as $t) {
    $fresh = [];
    foreach ($uris as $u) {
        foreach ([false, true] as $n) {
            $fresh[] = json_encode((new Quorlin\Template($t))->match($u, $n));
        }
    }
    foreach ([$uris, array_reverse($uris)] as $order => $list) {
        $tpl = new Quorlin\Template($t);
        $got = [];
        foreach ($list as $u) {
            foreach ([false, true] as $n) {
                $got[] = json_encode($tpl->match($u, $n));
            }
        }
        if ($order) {
            /* Back to the order of $uris, two answers per URI. */
            $got = array_merge(...array_reverse(array_chunk($got, 2)));
        }
        foreach ($got as $i => $g) {
            $compared++;
            if ($g !== $fresh[$i]) {
                $mismatch++;
                printf("%s on %s: %s, a new object gives %s\n", $t, $uris[intdiv($i, 2)], $g, $fresh[$i]);
            }
        }
    }
}
echo "$compared answers compared, $mismatch differ\n";
$route = new Quorlin\Template('/users/{id}/posts/{post}{?page,limit}');
foreach (['/users/12/posts/31?page=31', '/users/1234/posts/hello%20world?page=2&limit=10', '/users/1/posts/%7E'] as $u) {
    echo json_encode($route->match($u)), "\n";
}
?>
--EXPECT--
2160 answers compared, 0 differ
{"id":"12","post":"31","page":"31"}
{"id":"1234","post":"hello world","page":"2","limit":"10"}
null
