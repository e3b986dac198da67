<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * Lookahead sets of the matching automaton. A thread is offered to a state
 * only if the next byte can be read from there (or the URI ends and the
 * final state is reached), so the run carries almost no threads that die a
 * byte later; and a lone thread reading the raw characters of a value runs
 * through them with strspn(). The first-byte set of a state is that of
 * every state it reaches by epsilon edges, and those lead upwards: one pass
 * from the last state down.
 */
final class Lookahead
{
    public static function fill(Automaton $a): void
    {
        $any = [];
        for ($b = 0; $b < 256; $b++) {
            $any[\chr($b)] = true;
        }
        $first = [];
        $ends = [];
        for ($state = $a->states - 1; $state >= 0; $state--) {
            $n = $a->node[$state];
            if ($n->kind === Node::LIT) {
                $first[$state] = [$n->lit[$state - $n->base] => true];
                $ends[$state] = false;
                continue;
            }
            $f = [];
            $end = false;
            if ($n->kind === Node::CTRL) {
                $end = $state === $a->final;
                foreach ($n->edges as [$t]) {
                    $f += $first[$t];
                    $end = $end || $ends[$t];
                }
            } else {
                $at = $state - $n->base;
                if ($at !== Node::READY0 && $at !== Node::READY1) {
                    $first[$state] = $any;
                    $ends[$state] = false;
                    continue;
                }
                $accept = $at === Node::READY0 ? $n->accept0 : $n->accept1;
                $f = $n->raw;
                if ($n->pct) {
                    $f['%'] = true;
                }
                if ($n->eq !== Node::NONE) {
                    $f['='] = true;
                }
                if ($accept) {
                    if ($n->sepSame !== Node::NONE || $n->sepNext !== Node::NONE) {
                        $f[$n->sep] = true;
                    }
                    $f += $first[$n->exit];
                    $end = $ends[$n->exit];
                }
                if ($at === Node::READY1) {
                    // Bytes that keep a lone thread where it is; split nodes
                    // (under + and #) change node on reserved raw bytes, but
                    // unreserved ones keep them.
                    $stay = $n->onReservedRaw === $n->base + Node::READY1;
                    $exitFirst = $first[$n->exit];
                    $solo = [];
                    foreach ($n->raw as $c => $_) {
                        $c = (string)$c;
                        if (!$stay && !isset(UriChars::U[$c])) {
                            continue;
                        }
                        if ($c === '=' && $n->eq !== Node::NONE) {
                            continue;
                        }
                        if ($accept && ($c === $n->sep || isset($exitFirst[$c]))) {
                            continue;
                        }
                        $solo[$c] = true;
                    }
                    if ($solo) {
                        $a->soloSet[$state] = $solo;
                        $a->soloBytes[$state] = \implode('', \array_map('strval', \array_keys($solo)));
                    }
                }
            }
            $first[$state] = $f;
            $ends[$state] = $end;
        }
        \ksort($first);
        \ksort($ends);
        $a->first = $first;
        $a->ends = $ends;
    }
}
