#pragma once
// A write started from a widget, seen through in one place: the await, the widget's lifetime,
// the dialog, the toast and the reload.
//
//   guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] {
//       return solicitud::enviar(this, Servicio::guardar(cuerpo()), {.dialogo = this});
//   }});
//
// Once the request has answered, and only while `contexto` still stands (not destroyed, not
// inside a dialog that is closing), it closes the dialog that holds `dialogo` (on success, or
// always) and shows the result's message as a success or an error toast (nothing where neither
// the server nor the operation gave a text). A success is then followed by the reload, also when
// `contexto` went away meanwhile: the reload guards what it reloads. Given as the button's
// `onPressedAsync`, the button stays busy meanwhile and ignores presses, so one press sends one
// request.
#include "app_export.h"

#include "core/resultado.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace solicitud {

enum class Cierre { Nunca, AlAcertar, Siempre };

struct ORVANE_APP_EXPORT Opciones {
    QWidget *dialogo = nullptr;             // a widget inside the dialog the answer closes
    Cierre cierre = Cierre::AlAcertar;
    bool avisarExito = true;                // false: what changes on screen tells the success
    QString textoExito;                     // the caller's own success text, in place of the result's
    // In place of the error toast (a dialog's own error line).
    std::function<void(const QString &)> mostrarFallo;
    // The busy state of the caller's own inputs (they belong to `contexto`).
    std::function<void(bool)> ocupado;
    // Awaited after a success; it must guard what it reloads.
    std::function<QCoro::Task<>()> recargar;
};

// `w` still exists and is not inside a dialog that is closing.
ORVANE_APP_EXPORT bool sigueEnPantalla(const QPointer<QWidget> &w);

// What follows the answer: the dialog, the busy state, the toast. False when `contexto` no
// longer stands (nothing was done).
ORVANE_APP_EXPORT bool concluir(const QPointer<QWidget> &contexto, const QPointer<QWidget> &dialogo, bool exito,
                                const QString &mensaje, const Opciones &o);

// The result once it came; nothing when `contexto` went away meanwhile (nothing was shown then).
template <typename T>
QCoro::Task<std::optional<Resultado<T>>> enviar(QWidget *contexto, QCoro::Task<Resultado<T>> tarea, Opciones o = {})
{
    const QPointer<QWidget> ctx(contexto);
    const QPointer<QWidget> dialogo(o.dialogo);
    if (o.ocupado)
        o.ocupado(true);
    Resultado<T> r = co_await std::move(tarea);
    const bool sigue = concluir(ctx, dialogo, r.ok(), r.mensaje(), o);
    if (r.ok() && o.recargar)
        co_await o.recargar();
    if (!sigue || !ctx)
        co_return std::nullopt;
    co_return std::optional<Resultado<T>>(std::move(r));
}

} // namespace solicitud
