#include "tabla_reporte.h"
#include "kit/accesible_de_filas.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "core/fila_compacta.h"
#include "core/segundo_plano.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QAccessibleInterface>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAccessibleWidget>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kRelleno = 10;        // across, inside each cell
constexpr double kRellenoFila = 9;     // above and below a row's text
constexpr double kRellenoEnc = 10;
constexpr double kRellenoDetalle = 8;
constexpr double kRadio = 10;
const Glyph kFlecha = boldGlyph(0xE13A);  // caret right

// A painted row as assistive technology sees it: a button that opens the row's detail, or a
// row of text. The rows have no widgets of their own; this stands for one while it is asked.
class FilaAccesible : public FilaPintadaAccesible<TablaReporte> {
public:
    FilaAccesible(TablaReporte *tabla, int fila) : FilaPintadaAccesible(tabla, fila, &TablaReporte::rectFila) {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return _vista->nombreAccesible(_fila);
        if (t == QAccessible::Description)
            return _vista->textoFila(_fila);
        return {};
    }
    QAccessible::Role role() const override
    {
        return isValid() && _vista->tocable(_fila) ? QAccessible::Button : QAccessible::Row;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.invisible = !isValid() || !_vista->isVisible();
        return st;
    }
    QStringList actionNames() const override
    {
        return isValid() && _vista->tocable(_fila) ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &accion) override
    {
        if (accion == pressAction() && isValid())
            _vista->tocarFila(_fila);
    }
};


QAccessibleInterface *accesibleDeTabla(const QString &clase, QObject *objeto)
{
    if (clase == QLatin1String("TablaReporte") && objeto && objeto->isWidgetType())
        return new AccesibleDeFilas<TablaReporte, FilaAccesible>(static_cast<TablaReporte *>(objeto), QAccessible::Table,
                                                                 &TablaReporte::rectFila);
    return nullptr;
}

TextStyle estiloEncabezado()
{
    return AppType::label().withWeight(700);
}

TextStyle estiloCelda(const ReporteColumna &c, bool fuerte)
{
    if (c.esTexto())
        return AppType::body().withWeight(fuerte ? 600 : 400);
    return AppType::mono().withWeight(fuerte ? 600 : 500);
}

TextStyle estiloDetalle(int peso)
{
    return AppType::caption().withWeight(peso);
}

double alturaLinea(const TextStyle &s)
{
    return std::ceil(s.lineHeight());
}

