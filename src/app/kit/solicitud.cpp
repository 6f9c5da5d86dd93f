/*
 * Applies the outcome of an awaited request to the widgets that started it. The setters of
 * Opciones store their choices and return the same object, so that calls chain. enviar() marks the
 * caller busy, awaits, and hands the choices to concluir(), which keeps a fixed order: lifetime
 * check, busy state, the caller's own success notice, dialog, then toast or failure text.
 */
#include "solicitud.h"

#include "kit/app_modal.h"
#include "kit/orvane_toast.h"

namespace solicitud {

Opciones &Opciones::cerrando(QWidget *widget, Cierre cuando, QVariant valor)
{
    dialogo = widget;
    cierre = cuando;
    valorCierre = std::move(valor);
    return *this;
}

Opciones &Opciones::sinAvisoDeExito()
{
    avisarExito = false;
    return *this;
}

Opciones &Opciones::conTextoExito(QString texto)
{
    textoExito = std::move(texto);
    return *this;
}

Opciones &Opciones::conTextoFallo(QString texto)
{
    textoFallo = std::move(texto);
    return *this;
}

Opciones &Opciones::conFalloEn(std::function<void(const QString &)> mostrar)
{
    mostrarFallo = std::move(mostrar);
    return *this;
}

Opciones &Opciones::conOcupado(std::function<void(bool)> marcar, bool tambienAlCerrar)
{
    marcarOcupado = std::move(marcar);
    liberarAlCerrar = tambienAlCerrar;
    return *this;
}

Opciones &Opciones::avisandoExitoCon(std::function<void(const QString &, const Json &)> avisar)
{
    avisoDeExito = std::move(avisar);
    return *this;
}

Opciones &Opciones::recargando(std::function<QCoro::Task<>()> recargar)
{
    recarga = std::move(recargar);
    return *this;
}

bool sigueEnPantalla(const QPointer<QWidget> &w)
{
    if (!w)
        return false;
    const AppModal *modal = AppModal::of(w);
    return !modal || !modal->isClosing();
}

bool concluir(const QPointer<QWidget> &contexto, const QPointer<QWidget> &dialogo, bool exito, const QString &mensaje,
              const Json &respuesta, const Opciones &o)
{
    if (!sigueEnPantalla(contexto))
        return false;
    // `dialogo` is a QPointer: if that widget was destroyed during the wait, nothing is closed and
    // the busy mark is released as for a dialog that stays.
    const bool cierra = dialogo && (o.cierre == Cierre::Siempre || (o.cierre == Cierre::AlAcertar && exito));
    if (o.marcarOcupado && (!cierra || o.liberarAlCerrar))
        o.marcarOcupado(false);
    // The caller's own telling comes while its dialog still stands.
    if (exito && o.avisoDeExito)
        o.avisoDeExito(mensaje, respuesta);
    if (cierra)
        if (AppModal *modal = AppModal::of(dialogo))
            modal->close(o.valorCierre);
    if (exito) {
        if (o.avisoDeExito)
            return true;
        const QString texto = o.textoExito.isEmpty() ? mensaje : o.textoExito;
        if (o.avisarExito && !texto.isEmpty())
            OrvaneToast::success(contexto, texto);
    } else {
        // The precedence is the reverse of the success branch: here the result's message wins over
        // textoFallo, while there textoExito wins over the message. mostrarFallo is called even
        // with an empty text; the toast is not.
        const QString texto = mensaje.isEmpty() ? o.textoFallo : mensaje;
        if (o.mostrarFallo)
            o.mostrarFallo(texto);
        else if (!texto.isEmpty())
            OrvaneToast::error(contexto, texto);
    }
    return true;
}

} // namespace solicitud
