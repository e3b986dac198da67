--TEST--
Reflection of Quorlin\Template and Quorlin\TemplateError: final, Stringable, readonly typed properties, method signatures
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip extension only: reflection of the internal classes'); ?>
--FILE--
<?php
function array_sorted(array $a): array { sort($a); return $a; }
foreach (['Quorlin\Template', 'Quorlin\TemplateError'] as $name) {
    $c = new ReflectionClass($name);
    printf("%s: internal=%s final=%s parent=%s interfaces=%s extension=%s\n", $c->getName(),
        var_export($c->isInternal(), true), var_export($c->isFinal(), true),
        $c->getParentClass() ? $c->getParentClass()->getName() : '-', implode(',', array_sorted($c->getInterfaceNames())),
        $c->getExtensionName());
    foreach ($c->getProperties() as $p) {
        if ($p->getDeclaringClass()->getName() !== $name) {
            continue;
        }
        printf("  property %s $%s readonly=%s\n", $p->getType(), $p->getName(), var_export($p->isReadOnly(), true));
    }
    foreach ($c->getMethods() as $m) {
        if ($m->getDeclaringClass()->getName() !== $name) {
            continue;
        }
        $params = [];
        foreach ($m->getParameters() as $p) {
            $params[] = $p->getType() . ' $' . $p->getName() . ($p->isOptional() ? ' = ' . json_encode($p->getDefaultValue()) : '');
        }
        printf("  %s%s(%s): %s\n", $m->isStatic() ? 'static ' : '', $m->getName(), implode(', ', $params), $m->getReturnType());
    }
}
try {
    (new ReflectionClass(Quorlin\Template::class))->newInstanceWithoutConstructor();
} catch (ReflectionException $e) {
    echo get_class($e), ': ', $e->getMessage(), "\n";
}
?>
--EXPECT--
Quorlin\Template: internal=true final=true parent=- interfaces=Stringable extension=quorlin
  property string $template readonly=true
  __construct(string $template): 
  expand(array $variables = []): string
  expandOrFail(array $variables = []): string
  match(string $uri, bool $normalize = false): ?array
  state(): int
  expressions(): array
  variables(): array
  __toString(): string
  __serialize(): array
  __unserialize(array $data): void
  static __set_state(array $properties): Quorlin\Template
Quorlin\TemplateError: internal=true final=false parent=ValueError interfaces=Stringable,Throwable extension=quorlin
  property int $state readonly=true
  property ?int $offset readonly=true
  property array $missing readonly=true
ReflectionException: Class Quorlin\Template is an internal class marked as final that cannot be instantiated without invoking its constructor
