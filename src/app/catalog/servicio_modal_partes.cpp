/*
 * Builds the small parts of the service dialog (tinted boxes, notes, badges, an error banner,
 * labelled switches) and the editor for a list of recipe lines. The editor's state lives in its
 * line list, its product list and the product chosen in the selector; the widgets are only a view
 * of these. Adding, removing or replacing lines, or reading the products again, throws the whole
 * view away and builds it anew. Edits inside a row write to the line list in place and leave the
 * widgets standing. Changes to the lines emit `cambio`; a new product list alone does not.
 */
#include "servicio_modal_partes.h"

#include "kit/app_button.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/texto_plano.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"
#include "core/tareas.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace servicio_modal {

namespace {

const Glyph kAgregarParte = regularGlyph(0xE3D4);
const Glyph kQuitar = regularGlyph(0xE4F6);
const Glyph kInfo = regularGlyph(0xE2CE);
const Glyph kAviso = regularGlyph(0xE4E0);
constexpr qreal kIconoNota = 16;
constexpr qreal kIconoAviso = 18;
constexpr int kAnchoCantidad = 92;

// A label that cuts its text with an ellipsis to the width it is given.
class TextoRecortado : public OrvaneLabel {
public:
    // The full text is kept apart in `_completo` because the label's own text is overwritten with
    // the cut one on each resize.
    TextoRecortado(QString texto, TextStyle estilo, QWidget *parent = nullptr)
        : OrvaneLabel(QString(), estilo, parent)
        , _completo(std::move(texto))
    {
        // With the width hint ignored, a long name neither widens the row nor pushes the quantity
        // field out; the label takes whatever is left over.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        textoPlano::ponerTooltip(this, _completo);
        setText(_completo);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        OrvaneLabel::resizeEvent(e);
        // Cuts from the full text, not from the text on show, so the hidden part comes back when
        // the label grows wider.
        setText(fontMetrics().elidedText(_completo, Qt::ElideRight, width()));
    }

private:
    QString _completo;
};

} // namespace

// ---- CajaTinte -----------------------------------------------------------------------------------

CajaTinte::CajaTinte(OrvaneColors::Slot relleno, qreal opacidadRelleno, OrvaneColors::Slot borde, qreal opacidadBorde,
                     QWidget *parent)
    : QWidget(parent)
    , _relleno(relleno)
    , _opacidadRelleno(opacidadRelleno)
    , _borde(borde)
    , _opacidadBorde(opacidadBorde)
{
}

// The box stores colour slots and resolves them at each paint, so a repaint picks up the palette
// in force at that moment.
void CajaTinte::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    pintarRecuadro(this, withAlpha(c[_borde], _opacidadBorde), withAlpha(c[_relleno], _opacidadRelleno),
                   Metrics::kRadiusControl);
}

// ---- small blocks --------------------------------------------------------------------------------

QWidget *filaInterruptor(const QString &etiqueta, bool valor, std::function<void(bool)> alCambiar)
{
    auto *sw = new AppSwitch(valor, std::move(alCambiar));
    // The switch is given no text of its own, so the label's wording is set as its accessible
    // name.
    sw->setAccessibleName(etiqueta);
    return Form{etiqueta, sw}.margins({0, Metrics::kGapTight, 0, Metrics::kGapTight}).emerge();
}

// Returned without a parent: the caller has to place it in a layout that ends up attached to a
// widget, or delete it.
OrvaneLabel *notaChica(const QString &texto, OrvaneColors::Slot tono)
{
    auto *l = new OrvaneLabel(texto, AppType::caption().withRole(tono));
    l->setWordWrap(true);
    return l;
}

namespace {

// Shared body of the two note styles. Opacities run from 0 to 1 and are applied to the slot's
// colour when the box paints. The icon is aligned to the top so that it stays beside the first
// line when the text wraps.
QWidget *notaConIcono(const QString &texto, OrvaneColors::Slot relleno, qreal opRelleno, OrvaneColors::Slot borde,
                      qreal opBorde, OrvaneColors::Slot tono, Glyph icono)
{
    auto *caja = new CajaTinte(relleno, opRelleno, borde, opBorde);
    Row{align(new GlyphIcon(icono, kIconoNota, tono), Qt::AlignTop), grow(notaChica(texto, tono))}
        .spacing(Metrics::kGapIcon)
        .margins(Metrics::kTilePadding)
        .attachTo(caja);
    return caja;
}

} // namespace

