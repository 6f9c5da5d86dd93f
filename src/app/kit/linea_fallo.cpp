/*
 * Lays out an error strip once, in the constructor, through the Layouting builders. After that
 * only the hint's text and the button's loading state change, through the two stored pointers,
 * while paintEvent() draws the tinted band behind the children.
 */
#include "linea_fallo.h"

#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/recuadro.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

using namespace Qt::StringLiterals;

LineaFallo::LineaFallo(const QString &titulo, const QString &ayuda, AppButtonOptions reintentar,
                       const QString &nombreBoton, QWidget *parent)
    : QWidget(parent)
{
    auto *t = new OrvaneLabel(titulo, AppType::title());
    t->setObjectName(u"tituloError"_s);
    t->setWordWrap(true);
    _ayuda = new OrvaneLabel(ayuda, AppType::caption().withRole(&OrvaneColors::text2));
    _ayuda->setObjectName(u"ayudaError"_s);
    _ayuda->setWordWrap(true);
    // Set before the options are moved into the button, so an icon or size given by the caller is
    // replaced.
    reintentar.icon = glifo::reintentar;
    reintentar.small = true;
    _boton = AppButton::secondary(u"Reintentar"_s, std::move(reintentar));
    _boton->setObjectName(nombreBoton);
    using namespace Layouting;
    // Only the text column has a stretch factor, so it takes the free width and the icon and
    // button keep theirs. The children are created without a parent and attachTo() hands them to
    // this widget.
    Row{align(new GlyphIcon(glifo::error, 18, &OrvaneColors::danger), Qt::AlignVCenter),
        grow(Column{t, _ayuda}.spacing(Metrics::kGapHair)), align(_boton, Qt::AlignVCenter)}
        .spacing(Metrics::kGapIcon)
        .margins({Metrics::kGapRow, Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline})
        .attachTo(this);
}

void LineaFallo::setAyuda(const QString &ayuda)
{
    _ayuda->setText(ayuda);
}

QString LineaFallo::ayuda() const
{
    return _ayuda->text();
}

void LineaFallo::setOcupado(bool ocupado)
{
    _boton->setLoading(ocupado);
}

void LineaFallo::paintEvent(QPaintEvent *)
{
    const QColor tono = OrvaneColorsX::c(this).danger;
    pintarRecuadro(this, withAlpha(tono, 0.30), withAlpha(tono, 0.08), Metrics::kRadiusControl);
}
