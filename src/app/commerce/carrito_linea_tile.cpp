/*
 * Builds a cart row once, in the constructor, from the line's JSON: a badge for the kind of item,
 * the name with an optional marker, the detail text and the two buttons. The line itself is not
 * kept, so a later change to it does not reach the row. The background is painted by the row
 * itself, beneath its child widgets.
 */
#include "carrito_linea_tile.h"

#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/glyph_tile.h"
#include "kit/layout_builder.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

const Glyph kProductoTile = regularGlyph(0xE390);  // package
const Glyph kServicioTile = regularGlyph(0xE5D4);  // wrench

// A missing or null type is not a service, so the line gets the product look, matching the default
// `carrito` uses when it builds the request.
bool esServicioTile(const Json &linea)
{
    const Json *tipo = json::find(linea, "tipo_item");
    return tipo && !tipo->is_null() && json::text(*tipo) == u"servicio"_s;
}

// The small filled marker of a line sold by fraction.
class MarcaMenudeo : public QWidget {
public:
    MarcaMenudeo() { setFixedSize(8, 8); }

protected:
    // The colour is looked up at each paint, so a repaint after a theme change picks up the new
    // one.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(OrvaneColorsX::c(this).warning);
        p.drawEllipse(QRectF(rect()));
    }
};

} // namespace

CarritoLineaTile::CarritoLineaTile(const Json &linea, std::function<void()> onEditar, std::function<void()> onQuitar,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"carritoLineaTile"_s);
    using namespace Layouting;
    const bool servicio = esServicioTile(linea);
    // The colours are given as functions of the palette rather than as fixed values, so they are
    // not tied to the theme in force when the row is built.
    GlyphTile::Estilo estilo;
    estilo.lado = 26;
    estilo.radio = Metrics::kRadiusSmall;
    estilo.tamanoIcono = 14;
    if (servicio) {
        estilo.fondo = [](const OrvaneColors &c) { return withAlpha(c.info, 0.12); };
        estilo.tinta = [](const OrvaneColors &c) { return c.info; };
    } else {
        estilo.fondo = [](const OrvaneColors &c) { return withAlpha(c.accent, 0.12); };
        estilo.tinta = [](const OrvaneColors &c) { return c.accent; };
    }
    auto *insignia = new GlyphTile(servicio ? kServicioTile : kProductoTile, estilo);
    // Must stay equal to `estilo.lado`; the two sizes are set separately.
    insignia->setFixedSize(26, 26);

    _nombre = new LineaRecortada(json::str(linea, "nombre"), AppType::title());
    _nombre->setObjectName(u"nombreLinea"_s);
    // For other lines the pointer stays null, and `marcaMenudeo()` returns null.
    if (json::isTrue(linea, "es_menudeo"))
        _menudeo = new MarcaMenudeo;
    _detalle = new LineaRecortada(detalle(linea), AppType::mono().withSize(11.5).withRole(&OrvaneColors::text3));
    _detalle->setObjectName(u"detalleLinea"_s);

    _editar = new AppRowActionButton(glifo::editar, &OrvaneColors::text2, u"Editar producto"_s, std::move(onEditar));
    _editar->setObjectName(u"editarLinea"_s);
    _quitar = new AppRowActionButton(glifo::eliminar, &OrvaneColors::danger, u"Quitar producto"_s, std::move(onQuitar));
    _quitar->setObjectName(u"quitarLinea"_s);

    QWidget *filaNombre = _nombre;
    if (_menudeo) {
        // The marker follows the name; a long name is cut before it.
        _nombre->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // The trailing stretch takes the spare width. Without it the marker would not stay next to
        // a short name.
        filaNombre = Row{_nombre, align(_menudeo, Qt::AlignVCenter), st}.spacing(Metrics::kGapLabel).emerge();
    }
    // Only the text column grows, which keeps the buttons at the right edge whatever the length of
    // the name.
    Row{align(insignia, Qt::AlignVCenter), grow(Column{filaNombre, _detalle}.spacing(Metrics::kGapHair)), _editar,
        _quitar}
        .spacing(Metrics::kGapIcon)
        .margins({Metrics::kGapIcon, Metrics::kGapInline, Metrics::kGapLabel, Metrics::kGapInline})
        .attachTo(this);
}

QString CarritoLineaTile::detalle(const Json &linea)
{
    // A retail line's unit already carries its fraction ("1/2 Unidad") and stands alone.
    const QString unidad = json::str(linea, "unidad_medida");
    const QString texto = json::isTrue(linea, "es_menudeo")
        ? unidad
        : cantidad::cantidadConUnidad(json::num(linea, "cantidad", 0), unidad);
    // The price is that of one unit, not the line's total: 2 units at 10.000 show 10.000, not
    // 20.000.
    return texto + u" x "_s + moneda::formatoMoneda(Dinero::de(linea, "precio_unitario"));
}

void CarritoLineaTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    p.setPen(Qt::NoPen);
    p.setBrush(c.surface2);
    p.drawRoundedRect(QRectF(rect()), Metrics::kRadiusControl, Metrics::kRadiusControl);
}
