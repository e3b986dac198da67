/* PHP code the harness defines once at start-up: objects whose string
 * conversion returns, throws or changes an array it holds by reference,
 * and an error handler that can turn warnings into exceptions. */
#ifndef QF_USER_CLASSES_H
#define QF_USER_CLASSES_H

/* Evaluated once, this PHP text gives the C++ side the functions it calls by name. qf_call,
   qf_call_result and qf_expand turn a Throwable into null, so an outcome is either text or null
   and two calls can be compared; qf_template and qf_same_report catch nothing. QfErr::$throw is
   static and keeps its value between calls, so it has to be set before each one; while it is
   false, handle() returns true and PHP's own warning handling is skipped. In qf_call_result,
   unset($d) leaves $r as the object's only owner, so overwriting $r runs the destructor, which
   writes 'ddd' into that same variable. */
static const char qf_user_classes[] = R"PHP(
final class QfStr { public $v = ''; function __toString(): string { return $this->v; } }
final class QfThrow { function __toString(): string { throw new Exception('thrown by __toString'); } }
final class QfMut {
	public $ref; public $mode = 0; public $v = 'm';
	function __toString(): string {
		switch ($this->mode) {
			case 0: $this->ref[] = 'added'; break;
			case 1: if (is_array($this->ref)) { array_shift($this->ref); } break;
			case 2: $this->ref = 'replaced'; break;
			case 3: $this->ref = []; break;
			case 4: $this->ref = array_fill(0, 64, 'grown'); break;
			case 5: if (is_array($this->ref)) { foreach ($this->ref as $k => $_) { unset($this->ref[$k]); } } break;
			default: $this->ref = null; break;
		}
		return $this->v;
	}
}
final class QfErr {
	public static $throw = false;
	static function handle($no, $str) {
		if (self::$throw) { throw new ErrorException($str, 0, $no); }
		return true;
	}
}
// Calls from a PHP frame, so that an exception ends here instead of as a
// fatal "uncaught" error at the top level; null tells that it threw.
function qf_call($t, $v) { try { return quorlin($t, $v); } catch (Throwable $e) { return null; } }
// With $dtor, the result variable first holds an object whose destructor
// assigns that same variable when quorlin() resets it.
final class QfDtor { public $ref; function __destruct() { $this->ref = str_repeat('d', 3); } }
function qf_call_result($t, $v, &$r, $dtor) {
	if ($dtor) { $d = new QfDtor; $d->ref = &$r; $r = $d; unset($d); }
	try { return quorlin($t, $v, $r); } catch (Throwable $e) { return null; }
}
// The same template held as an object: expanded on its own value sets and
// described by the same report as quorlin()'s.
function qf_template($t) { return new Quorlin\Template($t); }
function qf_expand($o, $v) { try { return $o->expand($v); } catch (Throwable $e) { return null; } }
function qf_same_report($o, $r) { return $o->state() === $r['state'] && $o->expressions() === $r['expressions']; }
set_error_handler([QfErr::class, 'handle']);
)PHP";

#endif
