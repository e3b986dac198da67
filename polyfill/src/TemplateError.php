<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin;

/**
 * Thrown by Template::expandOrFail(). The message gives the state and the
 * byte offset of the first malformed piece, or the missing variables, all
 * of them, in order.
 */
class TemplateError extends \ValueError
{
    /** The template's state code (QUORLIN_ERROR_NONE when only variables are missing). */
    public readonly int $state;
    /** Byte offset of the first malformed piece, or null. */
    public readonly ?int $offset;
    /** @var list<string> The missing variable names, in order of first appearance. */
    public readonly array $missing;
}
