<?php
/* Quorlin\Template against quorlin() on random templates and values.
 *
 *   php -n -d extension=modules/quorlin.so scripts/differential/template.php [seed]
 *
 * Each random template (literal text of every byte class, triplets, stray
 * and unclosed braces, expressions with every operator, modifier and
 * malformation) is compiled once and the one object is expanded against
 * many random variable sets: every expand() must equal quorlin() byte for
 * byte, with the same warnings and exceptions; state() and expressions()
 * must equal the report, variables() the distinct names of its well-formed
 * records, and expandOrFail() must fail exactly when the report says the
 * template is malformed or a named variable is absent or null. A clone and
 * an unserialized copy must expand alike. Exits 1 with a message at the
 * first difference. */

if (!extension_loaded('quorlin')) {
	fwrite(STDERR, "template: the quorlin module is not loaded\n");
	exit(2);
}

use Quorlin\Template;
use Quorlin\TemplateError;

final class DiffText
{
	public function __construct(private string $s) {}
	public function __toString(): string { return $this->s; }
}

final class DiffThrows
{
	public function __toString(): string { throw new RuntimeException('thrown by __toString'); }
}

const NAMES = ['a', 'b', 'var', 'x', 'list', 'map', 'e', '0', '1', '01', 'a.b', 'a%20b', 'A', '_', ''];

function pick(array $a)
{
	return $a[mt_rand(0, count($a) - 1)];
}

function random_bytes_of(int $n): string
{
	$s = '';
	for ($i = 0; $i < $n; $i++) {
		$s .= chr(mt_rand(0, 255));
	}
	return $s;
}

function random_text(int $max): string
{
	$pieces = ['a', 'Z', '9', '-', '.', '_', '~', ' ', '/', '?', '#', '&', '=', '+', ';', ',', '!', '*', '\'',
		'(', '[', '"', '<', "\0", "\x7F", '%', '%4', '%4A', '%zz', "\u{e9}", "\u{20ac}", "\u{1F600}", "\xFF",
		"\xC3", "\xE2\x82", "\xED\xA0\x80", "\xC0\x80", 'text'];
	$s = '';
	for ($i = mt_rand(0, $max); $i > 0; $i--) {
		$s .= mt_rand(0, 9) ? pick($pieces) : random_bytes_of(mt_rand(1, 3));
	}
	return $s;
}

function random_varspec(): string
{
	$name = mt_rand(0, 9) ? pick(NAMES) : random_text(3);
	switch (mt_rand(0, 9)) {
		case 0: return $name . '*';
		case 1: return $name . ':' . mt_rand(1, 12);
		case 2: return $name . ':' . pick(['0', '10000', '9999', 'x', '', '1x', '01']);
		case 3: return $name . pick(['**', '*x', ':1*', '*:1']);
		default: return $name;
	}
}

function random_expression(): string
{
	$op = mt_rand(0, 3) ? pick(['', '+', '#', '.', '/', ';', '?', '&']) : pick(['=', ',', '!', '@', '|', ' ']);
	$specs = [];
	for ($i = mt_rand(1, 4); $i > 0; $i--) {
		$specs[] = random_varspec();
	}
	$body = $op . implode(',', $specs);
	return mt_rand(0, 19) ? '{' . $body . '}' : pick(['{' . $body, '{' . $body . '{', $body . '}', '{}']);
}

function random_template(): string
{
	$t = '';
	for ($i = mt_rand(0, 6); $i > 0; $i--) {
		$t .= mt_rand(0, 2) ? random_expression() : random_text(6);
	}
	return $t;
}

function random_scalar()
{
	switch (mt_rand(0, 9)) {
		case 0: return mt_rand(-1000, 1000);
		case 1: return mt_rand(0, 1) === 1;
		case 2: return mt_rand(0, 1) ? 1.5 : -0.25;
		case 3: return null;
		case 4: return new DiffText(random_text(4));
		case 5: return '';
		default: return random_text(8);
	}
}

function random_value(int $depth = 0)
{
	switch (mt_rand(0, 11)) {
		case 0: return null;
		case 1: return [];
		case 2: case 3: {
			$l = [];
			for ($i = mt_rand(1, 4); $i > 0; $i--) {
				$l[] = $depth < 1 && !mt_rand(0, 9) ? random_value($depth + 1) : random_scalar();
			}
			return $l;
		}
		case 4: case 5: {
			$m = [];
			for ($i = mt_rand(1, 4); $i > 0; $i--) {
				$k = mt_rand(0, 5) ? random_text(3) : mt_rand(0, 9);
				$m[$k] = random_scalar();
			}
			return $m;
		}
		case 6: return mt_rand(0, 30) ? random_scalar() : new DiffThrows;
		default: return random_scalar();
	}
}

function random_variables(): array
{
	$v = [];
	foreach (NAMES as $name) {
		if (mt_rand(0, 3)) {
			$v[$name] = random_value();
		}
	}
	return $v;
}

