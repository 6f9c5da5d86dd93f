/*
 * Shows a product's movement history as one of four parts: spinner, empty notice, error or painted
 * list. The constructor builds and hides them all and starts cargar, which awaits
 * InventarioService::fetchKardex and ends by showing the part that fits the outcome. The list is
 * given only a row count and calls back into pintarFila, which reads _movimientos, so the two must
 * change together. "Reintentar" runs cargar again, and a generation counter lets only the latest
 * load store its result.
 */
#include "kardex_view.h"

#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/format/moneda.h"
#include "kit/lista_filas.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAltoMovimiento = 62;
// Room for seven rows: 7 * 62 = 434.
constexpr int kAltoLista = 7 * kAltoMovimiento;
constexpr int kInsignia = 36;

const Glyph kEntrada = regularGlyph(0xE4AE);  // trend up
const Glyph kSalida = regularGlyph(0xE4AC);   // trend down
const Glyph kNeutro = regularGlyph(0xE0A0);   // arrows left-right

struct Clase {
    // Kept as a slot of the palette, not as a colour, and looked up in pintarFila each time a row
    // is painted.
    OrvaneColors::Slot tono;
    QString signo;
    Glyph icono;
};

Clase claseDe(const MovimientoKardex &m)
{
    // Tested first because it wins over esPositivo, which is true by default: a neutral movement
    // would otherwise be drawn as an entry.
    if (m.neutro)
        return {&OrvaneColors::text3, u"↔"_s, kNeutro};
    if (m.esPositivo)
        return {&OrvaneColors::success, u"+"_s, kEntrada};
    return {&OrvaneColors::danger, u"-"_s, kSalida};
}

// Measures with the same font it draws with, so a text wider than the box ends in an ellipsis and
// does not run into the next column.
void linea(QPainter &p, const QRectF &caja, const TextStyle &estilo, const QColor &color, const QString &texto,
           Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter)
{
    const QFont f = estilo.font();
    p.setFont(f);
    p.setPen(color);
    p.drawText(caja, alineacion, QFontMetricsF(f).elidedText(texto, Qt::ElideRight, caja.width()));
}

// The layout makes the given widgets children of the returned one, which has no parent until the
// constructor adds it to its own column.
QWidget *centrado(QList<QWidget *> hijos)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, Metrics::kGapGutter, 0, Metrics::kGapGutter);
    col->setSpacing(Metrics::kGapIcon);
    for (QWidget *h : hijos)
        col->addWidget(h, 0, Qt::AlignHCenter);
    return w;
}

} // namespace

KardexView::KardexView(qint64 idProducto, QWidget *parent)
    : QWidget(parent)
    , _idProducto(idProducto)
    , _lista(new ListaFilas(kAltoMovimiento, kAltoLista))
{
    setObjectName(u"kardex"_s);
    _espera = centrado({new AppLoader(24)});
    auto *vacio = new OrvaneLabel(u"Sin movimientos registrados"_s, AppType::bodyMuted());
    vacio->setObjectName(u"kardexVacio"_s);
    _vacio = centrado({vacio});
    // The retry callback holds a guarded pointer, so a press handled after the view is gone does
    // nothing.
    const QPointer<KardexView> self(this);
    auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                  if (self)
                                                                      QCoro::connect(self->cargar(), self.data(), [] {});
                                                              }});
    reintentar->setObjectName(u"reintentarKardex"_s);
    // Worded when a failure comes, by what it was.
    _ayudaError = new OrvaneLabel(QString(), AppType::bodyMuted());
    _ayudaError->setObjectName(u"ayudaError"_s);
    _error = centrado({new GlyphIcon(glifo::error, 40, &OrvaneColors::text3),
                       new OrvaneLabel(u"No se pudo cargar la información"_s, AppType::heading()), _ayudaError,
                       reintentar});
    _error->setObjectName(u"kardexError"_s);
    _lista->setObjectName(u"kardexLista"_s);
    _lista->setPintor([this](QPainter &p, const QRect &caja, int fila, bool) { pintarFila(p, caja, fila); });
    // One part shown at a time; the dialog takes the height of the one shown.
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // Hidden widgets take no room in the layout, so four stacked parts need only the height of the
    // visible one.
    for (QWidget *parte : {_espera, _vacio, _error, static_cast<QWidget *>(_lista)}) {
        col->addWidget(parte);
        parte->hide();
    }
    // Comes last because a QCoro task runs at once up to its first wait, and mostrar already
    // touches all four parts by then.
    QCoro::connect(cargar(), this, [] {});
}