Qt::Alignment alineacion(const ReporteColumna &c)
{
    if (c.esDerecha())
        return Qt::AlignRight;
    if (c.esCentro())
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// How many lines a text takes in a width: one when it fits, else up to `maximo`.
int lineasDe(const QString &t, const QFont &f, double ancho, int maximo)
{
    if (maximo <= 1 || t.isEmpty())
        return 1;
    if (ancho < 0)
        return maximo;  // no text fits: nothing to measure
    return QFontMetricsF(f).horizontalAdvance(t) <= ancho ? 1 : maximo;
}

// Text wrapped inside `r` on at most `maximo` lines, the last one ending in an ellipsis when the
// text goes on.
void pintarTexto(QPainter &p, const QRectF &r, const QString &t, const QFont &f, double alto, Qt::Alignment al,
                 int maximo)
{
    if (r.width() < 1)
        return;  // a column narrower than its padding holds no text (a report of a thousand columns)
    p.setFont(f);
    const QFontMetricsF fm(f);
    if (maximo <= 1 || fm.horizontalAdvance(t) <= r.width()) {
        p.drawText(QRectF(r.left(), r.top(), r.width(), alto), al | Qt::AlignVCenter,
                   fm.elidedText(t, Qt::ElideRight, r.width()));
        return;
    }
    QTextLayout capa(t, f);
    capa.beginLayout();
    int inicio = 0;
    for (int i = 0; i < maximo; ++i) {
        QTextLine l = capa.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(r.width());
        const bool ultima = i == maximo - 1;
        const QString linea = ultima ? fm.elidedText(t.mid(inicio).trimmed(), Qt::ElideRight, r.width())
                                     : t.mid(l.textStart(), l.textLength()).trimmed();
        p.drawText(QRectF(r.left(), r.top() + i * alto, r.width(), alto), al | Qt::AlignVCenter, linea);
        inicio = l.textStart() + l.textLength();
        if (inicio >= t.size())
            break;
    }
    capa.endLayout();
}

// A figure on one line, shrunk to its width rather than wrapped or cut.
void pintarCifra(QPainter &p, const QRectF &r, const QString &t, QFont f, double alto, Qt::Alignment al)
{
    if (r.width() < 1)
        return;
    const double avance = QFontMetricsF(f).horizontalAdvance(t);
    if (avance > r.width() && avance > 0)
        f.setPointSizeF(std::max(4.0, f.pointSizeF() * r.width() / avance));
    p.setFont(f);
    p.drawText(QRectF(r.left(), r.top(), r.width(), alto), al | Qt::AlignVCenter, t);
}

// A table with more text cells than this measures them on the thread pool: the window shows its
// rows at once, one line each, and lays them out again when the widths come.
constexpr qsizetype kCeldasEnElHilo = 4000;

// What a long table keeps of a row once measured: the row packed, with the one flag read for
// every row in sight (whether it is highlighted, so it cannot be tapped) beside it.
Json filaGuardada(const Json &fila)
{
    return fila_compacta::de(fila, {"destacado"});
}

// The one-line width of every text cell of the rows (0 for figures and empty texts, as a row's
// height reads them) and, for each row with a breakdown, of its rows' text cells (minus infinity
// for an empty text: it never takes a second line). With `guardadas`, each row is also packed
// there as it is measured. Only values and fonts: it runs on any thread.
TablaReporte::Avances medirAvances(const QList<ReporteColumna> &columnas, const QList<Json> &filas,
                                   const std::optional<DetallePorFila> &detalle, const std::vector<bool> &tieneDetalle,
                                   QList<Json> *guardadas = nullptr)
{
    TablaReporte::Avances a;
    const qsizetype n = columnas.size();
    a.celdas.assign(size_t(filas.size() * n), 0.f);
    std::vector<std::optional<QFontMetricsF>> medidores(static_cast<std::size_t>(n));
    for (qsizetype k = 0; k < n; ++k)
        if (columnas[k].esTexto())
            medidores[size_t(k)].emplace(estiloCelda(columnas[k], false).font());
    if (detalle) {
        a.detalle.resize(size_t(filas.size()));
        a.conNota.assign(size_t(filas.size()), false);
        a.filasDetalle.assign(size_t(filas.size()), 0);
    }
    const QFontMetricsF fmDetalle(estiloDetalle(500).font());
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const bool empacada = fila_compacta::empacada(filas.at(i));
        const Json leida = empacada ? fila_compacta::registro(filas.at(i)) : Json();
        const Json &fila = empacada ? leida : filas.at(i);
        for (qsizetype k = 0; k < n; ++k)
            if (medidores[size_t(k)])
                a.celdas[size_t(i * n + k)] =
                    float(medidores[size_t(k)]->horizontalAdvance(ReporteData::celda(fila, columnas[k])));
        if (detalle && tieneDetalle[size_t(i)]) {
            std::vector<float> &avances = a.detalle[size_t(i)];
            a.conNota[size_t(i)] = DetallePorFila::notaDe(fila).has_value();
            const QList<Json> detalles = DetallePorFila::filasDe(fila);
            a.filasDetalle[size_t(i)] = detalles.size();
            for (const Json &d : detalles)
                for (const ReporteColumna &c : detalle->columnas) {
                    const QString t = c.esTexto() ? ReporteData::valorDetalle(d, c) : QString();
                    avances.push_back(t.isEmpty() ? -std::numeric_limits<float>::infinity()
                                                  : float(fmDetalle.horizontalAdvance(t)));
                }
        }
    }
    // Packed after measuring, so that what is kept lies together, not between what measuring
    // took and gave back.
    if (guardadas) {
        guardadas->reserve(filas.size());
        for (const Json &f : filas)
            guardadas->append(filaGuardada(f));
    }
    return a;
}

} // namespace