/* What a call did, as comparable text: its result or exception, and its
 * warnings. A TemplateError is let through when $pass_errors. */
function outcome(callable $f, bool $pass_errors = false): string
{
	$warnings = [];
	set_error_handler(function (int $no, string $str) use (&$warnings) {
		$warnings[] = "$no:$str";
		return true;
	});
	try {
		$r = 'returned ' . bin2hex($f());
	} catch (Throwable $e) {
		if ($pass_errors && $e instanceof TemplateError) {
			throw $e;
		}
		$r = 'threw ' . get_class($e) . ': ' . $e->getMessage();
	} finally {
		restore_error_handler();
	}
	return $r . ($warnings ? ' warnings ' . implode(' | ', $warnings) : '');
}

function fail(string $what, string $tpl, $vars = null, string $got = '', string $want = ''): void
{
	fwrite(STDERR, "template: $what (seed {$GLOBALS['seed']})\n  template: " . bin2hex($tpl) . ' ' . json_encode($tpl, JSON_INVALID_UTF8_SUBSTITUTE) . "\n");
	if ($vars !== null) {
		fwrite(STDERR, "  variables: " . json_encode($vars, JSON_INVALID_UTF8_SUBSTITUTE | JSON_PARTIAL_OUTPUT_ON_ERROR) . "\n");
	}
	if ($got !== '' || $want !== '') {
		fwrite(STDERR, "  got:  $got\n  want: $want\n");
	}
	exit(1);
}

/* Distinct names of the well-formed records, in order. */
function report_names(array $report): array
{
	$names = [];
	foreach ($report['expressions'] as $e) {
		if (!$e['error']) {
			foreach ($e['vars'] as $v) {
				$names[$v['name']] = true;
			}
		}
	}
	return array_map('strval', array_keys($names));
}

function check_or_fail(Template $t, string $tpl, array $vars, array $report): void
{
	$missing = [];
	if ($report['state'] === QUORLIN_ERROR_NONE) {
		foreach (report_names($report) as $name) {
			if (!isset($vars[$name]) && !(array_key_exists($name, $vars) && $vars[$name] !== null)) {
				$missing[] = $name;
			}
		}
	}
	try {
		$got = outcome(fn () => $t->expandOrFail($vars), true);
		if ($report['state'] !== QUORLIN_ERROR_NONE || $missing) {
			fail('expandOrFail() did not throw', $tpl, $vars, $got);
		}
		$want = outcome(fn () => quorlin($tpl, $vars));
		if ($got !== $want) {
			fail('expandOrFail() differs from quorlin()', $tpl, $vars, $got, $want);
		}
	} catch (TemplateError $e) {
		$seen = [$e->state, $e->missing, $e->offset !== null];
		$want = [$report['state'], $missing, $report['state'] !== QUORLIN_ERROR_NONE];
		if ($seen !== $want || ($report['state'] === QUORLIN_ERROR_NONE && !$missing)) {
			fail('expandOrFail() threw the wrong TemplateError', $tpl, $vars, json_encode($seen), json_encode($want));
		}
	}
}

$seed = (int)($argv[1] ?? 1);
mt_srand($seed);
$templates = (int)(getenv('QUORLIN_DIFF_TEMPLATES') ?: 3000);
$sets_per_template = 12;
$expansions = 0;

for ($i = 0; $i < $templates; $i++) {
	$tpl = random_template();
	$t = new Template($tpl);
	$copies = [clone $t, unserialize(serialize($t))];
	$report = null;
	quorlin($tpl, [], $report);
	if ($t->state() !== $report['state'] || $t->expressions() !== $report['expressions']) {
		fail('state() or expressions() differs from the report', $tpl, null,
			json_encode([$t->state(), $t->expressions()], JSON_INVALID_UTF8_SUBSTITUTE),
			json_encode([$report['state'], $report['expressions']], JSON_INVALID_UTF8_SUBSTITUTE));
	}
	if ($t->variables() !== report_names($report)) {
		fail('variables() differs from the report\'s names', $tpl, null, json_encode($t->variables()),
			json_encode(report_names($report)));
	}
	for ($k = 0; $k < $sets_per_template; $k++) {
		$vars = random_variables();
		$want = outcome(fn () => quorlin($tpl, $vars));
		$got = outcome(fn () => $t->expand($vars));
		if ($got !== $want) {
			fail('expand() differs from quorlin()', $tpl, $vars, $got, $want);
		}
		$copy = $copies[$k % 2];
		$other = outcome(fn () => $copy->expand($vars));
		if ($other !== $want) {
			fail('a clone or an unserialized copy expands differently', $tpl, $vars, $other, $want);
		}
		check_or_fail($t, $tpl, $vars, $report);
		$expansions++;
	}
}
printf("template: seed %d, %d templates, %d value sets: expand() and quorlin() agree\n", $seed, $templates, $expansions);
