--TEST--
Template::match(): templates answered without the expand-back check (unique names, no map share) give the checked answers
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
Where every name occurs once and no share can read as a map (no "*", no
"+" or "#"), match() returns the matcher's answer without expanding it
back. These answers are the ones the check gave, and each expands back;
a build with --enable-quorlin-match-meter also runs the check beside the
skip and counts any answer it would refuse.
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$cases = [
    ['/users/{id}/posts/{post}{?page,limit}', ['/users/1234/posts/hello%20world?page=2&limit=10', '/users/1/posts/a?limit=10', '/users/1/posts/a,b?page=', '/users/%2F/posts/?page=1,2', '/users//posts/x?page=2&limit=', '/users/1/posts/x?limit=1&page=2', '/users/1/posts/x?page=%zz', '/users/1/posts/caf%c3%a9?page=a b']],
    ['{x:3}', ['abc', 'abcd', '%C3%A9%C3%A9%C3%A9', '%C3%A9%C3%A9%C3%A9%C3%A9', 'a,b', '%EF%BF%BD', '%C3']],
    ['{x,y:2}', ['a,bc', 'a,bcd', 'a,b,c', ',', '']],
    ['{.x,y}', ['.a.b.c', '.a', '..', '.a,b.c']],
    ['{/x,y}', ['/a/', '/a/b/c', '//', '/a,b/c']],
    ['{;x,y}', [';x;y=1', ';x=;y', ';y=2', ';x=a,b;y']],
    ['{?x,y}{&z}', ['?x=1&y=&z=2', '?y=1', '?x=a,b&z=c,d', '?x&y=1', '?x=1&x=2']],
    ['{1}/{a.b}/{a%20b}', ['v/w/x', '1/%2C/', '//']],
];
foreach ($cases as [$template, $uris]) {
    $t = new Quorlin\Template($template);
    foreach ($uris as $uri) {
        $m = $t->match($uri);
        $n = $t->match($uri, true);
        printf("%-38s %-48s %s%s\n", $template, $uri, json_encode($m, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE),
               $n === $m ? '' : ' normalized ' . json_encode($n, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE));
        foreach ([[$m, $uri], [$n, null]] as [$r, $want]) {
            if ($r !== null && $want !== null && $t->expand($r) !== $want) {
                echo "  does not expand back\n";
            }
            if ($r !== null && function_exists('quorlin_match_meter') && quorlin_match_meter()['unchecked_faults'] !== 0) {
                echo "  the skipped check would refuse it\n";
            }
        }
    }
}
?>
--EXPECT--
/users/{id}/posts/{post}{?page,limit}  /users/1234/posts/hello%20world?page=2&limit=10  {"id":"1234","post":"hello world","page":"2","limit":"10"}
/users/{id}/posts/{post}{?page,limit}  /users/1/posts/a?limit=10                        {"id":"1","post":"a","limit":"10"}
/users/{id}/posts/{post}{?page,limit}  /users/1/posts/a,b?page=                         {"id":"1","post":["a","b"],"page":""}
/users/{id}/posts/{post}{?page,limit}  /users/%2F/posts/?page=1,2                       {"id":"/","page":["1","2"]}
/users/{id}/posts/{post}{?page,limit}  /users//posts/x?page=2&limit=                    {"post":"x","page":"2","limit":""}
/users/{id}/posts/{post}{?page,limit}  /users/1/posts/x?limit=1&page=2                  null
/users/{id}/posts/{post}{?page,limit}  /users/1/posts/x?page=%zz                        null
/users/{id}/posts/{post}{?page,limit}  /users/1/posts/caf%c3%a9?page=a b                null normalized {"id":"1","post":"café","page":"a b"}
{x:3}                                  abc                                              {"x":"abc"}
{x:3}                                  abcd                                             {"x":["abcd"]}
{x:3}                                  %C3%A9%C3%A9%C3%A9                               {"x":"ééé"}
{x:3}                                  %C3%A9%C3%A9%C3%A9%C3%A9                         {"x":["éééé"]}
{x:3}                                  a,b                                              {"x":["a","b"]}
{x:3}                                  %EF%BF%BD                                        {"x":"�"}
{x:3}                                  %C3                                              null
{x,y:2}                                a,bc                                             {"x":"a","y":"bc"}
{x,y:2}                                a,bcd                                            {"x":"a","y":["bcd"]}
{x,y:2}                                a,b,c                                            {"x":["a","b"],"y":"c"}
{x,y:2}                                ,                                                {"x":"","y":""}
{x,y:2}                                                                                 []
{.x,y}                                 .a.b.c                                           {"x":"a.b","y":"c"}
{.x,y}                                 .a                                               {"x":"a"}
{.x,y}                                 ..                                               {"x":"","y":""}
{.x,y}                                 .a,b.c                                           {"x":["a","b"],"y":"c"}
{/x,y}                                 /a/                                              {"x":"a","y":""}
{/x,y}                                 /a/b/c                                           null
{/x,y}                                 //                                               {"x":"","y":""}
{/x,y}                                 /a,b/c                                           {"x":["a","b"],"y":"c"}
{;x,y}                                 ;x;y=1                                           {"x":"","y":"1"}
{;x,y}                                 ;x=;y                                            null
{;x,y}                                 ;y=2                                             {"y":"2"}
{;x,y}                                 ;x=a,b;y                                         {"x":["a","b"],"y":""}
{?x,y}{&z}                             ?x=1&y=&z=2                                      {"x":"1","y":"","z":"2"}
{?x,y}{&z}                             ?y=1                                             {"y":"1"}
{?x,y}{&z}                             ?x=a,b&z=c,d                                     {"x":["a","b"],"z":["c","d"]}
{?x,y}{&z}                             ?x&y=1                                           null
{?x,y}{&z}                             ?x=1&x=2                                         null
{1}/{a.b}/{a%20b}                      v/w/x                                            {"1":"v","a.b":"w","a%20b":"x"}
{1}/{a.b}/{a%20b}                      1/%2C/                                           {"1":"1","a.b":","}
{1}/{a.b}/{a%20b}                      //                                               []
