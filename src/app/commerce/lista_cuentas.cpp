/*
 * Shows accounts with a balance as painted cards, each with a history link and a payment button
 * that are drawn rather than being real widgets. setCuentas fills the model, the delegate paints
 * each row from its JSON record, and mouse positions are resolved by objetivoEn into a row and an
 * action id, which activar turns into a callback. Painting and hit testing share rectAccionEn, so
 * what is drawn and what responds stay in the same place. The texts, colour and overdue rule that
 * vary between lists come from the TarjetaCuenta given at construction.
 */
#include "lista_cuentas.h"

#include "kit/app_status_badge.h"
#include "kit/format/moneda.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

const Glyph kRecibo = regularGlyph(0xE3EC);     // receipt
const Glyph kCalendario = regularGlyph(0xE108); // calendar
const Glyph kHistorial = regularGlyph(0xE1A0);  // clock counter-clockwise
// Horizontal padding of the card, used for the left text and for the right edge of both the
// balance and the button.
constexpr int kRelleno = 18;
constexpr int kAnchoAbonar = 84;
constexpr int kAltoAbonar = 30;

const QString kTextoHistorial = QStringLiteral("Historial");
// These ids link hit testing, hover and pressed painting, and activar; they are not shown on
// screen.
const QString kIdHistorial = QStringLiteral("historial");
const QString kIdAbonar = QStringLiteral("abonar");

QFont fuenteNombre() { return AppType::title().withSize(14).withWeight(700).font(); }
QFont fuenteDetalle() { return AppType::caption().withSize(12).font(); }
QFont fuenteSaldo() { return AppType::mono().withSize(16).withWeight(600).font(); }
QFont fuenteEnlace() { return AppType::title().withSize(12.5).font(); }

int anchoEnlace()
{
    // Icon of 14, a gap of 4, the text, and 4 spare. The painter starts the text 18 in from the
    // left, so both places must change together.
    return 14 + 4 + QFontMetrics(fuenteEnlace()).horizontalAdvance(kTextoHistorial) + 4;
}

} // namespace

class ListaCuentas::Modelo : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void set(Json cuentas)
    {
        // The reset brackets tell the view to drop its indexes and row count while the array is
        // swapped. Anything that is not an array becomes an empty list, so rowCount and at can
        // rely on one.
        beginResetModel();
        _cuentas = cuentas.is_array() ? std::move(cuentas) : Json::array();
        endResetModel();
    }
    const Json &cuentas() const { return _cuentas; }
    // No range check: callers must pass a row below rowCount. The reference is valid only until
    // the next set.
    const Json &at(int fila) const { return _cuentas[size_t(fila)]; }
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(_cuentas.size()); }
    // Empty for every role because the delegate reads the JSON record directly through at.
    QVariant data(const QModelIndex &, int) const override { return {}; }

private:
    Json _cuentas = Json::array();
};

class ListaCuentas::Delegado : public QStyledItemDelegate {
public:
    explicit Delegado(ListaCuentas *lista)
        : QStyledItemDelegate(lista)
        , _lista(lista)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The gap between cards is part of the row height; paint and rectAccionEn take it off
        // again.
        return {0, kAltoTarjeta + kSeparacion};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        const QWidget *w = _lista->viewport();
        const OrvaneColors &c = OrvaneColorsX::c(w);
        const int fila = i.row();
        const Json &cuenta = _lista->_modelo->at(fila);
        const bool vencida = _lista->vencida(fila);
        // Must match the card rectangle in rectAccionEn, or the buttons would drift from the card
        // around them.
        const QRect tarjeta = o.rect.adjusted(0, 0, -1, -kSeparacion);
        // The view reuses one painter for its rows, so pen, brush, font and hints are restored at
        // the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(vencida ? withAlpha(c.danger, 0.45) : c.border, 1));
        p->setBrush(c.surface);
        // The half-pixel inset centres the 1-pixel outline on whole pixels, which keeps it sharp
        // under antialiasing.
        p->drawRoundedRect(QRectF(tarjeta).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusCard, Metrics::kRadiusCard);

