<?php // SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1); namespace Quorlin\Polyfill; final class Matcher { public function __construct(Form $f) {} public function match(string $u, bool $n=false): ?array { return null; } }
