#pragma once
// When a benchmark runs, and when its figures are judged. A benchmark runs on demand
// (ORVANE_BENCH=1), in any build: under the sanitizers it does its work too, so that the long
// answers it walks through are checked there. Its frame times, processor times and memory figures
// are judged only in an ordinary build: under the sanitizers their own bookkeeping swamps them.
//
//     if (!correrBenchmark())
//         QSKIP("ORVANE_BENCH=1 runs the benchmark");
//     ... the work, its figures printed ...
//     if (juzgarCifras())
//         QVERIFY(peorCuadro <= 100);
#include <QtCore/QtGlobal>

inline bool correrBenchmark()
{
    return !qEnvironmentVariableIsEmpty("ORVANE_BENCH");
}

inline bool juzgarCifras()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return correrBenchmark();
#endif
}
