<?php
// SPDX-License-Identifier: BSD-3-Clause
// Inspecting a template: the report lists every expression and its
// variables, so a caller can see which values a template asks for before
// having any of them.
// Run: php -d extension=modules/quorlin.so examples/inspect_template_variables.php

/** @return array<string, string> variable name => how the template uses it */
function template_variables(string $template): array
{
    quorlin($template, [], $report);
    $found = [];
    foreach ($report['expressions'] as $expr) {
        foreach ($expr['vars'] as $var) {
            $use = $expr['op'] === '' ? 'simple' : "operator {$expr['op']}";
            if ($var['length'] > 0) {
                $use .= ", first {$var['length']} characters";
            }
            if ($var['explode']) {
                $use .= ', exploded';
            }
            $found[$var['name']] = $use;
        }
    }
    return $found;
}

$template = '/users/{user_id}/posts{/slug:20}{?tags*,page}{#section}';
foreach (template_variables($template) as $name => $use) {
    printf("%-8s %s\n", $name, $use);
}
