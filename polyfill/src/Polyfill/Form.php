<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/** A template compiled once: what a Template holds besides its text. */
final class Form
{
    public string $template;
    /** QUORLIN_ERROR_NONE, _SYNTAX or _EXPRESSION. */
    public int $state;
    /** Byte offset of the first malformed piece, or null. */
    public ?int $fault;
    /** Fixed text before each well-formed expression, and after the last. */
    public array $texts;
    /** The well-formed expressions, as Engine::parse() gives them. */
    public array $exprs;
    /**
     * Per well-formed expression, per variable, what expansion writes:
     * [name, text before its value as the expression's first value and as a
     * later one, the same for an empty value, prefix length, allow, first,
     * sep, the expression, the variable specification, the text between the
     * items of a list or null when a list goes the long way].
     */
    public array $plans;
    /** The report records of every parsed expression. */
    public array $records;
    /** Distinct names of the well-formed expressions, in order of first use. */
    public array $names;
    /** The matcher, built by the first match(). */
    public ?Matcher $matcher = null;
}
