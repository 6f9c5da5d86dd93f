/*
 * Runs a removal as one coroutine: a check request, a dialog chosen from its answer, then the
 * removal request. The context widget may be destroyed while the coroutine is suspended, so it is
 * held in a QPointer and tested again before each later step that depends on it. The buttons hand
 * the user's answer back as the QVariant given to close(), and only a boolean true starts the
 * second request.
 */
#include "eliminar_dialog.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/mensaje_tono.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/theme/glyph.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kDialogWidth = 440;

QWidget *mensajeEliminacion(OrvaneColors::Slot tono, Glyph icono, const QString &texto)
{
    QWidget *m = mensajeConTono(icono, tono, texto);
    m->setObjectName(u"mensajeEliminacion"_s);
    return m;
}

// A button that closes the dialog holding it with `value`.
void cierraCon(AppButton *button, QVariant value)
{
    // The dialog is looked up when the button is pressed, because the button is built before
    // AppModal::show() receives it.
    button->setOnPressed([button, value] {
        if (AppModal *m = AppModal::of(button))
            m->close(value);
    });
}

} // namespace

// The two operations and the entity name are taken by value so that the coroutine frame owns them
// across its suspensions.
QCoro::Task<bool> confirmarEliminacion(QWidget *context, OperacionEliminacion verificar, OperacionEliminacion ejecutar,
                                       QString entidad)
{
    QPointer<QWidget> ctx(context);
    const Resultado<Json> verificado = co_await verificar();
    if (!sigueEnPantalla(ctx))
        co_return false;
    if (!verificado) {
        const QString &m = verificado.mensaje();
        OrvaneToast::error(ctx, m.isEmpty() ? u"No se pudo verificar el registro"_s : m);
        co_return false;
    }
    const Json &check = verificado.valor();

    const QString nombre = json::str(check, "nombre");
    const bool bloqueado = json::isTrue(check, "bloqueado");
    const bool puedeEliminar = json::isTrue(check, "puede_eliminar");
    // A blank reason reads as no reason.
    const QString motivo = json::str(check, "motivo").trimmed().isEmpty() ? QString() : json::str(check, "motivo");

    // Blocked is tested first, so it wins even when puede_eliminar is also true, and this branch
    // ends without a removal request.
    if (bloqueado) {
        auto *entendido = AppButton::ghost(u"Entendido"_s);
        cierraCon(entendido, QVariant());
        AppModalOptions o;
        o.subtitle = nombre;
        o.width = kDialogWidth;
        o.actions = {entendido};
        o.accionPrincipal = entendido;
        auto *body = mensajeEliminacion(&OrvaneColors::danger, regularGlyph(0xE3DE),
                                motivo.isEmpty() ? u"Este registro no se puede eliminar ni desactivar."_s : motivo);
        co_await AppModal::show(body, ctx, u"Acción no disponible"_s, std::move(o));
        co_return false;
    }

    const QString citado = u"\""_s + nombre + u"\""_s;
    QString titulo;
    QWidget *body = nullptr;
    AppButton *confirmar = nullptr;
    if (puedeEliminar) {
        titulo = u"Eliminar "_s + entidad;
        body = mensajeEliminacion(&OrvaneColors::danger, fillGlyph(0xE4A8),
                          u"Vas a eliminar permanentemente a "_s + citado + u". Esta acción no se puede deshacer."_s);
        confirmar = AppButton::danger(u"Eliminar"_s, {.icon = regularGlyph(0xE4A6)});
    } else {
        titulo = u"Desactivar "_s + entidad;
        // The reason becomes the middle of a sentence, hence the lower case: "Tiene ventas" for
        // Ana reads "Ana" tiene ventas, por lo que no se puede eliminar.
        const QString razon = motivo.isEmpty() ? QString() : motivo.toLower() + u", por lo que "_s;
        body = mensajeEliminacion(&OrvaneColors::warning, regularGlyph(0xE224),
                          citado + u" "_s + razon
                              + u"no se puede eliminar. Se desactivará para conservar el historial y podrás "
                                u"reactivarlo más adelante."_s);
        confirmar = AppButton::primary(u"Desactivar"_s, {.icon = regularGlyph(0xE224)});
    }
    auto *cancelar = AppButton::ghost(u"Cancelar"_s);
    cierraCon(cancelar, false);
    cierraCon(confirmar, true);
    AppModalOptions o;
    o.subtitle = nombre;
    o.width = kDialogWidth;
    o.actions = {cancelar, confirmar};
    o.accionPrincipal = confirmar;
    const QVariant respuesta = co_await AppModal::show(body, ctx, titulo, std::move(o));
    // The type is tested before the value because toBool() also converts other types, such as a
    // non-empty string; a dialog closed without a boolean counts as a refusal.
    if (!ctx || respuesta.typeId() != QMetaType::Bool || !respuesta.toBool())
        co_return false;

    const Resultado<Json> resultado = co_await ejecutar();
    // The removal has been answered by now, so false here does not mean that the record is still
    // there, only that no screen is left to tell.
    if (!ctx)
        co_return false;
    const QString &m = resultado.mensaje();
    if (resultado) {
        OrvaneToast::success(ctx, m.isEmpty() ? u"Operación realizada"_s : m);
        co_return true;
    }
    OrvaneToast::error(ctx, m.isEmpty() ? u"No se pudo completar"_s : m);
    co_return false;
}
