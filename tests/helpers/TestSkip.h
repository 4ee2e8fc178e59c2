#pragma once

#include <QTest>

// Skips a test that can't run on this machine (no right to mount, say). On CI (CI=true)
// everything a test needs is there, so the same skip is a broken precondition and fails.
#define PALMORA_SKIP(Why)                                                                          \
    do {                                                                                           \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                   \
            QFAIL(Why "; CI must run this test");                                                  \
        QSKIP(Why);                                                                                \
    } while (false)
