#include "tablero_cocina.h"

#include "core/iso8601.h"
#include "kit/app_status_badge.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_plano.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "restaurant/etiqueta_mesa.h"
#include "kit/recuadro.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRelleno = 14;      // inside a card
constexpr int kSeparacion = 10;   // between cards
constexpr int kEspacioFila = 8;   // between the parts of a card
constexpr qreal kRadio = 12;
constexpr qreal kIconoPie = 14;
constexpr int kEntreColumnas = Metrics::kGapRowLoose;
const Glyph kReloj = regularGlyph(0xE19A);  // clock
const Glyph kCheck = boldGlyph(0xE182);     // check
const QString kDevolver = u"Devolver a preparación"_s;
const QString kSinEstacion = u"Sin estación"_s;  // the heading of the dishes of no station

TextStyle estiloTitulo() { return AppType::title().withRole(&OrvaneColors::text2); }
TextStyle estiloPlato() { return AppType::heading().withSize(17).withWeight(700); }
TextStyle estiloModificadores()
{
    return AppType::body().withSize(12.5).withWeight(600).withRole(&OrvaneColors::accent);
}
TextStyle estiloNota() { return AppType::body().withSize(12.5); }
TextStyle estiloPie() { return AppType::caption(); }
TextStyle estiloEnlace() { return AppType::body().withSize(12.5).withWeight(600).withRole(&OrvaneColors::accent); }

QString lineaDe(const PlatoCocina &p)
{
    return (p.cantidad ? cantidad::formatearCantidad(*p.cantidad) : u"—"_s) + u" × "_s + p.nombre.value_or(u"—"_s);
}

// A card's texts wrap between words, or inside a word longer than the column is wide (a long
// zone or dish name in a narrow column), so no word runs past the card's edge.
QTextOption ajuste()
{
    QTextOption o(Qt::AlignLeft | Qt::AlignTop);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// Lays `texto` out in `capa`: its first line `primera` wide (beside a badge), the others
// `ancho` wide, with the font's leading between lines, as QPainter::drawText spaces them; gives
// the height.
qreal disponerTexto(QTextLayout &capa, qreal primera, qreal ancho)
{
    capa.setTextOption(ajuste());
    const qreal entrelinea = QFontMetricsF(capa.font()).leading();
    qreal alto = -entrelinea;
    capa.beginLayout();
    for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
        linea.setLineWidth(linea.lineNumber() == 0 ? primera : ancho);
        alto += entrelinea;
        linea.setPosition(QPointF(0, alto));
        alto += linea.height();
    }
    capa.endLayout();
    return std::max<qreal>(alto, 0);
}

qreal altoTexto(const QFont &fuente, const QString &texto, qreal ancho, qreal primera = -1)
{
    QTextLayout capa(texto, fuente);
    return disponerTexto(capa, primera < 0 ? ancho : primera, ancho);
}

// Whether the first word of `texto` fits a line `ancho` wide in `fuente`, by the breaking the
// card's texts use between words.
bool primeraPalabraCabe(const QFont &fuente, const QString &texto, qreal ancho)
{
    QTextLayout capa(texto, fuente);
    QTextOption entrePalabras;
    entrePalabras.setWrapMode(QTextOption::WordWrap);
    capa.setTextOption(entrePalabras);
    capa.beginLayout();
    QTextLine linea = capa.createLine();
    bool cabe = true;
    if (linea.isValid()) {
        linea.setLineWidth(ancho);
        cabe = linea.naturalTextWidth() <= ancho;
    }
    capa.endLayout();
    return cabe;
}

// Where a card's title goes beside its batch badge (a badge of `insignia`; none when empty).
struct LugarTitulo {
    qreal alLado = 0;     // the room beside the badge
    bool bajo = false;    // its first word does not fit there: every line goes under the badge
    qreal primera = 0;    // the width of its first line
};

LugarTitulo lugarTitulo(const QFont &fuente, const QString &titulo, qreal interior, QSizeF insignia)
{
    LugarTitulo l;
    l.alLado = interior - (insignia.isEmpty() ? 0 : insignia.width() + 8);
    // Broken to sit beside the badge, a word that fits a line of its own would be cut in two
    // ("Domic" / "ilio #904"): the title starts under the badge instead, at the card's width.
    l.bajo = !insignia.isEmpty() && !primeraPalabraCabe(fuente, titulo, l.alLado);
    l.primera = l.bajo ? interior : l.alLado;
    return l;
}

