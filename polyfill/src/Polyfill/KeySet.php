<?php
// SPDX-License-Identifier: BSD-3-Clause
declare(strict_types=1);

namespace Quorlin\Polyfill;

/**
 * The keys of one map, to find a key read twice. PHP's arrays hash their
 * keys without a secret, so a URI could choose keys that all collide: each
 * key is first hashed with a secret drawn for the set. Every byte hashed
 * or compared counts in the match's work.
 */
final class KeySet
{
    private array $keys = [];
    private string $secret;
    public int $used = 0;

    public function __construct(private Work $w)
    {
        $this->secret = \random_bytes(16);
    }

    public function id(string $key): string
    {
        $this->w->spent += \strlen($key) + 1;
        return \md5($this->secret . $key, true);
    }

    /** Adds $key, held from $at; false when it was there already, with
     * $was where the first one is held. */
    public function add(string $key, int $at = 0, ?int &$was = null): bool
    {
        $id = $this->id($key);
        if (isset($this->keys[$id])) {
            $was = $this->keys[$id];
            return false;
        }
        $this->keys[$id] = $at;
        $this->used++;
        return true;
    }

    public function has(string $key): bool
    {
        return isset($this->keys[$this->id($key)]);
    }

    public function remove(string $key): void
    {
        unset($this->keys[$this->id($key)]);
    }
}
