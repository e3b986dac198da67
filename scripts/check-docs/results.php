<?php
// SPDX-License-Identifier: BSD-3-Clause
// Loaded first by every documentation block that scripts/check-docs.php runs:
// the functions its result comments are rewritten into. Each one appends a
// JSON line to the file QUORLIN_DOCS_RESULTS names; the block's output is
// buffered from its first line, so that `// prints:` compares what was
// printed since the previous `// prints:`, and output that no `// prints:`
// states fails the block.

namespace QuorlinDocs;

function report(int $id, ?string $problem): void
{
    file_put_contents(
        (string) getenv('QUORLIN_DOCS_RESULTS'),
        json_encode(['id' => $id, 'problem' => $problem], JSON_INVALID_UTF8_SUBSTITUTE) . "\n",
        FILE_APPEND
    );
}

function show(mixed $value): string
{
    return str_replace("\n", ' ', var_export($value, true));
}

function value(int $id, mixed $actual, mixed $expected): void
{
    report($id, $actual === $expected ? null : 'gives ' . show($actual) . ', the comment says ' . show($expected));
}

function prints(int $id, string $expected): void
{
    $printed = (string) ob_get_clean();
    ob_start();
    $shown = str_ends_with($printed, "\n") ? substr($printed, 0, -1) : $printed;
    report($id, $shown === $expected ? null : 'prints ' . show($shown) . ', the comment says ' . show($expected));
}

function threw(int $id, \Throwable $e, string $class, string $message): void
{
    $got = get_class($e) . ': ' . $e->getMessage();
    report($id, $got === "$class: $message" ? null : "throws $got, the comment says $class: $message");
}

function nothing_thrown(int $id, string $class): void
{
    report($id, "throws nothing, the comment says $class");
}

function begin(): void
{
    ob_start();
    register_shutdown_function(function (): void {
        $left = '';
        while (ob_get_level() > 0) {
            $left = (string) ob_get_clean() . $left;
        }
        if ($left !== '') {
            report(0, 'printed ' . show($left) . ', which no "// prints:" states');
        }
    });
}
