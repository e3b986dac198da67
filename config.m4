dnl SPDX-License-Identifier: BSD-3-Clause
dnl quorlin: RFC 6570 URI Template expansion.

dnl --enable-quorlin only matters when quorlin is compiled into PHP itself
dnl (ext/quorlin of a PHP source tree); a phpize build always enables it.
PHP_ARG_ENABLE([quorlin],
  [whether to enable quorlin support],
  [AS_HELP_STRING([--enable-quorlin], [Enable quorlin support])],
  [no])

PHP_ARG_ENABLE([quorlin-lto],
  [whether to build quorlin with link-time optimisation],
  [AS_HELP_STRING([--disable-quorlin-lto], [Build quorlin without link-time optimisation])],
  [yes],
  [no])

PHP_ARG_ENABLE([quorlin-match-meter],
  [whether to build quorlin with the matcher's work meter],
  [AS_HELP_STRING([--enable-quorlin-match-meter], [Count the work of Template::match() for the tests (not for production)])],
  [no], [no])

PHP_ARG_ENABLE([quorlin-simd],
  [whether to build quorlin's vector encoder],
  [AS_HELP_STRING([--disable-quorlin-simd], [Build only the portable scalar encoder])],
  [yes], [no])

if test "$PHP_QUORLIN" != "no"; then
  PHP_REQUIRE_CXX()

  dnl One folder a job: the walk at the top, then parsing, expansion,
  dnl encoding, the compiled form of a template and matching.
  QUORLIN_SOURCES="
    engine/process.cpp
    engine/parse/parse.cpp
    engine/parse/records.cpp
    engine/expand/expand.cpp
    engine/expand/string_form.cpp
    engine/encode/encode.cpp
    engine/encode/encode_dispatch.cpp
    engine/encode/scan_simd.cpp
    engine/form/template_form.cpp
    engine/match/automaton.cpp
    engine/match/lookahead.cpp
    engine/match/one_pass.cpp
    engine/match/decode.cpp
    engine/match/key_hash.cpp
    engine/match/matcher.cpp
    engine/match/normalize.cpp
    engine/match/simulate.cpp
    module/quorlin_function.cpp
    module/quorlin_module.cpp
    module/quorlin_report.cpp
    module/quorlin_template.cpp
    module/quorlin_template_match.cpp
  "
  PHP_CXX_COMPILE_STDCXX([20], [mandatory], [QUORLIN_STDCXX])

  dnl Link-time optimisation lets the small record and encoder helpers of
  dnl one file inline into the hot loops of another. Probed by a link, as
  dnl the compiler may accept -flto without a linker plugin to finish it;
  dnl shared builds only, since a static build links through PHP's own line.
  dnl -flto=auto first: GCC's plain -flto runs its link-time partitions one
  dnl after another and warns "using serial compilation" on every build;
  dnl with =auto it runs them in parallel and says nothing. Same code either way.
  QUORLIN_LTO=""
  if test "$PHP_QUORLIN_LTO" != "no" && test "$ext_shared" = "yes"; then
    AC_LANG_PUSH([C++])
    quorlin_save_CXXFLAGS="$CXXFLAGS"; quorlin_save_LDFLAGS="$LDFLAGS"
    for quorlin_flto in -flto=auto -flto; do
      AC_MSG_CHECKING([whether $CXX links with $quorlin_flto])
      CXXFLAGS="$quorlin_save_CXXFLAGS $quorlin_flto"; LDFLAGS="$quorlin_save_LDFLAGS $quorlin_flto"
      AC_LINK_IFELSE([AC_LANG_PROGRAM()], [QUORLIN_LTO="$quorlin_flto"])
      AC_MSG_RESULT([$(test -n "$QUORLIN_LTO" && echo yes || echo no)])
      test -n "$QUORLIN_LTO" && break
    done
    CXXFLAGS="$quorlin_save_CXXFLAGS"; LDFLAGS="$quorlin_save_LDFLAGS"
    AC_LANG_POP([C++])
  fi

  QUORLIN_CXXFLAGS="$QUORLIN_LTO $QUORLIN_STDCXX -fvisibility=hidden -fno-exceptions -fno-rtti -DZEND_ENABLE_STATIC_TSRMLS_CACHE=1 -Wall -Wextra -Wno-unused-parameter -I@ext_srcdir@/engine -I@ext_srcdir@/module -I@ext_srcdir@"

  QUORLIN_SHARED_LIBADD="$QUORLIN_LTO"
  if test "$PHP_QUORLIN_SIMD" = "no"; then
    QUORLIN_CXXFLAGS="$QUORLIN_CXXFLAGS -DQUORLIN_NO_SIMD"
  fi
  if test "$PHP_QUORLIN_MATCH_METER" = "yes"; then
    QUORLIN_CXXFLAGS="$QUORLIN_CXXFLAGS -DQUORLIN_MATCH_METER"
  fi
  PHP_SUBST(QUORLIN_SHARED_LIBADD)
  PHP_NEW_EXTENSION(quorlin, $QUORLIN_SOURCES, $ext_shared,, $QUORLIN_CXXFLAGS, cxx)
  PHP_ADD_BUILD_DIR($ext_builddir/engine)
  for quorlin_room in parse expand encode form match; do
    PHP_ADD_BUILD_DIR($ext_builddir/engine/$quorlin_room)
  done
  PHP_ADD_BUILD_DIR($ext_builddir/module)
fi
