#pragma once
// A saved quote on paper, as the editor and the history offer it: printed through the system
// print dialog or saved as a PDF copy in the download folder (and opened), with the business
// identity of the session and its logo. Failures are told as warnings over `contexto`, and only
// while it still stands.
#include "app_export.h"

#include "core/json.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppState;

// {nombre_negocio, nit, direccion_negocio, telefono_negocio} of the session; empty without one.
ORVANE_APP_EXPORT Json identidadDocumento(AppState &state);
ORVANE_APP_EXPORT QCoro::Task<> imprimirCotizacion(QWidget *contexto, AppState &state, Json cotizacion, bool rollo);
ORVANE_APP_EXPORT QCoro::Task<> guardarPdfCotizacion(QWidget *contexto, AppState &state, Json cotizacion, bool rollo);
