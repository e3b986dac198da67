<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

use Quorlin\Polyfill\Args;
use Quorlin\Polyfill\Engine;
use Quorlin\Polyfill\NotPassed;

const QUORLIN_ERROR_NONE = 0;
const QUORLIN_ERROR = 1;
const QUORLIN_ERROR_SYNTAX = 2;
const QUORLIN_ERROR_EXPRESSION = 3;

/**
 * Expands a URI Template (RFC 6570, levels 1 to 4), byte for byte as the
 * quorlin extension does. The parameters are untyped so that argument
 * errors read as the extension's: `string $template, array $variables`.
 *
 * @param string $template
 * @param array $variables
 * @param mixed $result
 */
function quorlin($template = new NotPassed(), $variables = new NotPassed(), &$result = null): string
{
    $n = \func_num_args();
    if ($n === 2 && \is_string($template) && \is_array($variables)) {
        return Engine::expandText($template, $variables);
    }
    if ($n < 2 || $n > 3) {
        throw Args::count('quorlin', $n, 2, 3);
    }
    if (!\is_string($template)) {
        if ($template instanceof NotPassed) {
            throw new \ArgumentCountError('quorlin(): Argument #1 ($template) not passed');
        }
        $template = Args::string($template, 'quorlin', 1, 'template');
    }
    if (!\is_array($variables)) {
        if ($variables instanceof NotPassed) {
            throw new \ArgumentCountError('quorlin(): Argument #2 ($variables) not passed');
        }
        throw Args::notArray($variables, 'quorlin', 2, 'variables');
    }
    if ($n === 2) {
        return Engine::expandText($template, $variables);
    }
    $result = [];
    $records = [];
    $out = Engine::process($template, $variables, $records, $state);
    $result = ['result' => $out, 'state' => $state, 'expressions' => $records];
    return $out;
}
