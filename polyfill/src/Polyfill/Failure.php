<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/** What expandOrFail() refuses: the message and the fields of its TemplateError. */
final class Failure
{
    private const STATE_NAMES = [
        0 => 'QUORLIN_ERROR_NONE', 1 => 'QUORLIN_ERROR',
        2 => 'QUORLIN_ERROR_SYNTAX', 3 => 'QUORLIN_ERROR_EXPRESSION',
    ];

    /** [message, state, offset, missing], or null when $variables complete the form. */
    public static function of(Form $f, array $variables): ?array
    {
        if ($f->state !== 0) {
            return [
                \sprintf('Malformed template: state %d (%s) at byte offset %d',
                    $f->state, self::STATE_NAMES[$f->state], $f->fault),
                $f->state, $f->fault, [],
            ];
        }
        $missing = Engine::missing($f, $variables);
        if (!$missing) {
            return null;
        }
        $message = (\count($missing) > 1 ? 'Missing variables: ' : 'Missing variable: ') . \implode(', ', $missing);
        return [$message, 0, null, $missing];
    }
}