TablaReporte::TablaReporte(QList<ReporteColumna> columnas, QList<Json> filas, Json totales,
                           std::optional<DetallePorFila> detalle, AlTocarFila alTocar, QWidget *parent)
    : QWidget(parent)
    , _columnas(std::move(columnas))
    , _filas(std::move(filas))
    , _totales(std::move(totales))
    , _detalle(std::move(detalle))
    , _alTocar(std::move(alTocar))
{
    setMouseTracking(true);
    static const bool accesible = (QAccessible::installFactory(accesibleDeTabla), true);
    Q_UNUSED(accesible);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    _tieneDetalle.reserve(_filas.size());
    for (const Json &f : std::as_const(_filas)) {
        bool tiene = false;
        if (_detalle) {
            try {
                tiene = DetallePorFila::tiene(f);
            } catch (const ReporteInvalido &) {
                // A breakdown that is not a list of rows is left out; the row itself still shows.
            }
        }
        _tieneDetalle.push_back(tiene);
    }
}

bool TablaReporte::tocable(int fila) const
{
    return _alTocar && fila >= 0 && fila < _filas.size() && !ReporteData::marcada(_filas.at(fila), "destacado");
}

QString TablaReporte::textoCelda(int fila, int columna) const
{
    return ReporteData::celda(fila_compacta::campos(_filas.at(fila), {json::toStd(_columnas.at(columna).clave)}),
                              _columnas.at(columna));
}

Json TablaReporte::registro(int i) const
{
    return fila_compacta::registro(_filas.at(i));
}

QStringList TablaReporte::textosTotales() const
{
    QStringList out;
    if (_totales.empty())
        return out;
    for (int i = 0; i < _columnas.size(); ++i)
        out << textoTotal(i);
    return out;
}

QString TablaReporte::textoTotal(int columna) const
{
    const Json *v = json::find(_totales, json::toStd(_columnas[columna].clave));
    QString t = v ? ReporteData::formatear(v, _columnas[columna].tipo) : QString();
    if (columna == 0 && t.isEmpty())
        t = u"TOTAL"_s;
    return t;
}

double TablaReporte::areaColumnas(int ancho, bool conRanura)
{
    return std::max(0, ancho - (conRanura ? kRanuraFlecha : 0));
}

int TablaReporte::areaColumnas() const
{
    return int(areaColumnas(width(), bool(_alTocar)));
}

void TablaReporte::medirColumnas(Medidas &m, int ancho) const
{
    const double util = areaColumnas(ancho, bool(_alTocar));
    int partes = 0;
    for (const ReporteColumna &c : _columnas)
        partes += c.esTexto() ? 3 : 2;
    double x = 0;
    m.x.clear();
    m.anchos.clear();
    m.lateral = false;
    for (const ReporteColumna &c : _columnas) {
        const double parte = partes > 0 ? util * (c.esTexto() ? 3 : 2) / partes : 0;
        const double minimo = c.esTexto() ? kMinimoTexto : kMinimoCifra;
        m.lateral = m.lateral || parte < minimo;
        const double w = std::max(parte, minimo);
        m.x << x;
        m.anchos << w;
        x += w;
    }
    m.anchoColumnas = x;
}

int TablaReporte::lineasEtiqueta(int columna, double ancho) const
{
    if (_anchosEtiqueta.empty()) {
        const QFontMetricsF fm(estiloEncabezado().font());
        _anchosEtiqueta.reserve(size_t(_columnas.size()));
        for (const ReporteColumna &c : _columnas)
            _anchosEtiqueta.push_back(fm.horizontalAdvance(c.etiqueta));
    }
    if (_columnas[columna].etiqueta.isEmpty())
        return 1;
    return ancho >= 0 && _anchosEtiqueta[size_t(columna)] <= ancho ? 1 : 2;
}

