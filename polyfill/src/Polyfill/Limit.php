<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * A share the automaton cannot see is unsound (found by the decoder: a map
 * key read twice, a map of integer keys only, key and value text in one
 * piece): the variable's text, when it starts in [low, start], must not read
 * the byte at `limit` or any later one (it may still leave by a separator
 * there), or when `exact`, must not end at `limit`.
 */
final class Limit
{
    public function __construct(
        public int $var = -1,
        public int $low = 0,
        public int $start = 0,
        public int $limit = -1,
        public bool $exact = false,
        /** Node::FORM_ANY, or the one reading it holds for. */
        public int $form = Node::FORM_ANY,
    ) {
    }

    /** Holds for every share that starts at $start and reads $at onwards. */
    public function at(int $start, int $floor, int $at): void
    {
        $this->low = $this->start = $start;
        $this->limit = \max($at, $floor);
        $this->exact = false;
        $this->form = Node::FORM_ANY;
    }
}