QSizeF tamanoInsignia(const TarjetaPlato &t, const MedidasTarjeta &m)
{
    return t.tanda.isEmpty() ? QSizeF()
                             : QSizeF(m.anchoInsignia + m.anchoCifra * qreal(t.tanda.size() - 1), m.altoInsignia);
}

// The widest time a card shows, so its footer is laid out once whatever the clock says.
const QString kTiempoMasAncho = u"hace 99h 59m"_s;

// Where the parts of one card go, for a card as wide as the measures say. Every text wraps: a
// narrow column makes a card taller, never cuts what it says.
struct Disposicion {
    qreal alto = 0;
    QRectF titulo, insignia, plato, modificadores, nota, pie, lista, enlace;
    qreal primeraTitulo = 0;  // the width of the title's first line
};

Disposicion disponer(const TarjetaPlato &t, const MedidasTarjeta &m)
{
    Disposicion d;
    const qreal interior = m.ancho - 2 * kRelleno;
    qreal y = kRelleno;
    const QSizeF insignia = tamanoInsignia(t, m);
    const LugarTitulo lugar = lugarTitulo(m.titulo, t.titulo, interior, insignia);
    d.primeraTitulo = lugar.primera;
    if (lugar.bajo) {
        // The badge alone on the first row, the title under it.
        d.insignia = QRectF(kRelleno + interior - insignia.width(), y, insignia.width(), insignia.height());
        y += insignia.height() + kEspacioFila / 2;
        d.titulo = QRectF(kRelleno, y, interior, altoTexto(m.titulo, t.titulo, interior));
        y += d.titulo.height() + kEspacioFila;
    } else {
        // The badge sits beside the title's first line; further lines go under that line.
        const qreal primeraLinea = std::max(QFontMetricsF(m.titulo).height(), insignia.height());
        const qreal margenTitulo = (primeraLinea - QFontMetricsF(m.titulo).height()) / 2;
        d.titulo =
            QRectF(kRelleno, y + margenTitulo, interior, altoTexto(m.titulo, t.titulo, interior, lugar.primera));
        if (!insignia.isEmpty())
            d.insignia = QRectF(kRelleno + interior - insignia.width(), y + (primeraLinea - insignia.height()) / 2,
                                insignia.width(), insignia.height());
        y += std::max(primeraLinea, margenTitulo + d.titulo.height()) + kEspacioFila;
    }
    const qreal altoPlato = altoTexto(m.plato, t.linea, interior);
    d.plato = QRectF(kRelleno, y, interior, altoPlato);
    y += altoPlato;
    if (!t.modificadores.isEmpty()) {
        y += kEspacioFila - 2;
        const qreal alto = altoTexto(m.modificadores, t.textoModificadores(m.modificadores, interior), interior);
        d.modificadores = QRectF(kRelleno, y, interior, alto);
        y += alto;
    }
    if (!t.nota.isEmpty()) {
        y += kEspacioFila;
        const qreal alto = altoTexto(m.nota, t.nota, interior - 20) + 16;
        d.nota = QRectF(kRelleno, y, interior, alto);
        y += alto;
    }
    y += kEspacioFila + 2;
    const qreal altoPie = std::max<qreal>(18, QFontMetricsF(m.pie).height());
    d.pie = QRectF(kRelleno, y, interior, altoPie);
    y += altoPie;
    if (t.lista) {
        // "Lista" at the footer's right, or on a line of its own when the time leaves no room.
        QFont negrita = m.pie;
        negrita.setWeight(QFont::Bold);
        const qreal ancho = kIconoPie + 6 + QFontMetricsF(negrita).horizontalAdvance(u"Lista"_s) + 1;
        const qreal tiempo = kIconoPie + 6 + QFontMetricsF(m.pie).horizontalAdvance(kTiempoMasAncho);
        if (tiempo + kEspacioFila + ancho <= interior) {
            d.lista = QRectF(d.pie.right() - ancho, d.pie.top(), ancho, altoPie);
        } else {
            y += 2;
            d.lista = QRectF(kRelleno, y, ancho, altoPie);
            y += altoPie;
        }
    }
    if (t.conEnlace) {
        y += 6;
        const QRectF texto =
            QFontMetricsF(m.enlace).boundingRect(QRectF(0, 0, interior, 1e6), Qt::TextWordWrap, kDevolver);
        d.enlace = QRectF(kRelleno, y, std::min(interior, texto.width() + 2), texto.height());
        y += texto.height();
    }
    d.alto = y + kRelleno;
    return d;
}

} // namespace

