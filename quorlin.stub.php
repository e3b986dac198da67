<?php

/** @generate-class-entries */

/**
 * @var int
 * @cvalue QUORLIN_ERROR_NONE
 */
const QUORLIN_ERROR_NONE = UNKNOWN;

/**
 * @var int
 * @cvalue QUORLIN_ERROR
 */
const QUORLIN_ERROR = UNKNOWN;

/**
 * @var int
 * @cvalue QUORLIN_ERROR_SYNTAX
 */
const QUORLIN_ERROR_SYNTAX = UNKNOWN;

/**
 * @var int
 * @cvalue QUORLIN_ERROR_EXPRESSION
 */
const QUORLIN_ERROR_EXPRESSION = UNKNOWN;

/** @param mixed $result */
function quorlin(string $template, array $variables, &$result = null): string {}
