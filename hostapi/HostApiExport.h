/*
 * Exports the library's classes when building it, and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(HOSTAPI_LIBRARY)
#define HOSTAPI_EXPORT Q_DECL_EXPORT
#else
#define HOSTAPI_EXPORT Q_DECL_IMPORT
#endif
