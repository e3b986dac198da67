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
    public const REPLACEMENT = '%EF%BF%BD';
    /** A byte of 0x80 or above. */
    public const HIGH = '/[\x80-\xFF]/';
    /**
     * rawurlencode() writes every byte of 0x80 and above as a triplet, which
     * is right for valid sequences only, so text it changed is checked with
     * PCRE's UTF-8 check, which PHP remembers for a string found valid. Text
     * of up to SHORT bytes is first scanned for such a byte: that costs less
     * than the check's setup, and most short text has none.
     */
    public const SHORT = 64;

    /** Encodes all of $s with U ($reserved false) or U+R. */
    public static function encode(string $s, bool $reserved): string
    {
        if ($reserved && \preg_match('/^[A-Za-z0-9\-._~:\/?#\[\]@!$&\'()*+,;=]*$/D', $s)) {
            return $s;
        }
        $e = \rawurlencode($s);
        if ($e === $s) {
            return $s;
        }
        return self::encoded($s, $e, $reserved);
    }

    /** The encoding of $s, given $e = rawurlencode($s), which differs from it. */
    public static function encoded(string $s, string $e, bool $reserved): string
    {
        if ((\strlen($s) > self::SHORT || \preg_match(self::HIGH, $s)) && !\preg_match('//u', $s)) {
            return self::encodeWalk($s, $reserved);
        }
        return $reserved ? \strtr($e, self::RESERVED_BACK) : $e;
    }

    /** Encodes the first $n characters of $s (as the decoder counts them). */
    public static function encodePrefix(string $s, int $n, bool $reserved): string
    {
        $len = \strlen($s);
        if ($n >= $len) {
            return self::encode($s, $reserved);
        }
        if (!\preg_match('/[\x80-\xFF]/', $s, $m, \PREG_OFFSET_CAPTURE)) {
            return self::encode(\substr($s, 0, $n), $reserved);
        }
        $i = $m[0][1];
        if ($i >= $n) {
            return self::encode(\substr($s, 0, $n), $reserved);
        }
        // Count characters from the first non-ASCII byte on.
        $n -= $i;
        $padded = $s . "\0\0\0";
        while ($n > 0 && $i < $len) {
            $i += \ord($s[$i]) < 0x80 ? 1 : self::sequenceLength($padded, $i);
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
    public static function encodeWalk(string $s, bool $reserved): string
    {
        $len = \strlen($s);
        $padded = $s . "\0\0\0";
        $out = '';
        $start = 0; // start of the run that is valid so far
        \preg_match_all('/[\x80-\xFF]+/', $s, $runs, \PREG_OFFSET_CAPTURE);
        foreach ($runs[0] as [$run, $i]) {
            $end = $i + \strlen($run);
            while ($i < $end) {
                $k = self::sequenceBytes($padded, $i);
                if ($k > 0) {
                    $i += $k;
                    continue;
                }
                if ($i > $start) {
                    $out .= self::encodeValid(\substr($s, $start, $i - $start), $reserved);
                }
                $out .= self::REPLACEMENT;
                $start = ++$i;
            }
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