QWidget *notaInfo(const QString &texto)
{
    return notaConIcono(texto, &OrvaneColors::info, 0.10, &OrvaneColors::info, 0.30, &OrvaneColors::info, kInfo);
}

QWidget *notaNeutra(const QString &texto)
{
    return notaConIcono(texto, &OrvaneColors::surface2, 1, &OrvaneColors::border, 1, &OrvaneColors::text3, kInfo);
}

namespace {

class Badge : public QWidget {
public:
    Badge(QString texto, OrvaneColors::Slot color)
        : _texto(std::move(texto))
        , _color(color)
    {
        // A fixed policy holds the badge at its size hint, so a layout with room to spare does not
        // stretch the pill.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString texto() const { return _texto; }

    QSize sizeHint() const override
    {
        // Measured with the same font that `paintEvent` draws with; if the two differed, the text
        // could be clipped or sit in too wide a pill.
        const QFontMetrics fm(fuente());
        return {fm.horizontalAdvance(_texto) + 2 * Metrics::kGapLabel, fm.height() + 2 * Metrics::kGapHair};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor c = OrvaneColorsX::c(this)[_color];
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(c, 0.14));
        p.drawRoundedRect(QRectF(rect()), Metrics::kRadiusSmall, Metrics::kRadiusSmall);
        // The pen was switched off to fill the pill without an outline. Text is drawn with the
        // pen, so without this line nothing would be written.
        p.setPen(c);
        p.setFont(fuente());
        p.drawText(rect(), Qt::AlignCenter, _texto);
    }

private:
    QFont fuente() const { return AppType::caption().withSize(10).withWeight(700).font(); }

    QString _texto;
    OrvaneColors::Slot _color;
};

} // namespace

QWidget *badgeChico(const QString &texto, OrvaneColors::Slot color)
{
    auto *b = new Badge(texto, color);
    // The text is painted by hand and not held by a label, so it is exposed to assistive tools
    // here.
    b->setAccessibleName(texto);
    return b;
}

QWidget *bannerError(const QString &texto, std::function<QCoro::Task<>()> reintentar)
{
    auto *caja = new CajaTinte(&OrvaneColors::danger, 0.08, &OrvaneColors::danger, 0.30);
    Row{
        align(new GlyphIcon(kAviso, kIconoAviso, &OrvaneColors::danger), Qt::AlignTop),
        grow(notaChica(texto, &OrvaneColors::danger)),
        align(AppButton::ghost(u"Reintentar"_s, {.onPressedAsync = std::move(reintentar), .small = true}),
              Qt::AlignVCenter),
    }
        .spacing(Metrics::kGapIcon)
        .margins(Metrics::kTilePadding)
        .attachTo(caja);
    return caja;
}

// ---- EditorReceta --------------------------------------------------------------------------------

ProductosReceta ProductosReceta::fallida(Releer releer)
{
    // An absent `lista` means the read failed, while an empty array means it worked and there is
    // nothing to offer. The constructor takes a list, hence the empty array that is reset straight
    // after.
    ProductosReceta p(Json::array());
    p.lista.reset();
    p.releer = std::move(releer);
    return p;
}

EditorReceta::EditorReceta(QList<InsumoDraft> lineas, ProductosReceta productos, QString textoVacio, QWidget *parent)
    : QWidget(parent)
    , _lineas(std::move(lineas))
    , _productos(std::move(productos))
    , _textoVacio(std::move(textoVacio))
    , _col(new QVBoxLayout(this))
{
    _col->setContentsMargins(0, 0, 0, 0);
    _col->setSpacing(0);
    // A list that is present but not an array counts as empty. An absent one is left alone, since
    // that is what makes `reconstruir` show the error banner.
    if (_productos.lista && !_productos.lista->is_array())
        _productos.lista = Json::array();
    reconstruir();
}