        // Right: the balance over the link and the button.
        const TarjetaCuenta &t = _lista->_tarjeta;
        const QString saldo = moneda::formatoMoneda(cartera::saldo(cuenta));
        const QFont fs = fuenteSaldo();
        const int anchoAcciones = anchoEnlace() + Metrics::kGapRow + kAnchoAbonar;
        // The wider of the balance and the two actions sets the column, so a long balance takes
        // room from the name instead of overlapping it.
        const int anchoDerecha = std::max(QFontMetrics(fs).horizontalAdvance(saldo), anchoAcciones);
        const QRect derecha(tarjeta.right() - kRelleno - anchoDerecha, tarjeta.top() + 14, anchoDerecha,
                            tarjeta.height() - 28);
        p->setFont(fs);
        p->setPen(c.*t.tonoSaldo);
        // The tone is a pointer to a member of the palette, resolved at each paint against the
        // current colours.
        p->drawText(QRect(derecha.left(), derecha.top(), derecha.width(), 24), Qt::AlignRight | Qt::AlignVCenter, saldo);

        const QRect enlace = _lista->rectAccionEn(o.rect, Accion::historial);
        const bool sobreEnlace = _lista->sobre() == ListaPintada::Objetivo{fila, kIdHistorial};
        kHistorial.paint(*p, QRectF(enlace.left(), enlace.center().y() - 7, 14, 14), 14, c.accent);
        QFont fe = fuenteEnlace();
        fe.setUnderline(sobreEnlace);
        p->setFont(fe);
        p->setPen(c.accent);
        p->drawText(enlace.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, kTextoHistorial);

        const QRect abonar = _lista->rectAccionEn(o.rect, Accion::abonar);
        const bool sobreAbonar = _lista->sobre() == ListaPintada::Objetivo{fila, kIdAbonar};
        const bool pulsadoAbonar = _lista->pulsado() == ListaPintada::Objetivo{fila, kIdAbonar};
        p->setPen(Qt::NoPen);
        // Pressed takes precedence over hover, since both can hold for the same button.
        p->setBrush(pulsadoAbonar ? c.accent2 : (sobreAbonar ? mixColor(c.accent, c.accent2, 0.5) : c.accent));
        p->drawRoundedRect(QRectF(abonar), Metrics::kRadiusControl, Metrics::kRadiusControl);
        p->setFont(AppType::title().withSize(12.5).font());
        p->setPen(c.onAccent);
        p->drawText(abonar, Qt::AlignCenter, t.accion);

        // Left: the other party over the document and the due date.
        const int izquierda = tarjeta.left() + kRelleno;
        // Clamped to 0 so that a narrow list does not produce a negative width for the text.
        const int anchoIzquierda = std::max(0, derecha.left() - Metrics::kGapBlock - izquierda);
        const QFont fn = fuenteNombre();
        p->setFont(fn);
        p->setPen(c.text);
        const QString nombre = json::str(cuenta, t.claveNombre);
        p->drawText(QRect(izquierda, tarjeta.top() + 14, anchoIzquierda, 24), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(fn).elidedText(nombre.isEmpty() ? t.sinNombre : nombre, Qt::ElideRight,
                                                anchoIzquierda));

        const QFont fd = fuenteDetalle();
        const QFontMetrics md(fd);
        p->setFont(fd);
        const int y = tarjeta.top() + 50;
        int x = izquierda;
        const int fin = izquierda + anchoIzquierda;
        // Draws an icon and its text at x, then moves x past them, so the order of the calls is
        // the order on screen. A piece is dropped when its icon would leave no room for text: with
        // x at 100 and fin at 118 nothing is drawn and x stays put. Longer texts are elided at
        // fin.
        const auto pieza = [&](const Glyph &icono, const QString &texto, const QColor &tono) {
            if (x + 18 >= fin)
                return;
            icono.paint(*p, QRectF(x, y - 7, 14, 14), 14, tono);
            x += 18;
            const QString visible = md.elidedText(texto, Qt::ElideRight, fin - x);
            p->setPen(tono);
            p->drawText(QRect(x, y - 10, fin - x, 20), Qt::AlignLeft | Qt::AlignVCenter, visible);
            x += md.horizontalAdvance(visible) + Metrics::kGapBlock;
        };
        pieza(kRecibo, t.documento(cuenta), c.text3);
        const auto vence = cartera::vencimiento(cuenta);
        const QString fecha = vence ? vence->toString(u"dd/MM/yyyy"_s) : u"Sin vencimiento"_s;
        pieza(kCalendario, fecha, vencida ? c.danger : c.text3);
        if (vencida) {
            const QSizeF natural = AppStatusBadge::naturalSize(u"Vencida"_s);
            // The badge gets its natural width or whatever is left of the column, and is omitted
            // when nothing remains. It starts 8 to the left of x, narrowing the gap that the date
            // left behind.
            const qreal ancho = std::min<qreal>(natural.width() + 1, std::max(0, fin - x));
            if (ancho > 0)
                AppStatusBadge::paint(*p, QRectF(x - 8, y - natural.height() / 2, ancho, natural.height()),
                                      u"Vencida"_s, c.danger, withAlpha(c.danger, 0.12));
        }
        p->restore();
    }

