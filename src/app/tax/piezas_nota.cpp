/*
 * Supplies the shared parts of the note dialogs and the flow that registers a note. The concepts
 * are read through NotaService and reach the dialog as a Resultado, which motivos() turns into
 * either a drop-down or a failure line whose button runs the function made by releerMotivos().
 * registrarNota() sends the finished body and builds its success text with mensajeRegistrada(). No
 * state is kept here: the chosen code and the busy flag belong to the dialog and travel through
 * callbacks.
 */
#include "piezas_nota.h"

#include "kit/form_fields.h"
#include "kit/franja_aviso.h"
#include "kit/linea_fallo.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/vista_error.h"

#include <QtCore/QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The parameters are values, so they live in the coroutine for the whole request. The result is
// dropped when the dialog has gone, because `tomar` may work on its widgets.
QCoro::Task<> leerMotivosDe(QPointer<QWidget> cuerpo, ClaseNota clase,
                            std::function<void(Resultado<QList<MotivoNota>>)> tomar)
{
    Resultado<QList<MotivoNota>> motivos = co_await NotaService::fetchMotivos(clase);
    if (cuerpo)
        tomar(std::move(motivos));
}

} // namespace

namespace piezas_nota {

// A sale with no commercial code and id_venta 57 reads "#57".
QString numeroDeVenta(const Json &venta)
{
    const QString codigo = json::str(venta, "codigo_comercial");
    if (!codigo.isEmpty())
        return codigo;
    return u"#"_s + json::str(venta, "id_venta");
}

// The caller must handle null, which means no banner is needed. An empty or unknown state counts
// as not issued and shows `textoInterno`.
QWidget *bannerDian(const QString &estadoDian, const QString &textoInterno)
{
    if (estadoDian == u"emitida"_s)
        return nullptr;
    auto *banner = new FranjaAviso(glifo::error, &OrvaneColors::warning);
    banner->setObjectName(u"avisoDian"_s);
    banner->setText(estadoDian == u"pendiente"_s
                        ? u"La factura todavía está en cola para transmitirse a la DIAN: esta nota esperará a que "
                          u"se emita antes de intentar transmitirse ella misma."_s
                        : textoInterno);
    return banner;
}

OrvaneLabel *etiquetaSeccion(const QString &texto)
{
    auto *l = new OrvaneLabel(texto, AppType::labelMuted());
    l->setWordWrap(true);
    return l;
}

// Returns one of two different widgets, so the caller has to replace the whole widget after a new
// read and not update the old one.
QWidget *motivos(const Resultado<QList<MotivoNota>> &leidos, const QString &codigo,
                 std::function<void(const QString &)> alElegir, std::function<void()> releer)
{
    if (!leidos) {
        AppButtonOptions reintentar;
        reintentar.onPressed = std::move(releer);
        auto *fallo = new LineaFallo(u"No se pudieron cargar los conceptos"_s, VistaError::ayudaDe(leidos),
                                     std::move(reintentar), u"reintentarMotivos"_s);
        fallo->setObjectName(u"falloMotivos"_s);
        return fallo;
    }
    AppDropdownItems items;
    for (const MotivoNota &m : leidos.valor())
        items.append({m.codigo, m.nombre});
    // The callback is built before the field it must update, so it shares a slot that is filled
    // just after construction. The slot is a QPointer because `alElegir` runs first and may cause
    // the dialog to rebuild this part; setValue is then skipped if the field has been destroyed.
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    auto *d = new AppDropdownField(QString(), codigo, items, [campo, alElegir = std::move(alElegir)](const QVariant &v) {
        const QString elegido = v.toString();
        // An empty value is not a concept and leaves the earlier choice as it was.
        if (elegido.isEmpty())
            return;
        alElegir(elegido);
        if (*campo)
            (*campo)->setValue(elegido);
    });
    *campo = d;
    d->setObjectName(u"motivoNota"_s);
    return d;
}

std::function<void()> releerMotivos(QWidget *cuerpo, ClaseNota clase,
                                    std::function<void(Resultado<QList<MotivoNota>>)> tomar)
{
    // The button can be pressed repeatedly, so `tomar` is copied into each read; moving it out
    // would leave nothing for the second press.
    return [cuerpo = QPointer<QWidget>(cuerpo), clase, tomar = std::move(tomar)] {
        if (cuerpo)
            QCoro::connect(leerMotivosDe(cuerpo, clase, tomar), cuerpo.data(), [] {});
    };
}

// With an empty message, `fijo` "Nota registrada" and a queued outcome, the result is "Nota
// registrada · En cola para transmitir a la DIAN". The queued case returns before conMensajeFe is
// looked at, so the outcome's own message is not added to it.
QString mensajeRegistrada(const QString &mensaje, const Json &respuesta, const QString &fijo, bool conMensajeFe)
{
    const QString dicho = mensaje.isEmpty() ? fijo : mensaje;
    const Json *fe = json::find(respuesta, "facturacion_electronica");
    // An answer without an e-invoicing object, such as an empty body, is still a registered note
    // and keeps the plain text.
    if (!fe || !fe->is_object())
        return dicho;
    if (json::str(*fe, "estado_dian") == u"pendiente"_s)
        return dicho + u" · En cola para transmitir a la DIAN"_s;
    if (conMensajeFe) {
        const Json *m = json::find(*fe, "mensaje");
        if (m && !m->is_null())
            return dicho + u" · "_s + json::text(*m);
    }
    return dicho;
}

QCoro::Task<> registrarNota(QWidget *dialogo, ClaseNota clase, Json cuerpo, std::function<void(bool)> marcarRegistrando,
                            QString fijo, bool conMensajeFe)
{
    // Built before the co_await (GCC 12 destroys such temporaries twice).
    solicitud::Opciones opciones;
    opciones.cerrando(dialogo, solicitud::Cierre::AlAcertar, true)
        .conOcupado(std::move(marcarRegistrando), true)
        .conTextoFallo(u"No se pudo registrar"_s)
        .avisandoExitoCon([dialogo, fijo, conMensajeFe](const QString &mensaje, const Json &respuesta) {
            // The text is worked out from the answer itself, so the toast can tell a queued note
            // from one already dealt with.
            OrvaneToast::success(dialogo, mensajeRegistrada(mensaje, respuesta, fijo, conMensajeFe));
        });
    co_await solicitud::enviar(dialogo, NotaService::crear(clase, std::move(cuerpo)), std::move(opciones));
}

} // namespace piezas_nota
