<?php
// SPDX-License-Identifier: BSD-3-Clause
// Declarations of the quorlin extension for IDEs and static analysers.
// Generated from quorlin.stub.php by scripts/gen-stubs.php: edit that file.
// Never include this file: the extension itself defines all of it.

namespace {

/**
 * State code: the template is well formed.
 *
 * @var int
 */
const QUORLIN_ERROR_NONE = 0;

/**
 * State code: general error. Defined for completeness; quorlin() never
 * produces it.
 *
 * @var int
 */
const QUORLIN_ERROR = 1;

/**
 * State code: a brace fault, that is a "}" outside an expression, a "{"
 * followed by another "{" before any "}", or a "{" never closed. The
 * faulty text is copied through unchanged. A brace fault anywhere wins over
 * a malformed expression.
 *
 * @var int
 */
const QUORLIN_ERROR_SYNTAX = 2;

/**
 * State code: at least one expression is malformed (an invalid name
 * character, a bad prefix or explode modifier); each such expression is
 * copied through unchanged, braces included, and reported with
 * "error" => true.
 *
 * @var int
 */
const QUORLIN_ERROR_EXPRESSION = 3;

/**
 * Expands a URI Template (RFC 6570, levels 1 to 4).
 *
 * Malformed templates are never rejected: the malformed pieces are copied
 * through unchanged and the state code in the report says what was wrong.
 * All strings are handled by their byte length (binary safe).
 *
 * Example: quorlin('/search{?q,lang}', ['q' => 'a b', 'lang' => 'en'])
 * returns '/search?q=a%20b&lang=en'.
 *
 * @param string $template The template: literal text and {...} expressions
 *     with the operators + # . / ; ? & and the modifiers :N (prefix of N
 *     characters, 1 to 9999) and * (explode).
 * @param array<array-key, scalar|\Stringable|null|array<array-key, scalar|\Stringable|null>> $variables Values by variable name, looked up as
 *     $variables[$name] would look them up ("0" finds key 0). A value is a
 *     scalar rendered through its string form, a list (an array with
 *     integer keys only) or a map (an array with at least one string key).
 *     An absent or null variable and an empty array are undefined and
 *     expand to nothing.
 * @param mixed $result When given, receives the report of the call,
 *     replacing whatever it held:
 *     [
 *       'result' => string,       // the returned text
 *       'state' => int,           // QUORLIN_ERROR_NONE, _SYNTAX or _EXPRESSION
 *       'expressions' => [        // one per parsed expression, in order
 *         [
 *           'op' => string,       // operator character, '' for none
 *           'sep' => string,      // separator between values
 *           'ifemp' => string,    // '=' for ? and &, otherwise ''
 *           'allow' => bool,      // reserved characters kept (+ and #)
 *           'named' => bool,      // name=value pairs (; ? &)
 *           'error' => bool,      // malformed, copied through unchanged
 *           'vars' => [           // one per variable, in order
 *             ['name' => string, 'length' => int, 'explode' => bool],
 *           ],
 *         ],
 *       ],
 *     ]
 *     "length" is the prefix length, 0 when there is none. "{}" is copied
 *     through and not reported.
 * @param-out array{result: string, state: 0|2|3, expressions: list<array{op: string, sep: string, ifemp: string, allow: bool, named: bool, error: bool, vars: list<array{name: string, length: int<0, 9999>, explode: bool}>}>} $result
 * @return string The expanded URI reference.
 * @throws TypeError When an argument has the wrong type ($variables not an
 *     array, for one); $result is then left untouched.
 * @throws ArgumentCountError With fewer than two arguments.
 * @throws Throwable Whatever a value's string conversion throws (an object
 *     without __toString, a __toString that throws) ends the call and
 *     propagates; nothing is returned.
 */
function quorlin(string $template, array $variables, &$result = null): string {}

}

namespace Quorlin {
    /**
     * A template parsed once, to be expanded many times.
     *
     * Holds the template text and its parsed form; expand() gives byte for
     * byte what quorlin() gives for the same template and variables. The
     * constructor never throws on a malformed template: as quorlin() does,
     * expansion copies malformed pieces through and state() says what was
     * wrong; only expandOrFail() turns it into an error. The object is
     * immutable; it compares (==), prints, exports and serializes as its
     * text.
     *
     * Example: (new \Quorlin\Template('/search{?q,lang}'))->expand(['q' => 'a b'])
     * returns '/search?q=a%20b'.
     */
    final class Template implements \Stringable
    {
        /** The template text as given. */
        public readonly string $template;

        /** Parses $template; never throws on a malformed one. */
        public function __construct(string $template) {}

        /**
         * The expansion, byte for byte what quorlin($template, $variables)
         * returns: the same lookup, value kinds, warnings and exceptions.
         */
        public function expand(array $variables = []): string {}

        /**
         * As expand(), but throws TemplateError when the template is
         * malformed (whatever the variables) or when a well-formed
         * expression names a variable that $variables lacks or holds as
         * null (an empty array is a value and expands as expand() does).
         *
         * @throws TemplateError
         */
        public function expandOrFail(array $variables = []): string {}

        /**
         * Expansion run backwards: variables whose expansion is $uri, or
         * null when no variables expand to it. A result that is not null
         * always expands back to $uri byte for byte. When every name occurs
         * once and $uri is an expansion of the template, the result is not
         * null. Values are decoded text: strings, lists or maps as the
         * operator allows; a variable of an expression that matched no
         * text is absent.
         *
         * With $normalize, $uri is first put in normal form (triplet hex
         * upper-case, triplets of unreserved characters decoded, bytes a
         * URI cannot hold raw percent-encoded; "+" stays a plus), and the
         * result expands back to that form.
         *
         * Example: (new \Quorlin\Template('/users/{id}{?page}'))->match('/users/42?page=2')
         * returns ['id' => '42', 'page' => '2'].
         *
         * @return array<string|int, string|list<string>|array<string|int, string>>|null
         */
        public function match(string $uri, bool $normalize = false): ?array {}

        /** The state code: one of the QUORLIN_ERROR_* constants, as in quorlin()'s report. */
        public function state(): int {}

        /**
         * The expression records, exactly the 'expressions' list of
         * quorlin()'s report.
         *
         * @return list<array{op: string, sep: string, ifemp: string, allow: bool, named: bool, error: bool, vars: list<array{name: string, length: int, explode: bool}>}>
         */
        public function expressions(): array {}

        /**
         * The distinct variable names of the well-formed expressions, in
         * order of first appearance.
         *
         * @return list<string>
         */
        public function variables(): array {}

        /** The template text. */
        public function __toString(): string {}

        /** @return array{template: string} */
        public function __serialize(): array {}

        /**
         * Parses the template again from ['template' => string].
         *
         * @throws \UnexpectedValueException For any other shape.
         * @throws \Error On an object that already holds a template.
         */
        public function __unserialize(array $data): void {}

        /**
         * For var_export(): ['template' => string] gives a new Template.
         *
         * @throws \UnexpectedValueException For any other shape.
         */
        public static function __set_state(array $properties): Template {}
    }

    /**
     * Thrown by Template::expandOrFail(). The message gives the state and
     * the byte offset of the first malformed piece, or the missing
     * variables, all of them, in order.
     */
    class TemplateError extends \ValueError
    {
        /** The template's state code (QUORLIN_ERROR_NONE when only variables are missing). */
        public readonly int $state;
        /** Byte offset of the first malformed piece, or null. */
        public readonly ?int $offset;
        /**
         * The missing variable names, in order of first appearance.
         *
         * @var list<string>
         */
        public readonly array $missing;
    }
}
