--TEST--
Reflection: three parameters, two required, plain names and types, the third passed by reference
--DESCRIPTION--
SPDX-License-Identifier: BSD-3-Clause
--SKIPIF--
<?php if (!extension_loaded('quorlin')) die('skip extension only: reflection of the internal function'); ?>
--FILE--
<?php
$f = new ReflectionFunction('quorlin');
var_dump($f->isInternal(), $f->getNumberOfParameters(), $f->getNumberOfRequiredParameters(), $f->returnsReference());
foreach ($f->getParameters() as $p) {
    printf("#%d \$%s optional=%s by-ref=%s type=%s\n", $p->getPosition(), $p->getName(),
        var_export($p->isOptional(), true), var_export($p->isPassedByReference(), true),
        $p->hasType() ? $p->getType() : 'none');
}
$variables = $f->getParameters()[1];
var_dump($variables->allowsNull());

try {
    quorlin('{v}', ['v' => 1], 5);
} catch (Error $e) {
    echo get_class($e), ': ', $e->getMessage(), "\n";
}
?>
--EXPECTF--
bool(true)
int(3)
int(2)
bool(false)
#0 $template optional=false by-ref=false type=string
#1 $variables optional=false by-ref=false type=array
#2 $result optional=true by-ref=true type=none
bool(false)
Error: quorlin(): Argument #3 ($result) %s passed by reference
