--TEST--
The installed stubs declare exactly what the extension does: functions, classes, methods, properties, constants and parameters
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip extension only: reflection of the internal function and classes'); ?>
--FILE--
<?php
include __DIR__ . '/shipped_file.inc';

// The stub is evaluated with every namespace moved under $ns, so that its
// declarations can sit beside the extension's and be reflected like them.
function load_stub(string $code, string $ns): void
{
    $code = preg_replace('/^<\?php\s*/', '', $code);
    if (!preg_match('/^\s*namespace\b/m', $code)) {
        $code = "namespace $ns;\n$code";
    } else {
        preg_match_all('/^\s*namespace\s+([A-Za-z_]\w*)/m', $code, $m);
        foreach (array_unique($m[1]) as $root) {
            $code = preg_replace('/(?<=[\s(,|?:])\\\\?' . $root . '\\\\/', "\\\\$ns\\\\$root\\\\", $code);
            $code = preg_replace('/^(\s*namespace\s+)' . $root . '\b/m', "\$1$ns\\\\$root", $code);
        }
        $code = preg_replace('/^(\s*namespace)\s*\{/m', "\$1 $ns {", $code);
    }
    eval($code);
}

function strip(string $name, string $ns): string
{
    return str_ireplace("$ns\\", '', $name);
}

function type_of(?ReflectionType $type, string $ns): ?string
{
    return $type === null ? null : strip((string) $type, $ns);
}

function describe_function(ReflectionFunctionAbstract $f, string $ns): array
{
    $d = [
        'name' => strip($f->getName(), $ns),
        'by reference' => $f->returnsReference(),
        'returns' => type_of($f->getReturnType() ?? $f->getTentativeReturnType(), $ns),
        'required' => $f->getNumberOfRequiredParameters(),
    ];
    if ($f instanceof ReflectionMethod) {
        $d['modifiers'] = Reflection::getModifierNames($f->getModifiers());
    }
    foreach ($f->getParameters() as $p) {
        $default = null;
        if ($p->isDefaultValueAvailable()) {
            $default = $p->isDefaultValueConstant()
                ? 'constant ' . strip($p->getDefaultValueConstantName(), $ns)
                : var_export($p->getDefaultValue(), true);
        }
        $d['parameters'][] = [
            'name' => $p->getName(),
            'type' => type_of($p->getType(), $ns),
            'optional' => $p->isOptional(),
            'variadic' => $p->isVariadic(),
            'by reference' => $p->isPassedByReference(),
            'by value too' => $p->canBePassedByValue(),
            'default' => $default,
        ];
    }
    return $d;
}

function declared_here(array $members, ReflectionClass $c): array
{
    return array_values(array_filter($members, fn ($m) => $m->getDeclaringClass()->getName() === $c->getName()));
}

function describe_class(ReflectionClass $c, string $ns): array
{
    $d = [
        'name' => strip($c->getName(), $ns),
        'kind' => $c->isInterface() ? 'interface' : ($c->isTrait() ? 'trait' : ($c->isEnum() ? 'enum' : 'class')),
        'modifiers' => Reflection::getModifierNames($c->getModifiers()),
        'parent' => $c->getParentClass() ? strip($c->getParentClass()->getName(), $ns) : null,
        'interfaces' => array_map(fn ($i) => strip($i, $ns), $c->getInterfaceNames()),
    ];
    sort($d['interfaces']);
    foreach (declared_here($c->getReflectionConstants(), $c) as $k) {
        $d['constants'][$k->getName()] = [Reflection::getModifierNames($k->getModifiers()), var_export($k->getValue(), true)];
    }
    foreach (declared_here($c->getProperties(), $c) as $p) {
        $d['properties'][$p->getName()] = [
            Reflection::getModifierNames($p->getModifiers()),
            type_of($p->getType(), $ns),
            $p->hasDefaultValue() ? var_export($p->getDefaultValue(), true) : 'no default',
        ];
    }
    foreach (declared_here($c->getMethods(), $c) as $m) {
        $d['methods'][$m->getName()] = describe_function($m, $ns);
    }
    foreach (['constants', 'properties', 'methods'] as $k) {
        if (isset($d[$k])) {
            ksort($d[$k]);
        }
    }
    return $d;
}