// ---- Cards ------------------------------------------------------------------------------------

QString TarjetaPlato::tituloDe(const PlatoCocina &plato)
{
    const QString mesa = plato.mesa.value_or(u"—"_s);
    // Take-away and delivery orders named with "#" are shown as the server names them.
    QString titulo = mesa.contains(u'#') ? mesa : etiqueta_mesa::etiquetaMesa(mesa);
    if (!plato.zona.isEmpty())
        titulo += u" · "_s + plato.zona;
    return titulo;
}

QString TarjetaPlato::tiempoTranscurrido(const QString &enviado, const QDateTime &ahora)
{
    const auto momento = iso8601::parse(enviado);
    if (!momento)
        return u"—"_s;
    const qint64 minutos = momento->secsTo(ahora) / 60;
    if (minutos <= 0)
        return u"recién"_s;
    if (minutos < 60)
        return u"hace "_s + QString::number(minutos) + u"m"_s;
    return u"hace "_s + QString::number(minutos / 60) + u"h "_s + QString::number(minutos % 60) + u"m"_s;
}

QString TarjetaPlato::textoModificadores(const QFont &fuente, qreal ancho) const
{
    // No-break spaces make each modifier one word to the line breaking, so a line ends between
    // modifiers. One wider than the card could only be cut inside a word: it starts a line of its
    // own and wraps between its words, its "+" still held to the first.
    const QFontMetricsF medida(fuente);
    QString texto;
    for (const QString &nombre : modificadores) {
        QString unido = nombre;
        unido.replace(u' ', QChar::Nbsp);
        const bool cabe = medida.horizontalAdvance(u"+\u00A0"_s + unido) <= ancho;
        if (!texto.isEmpty())
            texto += cabe ? u"   "_s : QString(QChar::LineSeparator);
        texto += u"+\u00A0"_s + (cabe ? unido : nombre);
    }
    return texto;
}

TituloDispuesto TarjetaPlato::disponerTitulo(const MedidasTarjeta &m) const
{
    TituloDispuesto titulo;
    titulo.ancho = m.ancho - 2 * kRelleno;
    const LugarTitulo lugar = lugarTitulo(m.titulo, this->titulo, titulo.ancho, tamanoInsignia(*this, m));
    titulo.alLado = lugar.alLado;
    titulo.bajoLaTanda = lugar.bajo;
    QTextLayout capa(this->titulo, m.titulo);
    disponerTexto(capa, lugar.primera, titulo.ancho);
    for (int i = 0; i < capa.lineCount(); ++i)
        titulo.lineas << this->titulo.mid(capa.lineAt(i).textStart(), capa.lineAt(i).textLength());
    return titulo;
}

TarjetaPlato TarjetaPlato::de(const PlatoCocina &plato, bool puedeEditar, const QDateTime &ahora)
{
    TarjetaPlato t;
    t.id = plato.id;
    t.titulo = tituloDe(plato);
    if (plato.tanda)
        t.tanda = u"T"_s + QString::number(*plato.tanda);
    t.linea = lineaDe(plato);
    t.modificadores = plato.modificadores;
    t.nota = plato.nota;
    t.tiempo = tiempoTranscurrido(plato.enviado, ahora);
    t.lista = plato.lista;
    t.esBoton = puedeEditar && !t.lista;
    t.conEnlace = puedeEditar && t.lista;
    return t;
}

