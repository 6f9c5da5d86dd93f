#include "tablero_cocina.h"

#include "core/iso8601.h"
#include "kit/app_status_badge.h"
#include "kit/format/cantidad.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_plano.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "restaurant/cocina_estados.h"
#include "restaurant/etiqueta_mesa.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRelleno = 14;      // inside a card
constexpr int kSeparacion = 10;   // between cards
constexpr int kEspacioFila = 8;   // between the parts of a card
constexpr qreal kRadio = 12;
const Glyph kReloj = regularGlyph(0xE19A);  // clock
const Glyph kCheck = boldGlyph(0xE182);     // check

QString textoOpcional(const Json &obj, std::string_view clave)
{
    const Json *v = json::find(obj, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

TextStyle estiloTitulo() { return AppType::title().withColor(OrvaneColors::light().text2); }
TextStyle estiloPlato() { return AppType::heading().withSize(17).withWeight(700); }
TextStyle estiloModificadores() { return AppType::body().withSize(12.5).withWeight(600).withColor(OrvaneColors::light().accent); }
TextStyle estiloNota() { return AppType::body().withSize(12.5); }
TextStyle estiloPie() { return AppType::caption(); }
TextStyle estiloEnlace() { return AppType::body().withSize(12.5).withWeight(600).withColor(OrvaneColors::light().accent); }

qreal altoTexto(const TextStyle &estilo, const QString &texto, qreal ancho)
{
    const QFontMetricsF fm(estilo.font());
    return fm.boundingRect(QRectF(0, 0, ancho, 1e6), Qt::TextWordWrap, texto).height();
}

// Where the parts of one card go, for a given width.
struct Disposicion {
    qreal alto = 0;
    QRectF titulo, insignia, plato, modificadores, nota, pie, enlace;
};

Disposicion disponer(const TarjetaPlato &t, qreal ancho)
{
    Disposicion d;
    const qreal interior = ancho - 2 * kRelleno;
    qreal y = kRelleno;
    const QSizeF insignia = t.tanda.isEmpty() ? QSizeF() : AppStatusBadge::naturalSize(t.tanda);
    const qreal altoTitulo = std::max(QFontMetricsF(estiloTitulo().font()).height(), insignia.height());
    d.titulo = QRectF(kRelleno, y, interior - (insignia.isEmpty() ? 0 : insignia.width() + 8), altoTitulo);
    if (!insignia.isEmpty())
        d.insignia = QRectF(kRelleno + interior - insignia.width(), y + (altoTitulo - insignia.height()) / 2,
                            insignia.width(), insignia.height());
    y += altoTitulo + kEspacioFila;
    const qreal altoPlato = altoTexto(estiloPlato(), t.linea, interior);
    d.plato = QRectF(kRelleno, y, interior, altoPlato);
    y += altoPlato;
    if (!t.modificadores.isEmpty()) {
        y += kEspacioFila - 2;
        const qreal alto = altoTexto(estiloModificadores(), t.modificadores, interior);
        d.modificadores = QRectF(kRelleno, y, interior, alto);
        y += alto;
    }
    if (!t.nota.isEmpty()) {
        y += kEspacioFila;
        const qreal alto = altoTexto(estiloNota(), t.nota, interior - 20) + 16;
        d.nota = QRectF(kRelleno, y, interior, alto);
        y += alto;
    }
    y += kEspacioFila + 2;
    const qreal altoPie = std::max<qreal>(18, QFontMetricsF(estiloPie().font()).height());
    d.pie = QRectF(kRelleno, y, interior, altoPie);
    y += altoPie;
    if (t.conEnlace) {
        y += 6;
        const QFontMetricsF fm(estiloEnlace().font());
        d.enlace = QRectF(kRelleno, y, fm.horizontalAdvance(u"Devolver a preparación"_s) + 2, fm.height());
        y += fm.height();
    }
    d.alto = y + kRelleno;
    return d;
}

} // namespace

QString TarjetaPlato::tituloDe(const Json &plato)
{
    QString mesa = textoOpcional(plato, "nombre_mesa");
    if (!json::find(plato, "nombre_mesa") || json::find(plato, "nombre_mesa")->is_null())
        mesa = u"—"_s;
    // Take-away and delivery orders named with "#" are shown as the server names them.
    QString titulo = mesa.contains(u'#') ? mesa : etiqueta_mesa::etiquetaMesa(mesa);
    if (const QString zona = textoOpcional(plato, "nombre_zona"); !zona.isEmpty())
        titulo += u" · "_s + zona;
    return titulo;
}

QString TarjetaPlato::tiempoTranscurrido(const Json &enviado, const QDateTime &ahora)
{
    if (!enviado.is_string())
        return u"—"_s;
    const auto momento = iso8601::parse(json::toQString(enviado.get<std::string>()));
    if (!momento)
        return u"—"_s;
    const qint64 minutos = momento->secsTo(ahora) / 60;
    if (minutos <= 0)
        return u"recién"_s;
    if (minutos < 60)
        return u"hace "_s + QString::number(minutos) + u"m"_s;
    return u"hace "_s + QString::number(minutos / 60) + u"h "_s + QString::number(minutos % 60) + u"m"_s;
}

TarjetaPlato TarjetaPlato::de(const Json &plato, bool puedeEditar, const QDateTime &ahora)
{
    TarjetaPlato t;
    t.plato = plato;
    t.titulo = tituloDe(plato);
    if (const QString tanda = textoOpcional(plato, "numero_tanda"); !tanda.isEmpty())
        t.tanda = u"T"_s + tanda;
    const QString nombre = textoOpcional(plato, "nombre");
    t.linea = cantidad::formatearCantidad(json::num(plato, "cantidad", 0)) + u" × "_s
        + (json::find(plato, "nombre") && !json::find(plato, "nombre")->is_null() ? nombre : u"—"_s);
    if (const Json *mods = json::find(plato, "modificadores"); mods && mods->is_array()) {
        QStringList partes;
        for (const Json &m : *mods)
            partes << u"+ "_s + json::text(m);
        t.modificadores = partes.join(u"   "_s);
    }
    t.nota = textoOpcional(plato, "nota_libre").trimmed();
    const Json *enviado = json::find(plato, "enviado_cocina_en");
    t.tiempo = tiempoTranscurrido(enviado ? *enviado : Json(), ahora);
    const QString estado = json::find(plato, "estado_linea") && !json::find(plato, "estado_linea")->is_null()
        ? textoOpcional(plato, "estado_linea")
        : cocina_estados::kEnPreparacion;
    t.lista = estado == cocina_estados::kLista;
    t.esBoton = puedeEditar && !t.lista;
    t.conEnlace = puedeEditar && t.lista;
    return t;
}

// The cards of one column, painted, with a vertical scroll bar when they do not fit.
class ColumnaEstacion::ListaTarjetas final : public QAbstractScrollArea {
public:
    ListaTarjetas(ColumnaEstacion *columna, Accion marcar, Accion devolver)
        : QAbstractScrollArea(columna)
        , _columna(columna)
        , _marcar(std::move(marcar))
        , _devolver(std::move(devolver))
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        viewport()->setMouseTracking(true);
        viewport()->setObjectName(u"tarjetasEstacion"_s);
        verticalScrollBar()->setSingleStep(24);
    }

    void disponerTodo()
    {
        _disposiciones.clear();
        _tops.clear();
        const qreal ancho = viewport()->width();
        qreal y = 0;
        for (const TarjetaPlato &t : _columna->_tarjetas) {
            _tops << y;
            _disposiciones << disponer(t, ancho);
            y += _disposiciones.last().alto + kSeparacion;
        }
        _altoTotal = int(std::ceil(std::max<qreal>(0, y - kSeparacion)));
        verticalScrollBar()->setRange(0, std::max(0, _altoTotal - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        viewport()->update();
    }

    // The cards changed under the pointer: a press follows its dish to its new place (or ends
    // when the dish left), so a release never acts on another dish; the hover is worked out anew.
    void renovar(const std::optional<qint64> &idPulsado)
    {
        disponerTodo();
        if (_pulsado.first >= 0) {
            _pulsado.first = -1;
            for (int i = 0; idPulsado && i < _columna->_tarjetas.size(); ++i)
                if (json::intId(_columna->_tarjetas.at(i).plato, "id_detalle_cuenta_mesa") == idPulsado)
                    _pulsado.first = i;
        }
        const auto [tarjeta, enlace] = objetivoEn(viewport()->mapFromGlobal(QCursor::pos()));
        const bool dentro = viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
        _sobre = dentro && (enlace || (tarjeta >= 0 && _columna->_tarjetas.at(tarjeta).esBoton)) ? tarjeta : -1;
        _sobreEnlace = _sobre >= 0 && enlace;
        viewport()->setCursor(_sobre >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    // The dish being pressed, if any.
    std::optional<qint64> idPulsado() const
    {
        if (_pulsado.first < 0 || _pulsado.first >= _columna->_tarjetas.size())
            return std::nullopt;
        return json::intId(_columna->_tarjetas.at(_pulsado.first).plato, "id_detalle_cuenta_mesa");
    }

    QRect rectTarjeta(int i) const
    {
        if (i < 0 || i >= _tops.size())
            return {};
        return QRectF(0, _tops.at(i) - verticalScrollBar()->value(), viewport()->width(), _disposiciones.at(i).alto)
            .toRect();
    }

    QRect rectEnlace(int i) const
    {
        if (i < 0 || i >= _tops.size() || _disposiciones.at(i).enlace.isEmpty())
            return {};
        return _disposiciones.at(i).enlace.translated(0, _tops.at(i) - verticalScrollBar()->value()).toRect();
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        disponerTodo();
    }

    void scrollContentsBy(int, int) override { viewport()->update(); }

    bool viewportEvent(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove: {
            const auto [tarjeta, enlace] = objetivoEn(static_cast<QMouseEvent *>(e)->position().toPoint());
            const int sobre = enlace ? tarjeta : (tarjeta >= 0 && _columna->_tarjetas.at(tarjeta).esBoton ? tarjeta : -1);
            if (sobre != _sobre || enlace != _sobreEnlace) {
                _sobre = sobre;
                _sobreEnlace = enlace;
                viewport()->setCursor(_sobre >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
                viewport()->update();
            }
            break;
        }
        case QEvent::Leave:
            _sobre = -1;
            _sobreEnlace = false;
            viewport()->unsetCursor();
            viewport()->update();
            break;
        case QEvent::MouseButtonPress: {
            auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() == Qt::LeftButton) {
                _pulsado = objetivoEn(m->position().toPoint());
                viewport()->update();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() != Qt::LeftButton)
                break;
            const auto pulsado = std::exchange(_pulsado, {-1, false});
            viewport()->update();
            if (pulsado.first < 0 || objetivoEn(m->position().toPoint()) != pulsado)
                return true;
            const TarjetaPlato &t = _columna->_tarjetas.at(pulsado.first);
            if (pulsado.second && t.conEnlace && _devolver)
                _devolver(t.plato);
            else if (!pulsado.second && t.esBoton && _marcar)
                _marcar(t.plato);
            return true;
        }
        case QEvent::ToolTip: {
            auto *h = static_cast<QHelpEvent *>(e);
            const auto [tarjeta, enlace] = objetivoEn(h->pos());
            QString tip;
            if (tarjeta >= 0 && enlace)
                tip = u"Devolver a preparación"_s;
            else if (tarjeta >= 0 && _columna->_tarjetas.at(tarjeta).esBoton)
                tip = u"Marcar lista"_s;
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(h->globalPos(), tip, viewport());
            return true;
        }
        case QEvent::Paint:
            pintar();
            return true;
        default:
            break;
        }
        return QAbstractScrollArea::viewportEvent(e);
    }

private:
    // The card under `pos` and whether it is on its link; -1 when none.
    std::pair<int, bool> objetivoEn(const QPoint &pos) const
    {
        for (int i = 0; i < _tops.size(); ++i) {
            if (!rectTarjeta(i).contains(pos))
                continue;
            return {i, rectEnlace(i).contains(pos)};
        }
        return {-1, false};
    }

    void pintar()
    {
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const int desde = verticalScrollBar()->value();
        const int hasta = desde + viewport()->height();
        for (int i = 0; i < _tops.size(); ++i) {
            const Disposicion &d = _disposiciones.at(i);
            if (_tops.at(i) + d.alto < desde || _tops.at(i) > hasta)
                continue;  // only the cards in sight are drawn
            p.save();
            p.translate(0, _tops.at(i) - desde);
            pintarTarjeta(p, c, _columna->_tarjetas.at(i), d, i);
            p.restore();
        }
    }

    void pintarTarjeta(QPainter &p, const OrvaneColors &c, const TarjetaPlato &t, const Disposicion &d, int i)
    {
        const QRectF caja(0.5, 0.5, viewport()->width() - 1, d.alto - 1);
        QColor fondo = t.lista ? mixColor(c.surface, c.success, 0.06) : c.surface;
        if (t.esBoton && _sobre == i && !_sobreEnlace)
            fondo = mixColor(fondo, c.accent, _pulsado.first == i ? 0.10 : 0.05);
        p.setPen(QPen(t.esBoton && _sobre == i && !_sobreEnlace ? c.border3 : c.border, 1));
        p.setBrush(fondo);
        p.drawRoundedRect(caja, kRadio, kRadio);

        const auto fuente = [&p](const TextStyle &s, const QColor &color) {
            p.setFont(s.font());
            p.setPen(color);
        };
        fuente(estiloTitulo(), c.text2);
        p.drawText(d.titulo, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(estiloTitulo().font()).elidedText(t.titulo, Qt::ElideRight, d.titulo.width()));
        if (!t.tanda.isEmpty())
            AppStatusBadge::paint(p, d.insignia, t.tanda, c.info, withAlpha(c.info, 0.12));
        fuente(estiloPlato(), c.text);
        p.drawText(d.plato, Qt::TextWordWrap, t.linea);
        if (!t.modificadores.isEmpty()) {
            fuente(estiloModificadores(), c.accent);
            p.drawText(d.modificadores, Qt::TextWordWrap, t.modificadores);
        }
        if (!t.nota.isEmpty()) {
            p.setPen(QPen(withAlpha(c.warning, 0.35), 1));
            p.setBrush(withAlpha(c.warning, 0.12));
            p.drawRoundedRect(d.nota, 8, 8);
            fuente(estiloNota(), c.text);
            p.drawText(d.nota.adjusted(10, 8, -10, -8), Qt::TextWordWrap, t.nota);
        }
        const qreal icono = 14;
        kReloj.paint(p, QRectF(d.pie.left(), d.pie.center().y() - icono / 2, icono, icono), icono, c.text3);
        fuente(estiloPie(), c.text3);
        p.drawText(d.pie.adjusted(icono + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, t.tiempo);
        if (t.lista) {
            fuente(estiloPie().withWeight(700), c.success);
            const qreal ancho = QFontMetricsF(estiloPie().withWeight(700).font()).horizontalAdvance(u"Lista"_s);
            p.drawText(QRectF(d.pie.right() - ancho - 1, d.pie.top(), ancho + 1, d.pie.height()),
                       Qt::AlignRight | Qt::AlignVCenter, u"Lista"_s);
            kCheck.paint(p, QRectF(d.pie.right() - ancho - icono - 6, d.pie.center().y() - icono / 2, icono, icono),
                         icono, c.success);
        }
        if (t.conEnlace) {
            QFont f = estiloEnlace().font();
            f.setUnderline(true);
            p.setFont(f);
            p.setPen(_sobre == i && _sobreEnlace ? c.text : c.accent);
            p.drawText(d.enlace, Qt::AlignLeft | Qt::AlignVCenter, u"Devolver a preparación"_s);
        }
    }

    ColumnaEstacion *_columna;
    Accion _marcar, _devolver;
    QList<Disposicion> _disposiciones;
    QList<qreal> _tops;
    int _altoTotal = 0;
    int _sobre = -1;
    bool _sobreEnlace = false;
    std::pair<int, bool> _pulsado{-1, false};
};

QString ColumnaEstacion::nombreDe(const Json &estacion)
{
    const Json *nombre = json::find(estacion, "nombre_estacion");
    return nombre && !nombre->is_null() ? json::text(*nombre) : u"Sin estación"_s;
}

ColumnaEstacion::ColumnaEstacion(const Json &estacion, bool puedeEditar, const QDateTime &ahora, Accion marcarLista,
                                 Accion devolverAPreparacion, QWidget *parent)
    : QWidget(parent)
    , _nombre(nombreDe(estacion))
{
    setObjectName(u"columnaEstacion"_s);
    setFixedWidth(kAncho);

    auto *titulo = new OrvaneLabel(_nombre.toUpper(), AppType::label().withSize(12).withWeight(700), this);
    titulo->setObjectName(u"tituloEstacion"_s);
    textoPlano::ponerTooltip(titulo, _nombre);
    titulo->setMinimumWidth(0);
    _cuenta = new OrvaneLabel(QString(), AppType::label().withWeight(700), this);
    _cuenta->setObjectName(u"cuentaEstacion"_s);
    _cuenta->setAlignment(Qt::AlignCenter);
    _cuenta->setMinimumWidth(26);
    _cuenta->setContentsMargins(8, 2, 8, 2);
    _cuenta->setAutoFillBackground(false);
    _sinPendientes = new OrvaneLabel(u"Sin pendientes"_s, AppType::bodyMuted(), this);
    _sinPendientes->setObjectName(u"sinPendientes"_s);
    _sinPendientes->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _lista = new ListaTarjetas(this, std::move(marcarLista), std::move(devolverAPreparacion));

    using namespace Layouting;
    Column{
        Row{grow(titulo), _cuenta}.spacing(Metrics::kGapInline).margins({Metrics::kGapTight, 0, Metrics::kGapTight, 0}),
        grow(_sinPendientes),
        grow(_lista),
    }
        .margins({Metrics::kGapRow, Metrics::kGapRowLoose, Metrics::kGapRow, Metrics::kGapRow})
        .attachTo(this);
    actualizar(estacion, puedeEditar, ahora);
}

void ColumnaEstacion::actualizar(const Json &estacion, bool puedeEditar, const QDateTime &ahora)
{
    const std::optional<qint64> pulsado = _lista->idPulsado();
    _tarjetas.clear();
    if (const Json *lineas = json::find(estacion, "lineas"); lineas && lineas->is_array())
        for (const Json &l : *lineas)
            _tarjetas << TarjetaPlato::de(l, puedeEditar, ahora);
    _cuenta->setText(QString::number(_tarjetas.size()));
    _sinPendientes->setVisible(_tarjetas.isEmpty());
    _lista->setVisible(!_tarjetas.isEmpty());
    // The same scroll position and pointer state over the new cards, so a cook reading down a
    // long column is not sent back to the top at every refresh.
    _lista->renovar(pulsado);
    update();
}

QRect ColumnaEstacion::rectTarjeta(int i) const { return _lista->rectTarjeta(i); }
QRect ColumnaEstacion::rectEnlace(int i) const { return _lista->rectEnlace(i); }
QWidget *ColumnaEstacion::areaTarjetas() const { return _lista->viewport(); }
QAbstractScrollArea *ColumnaEstacion::desplazamiento() const { return _lista; }

void ColumnaEstacion::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.surface2);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // The pill behind the count, in the palette of the moment.
    const QRectF pildora = QRectF(_cuenta->geometry());
    p.setPen(Qt::NoPen);
    p.setBrush(c.border);
    p.drawRoundedRect(pildora, Metrics::pill(pildora.height()), Metrics::pill(pildora.height()));
}
