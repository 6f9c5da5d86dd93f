/*
 * Marks host classes as exported while building the library, imported elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(ORVANE_HOST_LIBRARY)
#define ORVANE_HOST_EXPORT Q_DECL_EXPORT
#else
#define ORVANE_HOST_EXPORT Q_DECL_IMPORT
#endif