std::pair<int, int> TablaReporte::columnasVisibles(const Medidas &m) const
{
    const double izquierda = _desplazamiento;
    const double derecha = izquierda + areaColumnas(m.ancho, bool(_alTocar));
    // The first column whose right edge passes the left of the view, up to the first that starts
    // past its right.
    int desde = int(std::upper_bound(m.x.begin(), m.x.end(), izquierda) - m.x.begin()) - 1;
    desde = std::max(0, desde);
    const int hasta = int(std::lower_bound(m.x.begin(), m.x.end(), derecha) - m.x.begin());
    return {desde, std::max(desde, hasta)};
}

int TablaReporte::desplazamientoMaximo() const
{
    const Medidas &m = medidas(width());
    return m.lateral ? std::max(0, int(std::ceil(m.anchoColumnas - areaColumnas()))) : 0;
}

void TablaReporte::setDesplazamiento(int desplazamiento)
{
    desplazamiento = std::clamp(desplazamiento, 0, desplazamientoMaximo());
    if (desplazamiento == _desplazamiento)
        return;
    _desplazamiento = desplazamiento;
    update();
    Q_EMIT desplazamientoCambiado(_desplazamiento);
}

QRectF TablaReporte::rectColumna(int columna) const
{
    const Medidas &m = medidas(width());
    return QRectF(m.x[columna] - _desplazamiento, 0, m.anchos[columna], height());
}

double TablaReporte::altoCeldas(const QList<ReporteColumna> &cols, const QList<double> &anchos, const Json &fila,
                                bool detalle) const
{
    int lineas = 1;
    double alto = 0;
    for (int i = 0; i < cols.size(); ++i) {
        const ReporteColumna &c = cols[i];
        const TextStyle s = detalle ? estiloDetalle(500) : estiloCelda(c, false);
        alto = std::max(alto, alturaLinea(s));
        if (c.esTexto()) {
            const QString t = detalle ? ReporteData::valorDetalle(fila, c) : ReporteData::celda(fila, c);
            lineas = std::max(lineas, lineasDe(t, s.font(), anchos[i] - 2 * kRelleno, 2));
        }
    }
    return alto * lineas;
}

double TablaReporte::altoDetalle(int i, int anchoTabla) const
{
    const TextStyle s = estiloDetalle(500);
    const double lh = alturaLinea(s);
    double alto = 2 * kRellenoDetalle;
    if (_avances.conNota.at(size_t(i)))
        alto += alturaLinea(estiloDetalle(700)) + 4;
    const std::vector<float> &avances = _avances.detalle.at(size_t(i));
    const qsizetype n = _detalle->columnas.size();
    if (n == 0) {
        // A breakdown without columns: its heading and a gap for each of its rows.
        const qsizetype filas = _avances.filasDetalle.at(size_t(i));
        return filas > 0 ? alto + lh + 2 + 2 * double(filas) : alto;
    }
    if (avances.empty())
        return alto;
    const double ancho = std::max(0.0, double(anchoTabla) - kSangriaDetalle - 2 * kRelleno);
    QList<double> anchos;
    int partes = 0;
    for (const ReporteColumna &c : _detalle->columnas)
        partes += c.esTexto() ? 3 : 2;
    for (const ReporteColumna &c : _detalle->columnas)
        anchos << (partes > 0 ? ancho * (c.esTexto() ? 3 : 2) / partes : 0);
    alto += lh + 2;
    // Every breakdown cell is as tall as the breakdown's face; a text that does not fit takes two.
    for (size_t f = 0; f + size_t(n) <= avances.size(); f += size_t(n)) {
        int lineas = 1;
        for (qsizetype k = 0; k < n && lineas == 1; ++k)
            if (_detalle->columnas[k].esTexto() && avances[f + size_t(k)] > anchos[k] - 2 * kRelleno)
                lineas = 2;
        alto += lh * lineas + 2;
    }
    return alto;
}

