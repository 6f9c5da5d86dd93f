/*
 * Exports marked classes when building the library; imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(ORVANE_APP_LIBRARY)
#define ORVANE_APP_EXPORT Q_DECL_EXPORT
#else
#define ORVANE_APP_EXPORT Q_DECL_IMPORT
#endif
