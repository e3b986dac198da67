<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * The work of one match, in units of a byte read, compared or hashed (a
 * thread's step and a copied or compared capture slot count one each).
 * Every part of the matcher adds what it touches, and the readings that
 * search stop once the budget is spent: 384 units per URI byte and per
 * expression and variable of the template, as in the extension (three
 * quarters of the bound its fuzzer asserts, the rest covering what a match
 * does between two looks at the budget).
 */
final class Work
{
    public const PER_BYTE = 384;

    public int $spent = 0;
    public int $budget;

    public function __construct(int $scale, int $length)
    {
        // Past PHP_INT_MAX (on 32-bit builds) the product is a float.
        $budget = self::PER_BYTE * $scale * ($length + 1);
        $this->budget = \is_int($budget) ? $budget : \PHP_INT_MAX;
    }

    public function out(): bool
    {
        return $this->spent > $this->budget;
    }
}
