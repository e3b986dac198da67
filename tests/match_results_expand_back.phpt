--TEST--
Template::match(): every result expands back to the URI; every expansion of unique names is matched
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
/* Every result that is not null expands back to the URI, byte for byte,
 * on templates with repeated names and malformed pieces and on URIs cut,
 * grown and changed at every position; and the expansion of any values
 * matches (when every name occurs once). */
$templates = ['{x,y}', '{+x}{y}', '{x}{x}', '{?x,y*}{&x}', '{/a*}{.b}{;c*}', '{#m*}', '{a b}{x}}{', '%7e{x}%zz', '{x:2}{+y:3}'];
$seeds = ['a,b', 'x%20y/%C3%A9', '?x=1&y=2&x=1', '/a/b.c;c=1;c', '#k=v,%2F=1', '{a b}1}{', '%7e1%25zz', 'abcdef'];
$bits = ['', ',', '=', '&', '%', '%4', '%41', '%2C', "\xFF", '/', '.', ';', '?', '#', 'a'];
$checked = 0;
foreach ($templates as $t) {
    $tpl = new Quorlin\Template($t);
    foreach ($seeds as $seed) {
        for ($i = 0; $i <= strlen($seed); $i++) {
            foreach ($bits as $b) {
                foreach ([substr($seed, 0, $i) . $b . substr($seed, $i), substr($seed, 0, $i) . $b . substr($seed, $i + 1)] as $u) {
                    foreach ([false, true] as $normalize) {
                        $r = $tpl->match($u, $normalize);
                        if ($r === null) {
                            continue;
                        }
                        $back = $tpl->expand($r);
                        if (!$normalize && $back !== $u) {
                            echo "does not expand back: $t ", json_encode($u), "\n";
                        }
                        if ($normalize && $tpl->match($back) !== $r) {
                            echo "normal form does not match alike: $t ", json_encode($u), "\n";
                        }
                        $checked++;
                    }
                }
            }
        }
    }
}
echo $checked > 1000 ? "many results checked\n" : "only $checked results\n";
$values = ['', 'a', 'a b', ',', "\xFF", ['a', 'b'], ['k' => 'v', 'e' => ''], [''], ['x' => '1', 2 => 'y']];
foreach (['{x,y}', '{+x,y*}', '{#x*,y}', '{.x,y*}', '{/x*,y}', '{;x,y*}', '{?x*,y}', '{&x,y:2}'] as $t) {
    $tpl = new Quorlin\Template($t);
    foreach ($values as $x) {
        foreach ($values as $y) {
            $u = $tpl->expand(['x' => $x, 'y' => $y]);
            $r = $tpl->match($u);
            if ($r === null || $tpl->expand($r) !== $u) {
                echo "expansion not matched: $t ", json_encode($u), "\n";
            }
        }
    }
}
echo "done\n";
?>
--EXPECT--
many results checked
done
