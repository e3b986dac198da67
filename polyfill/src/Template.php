<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin;

use Quorlin\Polyfill\Engine;
use Quorlin\Polyfill\Failure;
use Quorlin\Polyfill\Form;
use Quorlin\Polyfill\Forms;
use Quorlin\Polyfill\Matcher;

/**
 * A template parsed once, to be expanded many times; the same value as the
 * extension's class: it compares, prints, exports and serializes as its
 * text, and is immutable.
 */
final readonly class Template implements \Stringable
{
    /** The template text as given. */
    public string $template;

    /** Parses $template; never throws on a malformed one. */
    public function __construct(string $template)
    {
        $this->template = $template;
    }

    public function expand(array $variables = []): string
    {
        return Engine::expandForm(Forms::$forms[$this] ?? $this->compiled(), $variables);
    }

    /** @throws TemplateError */
    public function expandOrFail(array $variables = []): string
    {
        $form = $this->form();
        $failure = Failure::of($form, $variables);
        if ($failure !== null) {
            $e = new TemplateError($failure[0]);
            $at = $e->getTrace()[0] ?? [];
            (function (array $failure, array $at): void {
                $this->state = $failure[1];
                $this->offset = $failure[2];
                $this->missing = $failure[3];
                // Where the call is, as for an internal method.
                if (isset($at['file'])) {
                    $this->file = $at['file'];
                    $this->line = $at['line'];
                }
            })->call($e, $failure, $at);
            throw $e;
        }
        return Engine::expandForm($form, $variables);
    }

    public function match(string $uri, bool $normalize = false): ?array
    {
        $form = $this->form();
        return ($form->matcher ??= new Matcher($form))->match($uri, $normalize);
    }

    public function state(): int
    {
        return $this->form()->state;
    }

    public function expressions(): array
    {
        return $this->form()->records;
    }

    public function variables(): array
    {
        return $this->form()->names;
    }

    public function __toString(): string
    {
        $this->form();
        return $this->template;
    }

    public function __serialize(): array
    {
        $this->form();
        return ['template' => $this->template];
    }

    public function __unserialize(array $data): void
    {
        if (isset($this->template)) {
            throw new \Error('Cannot modify readonly property Quorlin\Template::$template');
        }
        $this->template = self::textOf($data);
    }

    public static function __set_state(array $properties): Template
    {
        return new Template(self::textOf($properties));
    }

    private static function textOf(array $data): string
    {
        if (\count($data) === 1 && isset($data['template']) && \is_string($data['template'])) {
            return $data['template'];
        }
        throw new \UnexpectedValueException('Invalid serialization data for Quorlin\Template object');
    }

    private function form(): Form
    {
        return Forms::$forms[$this] ?? $this->compiled();
    }

    private function compiled(): Form
    {
        if (!isset($this->template)) {
            throw new \Error('Quorlin\Template object holds no template');
        }
        return Forms::of($this, $this->template);
    }
}