bool TablaReporte::medirTextos() const
{
    // The width each text cell would take on one line, measured once: any table width then only
    // compares, so a long report is laid out again at a new width without measuring text. A long
    // one is measured on the thread pool; until then its rows show on one line each.
    if (_medidos || _filas.isEmpty())
        return true;
    qsizetype textos = 0;
    for (const ReporteColumna &c : _columnas)
        textos += c.esTexto() ? 1 : 0;
    qsizetype conDetalle = 0;
    for (const bool tiene : _tieneDetalle)
        conDetalle += tiene ? 1 : 0;
    if ((textos + 1) * _filas.size() + conDetalle * 4 <= kCeldasEnElHilo) {
        _avances = medirAvances(_columnas, _filas, _detalle, _tieneDetalle);
        _medidos = true;
        return true;
    }
    if (!_midiendo) {
        _midiendo = true;
        QCoro::connect(medirEnSegundoPlano(), const_cast<TablaReporte *>(this), [] {});
    }
    return false;
}

QCoro::Task<> TablaReporte::medirEnSegundoPlano() const
{
    // The table may be gone when the widths come back (its report closed while measured).
    QPointer<const TablaReporte> self(this);
    const quint64 generacion = _generacion;
    // Measured, and packed: what stays of a long report is its rows packed and their widths.
    // Rows already packed (measured again for another font) stay as they are.
    const bool empacar = !fila_compacta::empacada(_filas.constFirst());
    auto medir = [columnas = _columnas, filas = _filas, detalle = _detalle, tiene = _tieneDetalle, empacar] {
        std::pair<Avances, QList<Json>> medido;
        medido.first = medirAvances(columnas, filas, detalle, tiene, empacar ? &medido.second : nullptr);
        return medido;
    };
    std::pair<Avances, QList<Json>> medido = co_await enSegundoPlano(std::move(medir));
    // A change of font while it was measured starts another measure: this one is stale.
    if (!self || generacion != _generacion)
        co_return;
    _avances = std::move(medido.first);
    if (empacar)
        _filas = std::move(medido.second);
    _medidos = true;
    _midiendo = false;
    _m.ancho = -1;
    auto *tabla = const_cast<TablaReporte *>(this);
    tabla->updateGeometry();
    tabla->update();
}

const TablaReporte::Medidas &TablaReporte::medidas(int ancho) const
{
    if (_m.ancho == ancho)
        return _m;
    const bool medidos = medirTextos();
    Medidas &m = _m;
    m.ancho = ancho;
    medirColumnas(m, ancho);
    int lineasEnc = 1;
    for (int i = 0; i < _columnas.size() && lineasEnc == 1; ++i)
        lineasEnc = lineasEtiqueta(i, m.anchos[i] - 2 * kRelleno);
    m.altoEncabezado = alturaLinea(estiloEncabezado()) * lineasEnc + 2 * kRellenoEnc;
    m.linea = altoLinea();
    const double alto1 = std::ceil(m.linea + 2 * kRellenoFila);
    const double alto2 = std::ceil(2 * m.linea + 2 * kRellenoFila);
    const qsizetype n = _columnas.size();
    m.arriba.assign(_filas.size(), 0);
    m.altoFila.assign(_filas.size(), 0);
    m.altoDetalle.assign(_filas.size(), 0);
    double y = m.altoEncabezado;
    for (qsizetype i = 0; i < _filas.size(); ++i) {
        m.arriba[i] = y;
        bool dosLineas = false;
        for (qsizetype k = 0; medidos && k < n && !dosLineas; ++k)
            dosLineas = _avances.celdas[size_t(i * n + k)] > m.anchos[k] - 2 * kRelleno;
        m.altoFila[i] = dosLineas ? alto2 : alto1;
        if (_tieneDetalle[i] && medidos)
            m.altoDetalle[i] = std::ceil(altoDetalle(int(i), ancho));
        y += m.altoFila[i] + m.altoDetalle[i];
    }
    m.altoTotales = _totales.empty() ? 0 : alto1;
    m.alto = y + m.altoTotales;
    // Laid out again once the widths come.
    if (!medidos)
        m.ancho = -1;
    return m;
}

double TablaReporte::altoLinea() const
{
    // The faces the columns use: the text's and the figures' (and the totals' strong text).
    bool texto = false;
    bool cifra = false;
    for (const ReporteColumna &c : _columnas) {
        (c.esTexto() ? texto : cifra) = true;
        if (texto && cifra)
            break;
    }
    double alto = alturaLinea(estiloCelda(ReporteColumna{}, true));
    ReporteColumna columna;
    if (texto) {
        columna.tipo = u"texto"_s;
        alto = std::max(alto, alturaLinea(estiloCelda(columna, false)));
    }
    if (cifra) {
        columna.tipo = u"numero"_s;
        alto = std::max(alto, alturaLinea(estiloCelda(columna, false)));
    }
    return alto;
}