QCoro::Task<> KardexView::cargar()
{
    QPointer<KardexView> self(this);
    // Each load takes the next number. If load 2 starts while load 1 waits, load 1 wakes with g =
    // 1 against _generacion = 2 and leaves the state alone, so _cargando stays true until load 2
    // ends.
    const quint64 g = ++_generacion;
    _cargando = true;
    mostrar(_espera);
    const Resultado<QList<MovimientoKardex>> r = co_await InventarioService::fetchKardex(_idProducto);
    // The view may have been destroyed during the wait, so self is tested before any member is
    // read.
    if (!self || g != _generacion)
        co_return;
    _cargando = false;
    _conError = !r;
    // A failure gives an empty list, which also drops the rows of an earlier load.
    _movimientos = r.valorO({});
    _lista->setFilas(int(_movimientos.size()));
    // The error goes before the empty case: a failed load leaves no movements either and would
    // pass for a product without history.
    if (_conError) {
        _ayudaError->setText(VistaError::ayudaDe(r));
        mostrar(_error);
    }
    else if (_movimientos.isEmpty())
        mostrar(_vacio);
    else
        mostrar(_lista);
}

void KardexView::mostrar(QWidget *parte)
{
    for (QWidget *w : {_espera, _vacio, _error, static_cast<QWidget *>(_lista)})
        w->setVisible(w == parte);
}

void KardexView::pintarFila(QPainter &p, const QRect &caja, int fila) const
{
    if (fila < 0 || fila >= _movimientos.size())
        return;
    const MovimientoKardex &m = _movimientos[fila];
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const Clase clase = claseDe(m);
    const QColor tono = c[clase.tono];
    p.setRenderHint(QPainter::Antialiasing);

    // In a 62-high row starting at 0 the integer centre is 30, so the badge spans 12 to 48.
    const QRectF insignia(caja.left() + 4, caja.center().y() - kInsignia / 2.0, kInsignia, kInsignia);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(tono, 26.0 / 255.0));
    p.drawEllipse(insignia);
    // Taking 9 off each side of the 36-wide badge leaves 18, the size asked of the glyph.
    clase.icono.paint(p, insignia.adjusted(9, 9, -9, -9), 18, tono);

    const QString cantidad = clase.signo + u' ' + m.cantidad;
    const QString costo = moneda::formatoMoneda(m.costo);
    const TextStyle fuerte = AppType::mono().withWeight(700);
    // The right column fits the wider of quantity and cost, each measured in its own font, with 4
    // to spare so that linea does not shorten them.
    const qreal anchoDerecha = std::max(QFontMetricsF(fuerte.font()).horizontalAdvance(cantidad),
                                        QFontMetricsF(AppType::caption().font()).horizontalAdvance(costo)) + 4;
    const qreal derecha = caja.right() - 4;
    const qreal arriba = caja.top() + 10;
    linea(p, QRectF(derecha - anchoDerecha, arriba, anchoDerecha, 20), fuerte, tono, cantidad,
          Qt::AlignRight | Qt::AlignVCenter);
    linea(p, QRectF(derecha - anchoDerecha, arriba + 22, anchoDerecha, 18), AppType::caption(), c.text3, costo,
          Qt::AlignRight | Qt::AlignVCenter);

    const qreal x = insignia.right() + Metrics::kGapRow;
    // The tipo and the reference get what the right column leaves; a very wide figure could make
    // that negative, hence the floor of 0.
    const qreal ancho = std::max<qreal>(0, derecha - anchoDerecha - Metrics::kGapRow - x);
    linea(p, QRectF(x, arriba, ancho, 20), AppType::title().withWeight(700), c.text, m.tipo);
    // The date stays whole: a long reference (a supplier's name) gives way to it.
    QString pie = m.referencia;
    if (!m.fecha.isEmpty()) {
        const QString cola = (pie.isEmpty() ? QString() : u" · "_s) + m.fecha;
        const QFontMetricsF fm(AppType::caption().font());
        // With ancho 200 and a tail of 80, the reference is cut to 119 and the date is added
        // whole. The 1 held back keeps the joined text under ancho, so that linea does not cut it
        // again; only a tail wider than the row itself is shortened there.
        pie = fm.elidedText(pie, Qt::ElideRight, std::max<qreal>(0, ancho - fm.horizontalAdvance(cola) - 1)) + cola;
    }
    linea(p, QRectF(x, arriba + 22, ancho, 18), AppType::caption(), c.text3, pie);
}
