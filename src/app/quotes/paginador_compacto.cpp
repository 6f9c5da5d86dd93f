/*
 * Builds a row with the result count at one end and the arrows with the position at the other, and
 * redraws all of it from a single call, setPaginas. A tap only reports the wanted page through the
 * callback given at construction; texts and arrows stay as they are until the owner calls
 * setPaginas with the page it now shows. Before the first such call both texts are empty and
 * neither arrow has been given a tap handler here.
 */
#include "paginador_compacto.h"

#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLadoFlecha = 30;
const Glyph kFlechaAnterior = boldGlyph(0xE138);   // caret left
const Glyph kFlechaSiguiente = boldGlyph(0xE13A);  // caret right

} // namespace

PaginadorCompacto::PaginadorCompacto(std::function<void(int)> onPagina, QWidget *parent)
    : QWidget(parent)
    , _onPagina(std::move(onPagina))
{
    setObjectName(u"paginadorCompacto"_s);
    _total = new OrvaneLabel(QString(), AppType::caption(), this);
    _total->setObjectName(u"totalResultados"_s);
    _posicion = new OrvaneLabel(QString(), AppType::mono().withSize(12), this);
    _posicion->setObjectName(u"paginaActual"_s);
    _anterior = new OrvanePressable(new GlyphIcon(kFlechaAnterior, 14, &OrvaneColors::text2),
                                    {.borderRadius = Metrics::kRadiusSmall, .semanticLabel = u"Página anterior"_s}, this);
    _siguiente = new OrvanePressable(new GlyphIcon(kFlechaSiguiente, 14, &OrvaneColors::text2),
                                     {.borderRadius = Metrics::kRadiusSmall, .semanticLabel = u"Página siguiente"_s}, this);
    for (OrvanePressable *b : {_anterior, _siguiente})
        b->setFixedSize(kLadoFlecha, kLadoFlecha);
    _anterior->setObjectName(u"paginaAnterior"_s);
    _siguiente->setObjectName(u"paginaSiguiente"_s);

    using namespace Layouting;
    Row{_total, st, _anterior, _posicion, _siguiente}
        .spacing(Metrics::kGapInline)
        .margins({Metrics::kGapRow, Metrics::kGapTight, Metrics::kGapRow, Metrics::kGapTight})
        .attachTo(this);
}

QString PaginadorCompacto::textoTotal(qint64 total)
{
    // Only exactly 1 takes the singular, so 0 reads "0 resultados".
    return QString::number(total) + u" resultado"_s + (total == 1 ? QString() : u"s"_s);
}

void PaginadorCompacto::setPaginas(int pagina, int totalPaginas, qint64 total)
{
    _pagina = pagina;
    _totalPaginas = totalPaginas;
    _total->setText(textoTotal(total));
    _posicion->setText(QString::number(pagina) + u" / "_s + QString::number(totalPaginas));
    // The destination is fixed when the handler is made: on page 3 of 7 the arrows hold 2 and 4
    // until the next setPaginas.
    const auto ir = [this](int destino) {
        return [this, destino] {
            if (_onPagina)
                _onPagina(destino);
        };
    };
    // At either end an empty function replaces the handler of the previous page, which would
    // otherwise go on asking for a stale destination.
    _anterior->setOnTap(pagina > 1 ? ir(pagina - 1) : std::function<void()>());
    _siguiente->setOnTap(pagina < totalPaginas ? ir(pagina + 1) : std::function<void()>());
    // The unchecked cast relies on the constructor giving each arrow a GlyphIcon as its child; a
    // different child there must change this line too.
    for (auto [boton, activo] : {std::pair{_anterior, pagina > 1}, std::pair{_siguiente, pagina < totalPaginas}})
        static_cast<GlyphIcon *>(boton->child())->setColor(activo ? &OrvaneColors::text2 : &OrvaneColors::border2);
}

QString PaginadorCompacto::textoMostrado() const
{
    return _total->text();
}

QString PaginadorCompacto::paginaMostrada() const
{
    return _posicion->text();
}
