#pragma once
// A write started from a widget, seen through in one place: the await, the widget's lifetime,
// the dialog, the toast and the reload.
//
//   guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] {
//       return solicitud::enviar(this, Servicio::guardar(cuerpo()), solicitud::Opciones().cerrando(this));
//   }});
//
// Once the request has answered, and only while `contexto` still stands (not destroyed, not
// inside a dialog that is closing), it closes the dialog that holds the given widget (on
// success, or always) and shows the result's message as a success or an error toast (nothing
// where neither the server nor the operation gave a text). A success is then followed by the
// reload, also when `contexto` went away meanwhile: the reload guards what it reloads. Given as
// the button's `onPressedAsync`, the button stays busy meanwhile and ignores presses, so one
// press sends one request.
#include "app_export.h"

#include "core/resultado.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace solicitud {

enum class Cierre { Nunca, AlAcertar, Siempre };

// Built by chaining: `opciones.cerrando(body, Cierre::Siempre).conTextoExito(...)`. Inside a
// coroutine, build them in a statement of their own before the co_await: GCC 12 destroys an
// aggregate or a capturing lambda that is a temporary of a co_await expression twice (which
// is also why this is not an aggregate).
class ORVANE_APP_EXPORT Opciones {
public:
    Opciones() {}

    // Closes the dialog holding `widget` once the answer came (on success, or always), with
    // `valor` as what the dialog gives back.
    Opciones &cerrando(QWidget *widget, Cierre cuando = Cierre::AlAcertar, QVariant valor = {});
    // No success toast: what changes on screen tells the success.
    Opciones &sinAvisoDeExito();
    // The caller's own success text, in place of the result's.
    Opciones &conTextoExito(QString texto);
    // The failure text where the server gave none (else a failure without a message shows
    // nothing).
    Opciones &conTextoFallo(QString texto);
    // A failure is shown here (a dialog's own error line) instead of in an error toast.
    Opciones &conFalloEn(std::function<void(const QString &)> mostrar);
    // The busy state of the caller's own inputs (they belong to `contexto`): true while the
    // request runs, false after it unless the dialog closes (`tambienAlCerrar`: also then, before
    // it closes).
    Opciones &conOcupado(std::function<void(bool)> marcar, bool tambienAlCerrar = false);
    // The caller tells a success itself, from the result's message and the decoded answer: in
    // place of the success toast, before the dialog closes.
    Opciones &avisandoExitoCon(std::function<void(const QString &mensaje, const Json &respuesta)> avisar);
    // Awaited after a success; it must guard what it reloads.
    Opciones &recargando(std::function<QCoro::Task<>()> recarga);

    QWidget *dialogo = nullptr;
    Cierre cierre = Cierre::Nunca;
    QVariant valorCierre;
    bool avisarExito = true;
    QString textoExito;
    QString textoFallo;
    std::function<void(const QString &)> mostrarFallo;
    std::function<void(bool)> marcarOcupado;
    bool liberarAlCerrar = false;
    std::function<void(const QString &, const Json &)> avisoDeExito;
    std::function<QCoro::Task<>()> recarga;
};

// `w` still exists and is not inside a dialog that is closing.
ORVANE_APP_EXPORT bool sigueEnPantalla(const QPointer<QWidget> &w);

// What follows the answer: the busy state, the dialog, the toast. False when `contexto` no
// longer stands (nothing was done).
ORVANE_APP_EXPORT bool concluir(const QPointer<QWidget> &contexto, const QPointer<QWidget> &dialogo, bool exito,
                                const QString &mensaje, const Json &respuesta, const Opciones &o);

// The result once it came; nothing when `contexto` went away meanwhile (nothing was shown then).
template <typename T>
QCoro::Task<std::optional<Resultado<T>>> enviar(QWidget *contexto, QCoro::Task<Resultado<T>> tarea,
                                                 Opciones o = Opciones())
{
    const QPointer<QWidget> ctx(contexto);
    const QPointer<QWidget> dialogo(o.dialogo);
    if (o.marcarOcupado)
        o.marcarOcupado(true);
    Resultado<T> r = co_await std::move(tarea);
    const bool sigue = concluir(ctx, dialogo, r.ok(), r.mensaje(), r.cuerpo(), o);
    if (r.ok() && o.recarga) {
        QCoro::Task<> recarga = o.recarga();
        co_await std::move(recarga);
    }
    if (!sigue || !ctx)
        co_return std::nullopt;
    co_return std::optional<Resultado<T>>(std::move(r));
}

} // namespace solicitud
