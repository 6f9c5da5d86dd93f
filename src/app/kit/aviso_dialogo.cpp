/*
 * Builds a dialog body from an icon beside a paragraph, adds one button for each entry in the
 * options and suspends until the modal closes. A pressed button closes the modal with its own
 * index, and that value comes back through AppModal::show() as the result of the coroutine.
 */
#include "aviso_dialogo.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/orvane_label.h"
#include "kit/layout_builder.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>

QCoro::Task<int> mostrarAviso(QWidget *context, OpcionesAviso o)
{
    using namespace Layouting;
    auto *icono = new GlyphIcon(o.icono, 22, o.tono);
    auto *texto = new TextoParrafo(o.texto, AppType::body());
    QWidget *cuerpo = Row{align(icono, Qt::AlignTop), grow(texto)}.spacing(Metrics::kGapRow).emerge();
    cuerpo->setObjectName(o.nombre);
    // The buttons find the dialog through the body, so this guard turns a press after the body is
    // gone into nothing.
    const QPointer<QWidget> guardia(cuerpo);

    AppModalOptions m;
    m.width = o.ancho;
    m.subtitle = o.subtitulo;
    m.barrierDismissible = o.cerrarAlPulsarFuera;
    for (int i = 0; i < o.botones.size(); ++i) {
        const auto cerrar = [guardia, i] {
            if (guardia)
                if (AppModal *d = AppModal::of(guardia))
                    d->close(i);
        };
        const BotonAviso &b = o.botones[i];
        switch (b.tipo) {
        case BotonAviso::Tipo::primario: m.actions.append(AppButton::primary(b.texto, {.onPressed = cerrar})); break;
        case BotonAviso::Tipo::secundario: m.actions.append(AppButton::secondary(b.texto, {.onPressed = cerrar})); break;
        case BotonAviso::Tipo::peligro: m.actions.append(AppButton::danger(b.texto, {.onPressed = cerrar})); break;
        case BotonAviso::Tipo::fantasma: m.actions.append(AppButton::ghost(b.texto, {.onPressed = cerrar})); break;
        }
    }
    const QVariant r = co_await AppModal::show(cuerpo, context, o.titulo, std::move(m));
    // Closed without an index, the variant is invalid and becomes -1, which no button can have
    // since indexes start at 0.
    co_return r.isValid() ? r.toInt() : -1;
}
