<?php
// SPDX-License-Identifier: BSD-3-Clause
// Declares quorlin(), its constants, Quorlin\Template and
// Quorlin\TemplateError when the extension is not loaded; with it loaded,
// nothing.
declare(strict_types=1);

if (!\extension_loaded('quorlin')) {
    require_once __DIR__ . '/src/Polyfill/load.php';
    require_once __DIR__ . '/src/quorlin.php';
    require_once __DIR__ . '/src/TemplateError.php';
    require_once __DIR__ . '/src/Template.php';
}
