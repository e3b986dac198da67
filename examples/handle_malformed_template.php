<?php
// SPDX-License-Identifier: BSD-3-Clause
// Handling a malformed template: quorlin() never rejects one, it copies the
// bad pieces through and says what was wrong in the report's state code.
// Run: php -d extension=modules/quorlin.so examples/handle_malformed_template.php

function explain(int $state): string
{
    return match ($state) {
        QUORLIN_ERROR_NONE => 'well formed',
        QUORLIN_ERROR_SYNTAX => 'brace fault (unmatched "{" or "}")',
        QUORLIN_ERROR_EXPRESSION => 'malformed expression',
        default => "unexpected state $state",
    };
}

$vars = ['id' => 7, 'q' => 'tea'];
$templates = [
    '/orders/{id}{?q}',      // fine
    '/orders/{order id}{?q}', // a space is not allowed in a name
    '/orders/{id{?q}',       // "{" opened again before the "}"
];

foreach ($templates as $template) {
    $url = quorlin($template, $vars, $report);
    echo "$template\n  => $url\n  state: ", explain($report['state']), "\n";
    foreach ($report['expressions'] as $expr) {
        if ($expr['error']) {
            $names = implode('", "', array_column($expr['vars'], 'name'));
            echo "  left unexpanded, naming \"$names\"\n";
        }
    }
    if ($report['state'] !== QUORLIN_ERROR_NONE) {
        echo "  rejected: not a usable URL\n";
    }
}