QCoro::Task<> EditorReceta::releerProductos()
{
    if (!_productos.releer)
        co_return;
    // The dialog may be closed while the read is pending, so the editor is checked through this
    // pointer before any member is touched again.
    QPointer<EditorReceta> self(this);
    std::optional<Json> lista = co_await _productos.releer();
    // A read that fails again changes nothing: the banner stays up and can be pressed once more.
    if (!self || !lista)
        co_return;
    _productos.lista = lista->is_array() ? std::move(*lista) : Json::array();
    reconstruir();
}

void EditorReceta::setLineas(QList<InsumoDraft> lineas)
{
    _lineas = std::move(lineas);
    // A choice made against the old lines is dropped, even if that product could still be added.
    _elegido.reset();
    reconstruir();
    Q_EMIT cambio();
}

void EditorReceta::reconstruir()
{
    while (QLayoutItem *item = _col->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion is deferred, so until then the old widget is still a child of the editor
            // and would show through the new ones.
            w->hide();
            // A rebuild is often started by a button inside the widgets being removed, such as the
            // one that deletes a row. Deleting at once would destroy that button while its handler
            // is still running.
            w->deleteLater();
        }
        // `takeAt` hands over the layout item, spacers included; deleting it does not delete the
        // widget it held.
        delete item;
    }

    // Without products only the selector is replaced by the banner; existing lines are still
    // listed below and can be edited.
    if (!_productos.lista) {
        QPointer<EditorReceta> self(this);
        auto *banner = bannerError(u"No se pudieron cargar los productos para agregar insumos."_s,
                                   [self] { return self ? self->releerProductos() : tareaTerminada(); });
        banner->setObjectName(u"falloProductos"_s);
        banner->setParent(this);
        _col->addWidget(banner);
        _col->addSpacing(Metrics::kGapRow);
        // The previous selector is already marked for deletion, so the pointer must not keep
        // pointing at it.
        _selector = nullptr;
    } else {
        construirSelector();
    }

    // The lines, or the empty text, each with a short gap under it.
    if (_lineas.isEmpty()) {
        auto *vacio = new OrvaneLabel(_textoVacio, AppType::bodyMuted().withRole(&OrvaneColors::text3), this);
        vacio->setWordWrap(true);
        _col->addWidget(vacio);
        _col->addSpacing(Metrics::kGapIcon);
    }
    for (int i = 0; i < _lineas.size(); ++i) {
        _col->addWidget(fila(i));
        _col->addSpacing(Metrics::kGapIcon);
    }
}

void EditorReceta::construirSelector()
{
    // Products of the list not yet among the lines.
    const Json libres = costo_receta::productosPorAgregar(*_productos.lista, _lineas);
    AppDropdownItems opciones;
    for (const Json &p : libres)
        opciones.append({QVariant(json::integer(p, "id_producto")), json::str(p, "nombre")});
    // The choice survives a rebuild only while it is still on offer. If product 7 was chosen and
    // the list read again no longer has it, the selector goes back to its hint.
    if (_elegido && std::none_of(opciones.begin(), opciones.end(),
                                 [this](const auto &o) { return o.first.toLongLong() == *_elegido; }))
        _elegido.reset();
    AppDropdownField::Options o;
    o.hint = opciones.isEmpty() ? u"Sin más productos para agregar"_s : u"Selecciona un producto..."_s;
    _selector = new AppDropdownField(
        u"AGREGAR INSUMO"_s, _elegido ? QVariant(*_elegido) : QVariant(), opciones,
        [this](const QVariant &v) {
            _elegido = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
            _selector->setValue(v);
        },
        o);
    _selector->setObjectName(u"selectorInsumo"_s);
    // Inside the lambda the plain name `agregar` is this local button, which is why the method is
    // called through `this->`.
    auto *agregar =
        AppButton::secondary(u"Agregar"_s, {.icon = kAgregarParte, .onPressed = [this] { this->agregar(); }});
    agregar->setObjectName(u"agregarInsumo"_s);
    agregar->setFixedHeight(Metrics::kFieldHeight);
    _col->addWidget(Row{grow(_selector), align(agregar, Qt::AlignBottom)}.spacing(Metrics::kGapIcon).emerge());
    _col->addSpacing(Metrics::kGapRow);
}