/** Everything a namespace prefix ('' for the extension) declares, by kind and lower-cased name. */
function declarations(?string $ns): array
{
    $out = ['function' => [], 'class' => [], 'constant' => []];
    if ($ns === null) {
        $ext = new ReflectionExtension('quorlin');
        $functions = $ext->getFunctions();
        $classes = array_map(fn ($c) => new ReflectionClass($c), array_keys($ext->getClasses()));
        $constants = $ext->getConstants();
        $ns = '-';
    } else {
        $mine = fn (string $n) => stripos($n, "$ns\\") === 0;
        $functions = array_map(fn ($f) => new ReflectionFunction($f), array_filter(get_defined_functions()['user'], $mine));
        $names = array_merge(get_declared_classes(), get_declared_interfaces(), get_declared_traits());
        $classes = array_map(fn ($c) => new ReflectionClass($c), array_filter($names, $mine));
        $constants = array_filter(get_defined_constants(true)['user'] ?? [], $mine, ARRAY_FILTER_USE_KEY);
    }
    foreach ($functions as $f) {
        $out['function'][strtolower(strip($f->getName(), $ns))] = describe_function($f, $ns);
    }
    foreach ($classes as $c) {
        $out['class'][strtolower(strip($c->getName(), $ns))] = describe_class($c, $ns);
    }
    foreach ($constants as $name => $value) {
        $name = strip($name, $ns);
        $pos = strrpos($name, '\\');
        $key = $pos === false ? $name : strtolower(substr($name, 0, $pos)) . substr($name, $pos);
        $out['constant'][$key] = var_export($value, true);
    }
    return $out;
}

function differences(array $ext, array $stub): array
{
    $problems = [];
    foreach ($ext as $kind => $items) {
        foreach (array_diff_key($items, $stub[$kind]) as $name => $_) {
            $problems[] = "$kind $name: missing from the stubs";
        }
        foreach (array_diff_key($stub[$kind], $items) as $name => $_) {
            $problems[] = "$kind $name: in the stubs, not in the extension";
        }
        foreach (array_intersect_key($items, $stub[$kind]) as $name => $d) {
            if ($d !== $stub[$kind][$name]) {
                $problems[] = "$kind $name differs:\nextension: " . json_encode($d) . "\nstubs:     " . json_encode($stub[$kind][$name]);
            }
        }
    }
    return $problems;
}

$code = file_get_contents(quorlin_shipped_file('stubs/quorlin.php'));
$ext = declarations(null);
load_stub($code, 'stub_copy');
$problems = differences($ext, declarations('stub_copy'));
echo $problems ? implode("\n", $problems) . "\n" : "stubs match the extension\n";
var_dump(count($ext['function']) >= 1, count($ext['constant']) >= 4);

// The comparison itself: a renamed parameter, a lost default and a missing
// constant in a copy of the stubs are each reported.
$broken = preg_replace(
    ['/function quorlin\(string \$template, array \$variables, &\$result = null\)/', '/^\s*const QUORLIN_ERROR = 1;$/m'],
    ['function quorlin(string $tpl, array $variables, &$result)', ''],
    $code,
);
load_stub($broken, 'stub_broken');
echo implode("\n", differences($ext, declarations('stub_broken'))), "\n";
?>
--EXPECT--
stubs match the extension
bool(true)
bool(true)
function quorlin differs:
extension: {"name":"quorlin","by reference":false,"returns":"string","required":2,"parameters":[{"name":"template","type":"string","optional":false,"variadic":false,"by reference":false,"by value too":true,"default":null},{"name":"variables","type":"array","optional":false,"variadic":false,"by reference":false,"by value too":true,"default":null},{"name":"result","type":null,"optional":true,"variadic":false,"by reference":true,"by value too":false,"default":"NULL"}]}
stubs:     {"name":"quorlin","by reference":false,"returns":"string","required":3,"parameters":[{"name":"tpl","type":"string","optional":false,"variadic":false,"by reference":false,"by value too":true,"default":null},{"name":"variables","type":"array","optional":false,"variadic":false,"by reference":false,"by value too":true,"default":null},{"name":"result","type":null,"optional":false,"variadic":false,"by reference":true,"by value too":false,"default":null}]}
constant QUORLIN_ERROR: missing from the stubs