MedidasTarjeta MedidasTarjeta::actuales(int anchoColumna)
{
    MedidasTarjeta m;
    m.titulo = estiloTitulo().font();
    m.plato = estiloPlato().font();
    m.modificadores = estiloModificadores().font();
    m.nota = estiloNota().font();
    m.pie = estiloPie().font();
    m.enlace = estiloEnlace().font();
    m.enlace.setUnderline(true);
    const QSizeF vacia = AppStatusBadge::naturalSize(u"T"_s);
    m.altoInsignia = vacia.height();
    m.anchoInsignia = std::ceil(vacia.width()) + 1;
    // The widest digit, so a measured badge is never narrower than the one drawn.
    for (char16_t cifra = u'0'; cifra <= u'9'; ++cifra)
        m.anchoCifra = std::max(m.anchoCifra, AppStatusBadge::naturalSize(u"T"_s + QChar(cifra)).width() - vacia.width());
    m.ancho = anchoColumna - 2 * Metrics::kGapRow;
    return m;
}

QList<EstacionDispuesta> disponerEstaciones(QList<EstacionCocina> estaciones, const MedidasTarjeta &m,
                                            bool puedeEditar)
{
    QList<EstacionDispuesta> salida;
    salida.reserve(estaciones.size());
    for (EstacionCocina &e : estaciones) {
        EstacionDispuesta d;
        d.nombre = e.nombre.value_or(kSinEstacion);
        d.platos = std::move(e.platos);
        d.tops.reserve(d.platos.size() + 1);
        double y = 0;
        for (const PlatoCocina &p : std::as_const(d.platos)) {
            const qreal alto = disponer(TarjetaPlato::de(p, puedeEditar, QDateTime()), m).alto;
            d.tops << y;
            y += alto + kSeparacion;
        }
        d.tops << std::max(0.0, y - kSeparacion);
        salida.append(std::move(d));
    }
    return salida;
}

// ---- The cards of one column ------------------------------------------------------------------