int TablaReporte::heightForWidth(int ancho) const
{
    return int(std::ceil(medidas(ancho).alto)) + 1;
}

QSize TablaReporte::sizeHint() const
{
    const int w = width() > 0 ? width() : 560;
    return {w, heightForWidth(w)};
}

QSize TablaReporte::minimumSizeHint() const
{
    return {200, heightForWidth(width() > 0 ? width() : 560)};
}

void TablaReporte::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (heightForWidth(width()) != height())
        updateGeometry();
    if (e->size().width() != e->oldSize().width()) {
        setDesplazamiento(_desplazamiento);  // kept within the new range
        Q_EMIT lateralCambiado();
    }
}

void TablaReporte::wheelEvent(QWheelEvent *e)
{
    // A sideways turn of the wheel (or an upright one with Shift) moves the columns; the rest
    // scrolls the page.
    const QPoint giro = e->angleDelta();
    const int lateral = giro.x() != 0 ? giro.x() : (e->modifiers() & Qt::ShiftModifier ? giro.y() : 0);
    if (lateral == 0 || desplazamientoMaximo() == 0) {
        e->ignore();
        return;
    }
    setDesplazamiento(_desplazamiento - lateral * int(kMinimoCifra) / 120);
    e->accept();
}

void TablaReporte::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        _m.ancho = -1;
        _avances = {};
        _anchosEtiqueta.clear();
        _medidos = false;
        _midiendo = false;
        ++_generacion;
        updateGeometry();
    }
}

QRect TablaReporte::rectFila(int fila) const
{
    const Medidas &m = medidas(width());
    return QRectF(0, m.arriba[fila], width(), m.altoFila[fila]).toAlignedRect();
}

int TablaReporte::filaEn(const QPoint &pos) const
{
    const Medidas &m = medidas(width());
    const auto it = std::upper_bound(m.arriba.begin(), m.arriba.end(), double(pos.y()));
    if (it == m.arriba.begin())
        return -1;
    const int i = int(it - m.arriba.begin()) - 1;
    return pos.y() < m.arriba[i] + m.altoFila[i] ? i : -1;
}

void TablaReporte::mouseMoveEvent(QMouseEvent *e)
{
    const int i = filaEn(e->position().toPoint());
    const int sobre = tocable(i) ? i : -1;
    if (sobre != _sobre) {
        _sobre = sobre;
        setCursor(sobre >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setToolTip(sobre >= 0 ? u"Ver detalle de la fila"_s : QString());
        update();
    }
}

void TablaReporte::mousePressEvent(QMouseEvent *e)
{
    const int i = filaEn(e->position().toPoint());
    _pulsada = e->button() == Qt::LeftButton && tocable(i) ? i : -1;
    update();
}

void TablaReporte::mouseReleaseEvent(QMouseEvent *e)
{
    const int pulsada = _pulsada;
    _pulsada = -1;
    update();
    if (pulsada >= 0 && filaEn(e->position().toPoint()) == pulsada && _alTocar)
        _alTocar(registro(pulsada));
}

QString TablaReporte::textoFila(int fila) const
{
    QStringList textos;
    for (int c = 0; c < _columnas.size(); ++c)
        if (const QString t = textoCelda(fila, c); !t.isEmpty())
            textos << _columnas[c].etiqueta + u": "_s + t;
    return textos.join(u", "_s);
}

QString TablaReporte::nombreAccesible(int fila) const
{
    return tocable(fila) ? u"Ver detalle de la fila"_s : textoFila(fila);
}

void TablaReporte::tocarFila(int fila)
{
    if (tocable(fila))
        _alTocar(registro(fila));
}

void TablaReporte::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    if (_sobre >= 0) {
        _sobre = -1;
        update();
    }
}

