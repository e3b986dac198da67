<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * Argument checks as an internal function makes them in coercive mode,
 * with its messages: quorlin() declares untyped parameters so that its
 * errors read as the extension's do.
 */
final class Args
{
    /** The type name PHP's argument errors give for $v. */
    public static function typeName(mixed $v): string
    {
        if (\is_object($v)) {
            return \get_class($v);
        }
        if (\is_resource($v) || \gettype($v) === 'resource (closed)') {
            return 'resource';
        }
        return \get_debug_type($v);
    }

    /** $v as a string parameter of an internal function takes it. */
    public static function string(mixed $v, string $function, int $n, string $name): string
    {
        if (\is_string($v)) {
            return $v;
        }
        if ($v === null) {
            \trigger_error("$function(): Passing null to parameter #$n (\$$name) of type string is deprecated", \E_USER_DEPRECATED);
            return '';
        }
        if (\is_int($v) || \is_float($v) || \is_bool($v) || $v instanceof \Stringable) {
            return (string)$v;
        }
        throw new \TypeError("$function(): Argument #$n (\$$name) must be of type string, " . self::typeName($v) . ' given');
    }

    public static function notArray(mixed $v, string $function, int $n, string $name): \TypeError
    {
        return new \TypeError("$function(): Argument #$n (\$$name) must be of type array, " . self::typeName($v) . ' given');
    }

    public static function count(string $function, int $given, int $least, int $most): \ArgumentCountError
    {
        if ($given < $least) {
            $s = $least === 1 ? '' : 's';
            return new \ArgumentCountError("$function() expects at least $least argument$s, $given given");
        }
        $s = $most === 1 ? '' : 's';
        return new \ArgumentCountError("$function() expects at most $most argument$s, $given given");
    }
}
