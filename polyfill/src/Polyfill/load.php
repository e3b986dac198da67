<?php
// SPDX-License-Identifier: BSD-3-Clause
// Loads the engine alone (namespace Quorlin\Polyfill), without declaring
// quorlin() or the public classes: for scripts that compare it with the
// extension in one process.
declare(strict_types=1);

require_once __DIR__ . '/Args.php';
require_once __DIR__ . '/NotPassed.php';
require_once __DIR__ . '/Encoder.php';
require_once __DIR__ . '/Form.php';
require_once __DIR__ . '/Engine.php';
require_once __DIR__ . '/Failure.php';
require_once __DIR__ . '/Forms.php';
require_once __DIR__ . '/UriChars.php';
require_once __DIR__ . '/Node.php';
require_once __DIR__ . '/Limit.php';
require_once __DIR__ . '/Work.php';
require_once __DIR__ . '/Lookahead.php';
require_once __DIR__ . '/Automaton.php';
require_once __DIR__ . '/Transitions.php';
require_once __DIR__ . '/Simulation.php';
require_once __DIR__ . '/OnePass.php';
require_once __DIR__ . '/KeySet.php';
require_once __DIR__ . '/Decoder.php';
require_once __DIR__ . '/PlainMap.php';
require_once __DIR__ . '/DottedMap.php';
require_once __DIR__ . '/ReservedPairs.php';
require_once __DIR__ . '/RoutePattern.php';
require_once __DIR__ . '/Matcher.php';
