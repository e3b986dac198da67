--TEST--
Expressions with more variables than a record holds in place: expansion and report
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!function_exists('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$names = array_map(fn ($i) => "v$i", range(1, 12));
$vars = array_combine($names, range(1, 12));
$body = implode(',', $names);
echo quorlin('{' . $body . '}', $vars), "\n";
echo quorlin('{?' . $body . '}', $vars), "\n";

// Modifiers on the spilled specifications, and one malformed among them.
quorlin('{v1,v2,v3,v4,v5,v6,v7,v8,v9:3,v10*,v11:x,v12}', $vars, $result);
echo $result['result'], ' ', $result['state'], "\n";
foreach ($result['expressions'][0]['vars'] as $var) {
	echo $var['name'], ':', $var['length'], ':', $var['explode'] ? 'x' : '-', ' ';
}
echo "\n";

quorlin('{' . $body . ',v9:2}', ['v9' => 'abc'], $result);
echo $result['result'], ' ', count($result['expressions'][0]['vars']), "\n";
?>
--EXPECT--
1,2,3,4,5,6,7,8,9,10,11,12
?v1=1&v2=2&v3=3&v4=4&v5=5&v6=6&v7=7&v8=8&v9=9&v10=10&v11=11&v12=12
{v1,v2,v3,v4,v5,v6,v7,v8,v9:3,v10*,v11:x,v12} 3
v1:0:- v2:0:- v3:0:- v4:0:- v5:0:- v6:0:- v7:0:- v8:0:- v9:3:- v10:0:x v11:x:0:- v12:0:- 
abc,ab 13
