<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * A node of the matching automaton: fixed text (one state per byte), a run
 * of encoded characters of one phase of a variable's text (RUN_STATES
 * states), or one state with epsilon edges only.
 */
final class Node
{
    public const LIT = 0;
    public const RUN = 1;
    public const CTRL = 2;

    // States inside a run.
    public const READY0 = 0;      // at a character boundary, nothing read in this run
    public const READY1 = 1;      // at a character boundary after at least one character
    public const PCT = 2;         // after "%"
    public const ASCII_HI = 3;    // after "%" and a high digit 0-7: 8 states
    public const LEAD_C = 11;     // after "%C", "%D", "%E", "%F"
    public const LEAD_D = 12;
    public const LEAD_E = 13;
    public const LEAD_F = 14;
    // Continuation bytes still to read, k of them, the first bounded below by
    // lo (80, A0 after E0, 90 after F0): "%", then the high digit, the low one.
    public const CONT_PCT = 15;   // 5 states: (1,80) (2,80) (3,80) (2,A0) (3,90)
    public const CONT_HI = 20;    // 5 states, same order
    public const CONT_LO = 25;    // 3 states: k = 1, 2, 3
    public const RUN_STATES = 28;

    public const NONE = -1;
    /** Which reading of a share a node belongs to (the list and the map of
     * an exploded variable under ; ? & are kept apart). */
    public const FORM_ANY = 0;
    public const FORM_MAP = 1;

    public int $kind;
    public int $base;
    /** LIT: the bytes. */
    public string $lit = '';
    // RUN.
    public bool $pct = false;       // characters may be triplets
    public bool $accept0 = false;   // READY0 ends a piece
    public bool $accept1 = false;   // READY1 ends a piece
    public string $sep = '';
    /** Bytes taken raw, as a set keyed by byte. */
    public array $raw = [];
    public int $eq = self::NONE;    // state after a raw "="
    /** Under + and # a piece is value text or key text, never both: the
     * states after a raw reserved byte and after a reserved triplet. */
    public int $onReservedRaw = self::NONE;
    public int $onReservedTriplet = self::NONE;
    public int $sepSame = self::NONE; // after sep: the same variable's next piece
    public int $sepNext = self::NONE; // after sep: a later variable
    public int $exit = self::NONE;
    public int $var = self::NONE;
    public int $form = self::FORM_ANY;
    /** CTRL: [target, slot] pairs, slot -1 for none. */
    public array $edges = [];
    /** Every edge sets the same slot (or none). */
    public bool $uniform = true;

    public function __construct(int $kind, int $base)
    {
        $this->kind = $kind;
        $this->base = $base;
    }
}
