<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

use Quorlin\Polyfill\Engine;

const QUORLIN_ERROR_NONE = 0;
const QUORLIN_ERROR = 1;
const QUORLIN_ERROR_SYNTAX = 2;
const QUORLIN_ERROR_EXPRESSION = 3;

/**
 * Expands a URI Template (RFC 6570, levels 1 to 4), byte for byte as the
 * quorlin extension does. $template is nullable only so that null can
 * give the deprecation an internal function gives.
 */
function quorlin(?string $template, array $variables, &$result = null): string
{
    $n = \func_num_args();
    if ($n > 3) {
        throw new \ArgumentCountError("quorlin() expects at most 3 arguments, $n given");
    }
    if ($template === null) {
        \trigger_error('quorlin(): Passing null to parameter #1 ($template) of type string is deprecated', \E_USER_DEPRECATED);
        $template = '';
    }
    if ($n < 3) {
        $records = null;
        return Engine::process($template, $variables, $records, $state);
    }
    $result = [];
    $records = [];
    $out = Engine::process($template, $variables, $records, $state);
    $result = ['result' => $out, 'state' => $state, 'expressions' => $records];
    return $out;
}
