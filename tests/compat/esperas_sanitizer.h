#pragma once
// Qt Test's QTRY_ waits get the kit's longer time under the sanitizers, as waitUntil does
// (support/wait.h): the program runs several times slower there, and a wait written for the
// ordinary build ran out while the screen was still on its way. Every QTRY_ form goes through
// QTRY_IMPL, redefined here as Qt 6.4 writes it with the time stretched. tests/CMakeLists.txt
// puts this header after <QtTest/QtTest> in every test program of a sanitized build.
#include "support/wait.h"

#include <QtTest/QtTest>

#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_timeoutValue = tiempoDeEspera(timeout); \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50; \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
