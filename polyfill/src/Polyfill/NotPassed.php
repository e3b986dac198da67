<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/** The default of quorlin()'s required parameters: a named call left one out. */
final class NotPassed
{
}
