<?php
// SPDX-License-Identifier: BSD-3-Clause
// Building API URLs from templates: path segments, query strings, lists
// and maps, each value percent-encoded as its operator requires.
// Run: php -d extension=modules/quorlin.so examples/build_api_urls.php

const API = 'https://api.example.com';

// Path segments are encoded, so a "/" inside a value cannot add a segment.
echo quorlin(API . '/repos{/owner,repo}/contents{/path}', [
    'owner' => 'acme',
    'repo' => 'widgets',
    'path' => 'docs/read me.md',
]), "\n";

// Query parameters; undefined ones (null or absent) are left out entirely.
echo quorlin(API . '/search/issues{?q,sort,order,page}', [
    'q' => 'is:open label:bug',
    'sort' => 'created',
    'order' => null,
    'page' => 2,
]), "\n";

// An exploded list repeats the parameter, an exploded map spreads its keys.
echo quorlin(API . '/items{?id*}{&filter*}', [
    'id' => [17, 42],
    'filter' => ['state' => 'open', 'owner' => 'me'],
]), "\n";

// Reserved expansion keeps "/" and "?" in a base path taken from config.
echo quorlin('{+base}/v2/users/{user}{?fields}', [
    'base' => 'https://api.example.com/tenant/7',
    'user' => 'jo@example.com',
    'fields' => ['name', 'email'],
]), "\n";
