<?php
// SPDX-License-Identifier: BSD-3-Clause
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

require __DIR__ . '/random_inputs.inc';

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