void EditorReceta::agregar()
{
    if (!_elegido)
        return;
    for (const Json &p : _productos.lista.value_or(Json::array())) {
        // The key must also be present, so an entry without an id cannot match through whatever
        // value `json::integer` gives for it.
        if (json::integer(p, "id_producto") == *_elegido && json::find(p, "id_producto")) {
            _lineas.append(InsumoDraft::desdeProducto(p));
            break;
        }
    }
    // Runs even when no product matched: the choice is cleared and the view rebuilt with the lines
    // unchanged.
    _elegido.reset();
    reconstruir();
    Q_EMIT cambio();
}

QWidget *EditorReceta::fila(int indice)
{
    auto *caja = new CajaTinte(&OrvaneColors::surface2, 1, &OrvaneColors::border, 1, this);
    caja->setObjectName(u"filaInsumo"_s);
    // This reference serves only while the row is being built. The handlers keep the index instead
    // and look the line up each time, because the list can change or move in memory later.
    const InsumoDraft &linea = _lineas[indice];

    auto *costo = new OrvaneLabel(linea.textoCosto(),
                                  AppType::mono().withSize(11).withRole(&OrvaneColors::text2));
    costo->setObjectName(u"costoLinea"_s);
    auto *cantidadCampo = new AppTextField(
        u"CANTIDAD"_s,
        {.hint = u"0"_s,
         .keyboardType = AppKeyboard::decimal,
         .onChanged =
             [this, indice, costo](const QString &t) {
                 // A removed row lives on until its deferred deletion, so its index may by then
                 // lie past the end of a shorter list.
                 if (indice >= _lineas.size())
                     return;
                 _lineas[indice].cantidad = t;
                 // Only the cost label is refreshed. A rebuild here would replace the field while
                 // the user is typing in it.
                 costo->setText(_lineas[indice].textoCosto());
                 Q_EMIT cambio();
             },
         .inputFormatters = {std::make_shared<cantidad::CantidadInputFormatter>()},
         .text = linea.cantidad});
    cantidadCampo->setObjectName(u"cantidadInsumo"_s);
    cantidadCampo->setFixedWidth(kAnchoCantidad);
    auto *quitar = new AppRowActionButton(kQuitar, &OrvaneColors::danger, u"Quitar insumo"_s, [this, indice] {
        if (indice >= _lineas.size())
            return;
        _lineas.removeAt(indice);
        reconstruir();
        Q_EMIT cambio();
    });
    auto *opcional =
        filaInterruptor(u"Opcional (el técnico decide si se usó)"_s, linea.opcional, [this, indice](bool v) {
            if (indice < _lineas.size()) {
                _lineas[indice].opcional = v;
                Q_EMIT cambio();
            }
        });
    // Created before the switch because the switch's handler captures it; it shows only while the
    // switch is off.
    auto *notaDescuento = notaChica(u"Apagado: este insumo cuenta para costear el servicio pero NO descuenta stock solo "
                                    u"— útil cuando el consumo real se registra aparte (p. ej. en la orden de servicio)."_s);
    auto *descuenta = filaInterruptor(u"Descuenta inventario al vender"_s, linea.descontarAlVender,
                                      [this, indice, notaDescuento](bool v) {
                                          if (indice >= _lineas.size())
                                              return;
                                          _lineas[indice].descontarAlVender = v;
                                          notaDescuento->setVisible(!v);
                                          Q_EMIT cambio();
                                      });
    // Every part ends up inside the one box, so the cost label and the note, held as raw pointers
    // by the handlers, are destroyed together with the controls that use them.
    Column{
        Row{
            grow(align(new TextoRecortado(linea.nombreProducto, AppType::body().withWeight(700)), Qt::AlignVCenter)),
            cantidadCampo,
            align(quitar, Qt::AlignVCenter),
        }.spacing(Metrics::kGapIcon),
        opcional,
        descuenta,
        notaDescuento,
        costo,
    }
        .spacing(Metrics::kGapLabel)
        .margins(Metrics::kTilePadding)
        .attachTo(caja);
    // Once in its box: shown before it has a parent, the note would be a window of its own.
    notaDescuento->setVisible(!linea.descontarAlVender);
    return caja;
}

} // namespace servicio_modal
