--TEST--
Templates expanded again give the same text, state and report: repeated calls, equal text in another string, the 1 KiB length up to which templates are kept, a full set of kept templates emptied during a call, and calls after an aborted one
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip quorlin not loaded'); ?>
--FILE--
<?php
$check = function (string $name, bool $ok) {
	echo $ok ? 'ok   ' : 'FAIL ', $name, "\n";
};

// Each template is expanded three times: first, right again, and after
// another template; all three must agree with the expected text.
$again = function (string $name, string $tpl, array $vars, string $expected, int $state) use ($check) {
	$runs = [];
	for ($i = 0; $i < 3; $i++) {
		$text = quorlin($tpl, $vars, $rep);
		$runs[] = [$text, $rep];
		quorlin('{other}', ['other' => $i]);
	}
	$check($name, $runs[0][0] === $expected && $runs[0][1]['state'] === $state
		&& $runs[1] === $runs[0] && $runs[2] === $runs[0]);
};

$vars = ['a' => 'x y', 'l' => ['p', 'q'], 'm' => ['k' => 'v'], 'n' => null, 0 => 'zero', 'e' => ''];
$again('plain and named expressions', '/p/{a}{?l*,e}{;m*}', $vars, '/p/x%20y?l=p&l=q&e=;k=v', QUORLIN_ERROR_NONE);
$again('literal text only', 'caf%C3%A9 ü%zz', [], 'caf%C3%A9%20%C3%BC%25zz', QUORLIN_ERROR_NONE);
$again('expression first and last', '{a}-{a}', $vars, 'x%20y-x%20y', QUORLIN_ERROR_NONE);
$again('undefined variables only', '{n}{?n,zz}', $vars, '', QUORLIN_ERROR_NONE);
$again('numeric name', '{0}', $vars, 'zero', QUORLIN_ERROR_NONE);
$again('malformed expression kept verbatim', 'a{b c}{a}', $vars, 'a{b c}x%20y', QUORLIN_ERROR_EXPRESSION);
$again('stray braces', '}{a}{', $vars, '}x%20y{', QUORLIN_ERROR_SYNTAX);
$again('empty template', '', $vars, '', QUORLIN_ERROR_NONE);
$again('more names than a record holds', '{a,a,a,a,a,a,a,a,a,a}', $vars, str_repeat('x%20y,', 9) . 'x%20y', QUORLIN_ERROR_NONE);

$same = '{?a}';
$built = implode('', ['{?', 'a}']);
$check('equal text in another string', quorlin($same, $vars) === quorlin($built, $vars)
	&& quorlin($built, $vars) === '?a=x%20y');
$check('same template, other variables', quorlin($same, ['a' => 1]) === '?a=1' && quorlin($same, []) === '');

foreach ([1023, 1024, 1025, 2000] as $len) {
	$tpl = str_repeat('x', $len - 3) . '{a}';
	$ok = true;
	for ($i = 0; $i < 3; $i++) {
		$ok = $ok && quorlin($tpl, ['a' => "v$i"]) === str_repeat('x', $len - 3) . "v$i";
	}
	$check("template of $len bytes", $ok);
}

// A conversion inside the call expands thousands of other templates, which
// empties the set of kept templates while the outer one is in use.
class Flood
{
	public function __toString(): string
	{
		for ($i = 0; $i < 5000; $i++) {
			quorlin("{x}$i", ['x' => 'y']);
		}
		return 'flood';
	}
}
$tpl = '/f/{a}/{b}{?c}';
$check('kept templates emptied during a call', quorlin($tpl, ['a' => new Flood, 'b' => 2, 'c' => new Flood]) === '/f/flood/2?c=flood'
	&& quorlin($tpl, ['a' => 1, 'b' => 2]) === '/f/1/2');

class Boom
{
	public function __toString(): string
	{
		throw new Exception('boom');
	}
}
try {
	quorlin($tpl, ['a' => 1, 'b' => new Boom]);
	$check('aborted call throws', false);
} catch (Exception $e) {
	$check('aborted call throws', $e->getMessage() === 'boom');
}
$check('call after an aborted one', quorlin($tpl, ['a' => 1, 'b' => 2, 'c' => 3], $rep) === '/f/1/2?c=3'
	&& count($rep['expressions']) === 3);
?>
--EXPECT--
ok   plain and named expressions
ok   literal text only
ok   expression first and last
ok   undefined variables only
ok   numeric name
ok   malformed expression kept verbatim
ok   stray braces
ok   empty template
ok   more names than a record holds
ok   equal text in another string
ok   same template, other variables
ok   template of 1023 bytes
ok   template of 1024 bytes
ok   template of 1025 bytes
ok   template of 2000 bytes
ok   kept templates emptied during a call
ok   aborted call throws
ok   call after an aborted one
