/*
 * Carries a saved quote to the printer or to a PDF file in two coroutines that share one pattern:
 * get the logo, check that the widget still exists, build the document with the session's
 * identity, then report. A std::exception thrown on the way is kept as text and shown as a warning
 * once the work is over.
 */
#include "cotizacion_papel.h"

#include "commerce/logo_negocio_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/sesion.h"
#include "kit/documento/guardar_archivo.h"
#include "kit/orvane_toast.h"
#include "quotes/cotizacion_detalle_view.h"
#include "quotes/cotizacion_pdf.h"

#include <QtCore/QPointer>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

Json identidadDocumento(AppState &state)
{
    const auto &sesion = state.read<AuthNotifier>().sesion();
    // Without a session the object is empty, and the document then prints its default business
    // name.
    if (!sesion)
        return Json::object();
    return Json{{"nombre_negocio", json::toStd(sesion->nombreNegocio)},
                {"nit", json::toStd(sesion->nit)},
                {"direccion_negocio", json::toStd(sesion->direccionNegocio)},
                {"telefono_negocio", json::toStd(sesion->telefonoNegocio)}};
}

QCoro::Task<> imprimirCotizacion(QWidget *contexto, AppState &state, Json c, bool rollo)
{
    // The widget may be destroyed while the coroutine is suspended; QPointer then turns null,
    // where the raw pointer would dangle.
    const QPointer<QWidget> vista(contexto);
    std::optional<QString> fallo;
    try {
        const QByteArray logo = co_await logoParaImprimir(state);
        if (!vista)
            co_return;
        co_await CotizacionPdf::imprimir(std::move(c), identidadDocumento(state), logo, rollo);
    } catch (const std::exception &e) {
        fallo = QString::fromUtf8(e.what());
    }
    if (vista && fallo)
        OrvaneToast::warning(vista, u"No se pudo abrir la impresión: "_s + *fallo);
}

QCoro::Task<> guardarPdfCotizacion(QWidget *contexto, AppState &state, Json c, bool rollo)
{
    const QPointer<QWidget> vista(contexto);
    std::optional<QString> fallo;
    QString ruta;
    try {
        const QByteArray logo = co_await logoParaImprimir(state);
        if (!vista)
            co_return;
        // The name has to be taken before the next step moves the quote away.
        const QString nombre = documento::nombreArchivoUnico(baseArchivoCotizacion(c), u"pdf"_s);
        QByteArray bytes = co_await CotizacionPdf::construir(std::move(c), identidadDocumento(state), logo, rollo);
        if (!vista)
            co_return;
        ruta = co_await documento::guardarYAbrir(nombre, std::move(bytes));
    } catch (const std::exception &e) {
        fallo = QString::fromUtf8(e.what());
    }
    // An empty path without an error shows nothing, neither success nor warning.
    if (vista && fallo)
        OrvaneToast::warning(vista, u"No se pudo guardar el PDF: "_s + *fallo);
    else if (vista && !ruta.isEmpty())
        OrvaneToast::success(vista, u"PDF guardado. "_s + documento::textoGuardado(ruta));
}
