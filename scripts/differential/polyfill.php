<?php
// SPDX-License-Identifier: BSD-3-Clause
/* The pure-PHP polyfill (polyfill/) against the extension, in one process.
 *
 *   php -n -d extension=modules/quorlin.so scripts/differential/polyfill.php [seed] [part]
 *
 * part is "expand", "match" or "all" (the default). expand: on random
 * templates and variable sets, quorlin() against the polyfill's walk
 * (result, warnings, exceptions and the report), Template (state(),
 * expressions(), variables(), expand(), expandOrFail()'s message and
 * fields) against the polyfill's form, and the encoder on random bytes
 * under {v}, {+v} and {v:n}. match: Template::match() against the
 * polyfill's matcher, plain and normalized, on the expansions of random
 * templates and on mutated and random URIs; every polyfill answer that is
 * not null must also expand back. Exits 1 at the first difference. */

if (!extension_loaded('quorlin')) {
	fwrite(STDERR, "polyfill: the quorlin module is not loaded\n");
	exit(2);
}

use Quorlin\Polyfill\Engine;
use Quorlin\Polyfill\Failure;
use Quorlin\Polyfill\Matcher;
use Quorlin\Template;
use Quorlin\TemplateError;

require __DIR__ . '/random_inputs.inc';
require __DIR__ . '/../../polyfill/src/Polyfill/load.php';

function fail(string $what, string $tpl, $vars = null, string $got = '', string $want = ''): void
{
	fwrite(STDERR, "polyfill: $what (seed {$GLOBALS['seed']})\n  template: " . bin2hex($tpl) . ' ' . json_encode($tpl, JSON_INVALID_UTF8_SUBSTITUTE) . "\n");
	if ($vars !== null) {
		fwrite(STDERR, "  variables: " . (is_string($vars) ? bin2hex($vars) . ' ' : '') . json_encode($vars, JSON_INVALID_UTF8_SUBSTITUTE | JSON_PARTIAL_OUTPUT_ON_ERROR) . "\n");
	}
	if ($got !== '' || $want !== '') {
		fwrite(STDERR, "  got:  $got\n  want: $want\n");
	}
	exit(1);
}

function show($v): string
{
	return is_string($v) ? bin2hex($v) : json_encode($v, JSON_INVALID_UTF8_SUBSTITUTE | JSON_PARTIAL_OUTPUT_ON_ERROR);
}

/* The polyfill's quorlin() with a report, as the function runs it. */
function polyfill_quorlin(string $tpl, array $vars, &$result): string
{
	$result = [];
	$records = [];
	$out = Engine::process($tpl, $vars, $records, $state);
	$result = ['result' => $out, 'state' => $state, 'expressions' => $records];
	return $out;
}

function polyfill_failure(Template $t, $form, array $vars): string
{
	set_error_handler(fn () => true);
	try {
		$t->expandOrFail($vars);
		$ext = null;
	} catch (TemplateError $e) {
		$ext = [$e->getMessage(), $e->state, $e->offset, $e->missing];
	} catch (Throwable $e) {
		$ext = 'threw ' . get_class($e) . ': ' . $e->getMessage();
	} finally {
		restore_error_handler();
	}
	$ours = Failure::of($form, $vars);
	if ($ours === null && is_string($ext)) {
		$ours = outcome(fn () => Engine::expandForm($form, $vars));
		$ours = str_starts_with($ours, 'threw') ? $ours : null;
		if ($ours !== null) {
			$ours = explode(' warnings ', $ours)[0];
			$ext = explode(' warnings ', $ext)[0];
		}
	}
	return show($ours) === show($ext) ? '' : show($ours) . "\n  want: " . show($ext);
}

function part_expand(int $templates): void
{
	$sets = 0;
	for ($i = 0; $i < $templates; $i++) {
		$tpl = random_template();
		$t = new Template($tpl);
		$form = Engine::compile($tpl);
		$want = [$t->state(), $t->expressions(), $t->variables()];
		$got = [$form->state, $form->records, $form->names];
		if ($got !== $want) {
			fail('the compiled form differs from Template', $tpl, null, show($got), show($want));
		}
		for ($k = 0; $k < 8; $k++) {
			$vars = random_variables();
			$ext = $ours = null;
			$want = outcome(fn () => quorlin($tpl, $vars, $ext));
			$got = outcome(fn () => polyfill_quorlin($tpl, $vars, $ours));
			if ($got !== $want || $ours !== $ext) {
				fail('quorlin() differs', $tpl, $vars, $got . ' ' . show($ours), $want . ' ' . show($ext));
			}
			/* Without a report quorlin() takes a path of its own. */
			$want = outcome(fn () => quorlin($tpl, $vars));
			$got = outcome(fn () => Engine::expandText($tpl, $vars));
			if ($got !== $want) {
				fail('quorlin() without a report differs', $tpl, $vars, $got, $want);
			}
			$want = outcome(fn () => $t->expand($vars));
			$got = outcome(fn () => Engine::expandForm($form, $vars));
			if ($got !== $want) {
				fail('expand() differs', $tpl, $vars, $got, $want);
			}
			$diff = polyfill_failure($t, $form, $vars);
			if ($diff !== '') {
				fail('expandOrFail() differs', $tpl, $vars, $diff);
			}
			$sets++;
		}
	}
	$values = 0;
	foreach (['{v}', '{+v}', '{#v}', '{v:1}', '{v:2}', '{+v:3}', '{?v:5}', '{;v}', '{v*}', '{?v*}', '{&v}'] as $tpl) {
		for ($k = 0; $k < 2000; $k++) {
			$v = mt_rand(0, 1) ? random_bytes_of(mt_rand(0, 12)) : random_text(6);
			/* Long values take other paths than short ones. */
			$v = $k % 4 === 0 ? str_repeat($v, mt_rand(6, 30)) : $v;
			foreach ([$v, [$v, $v], ['k' . $v => $v, $v => '']] as $value) {
				$vars = ['v' => $value];
				$want = outcome(fn () => quorlin($tpl, $vars));
				$r = null;
				$got = outcome(fn () => polyfill_quorlin($tpl, $vars, $r));
				if ($got !== $want) {
					fail('the encoder differs', $tpl, $value, $got, $want);
				}
				$got = outcome(fn () => Engine::expandText($tpl, $vars));
				if ($got !== $want) {
					fail('the encoder differs without a report', $tpl, $value, $got, $want);
				}
				$values++;
			}
		}
	}
	printf("polyfill: seed %d, %d templates, %d variable sets, %d encoded values: the polyfill and the extension agree\n",
		$GLOBALS['seed'], $templates, $sets, $values);
}

$seed = (int)($argv[1] ?? 1);
$part = $argv[2] ?? 'all';
mt_srand($seed);
if ($part === 'expand' || $part === 'all') {
	part_expand((int)(getenv('QUORLIN_DIFF_TEMPLATES') ?: 3000));
}
if ($part === 'match' || $part === 'all') {
	require __DIR__ . '/polyfill_match.inc';
	part_match((int)(getenv('MATCH_ROUNDS') ?: 5000));
}
