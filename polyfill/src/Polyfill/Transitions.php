<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/** The byte transitions of the states of a run of encoded characters. */
final class Transitions
{
    /** (2,A0) and (3,90): the lower bound of the first continuation byte's high digit. */
    private const CONT_LOW = [8, 8, 8, 10, 9];
    private const CONT_LEFT = [1, 2, 3, 2, 3];

    /**
     * The states that state $at of RUN node $n reaches by reading $c: at
     * most two (after a separator, the same variable's next piece and a
     * later variable).
     */
    public static function step(Node $n, int $at, string $c): array
    {
        $base = $n->base;
        if ($at <= Node::READY1) {
            if ($c === $n->sep && ($at === Node::READY0 ? $n->accept0 : $n->accept1)) {
                $to = [];
                if ($n->sepSame !== Node::NONE) {
                    $to[] = $n->sepSame;
                }
                if ($n->sepNext !== Node::NONE) {
                    $to[] = $n->sepNext;
                }
                return $to;
            }
            if ($c === '=' && $n->eq !== Node::NONE) {
                return [$n->eq];
            }
            if (isset($n->raw[$c])) {
                $t = isset(UriChars::U[$c]) ? $base + Node::READY1 : $n->onReservedRaw;
                return $t !== Node::NONE ? [$t] : [];
            }
            return $c === '%' && $n->pct ? [$base + Node::PCT] : [];
        }
        $h = UriChars::HEX[$c] ?? -1;
        if ($at === Node::PCT) {
            if ($h < 0) {
                return [];
            }
            return $h < 8 ? [$base + Node::ASCII_HI + $h] : ($h >= 12 ? [$base + Node::LEAD_C + $h - 12] : []);
        }
        if ($at < Node::LEAD_C) {
            if ($h < 0) {
                return [];
            }
            // An unreserved character is never written as a triplet; a
            // reserved one is, in map keys (encoded with U) under every
            // operator.
            $byte = \chr(($at - Node::ASCII_HI) * 16 + $h);
            if (isset(UriChars::U[$byte])) {
                return [];
            }
            $t = isset(UriChars::R[$byte]) ? $n->onReservedTriplet : $base + Node::READY1;
            return $t !== Node::NONE ? [$t] : [];
        }
        if ($at < Node::CONT_PCT) {
            if ($h < 0) {
                return [];
            }
            if ($at === Node::LEAD_C) {
                if ($h < 2) {
                    return []; // C0, C1: overlong
                }
                $next = 0;
            } elseif ($at === Node::LEAD_D) {
                $next = 0;
            } elseif ($at === Node::LEAD_E) {
                $next = $h === 0 ? 3 : 1;
            } else {
                if ($h >= 8) {
                    return []; // F8-FF
                }
                $next = $h === 0 ? 4 : 2;
            }
            return [$base + Node::CONT_PCT + $next];
        }
        if ($at < Node::CONT_HI) {
            return $c === '%' ? [$base + Node::CONT_HI + $at - Node::CONT_PCT] : [];
        }
        if ($at < Node::CONT_LO) {
            $which = $at - Node::CONT_HI;
            if ($h < self::CONT_LOW[$which] || $h > 0xB) {
                return [];
            }
            return [$base + Node::CONT_LO + self::CONT_LEFT[$which] - 1];
        }
        if ($h < 0) {
            return [];
        }
        $k = $at - Node::CONT_LO + 1;
        return [$k === 1 ? $base + Node::READY1 : $base + Node::CONT_PCT + ($k - 1 === 1 ? 0 : 1)];
    }
}