void TablaReporte::paintEvent(QPaintEvent *e)
{
    const Medidas &m = medidas(width());
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath borde;
    borde.addRoundedRect(caja, kRadio, kRadio);
    p.fillPath(borde, c.surface);
    p.save();
    p.setClipPath(borde);

    // Only the columns in sight; one cut at the caret slot is covered by the slot (a clip of its
    // own for each row cost tens of milliseconds a frame).
    const auto [desde, hasta] = columnasVisibles(m);
    const double area = areaColumnas(m.ancho, bool(_alTocar));
    const bool tapar = _alTocar && m.lateral;
    const double dx = -_desplazamiento;

    // Header band.
    p.fillRect(QRectF(0, 0, width(), m.altoEncabezado), c.accent);
    const TextStyle enc = estiloEncabezado();
    p.setPen(c.onAccent);
    for (int i = desde; i < hasta; ++i)
        pintarTexto(p, QRectF(dx + m.x[i] + kRelleno, kRellenoEnc, m.anchos[i] - 2 * kRelleno, m.altoEncabezado),
                    _columnas[i].etiqueta, enc.font(), alturaLinea(enc), alineacion(_columnas[i]), 2);
    if (tapar)
        p.fillRect(QRectF(area, 0, width() - area, m.altoEncabezado), c.accent);

    // Only the rows in sight.
    const QRect visible = e->rect();
    auto it = std::upper_bound(m.arriba.begin(), m.arriba.end(), double(visible.top()));
    int i = std::max(0, int(it - m.arriba.begin()) - 1);
    for (; i < _filas.size() && m.arriba[i] <= visible.bottom(); ++i) {
        pintarFila(p, i, m);
        if (m.altoDetalle[i] > 0)
            pintarDetalle(p, i, m.arriba[i] + m.altoFila[i], m);
    }

    // Totals.
    if (m.altoTotales > 0) {
        const double y = m.alto - m.altoTotales;
        p.fillRect(QRectF(0, y, width(), 1.5), c.accent);
        for (int k = desde; k < hasta; ++k) {
            const TextStyle s = estiloCelda(_columnas[k], true);
            const QRectF r(dx + m.x[k] + kRelleno, y + kRellenoFila, m.anchos[k] - 2 * kRelleno, m.altoTotales);
            p.setPen(c.text);
            if (_columnas[k].esTexto() || k == 0)
                pintarTexto(p, r, textoTotal(k), s.font(), m.linea, alineacion(_columnas[k]), 2);
            else
                pintarCifra(p, r, textoTotal(k), s.font(), m.linea, alineacion(_columnas[k]));
        }
        if (tapar)
            p.fillRect(QRectF(area, y + 1.5, width() - area, m.altoTotales), c.surface);
    }
    p.restore();
    p.setPen(QPen(c.border, 1));
    p.drawPath(borde);
}

void TablaReporte::pintarFila(QPainter &p, int i, const Medidas &m) const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const auto [desde, hasta] = columnasVisibles(m);
    // Only what the row shows is read of its record (a report row may have a thousand fields).
    std::vector<std::string> claves{"destacado", "informativo"};
    for (int k = desde; k < hasta; ++k)
        claves.push_back(json::toStd(_columnas[k].clave));
    const Json fila = fila_compacta::campos(_filas.at(i), claves);
    const bool destacado = ReporteData::marcada(fila, "destacado");
    const bool informativo = ReporteData::marcada(fila, "informativo");
    const QRectF r(0, m.arriba[i], width(), m.altoFila[i]);
    QColor fondo = destacado ? c.accentSoft : c.surface;
    if (i == _pulsada)
        fondo = c.border;
    else if (i == _sobre)
        fondo = c.surface2;
    p.fillRect(r, fondo);
    if (destacado || i > 0)
        p.fillRect(QRectF(0, r.top(), width(), 1), c.border);
    const QColor tinta = informativo ? c.text3 : c.text;
    // Every cell's lines are as tall as the tallest face's, so text and figures share a baseline.
    const double linea = m.linea;
    for (int k = desde; k < hasta; ++k) {
        const ReporteColumna &col = _columnas[k];
        TextStyle s = estiloCelda(col, destacado);
        QFont f = s.font();
        f.setItalic(informativo);
        p.setPen(tinta);
        const QRectF celda(m.x[k] - _desplazamiento + kRelleno, r.top() + kRellenoFila, m.anchos[k] - 2 * kRelleno,
                           r.height() - 2 * kRellenoFila);
        if (celda.width() < 1)
            continue;
        const QString t = ReporteData::celda(fila, col);
        if (col.esTexto())
            pintarTexto(p, celda, t, f, linea, alineacion(col), 2);
        else
            pintarCifra(p, celda, t, f, linea, alineacion(col));
    }
    // What passes into the caret slot is covered by it.
    const double area = areaColumnas(m.ancho, bool(_alTocar));
    if (_alTocar && m.lateral) {
        const double borde = destacado || i > 0 ? 1 : 0;
        p.fillRect(QRectF(area, r.top() + borde, width() - area, r.height() - borde), fondo);
    }
    if (tocable(i))
        kFlecha.paint(p, QRectF(width() - kRanuraFlecha - 4, r.top(), kRanuraFlecha, r.height()), 12, c.text3);
}

