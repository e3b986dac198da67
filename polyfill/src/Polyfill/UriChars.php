<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * Byte classes of URI text as expansion writes it, keyed by the byte: the
 * unreserved set U, the reserved set R and the upper-case hex digits with
 * their values. (Digit keys are integers in PHP arrays; a lookup by the
 * one-byte string finds them all the same.)
 */
final class UriChars
{
    public const U = [
        'A' => true, 'B' => true, 'C' => true, 'D' => true, 'E' => true, 'F' => true, 'G' => true,
        'H' => true, 'I' => true, 'J' => true, 'K' => true, 'L' => true, 'M' => true, 'N' => true,
        'O' => true, 'P' => true, 'Q' => true, 'R' => true, 'S' => true, 'T' => true, 'U' => true,
        'V' => true, 'W' => true, 'X' => true, 'Y' => true, 'Z' => true,
        'a' => true, 'b' => true, 'c' => true, 'd' => true, 'e' => true, 'f' => true, 'g' => true,
        'h' => true, 'i' => true, 'j' => true, 'k' => true, 'l' => true, 'm' => true, 'n' => true,
        'o' => true, 'p' => true, 'q' => true, 'r' => true, 's' => true, 't' => true, 'u' => true,
        'v' => true, 'w' => true, 'x' => true, 'y' => true, 'z' => true,
        '0' => true, '1' => true, '2' => true, '3' => true, '4' => true, '5' => true, '6' => true,
        '7' => true, '8' => true, '9' => true, '-' => true, '.' => true, '_' => true, '~' => true,
    ];
    public const R = [
        ':' => true, '/' => true, '?' => true, '#' => true, '[' => true, ']' => true, '@' => true,
        '!' => true, '$' => true, '&' => true, "'" => true, '(' => true, ')' => true, '*' => true,
        '+' => true, ',' => true, ';' => true, '=' => true,
    ];
    /** Upper-case hex digits and their values. */
    public const HEX = [
        '0' => 0, '1' => 1, '2' => 2, '3' => 3, '4' => 4, '5' => 5, '6' => 6, '7' => 7, '8' => 8,
        '9' => 9, 'A' => 10, 'B' => 11, 'C' => 12, 'D' => 13, 'E' => 14, 'F' => 15,
    ];

    /** Whether expansion writes byte $c raw with U+R ($allow) or U. */
    public static function passes(string $c, bool $allow): bool
    {
        return isset(self::U[$c]) || ($allow && isset(self::R[$c]));
    }

    /** Whether the upper-case triplet at $i of $s (checked) encodes a reserved character. */
    public static function reservedTriplet(string $s, int $i): bool
    {
        return isset(self::R[\chr(self::HEX[$s[$i + 1]] * 16 + self::HEX[$s[$i + 2]])]);
    }
}
