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
require_once __DIR__ . '/Matcher.php';
require_once __DIR__ . '/CutSearch.php';
require_once __DIR__ . '/ShareSearch.php';
require_once __DIR__ . '/MapReading.php';
