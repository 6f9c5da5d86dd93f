/*
 * Decides whether a charge may go on from the state of the cash register. It waits for a read in
 * progress, lets the charge through if a register is known, and otherwise asks in a dialog whose
 * answer travels back as the integer the modal closes with. The notifier's state is read afresh
 * after each wait, and the view is checked too, because both may have changed.
 */
#include "puerta_caja.h"

#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/theme/metrics.h"
#include "kit/vista_error.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace {

const Glyph kAvisoCaja = regularGlyph(0xE4E0);  // warning

// The values travel as int through AppModal::close and are cast back in preguntarCaja.
enum class RespuestaPuerta { Ninguna, Abrir, Reintentar };

QWidget *cuerpoAviso(const QString &texto, OrvaneColors::Slot tono, const QString &nombre)
{
    using namespace Layouting;
    auto *icono = new GlyphIcon(kAvisoCaja, 22, tono);
    auto *label = new OrvaneLabel(texto, AppType::body());
    label->setWordWrap(true);
    QWidget *cuerpo = Row{align(icono, Qt::AlignTop), grow(label)}.spacing(Metrics::kGapRow).emerge();
    cuerpo->setObjectName(nombre);
    return cuerpo;
}

// The texts are taken by value because the coroutine outlives the caller's temporaries. `siAcepta`
// is what the primary button answers, which lets the same dialog serve both questions.
QCoro::Task<RespuestaPuerta> preguntarCaja(QWidget *context, QString titulo, QString texto, OrvaneColors::Slot tono,
                                 QString nombre, QString primario, RespuestaPuerta siAcepta)
{
    QWidget *cuerpo = cuerpoAviso(texto, tono, nombre);
    QPointer<QWidget> guardia(cuerpo);
    // Builds one closing handler per answer. The guard makes a press harmless once the body is
    // gone.
    const auto cerrarCon = [guardia](RespuestaPuerta r) {
        return [guardia, r] {
            if (guardia)
                if (AppModal *m = AppModal::of(guardia))
                    m->close(int(r));
        };
    };
    AppModalOptions o;
    o.width = 440;
    o.actions = {AppButton::ghost(u"Ahora no"_s, {.onPressed = cerrarCon(RespuestaPuerta::Ninguna)}),
                 AppButton::primary(primario, {.onPressed = cerrarCon(siAcepta)})};
    // Has to follow the filling of `actions`: the last one is the primary button.
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(cuerpo, context, titulo, o);
    // A dialog closed without an answer gives an invalid value, which counts as "Ahora no".
    co_return r.isValid() ? RespuestaPuerta(r.toInt()) : RespuestaPuerta::Ninguna;
}

} // namespace

// `state` is held by reference across the waits, so it must outlive the coroutine.
QCoro::Task<bool> exigeCajaAbierta(QWidget *context, AppState &state)
{
    QPointer<QWidget> vista(context);
    CajaNotifier &caja = state.read<CajaNotifier>();
    // A read still on its way is waited for: until it answers, nothing is known.
    if (!caja.state().hayCaja() && caja.state().isLoading) {
        const qint64 negocio = state.read<AuthNotifier>().idNegocio().value_or(0);
        co_await caja.cargar(negocio);
        if (!vista)
            co_return false;
    }
    // Checked before the error: a register already known lets the charge through even if an error
    // is also recorded.
    if (caja.state().hayCaja())
        co_return true;
    // Asked only on the screen the user is on: not over where they went while the register was read.
    if (!sigueEnPantalla(vista))
        co_return false;
    if (caja.state().error) {
        const RespuestaPuerta r = co_await preguntarCaja(context, u"No se pudo consultar la caja"_s,
                                               VistaError::ayudaDe(*caja.state().error), &OrvaneColors::danger,
                                               u"cajaSinConsultar"_s, u"Reintentar"_s, RespuestaPuerta::Reintentar);
        // The view may have been destroyed while the dialog was open, so accepting is not enough
        // to go on.
        if (r != RespuestaPuerta::Reintentar || !vista)
            co_return false;
        const qint64 negocio = state.read<AuthNotifier>().idNegocio().value_or(0);
        co_await caja.cargar(negocio);
        if (!vista)
            co_return false;
        // Runs the whole gate again on the fresh state: a register found open now gives true, a
        // closed one leads to "Caja cerrada", and another failure asks again.
        const bool abierta = co_await exigeCajaAbierta(context, state);
        co_return abierta;
    }
    const RespuestaPuerta r = co_await preguntarCaja(context, u"Caja cerrada"_s,
                                           u"Debes abrir tu caja antes de registrar ventas. Ábrela para continuar."_s,
                                           &OrvaneColors::warning, u"cajaCerrada"_s, u"Abrir caja"_s, RespuestaPuerta::Abrir);
    if (r == RespuestaPuerta::Abrir && vista)
        co_await abrirCajaModal(context, state);
    co_return false;
}
