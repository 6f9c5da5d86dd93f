#include "fila_a_devolver.h"

#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/stepper_cantidad.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

using namespace Qt::StringLiterals;
using namespace Layouting;

QWidget *filaADevolver(const QString &nombre, const QString &detalle, double cantidad, double disponible, bool fija,
                       std::function<void(double)> alCambiar, std::function<QString(double)> formato, qint64 id)
{
    auto *n = new OrvaneLabel(nombre, AppType::title());
    n->setWordWrap(true);
    n->setTextFormat(Qt::PlainText);
    auto *d = new OrvaneLabel(detalle, AppType::caption());
    d->setWordWrap(true);
    QWidget *derecha = nullptr;
    if (fija) {
        derecha = new OrvaneLabel(u"x"_s + formato(cantidad), AppType::title().withWeight(700));
    } else {
        auto *stepper = new StepperCantidad(cantidad, disponible, std::move(alCambiar), std::move(formato));
        stepper->setFixedWidth(96);
        derecha = stepper;
    }
    derecha->setObjectName(u"cantidad_"_s + QString::number(id));
    return Row{grow(Column{n, d}.spacing(Metrics::kGapHair)), align(derecha, Qt::AlignVCenter)}
        .spacing(Metrics::kGapRow)
        .emerge();
}
