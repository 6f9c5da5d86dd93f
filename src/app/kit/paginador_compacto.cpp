/*
 * Shows the result count and the current page between two arrows that ask for the page before or
 * after it. The arrows do not change the page themselves: a tap calls the callback given at
 * construction, and the display changes when the owner calls mostrar() again. An arrow is enabled
 * exactly while it holds an action.
 */
#include "paginador_compacto.h"

#include "kit/format/cantidad.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

NavIconBtn::NavIconBtn(Glyph icono, QWidget *parent)
    : OrvanePressable(nullptr, {.borderRadius = Metrics::kRadiusSmall}, parent)
    , _icono(icono)
{
    setFixedSize(30, 30);
}

// An empty function disables the button. The repaint is needed because the outline and glyph
// colours depend on whether there is an action.
void NavIconBtn::setAccion(std::function<void()> accion)
{
    setOnTap(std::move(accion));
    update();
}

bool NavIconBtn::habilitado() const
{
    return bool(options().onTap);
}

void NavIconBtn::paintContent(QPainter &p)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const bool activo = habilitado();
    pintarRecuadro(p, this, activo ? c.border2 : withAlpha(c.border2, 0.3), Qt::NoBrush, Metrics::kRadiusSmall);
    _icono.paint(p, QRectF(rect()), 18, activo ? c.text2 : c.text3);
}

// Both arrows start without an action, so they stay disabled until the first mostrar(). The
// callback must hold a function, since the arrows call it without testing it.
PaginadorCompacto::PaginadorCompacto(std::function<void(int)> irA, QWidget *parent)
    : QWidget(parent)
    , _irA(std::move(irA))
{
    setObjectName(u"paginadorCompacto"_s);
    using namespace Layouting;
    _resultados = new OrvaneLabel(QString(), AppType::caption());
    _resultados->setObjectName(u"totalResultados"_s);
    _paginas = new OrvaneLabel(QString(), AppType::title());
    _paginas->setObjectName(u"paginaActual"_s);
    _anterior = new NavIconBtn(boldGlyph(0xE138));  // caret left
    _anterior->setObjectName(u"paginaAnterior"_s);
    _anterior->setAccessibleName(u"Página anterior"_s);
    _siguiente = new NavIconBtn(boldGlyph(0xE13A));  // caret right
    _siguiente->setObjectName(u"paginaSiguiente"_s);
    _siguiente->setAccessibleName(u"Página siguiente"_s);
    Row{_resultados, st, _anterior, _paginas, _siguiente}.spacing(Metrics::kGapInline).attachTo(this);
}

QString PaginadorCompacto::textoTotal(qint64 total)
{
    return cantidad::conteo(total, u"resultado"_s);
}

// On page 1 of 3 only the next arrow gets an action, which asks for page 2; on page 3 of 3 only
// the previous one does. With page 1 of 0 or 1 both are disabled.
void PaginadorCompacto::mostrar(qint64 total, int pagina, int totalPaginas)
{
    _pagina = pagina;
    _resultados->setText(textoTotal(total));
    _paginas->setText(QString::number(pagina) + u" / "_s + QString::number(totalPaginas));
    // The action reads the page when it runs, so a tap always leads one page from what is shown.
    if (pagina > 1)
        _anterior->setAccion([this] { _irA(_pagina - 1); });
    else
        _anterior->setAccion({});
    if (pagina < totalPaginas)
        _siguiente->setAccion([this] { _irA(_pagina + 1); });
    else
        _siguiente->setAccion({});
}
