<?php
// SPDX-License-Identifier: BSD-3-Clause
// Appended to every test script by the memory-checked runs: drops the
// script's globals and runs the cycle collector, so that reference cycles a
// test leaves alive are reclaimed as in a long-running worker. What is still
// unreleased afterwards is a real leak (a missing release), not a cycle.
foreach (array_keys($GLOBALS) as $name) {
    if ($name !== 'GLOBALS') {
        unset($GLOBALS[$name]);
    }
}
gc_collect_cycles();