private:
    ListaCuentas *_lista;
};

ListaCuentas::ListaCuentas(TarjetaCuenta tarjeta, QWidget *parent)
    : ListaPintada(parent)
    , _tarjeta(std::move(tarjeta))
    , _modelo(new Modelo(this))
{
    // The view does not take ownership of a model or delegate; both are deleted with the list
    // because it is their parent.
    setModel(_modelo);
    setItemDelegate(new Delegado(this));
    setObjectName(u"listaCuentas"_s);
}

ListaCuentas::~ListaCuentas() = default;

void ListaCuentas::setCuentas(Json cuentas, QDateTime ahora)
{
    // Stored before the records change, so that a repaint caused by the reset already judges them
    // by the new moment.
    _ahora = std::move(ahora);
    _modelo->set(std::move(cuentas));
    scrollToTop();
}

const Json &ListaCuentas::cuentas() const { return _modelo->cuentas(); }
int ListaCuentas::filas() const { return _modelo->rowCount(); }

bool ListaCuentas::vencida(int fila) const
{
    // The range test comes first because at does not check its row.
    return fila >= 0 && fila < filas() && cartera::vencida(_modelo->at(fila), _ahora, _tarjeta.regla);
}

QRect ListaCuentas::rectAccionEn(const QRect &fila, Accion accion) const
{
    const QRect tarjeta = fila.adjusted(0, 0, -1, -kSeparacion);
    // Measured from the card's right and bottom edges. For a row 400 wide starting at 0, the
    // card's right is 398 and the button's left is 398 - 18 - 84 = 296, covering 296 to 379.
    const QRect abonar(tarjeta.right() - kRelleno - kAnchoAbonar, tarjeta.bottom() - 12 - kAltoAbonar, kAnchoAbonar,
                       kAltoAbonar);
    if (accion == Accion::abonar)
        return abonar;
    // Placed from the button's left edge, so widening the button moves the link too.
    if (accion == Accion::historial)
        return QRect(abonar.left() - Metrics::kGapRow - anchoEnlace(), abonar.top(), anchoEnlace(), kAltoAbonar);
    return {};
}

QRect ListaCuentas::rectAccion(int fila, Accion accion) const
{
    if (fila < 0 || fila >= filas())
        return {};
    // visualRect follows the scroll position, so the result is in viewport coordinates and goes
    // stale once the list scrolls.
    return rectAccionEn(visualRect(_modelo->index(fila)), accion);
}

ListaPintada::Objetivo ListaCuentas::objetivoEn(const QPoint &pos) const
{
    const QModelIndex i = indexAt(pos);
    if (!i.isValid())
        return {};
    // Only the link and the button are targets; a point elsewhere on the card yields an empty one.
    if (rectAccionEn(visualRect(i), Accion::historial).contains(pos))
        return {i.row(), kIdHistorial};
    if (rectAccionEn(visualRect(i), Accion::abonar).contains(pos))
        return {i.row(), kIdAbonar};
    return {};
}

void ListaCuentas::activar(const Objetivo &objetivo)
{
    // The target may outlast the list it was taken from, so its row is checked again before
    // reading.
    if (objetivo.fila < 0 || objetivo.fila >= filas())
        return;
    // A copy: the action may reload the list, which replaces the records.
    const Json cuenta = _modelo->at(objetivo.fila);
    // Any id other than the payment one opens the history. The callback is copied before the call,
    // and one that was not set is ignored.
    const auto accion = objetivo.id == kIdAbonar ? alAbonar : alVerHistorial;
    if (accion)
        accion(cuenta);
}