// The cards of one column, painted, scrolled by the column's own bar.
class ColumnaEstacion::ListaTarjetas final : public QAbstractScrollArea {
public:
    ListaTarjetas(ColumnaEstacion *columna, Accion marcar, Accion devolver)
        : QAbstractScrollArea(columna)
        , _marcar(std::move(marcar))
        , _devolver(std::move(devolver))
    {
        setFrameShape(QFrame::NoFrame);
        // The cards keep one width: the column's bar sits in its margin, not over the cards.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        viewport()->setMouseTracking(true);
        viewport()->setObjectName(u"tarjetasEstacion"_s);
        verticalScrollBar()->setSingleStep(24);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
            if (_estacion)
                _estacion->desplazado = v;
        });
    }

    // A station (another, or a newer answer for the same one): a press follows its dish to its
    // new place (or ends when the dish left), so a release never acts on another dish; the
    // hover is worked out anew.
    void mostrar(EstacionDispuesta *estacion, bool editar, const QDateTime &ahora)
    {
        std::optional<qint64> pulsado;
        if (_pulsado.first >= 0)
            pulsado = _idPulsado;
        const int desplazado = estacion ? estacion->desplazado : 0;
        _estacion = nullptr;  // the range below must not write into the station being left
        _editar = editar;
        _ahora = ahora;
        ajustarBarra(estacion);
        _estacion = estacion;
        verticalScrollBar()->setValue(desplazado);
        if (_pulsado.first >= 0) {
            _pulsado.first = -1;
            for (qsizetype i = 0; pulsado && i < cuantas(); ++i)
                if (plato(i).id == pulsado)
                    _pulsado.first = i;
            if (_pulsado.first < 0)
                _idPulsado.reset();
        }
        const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
        const auto [tarjeta, enlace] = objetivoEn(cursor);
        const bool dentro = viewport()->rect().contains(cursor);
        _sobre = dentro && (enlace || (tarjeta >= 0 && esBoton(tarjeta))) ? tarjeta : -1;
        _sobreEnlace = _sobre >= 0 && enlace;
        viewport()->setCursor(_sobre >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }

    // Lets go of the station (about to be replaced) and keeps the press for the next one.
    void soltar() { _estacion = nullptr; }

    void ponerHora(const QDateTime &ahora)
    {
        bool otra = false;
        if (cuantas() > 0) {
            const int arriba = verticalScrollBar()->value();
            const qsizetype hasta = std::min(cuantas(), primeraDesde(arriba + viewport()->height()) + 1);
            for (qsizetype i = primeraDesde(arriba); i < hasta && !otra; ++i)
                otra = TarjetaPlato::tiempoTranscurrido(plato(i).enviado, _ahora)
                    != TarjetaPlato::tiempoTranscurrido(plato(i).enviado, ahora);
        }
        _ahora = ahora;
        if (otra)
            viewport()->update();
    }

    qsizetype cuantas() const { return _estacion ? _estacion->platos.size() : 0; }
    const PlatoCocina &plato(qsizetype i) const { return _estacion->platos.at(i); }
    TarjetaPlato tarjeta(qsizetype i) const { return TarjetaPlato::de(plato(i), _editar, _ahora); }
    bool esBoton(qsizetype i) const { return _editar && !plato(i).lista; }
    bool conEnlace(qsizetype i) const { return _editar && plato(i).lista; }

    QRect rectTarjeta(qsizetype i) const
    {
        if (i < 0 || i >= cuantas())
            return {};
        return QRectF(0, _estacion->tops.at(i) - verticalScrollBar()->value(), viewport()->width(), alto(i)).toRect();
    }

    QRect rectEnlace(qsizetype i) const
    {
        if (i < 0 || i >= cuantas() || !conEnlace(i))
            return {};
        const Disposicion d = disponer(tarjeta(i), medidas());
        return d.enlace.translated(0, _estacion->tops.at(i) - verticalScrollBar()->value()).toRect();
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        ajustarBarra(_estacion);
    }

    void scrollContentsBy(int, int) override { viewport()->update(); }

    bool viewportEvent(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove: {
            const auto [tarjeta, enlace] = objetivoEn(static_cast<QMouseEvent *>(e)->position().toPoint());
            const qsizetype sobre = enlace ? tarjeta : (tarjeta >= 0 && esBoton(tarjeta) ? tarjeta : -1);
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
                _idPulsado = _pulsado.first >= 0 ? plato(_pulsado.first).id : std::nullopt;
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
            const PlatoCocina p = plato(pulsado.first);  // the action may replace the station
            if (pulsado.second && conEnlace(pulsado.first) && _devolver)
                _devolver(p);
            else if (!pulsado.second && esBoton(pulsado.first) && _marcar)
                _marcar(p);
            return true;
        }
        case QEvent::ToolTip: {
            auto *h = static_cast<QHelpEvent *>(e);
            const auto [tarjeta, enlace] = objetivoEn(h->pos());
            QString tip;
            if (tarjeta >= 0 && enlace)
                tip = kDevolver;
            else if (tarjeta >= 0 && esBoton(tarjeta))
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
    // The measures the column's cards were laid out with: the board keeps each column at that width.
    MedidasTarjeta medidas() const
    {
        return MedidasTarjeta::actuales(viewport()->width() + 2 * Metrics::kGapRow);
    }

    void ajustarBarra(const EstacionDispuesta *estacion)
    {
        const int alto = estacion ? int(std::ceil(estacion->tops.last())) : 0;
        verticalScrollBar()->setRange(0, std::max(0, alto - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
    }

    // A card's height: up to the next card, less the gap between them.
    double alto(qsizetype i) const
    {
        return _estacion->tops.at(i + 1) - _estacion->tops.at(i) - (i + 1 < cuantas() ? kSeparacion : 0);
    }

    // The first card whose bottom lies below `y` (content coordinates).
    qsizetype primeraDesde(double y) const
    {
        const QList<double> &tops = _estacion->tops;
        const auto it = std::upper_bound(tops.begin(), tops.end() - 1, y);
        return std::max<qsizetype>(0, (it - tops.begin()) - 1);
    }

    // The card under `pos` and whether it is on its link; -1 when none.
    std::pair<qsizetype, bool> objetivoEn(const QPoint &pos) const
    {
        if (cuantas() == 0)
            return {-1, false};
        const qsizetype i = primeraDesde(pos.y() + verticalScrollBar()->value());
        if (!rectTarjeta(i).contains(pos))
            return {-1, false};
        return {i, rectEnlace(i).contains(pos)};
    }

    void pintar()
    {
        if (cuantas() == 0)
            return;
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const MedidasTarjeta m = medidas();
        const int desde = verticalScrollBar()->value();
        const int hasta = desde + viewport()->height();
        // Only the cards in sight are worked out and drawn.
        for (qsizetype i = primeraDesde(desde); i < cuantas() && _estacion->tops.at(i) <= hasta; ++i) {
            const TarjetaPlato t = tarjeta(i);
            p.save();
            p.translate(0, _estacion->tops.at(i) - desde);
            pintarTarjeta(p, c, t, disponer(t, m), i);
            p.restore();
        }
    }

    void pintarTarjeta(QPainter &p, const OrvaneColors &c, const TarjetaPlato &t, const Disposicion &d, qsizetype i)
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
        {
            // Its first line beside the batch badge (or under it), the others at the card's width.
            QTextLayout capa(t.titulo, p.font());
            disponerTexto(capa, d.primeraTitulo, d.titulo.width());
            capa.draw(&p, d.titulo.topLeft());
        }
        if (!t.tanda.isEmpty())
            AppStatusBadge::paint(p, d.insignia, t.tanda, c.info, withAlpha(c.info, 0.12));
        fuente(estiloPlato(), c.text);
        p.drawText(d.plato, t.linea, ajuste());
        if (!t.modificadores.isEmpty()) {
            fuente(estiloModificadores(), c.accent);
            p.drawText(d.modificadores, t.textoModificadores(p.font(), d.modificadores.width()), ajuste());
        }
        if (!t.nota.isEmpty()) {
            p.setPen(QPen(withAlpha(c.warning, 0.35), 1));
            p.setBrush(withAlpha(c.warning, 0.12));
            p.drawRoundedRect(d.nota, 8, 8);
            fuente(estiloNota(), c.text);
            p.drawText(d.nota.adjusted(10, 8, -10, -8), t.nota, ajuste());
        }
        const auto icono = [](const QRectF &fila, qreal x) {
            return QRectF(x, fila.center().y() - kIconoPie / 2, kIconoPie, kIconoPie);
        };
        kReloj.paint(p, icono(d.pie, d.pie.left()), kIconoPie, c.text3);
        fuente(estiloPie(), c.text3);
        p.drawText(d.pie.adjusted(kIconoPie + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, t.tiempo);
        if (t.lista) {
            fuente(estiloPie().withWeight(700), c.success);
            kCheck.paint(p, icono(d.lista, d.lista.left()), kIconoPie, c.success);
            p.drawText(d.lista.adjusted(kIconoPie + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, u"Lista"_s);
        }
        if (t.conEnlace) {
            QFont f = estiloEnlace().font();
            f.setUnderline(true);
            p.setFont(f);
            p.setPen(_sobre == i && _sobreEnlace ? c.text : c.accent);
            p.drawText(d.enlace, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, kDevolver);
        }
    }

    Accion _marcar, _devolver;
    EstacionDispuesta *_estacion = nullptr;
    bool _editar = false;
    QDateTime _ahora;
    qsizetype _sobre = -1;
    bool _sobreEnlace = false;
    std::pair<qsizetype, bool> _pulsado{-1, false};
    std::optional<qint64> _idPulsado;  // the dish pressed, followed across refreshes
};

// ---- A column ---------------------------------------------------------------------------------

ColumnaEstacion::ColumnaEstacion(Accion marcarLista, Accion devolverAPreparacion, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"columnaEstacion"_s);

    _titulo = new OrvaneLabel(QString(), AppType::label().withSize(12).withWeight(700), this);
    _titulo->setObjectName(u"tituloEstacion"_s);
    _titulo->setMinimumWidth(0);
    _titulo->setWordWrap(true);  // a long station name takes two lines in a narrow column
    _cuenta = new OrvaneLabel(QString(), AppType::label().withWeight(700), this);
    _cuenta->setObjectName(u"cuentaEstacion"_s);
    _cuenta->setAlignment(Qt::AlignCenter);
    _cuenta->setMinimumWidth(26);
    _cuenta->setContentsMargins(Metrics::kGapInline, Metrics::kGapHair, Metrics::kGapInline, Metrics::kGapHair);
    _cuenta->setAutoFillBackground(false);
    _sinPendientes = new OrvaneLabel(u"Sin pendientes"_s, AppType::bodyMuted(), this);
    _sinPendientes->setObjectName(u"sinPendientes"_s);
    _sinPendientes->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _lista = new ListaTarjetas(this, std::move(marcarLista), std::move(devolverAPreparacion));
    // The column's bar, in its right margin, moves the cards' own.
    _barra = new QScrollBar(Qt::Vertical, this);
    _barra->setObjectName(u"barraEstacion"_s);
    QScrollBar *interna = _lista->verticalScrollBar();
    connect(interna, &QScrollBar::rangeChanged, _barra, [this](int min, int max) {
        _barra->setRange(min, max);
        _barra->setPageStep(_lista->verticalScrollBar()->pageStep());
        _barra->setVisible(max > min && !_lista->isHidden());
    });
    connect(interna, &QScrollBar::valueChanged, _barra, &QScrollBar::setValue);
    connect(_barra, &QScrollBar::valueChanged, interna, &QScrollBar::setValue);
    _barra->hide();

    using namespace Layouting;
    Column{
        Row{grow(_titulo), align(_cuenta, Qt::AlignTop)}.spacing(Metrics::kGapInline).margins({Metrics::kGapTight, 0, Metrics::kGapTight, 0}),
        grow(_sinPendientes),
        grow(_lista),
    }
        .margins({Metrics::kGapRow, Metrics::kGapRowLoose, Metrics::kGapRow, Metrics::kGapRow})
        .attachTo(this);
}

void ColumnaEstacion::soltar()
{
    _estacion = nullptr;
    _lista->soltar();
}

void ColumnaEstacion::mostrar(EstacionDispuesta *estacion, bool puedeEditar, const QDateTime &ahora)
{
    _estacion = estacion;
    const QString nombre = estacion ? estacion->nombre : QString();
    _titulo->setText(nombre.toUpper());
    textoPlano::ponerTooltip(_titulo, nombre);
    const qsizetype n = estacion ? estacion->platos.size() : 0;
    _cuenta->setText(moneda::formatoConteo(n));
    _sinPendientes->setVisible(n == 0);
    _lista->setVisible(n > 0);
    // The same scroll position and pointer state over the new cards, so a cook reading down a
    // long column is not sent back to the top at every refresh.
    _lista->mostrar(estacion, puedeEditar, ahora);
    _barra->setVisible(n > 0 && _barra->maximum() > _barra->minimum());
    update();
}

void ColumnaEstacion::ponerHora(const QDateTime &ahora) { _lista->ponerHora(ahora); }

QString ColumnaEstacion::nombre() const { return _estacion ? _estacion->nombre : QString(); }
qsizetype ColumnaEstacion::cuantas() const { return _lista->cuantas(); }
TarjetaPlato ColumnaEstacion::tarjeta(qsizetype i) const { return _lista->tarjeta(i); }
QRect ColumnaEstacion::rectTarjeta(qsizetype i) const { return _lista->rectTarjeta(i); }
QRect ColumnaEstacion::rectEnlace(qsizetype i) const { return _lista->rectEnlace(i); }
QWidget *ColumnaEstacion::areaTarjetas() const { return _lista->viewport(); }
QAbstractScrollArea *ColumnaEstacion::desplazamiento() const { return _lista; }

void ColumnaEstacion::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const QRect lista = _lista->geometry();
    const int ancho = std::min(_barra->sizeHint().width(), int(Metrics::kGapRow));  // within the margin
    _barra->setGeometry(width() - Metrics::kGapRow + (Metrics::kGapRow - ancho) / 2, lista.top(), ancho,
                        height() - lista.top() - Metrics::kGapRow);
}

void ColumnaEstacion::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    pintarRecuadro(p, this, c.border, c.surface2, Metrics::kRadiusCard);
    // The pill behind the count, in the palette of the moment.
    const QRectF pildora = QRectF(_cuenta->geometry());
    p.setPen(Qt::NoPen);
    p.setBrush(c.border);
    p.drawRoundedRect(pildora, Metrics::pill(pildora.height()), Metrics::pill(pildora.height()));
}

// ---- The board --------------------------------------------------------------------------------

TableroCocina::TableroCocina(ColumnaEstacion::Accion marcarLista, ColumnaEstacion::Accion devolverAPreparacion,
                             QWidget *parent)
    : QAbstractScrollArea(parent)
    , _marcar(std::move(marcarLista))
    , _devolver(std::move(devolverAPreparacion))
{
    setObjectName(u"tableroCocina"_s);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(40);
}

void TableroCocina::mostrar(QList<EstacionDispuesta> estaciones, bool puedeEditar, const QDateTime &ahora,
                           int anchoColumna)
{
    for (qsizetype i = 0; i < std::min(estaciones.size(), _estaciones.size()); ++i)
        if (estaciones.at(i).nombre == _estaciones.at(i).nombre)
            estaciones[i].desplazado = _estaciones.at(i).desplazado;
    // The columns let go of the stations being replaced before those go.
    for (ColumnaEstacion *c : std::as_const(_columnas))
        c->soltar();
    _estaciones = std::move(estaciones);
    _editar = puedeEditar;
    _ahora = ahora;
    _base = nullptr;
    _anchoMedido = anchoColumna;
    _anchoPedido = 0;  // measured for an older width meanwhile: asked again
    colocar();
}

bool TableroCocina::muestra(const QList<EstacionCocina> &estaciones, bool puedeEditar, int anchoColumna) const
{
    if (puedeEditar != _editar || anchoColumna != _anchoMedido || estaciones.size() != _estaciones.size())
        return false;
    for (qsizetype i = 0; i < estaciones.size(); ++i) {
        const EstacionCocina &nueva = estaciones.at(i);
        const EstacionDispuesta &vista = _estaciones.at(i);
        if (nueva.nombre.value_or(kSinEstacion) != vista.nombre || nueva.platos != vista.platos)
            return false;
    }
    return true;
}

void TableroCocina::ponerHora(const QDateTime &ahora)
{
    _ahora = ahora;
    for (qsizetype k = 0; k < _enUso; ++k)
        _columnas.at(k)->ponerHora(ahora);
}

QList<ColumnaEstacion *> TableroCocina::columnas() const
{
    return _columnas.mid(0, _enUso);
}

int TableroCocina::anchoColumna(qsizetype estaciones) const
{
    if (estaciones <= 0)
        return ColumnaEstacion::kAnchoAmplio;
    const qint64 repartido = (qint64(viewport()->width()) - (estaciones - 1) * kEntreColumnas) / estaciones;
    return int(std::clamp<qint64>(repartido, ColumnaEstacion::kAnchoMinimo, ColumnaEstacion::kAnchoAmplio));
}

void TableroCocina::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    colocar();
}

void TableroCocina::scrollContentsBy(int, int)
{
    colocar();
}

void TableroCocina::colocar()
{
    // Columns of another width need the cards measured again; until then they keep their width.
    const int deseado = anchoColumna(_estaciones.size());
    if (deseado != _anchoMedido && deseado != _anchoPedido && !_estaciones.isEmpty()) {
        _anchoPedido = deseado;
        Q_EMIT anchoCambiado();
    }
    const int paso = _anchoMedido + kEntreColumnas;
    const int anchoVista = viewport()->width();
    const qint64 total = std::max<qint64>(0, qint64(_estaciones.size()) * paso - kEntreColumnas);
    QScrollBar *barra = horizontalScrollBar();
    barra->setRange(0, int(std::clamp<qint64>(total - anchoVista, 0, std::numeric_limits<int>::max())));
    barra->setPageStep(anchoVista);
    const int x = barra->value();
    const qsizetype primera = std::min<qsizetype>(x / paso, _estaciones.size());
    const qsizetype cuantas = std::min<qsizetype>(_estaciones.size() - primera, (anchoVista + x % paso) / paso + 1);
    while (_columnas.size() < cuantas) {
        auto *c = new ColumnaEstacion(_marcar, _devolver, viewport());
        _columnas.append(c);
    }
    // A column shows another station only when the board moved under it or the stations changed
    // (a copy of the list taken meanwhile may have moved them: the columns follow).
    EstacionDispuesta *base = _estaciones.data();
    const bool mismas = base == _base && primera == _primera && cuantas == _enUso;
    _base = base;
    for (qsizetype k = 0; k < _columnas.size(); ++k) {
        ColumnaEstacion *c = _columnas.at(k);
        if (k >= cuantas) {
            c->hide();
            continue;
        }
        const qsizetype i = primera + k;
        // Sized before it takes the station, so its cards are placed for their own width.
        c->setGeometry(int(i * paso - x), 0, _anchoMedido, viewport()->height() - Metrics::kGapTight);
        if (!mismas)
            c->mostrar(base + i, _editar, _ahora);
        c->show();
    }
    _primera = primera;
    _enUso = cuantas;
}
