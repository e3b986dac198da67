dnl quorlin: RFC 6570 URI Template expansion.

PHP_ARG_ENABLE([quorlin],
  [whether to enable quorlin support],
  [AS_HELP_STRING([--enable-quorlin], [Enable quorlin support])],
  [no])

if test "$PHP_QUORLIN" != "no"; then
  PHP_REQUIRE_CXX()

  QUORLIN_SOURCES="
    engine/encode.cpp
    engine/scan_simd.cpp
    engine/expand.cpp
    engine/parse.cpp
    engine/process.cpp
    engine/records.cpp
    engine/string_form.cpp
    engine/template_form.cpp
    engine/match/automaton.cpp
    engine/match/lookahead.cpp
    engine/match/one_pass.cpp
    engine/match/decode.cpp
    engine/match/matcher.cpp
    engine/match/normalize.cpp
    engine/match/simulate.cpp
    module/quorlin_function.cpp
    module/quorlin_module.cpp
    module/quorlin_report.cpp
    module/quorlin_template.cpp
    module/quorlin_template_match.cpp
  "
  dnl Link-time optimisation lets the small record and encoder helpers of
  dnl one file inline into the hot loops of another.
  QUORLIN_CXXFLAGS="-flto -std=c++20 -fvisibility=hidden -fno-exceptions -fno-rtti -Wall -Wextra -Wno-unused-parameter -I@ext_srcdir@/engine -I@ext_srcdir@/module -I@ext_srcdir@"

  QUORLIN_SHARED_LIBADD="-flto"
  PHP_SUBST(QUORLIN_SHARED_LIBADD)
  PHP_NEW_EXTENSION(quorlin, $QUORLIN_SOURCES, $ext_shared,, $QUORLIN_CXXFLAGS, cxx)
  PHP_ADD_BUILD_DIR($ext_builddir/engine)
  PHP_ADD_BUILD_DIR($ext_builddir/engine/match)
  PHP_ADD_BUILD_DIR($ext_builddir/module)
fi
