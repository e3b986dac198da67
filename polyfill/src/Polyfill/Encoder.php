<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * Percent-encoding with the unreserved set (U) or the unreserved and
 * reserved set (U+R). Bytes outside the set become upper-case triplets;
 * a UTF-8 sequence counts as one character and leaves as triplets; every
 * byte the decoder rejects becomes %EF%BF%BD. UTF-8 forms of surrogates and
 * of code points up to 0x1FFFFF are sequences like any other, so text that
 * PCRE refuses goes through the byte walk below.
 */
final class Encoder
{
    /** The 66 unreserved characters, which rawurlencode() also keeps. */
    public const U = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~';
    /** U and the 18 reserved characters. */
    public const UR = self::U . ":/?#[]@!$&'()*+,;=";
    /** Triplets of the reserved characters, turned back by strtr(). */
    public const RESERVED_BACK = [
        '%3A' => ':', '%2F' => '/', '%3F' => '?', '%23' => '#', '%5B' => '[', '%5D' => ']',
        '%40' => '@', '%21' => '!', '%24' => '$', '%26' => '&', '%27' => "'", '%28' => '(',
        '%29' => ')', '%2A' => '*', '%2B' => '+', '%2C' => ',', '%3B' => ';', '%3D' => '=',
    ];
    /** Every byte of 0x80 and above. */
    public const HIGH = "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
        . "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"
        . "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF"
        . "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF"
        . "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
        . "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"
        . "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
        . "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF";
    public const REPLACEMENT = '%EF%BF%BD';

    /** Encodes all of $s with U ($reserved false) or U+R. */
    public static function encode(string $s, bool $reserved): string
    {
        if ($reserved) {
            if (\strspn($s, self::UR) === \strlen($s)) {
                return $s;
            }
            if (\preg_match('//u', $s)) {
                return \strtr(\rawurlencode($s), self::RESERVED_BACK);
            }
        } else {
            if (\strspn($s, self::U) === \strlen($s)) {
                return $s;
            }
            if (\preg_match('//u', $s)) {
                return \rawurlencode($s);
            }
        }
        return self::encodeWalk($s, $reserved);
    }

    /** Encodes the first $n characters of $s (as the decoder counts them). */
    public static function encodePrefix(string $s, int $n, bool $reserved): string
    {
        $len = \strlen($s);
        if ($n >= $len) {
            return self::encode($s, $reserved);
        }
        $ascii = \strcspn($s, self::HIGH, 0, $n);
        if ($ascii === $n) {
            return self::encode(\substr($s, 0, $n), $reserved);
        }
        // Count characters from the first non-ASCII byte on.
        $i = $ascii;
        $n -= $ascii;
        $padded = $s . "\0\0\0";
        while ($n > 0 && $i < $len) {
            $k = \strcspn($s, self::HIGH, $i, $n);
            $i += $k;
            $n -= $k;
            if ($n === 0 || $i >= $len) {
                break;
            }
            $i += self::sequenceLength($padded, $i);
            $n--;
        }
        // A cut at a character boundary encodes as the whole text would up
        // to there: a byte rejected in the whole text is rejected in the cut.
        return self::encode(\substr($s, 0, $i), $reserved);
    }

    /**
     * The number of bytes of the valid sequence whose lead byte (0x80 or
     * above) is at $i, or -1 when the lead is rejected. $s carries three
     * zero bytes after the text, which are no continuation bytes.
     */
    public static function sequenceBytes(string $s, int $i): int
    {
        $l = \ord($s[$i]);
        $c1 = \ord($s[$i + 1]);
        if (($c1 & 0xC0) !== 0x80 || $l < 0xC0) {
            return -1;
        }
        if ($l < 0xE0) {
            return $l >= 0xC2 ? 2 : -1;
        }
        if ((\ord($s[$i + 2]) & 0xC0) !== 0x80) {
            return -1;
        }
        if ($l < 0xF0) {
            return ($l > 0xE0 || $c1 >= 0xA0) ? 3 : -1;
        }
        if ((\ord($s[$i + 3]) & 0xC0) !== 0x80 || $l >= 0xF8) {
            return -1;
        }
        return ($l > 0xF0 || $c1 >= 0x90) ? 4 : -1;
    }

    /** Bytes one character takes from the lead at $i: a rejected lead takes one. */
    private static function sequenceLength(string $padded, int $i): int
    {
        $k = self::sequenceBytes($padded, $i);
        return $k < 0 ? 1 : $k;
    }

    /** The byte walk for text that holds malformed UTF-8 by PCRE's rules. */
    private static function encodeWalk(string $s, bool $reserved): string
    {
        $len = \strlen($s);
        $padded = $s . "\0\0\0";
        $out = '';
        $start = 0; // start of the run that is valid so far
        $i = 0;
        while ($i < $len) {
            $i += \strcspn($s, self::HIGH, $i);
            if ($i >= $len) {
                break;
            }
            $k = self::sequenceBytes($padded, $i);
            if ($k > 0) {
                $i += $k;
                continue;
            }
            if ($i > $start) {
                $out .= self::encodeValid(\substr($s, $start, $i - $start), $reserved);
            }
            $out .= self::REPLACEMENT;
            $i++;
            $start = $i;
        }
        if ($len > $start) {
            $out .= self::encodeValid($start === 0 ? $s : \substr($s, $start), $reserved);
        }
        return $out;
    }

    /** Encodes text whose every sequence is valid (non-ASCII bytes all leave as triplets). */
    private static function encodeValid(string $s, bool $reserved): string
    {
        return $reserved ? \strtr(\rawurlencode($s), self::RESERVED_BACK) : \rawurlencode($s);
    }
}
