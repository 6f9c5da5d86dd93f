/*
 * Builds the widgets for choosing what goes back: a pair of mode chips, and a row for one line of
 * the document. The row settles on a fixed label or a stepper when it is built, so a change of
 * mode needs a new row. With a stepper, a new value passes through one callback that updates the
 * stepper, then the detail text, and then tells the caller.
 */
#include "fila_a_devolver.h"

#include "commerce/piezas_cobro.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/stepper_cantidad.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

QWidget *chipDeModo(const QString &texto, bool elegido, std::function<void()> alPulsar, const QString &nombre)
{
    auto *l = new OrvaneLabel(texto, elegido ? AppType::title().withWeight(700).withRole(&OrvaneColors::accent)
                                             : AppType::title());
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return eleccionEnCaja(l, texto, elegido, std::move(alPulsar), nombre);
}

} // namespace

QWidget *modosADevolver(const QString &textoTotal, bool total, std::function<void()> alElegirTotal,
                        std::function<void()> alElegirParcial)
{
    // Both chips derive their state from `total`, one from it and the other from its negation, so
    // exactly one is marked.
    return Row{grow(chipDeModo(textoTotal, total, std::move(alElegirTotal), u"modoTotal"_s)),
               grow(chipDeModo(u"Parcial"_s, !total, std::move(alElegirParcial), u"modoParcial"_s))}
        .spacing(Metrics::kGapRow)
        .emerge();
}

QWidget *filaADevolver(const QString &nombre, std::function<QString(double)> detalle, double cantidad,
                       double disponible, bool fija, std::function<void(double)> alCambiar,
                       std::function<QString(double)> formato, qint64 id)
{
    auto *n = new OrvaneLabel(nombre, AppType::title());
    n->setWordWrap(true);
    // A name containing something like "<b>" is shown as typed instead of being read as rich text.
    n->setTextFormat(Qt::PlainText);
    // The first detail text has to be written here, because `detalle` is moved into the stepper's
    // callback further down.
    auto *d = new OrvaneLabel(detalle(cantidad), AppType::caption());
    d->setWordWrap(true);
    QWidget *derecha = nullptr;
    if (fija) {
        derecha = new OrvaneLabel(u"x"_s + formato(cantidad), AppType::title().withWeight(700));
    } else {
        // The callback needs the stepper, which does not exist until its constructor has received
        // that callback. This shared holder starts null and is filled right after construction;
        // being a QPointer, it also turns null if the stepper is destroyed.
        auto propio = std::make_shared<QPointer<StepperCantidad>>();
        auto *stepper = new StepperCantidad(
            cantidad, disponible,
            [propio, d = QPointer<OrvaneLabel>(d), detalle = std::move(detalle),
             alCambiar = std::move(alCambiar)](double v) {
                if (*propio)
                    (*propio)->setValor(v);
                if (d)
                    d->setText(detalle(v));
                alCambiar(v);
            },
            std::move(formato));
        *propio = stepper;
        stepper->setFixedWidth(96);
        derecha = stepper;
    }
    derecha->setObjectName(u"cantidad_"_s + QString::number(id));
    return Row{grow(Column{n, d}.spacing(Metrics::kGapHair)), align(derecha, Qt::AlignVCenter)}
        .spacing(Metrics::kGapRow)
        .emerge();
}
