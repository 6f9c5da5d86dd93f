// Precompiled header of the tests: App's common headers plus Qt Test.
#pragma once
#ifdef __cplusplus
#include "../../src/app/pch.h"
#include <QtTest/QtTest>
#include <QtTest/QSignalSpy>
#endif
