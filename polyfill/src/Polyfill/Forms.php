<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * The forms of live Template objects, so that the object itself carries
 * only its text (var_dump, var_export, == and serialize see nothing else).
 * An entry goes with its object.
 */
final class Forms
{
    /** Read directly by Template, which saves a call on every expansion. */
    public static ?\WeakMap $forms = null;

    /** The form of $owner, compiled from $text on first use. */
    public static function of(object $owner, string $text): Form
    {
        $forms = self::$forms ??= new \WeakMap();
        return $forms[$owner] ??= Engine::compile($text);
    }
}