void TablaReporte::pintarDetalle(QPainter &p, int i, double y, const Medidas &m) const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const Json fila = fila_compacta::campos(_filas.at(i), {"detalle", "detalle_nota"});
    const QRectF bloque(kSangriaDetalle, y, width() - kSangriaDetalle, m.altoDetalle[i]);
    p.fillRect(QRectF(0, y, width(), m.altoDetalle[i]), c.surface);
    p.fillRect(bloque, c.bg);
    p.fillRect(QRectF(bloque.left(), y, bloque.width(), 1), c.border);
    double yy = y + kRellenoDetalle;
    const double izquierda = bloque.left() + kRelleno;
    const double ancho = std::max(0.0, bloque.width() - 2 * kRelleno);
    if (const std::optional<QString> nota = DetallePorFila::notaDe(fila)) {
        const TextStyle s = estiloDetalle(700);
        p.setPen(c.text2);
        pintarTexto(p, QRectF(izquierda, yy, ancho, alturaLinea(s)), *nota, s.font(), alturaLinea(s), Qt::AlignLeft, 1);
        yy += alturaLinea(s) + 4;
    }
    const QList<Json> filas = DetallePorFila::filasDe(fila);
    if (filas.isEmpty())
        return;
    const QList<ReporteColumna> &cols = _detalle->columnas;
    int partes = 0;
    for (const ReporteColumna &col : cols)
        partes += col.esTexto() ? 3 : 2;
    QList<double> xs, anchos;
    double x = izquierda;
    for (const ReporteColumna &col : cols) {
        const double w = partes > 0 ? ancho * (col.esTexto() ? 3 : 2) / partes : 0;
        xs << x;
        anchos << w;
        x += w;
    }
    const TextStyle enc = estiloDetalle(700);
    p.setPen(c.text3);
    for (int k = 0; k < cols.size(); ++k)
        pintarTexto(p, QRectF(xs[k], yy, anchos[k] - kRelleno, alturaLinea(enc)), cols[k].etiqueta, enc.font(),
                    alturaLinea(enc), alineacion(cols[k]), 1);
    yy += alturaLinea(enc) + 2;
    for (const Json &d : filas) {
        const bool fuerte = ReporteData::marcada(d, "destacado");
        const TextStyle s = estiloDetalle(fuerte ? 800 : 500);
        const double alto = altoCeldas(cols, anchos, d, true);
        p.setPen(c.text2);
        for (int k = 0; k < cols.size(); ++k) {
            const QRectF celda(xs[k], yy, anchos[k] - kRelleno, alto);
            const QString t = ReporteData::valorDetalle(d, cols[k]);
            if (cols[k].esTexto())
                pintarTexto(p, celda, t, s.font(), alturaLinea(s), alineacion(cols[k]), 2);
            else
                pintarCifra(p, celda, t, s.font(), alturaLinea(s), alineacion(cols[k]));
        }
        yy += alto + 2;
    }
}
