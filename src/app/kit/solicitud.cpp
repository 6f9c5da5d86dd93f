#include "solicitud.h"

#include "kit/app_modal.h"
#include "kit/orvane_toast.h"

namespace solicitud {

Opciones &Opciones::cerrando(QWidget *widget, Cierre cuando)
{
    dialogo = widget;
    cierre = cuando;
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

Opciones &Opciones::conOcupado(std::function<void(bool)> marcar)
{
    marcarOcupado = std::move(marcar);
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
              const Opciones &o)
{
    if (!sigueEnPantalla(contexto))
        return false;
    const bool cierra = dialogo && (o.cierre == Cierre::Siempre || (o.cierre == Cierre::AlAcertar && exito));
    if (cierra) {
        if (AppModal *modal = AppModal::of(dialogo))
            modal->close();
    } else if (o.marcarOcupado) {
        o.marcarOcupado(false);
    }
    if (exito) {
        const QString texto = o.textoExito.isEmpty() ? mensaje : o.textoExito;
        if (o.avisarExito && !texto.isEmpty())
            OrvaneToast::success(contexto, texto);
    } else {
        const QString texto = mensaje.isEmpty() ? o.textoFallo : mensaje;
        if (o.mostrarFallo)
            o.mostrarFallo(texto);
        else if (!texto.isEmpty())
            OrvaneToast::error(contexto, texto);
    }
    return true;
}

} // namespace solicitud
