/*
 * Keeps widgets only for the part of a large tile layout that its scroll area shows, plus a margin
 * of one tile. Setting the sections discards the old widgets, measures the layout from the counts
 * and then places what is in sight. After that, scrolling, resizing, showing and moves of the
 * widgets around it lead to the same placement step, which reuses widgets by key, makes the
 * missing ones and drops the rest. Placement needs a scroll area and up-to-date measurements, so
 * measuring comes first wherever the counts or the columns change.
 */
#include "mosaico_virtual.h"

#include <QtCore/QEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace {

enum class Pieza : quint64 { tile = 0, encabezado = 1, vacio = 2 };

// Sections and indices stay far below 2^31.
quint64 clave(Pieza pieza, qsizetype seccion, qsizetype indice)
{
    // Kind in the top two bits, section in the next 31, index in the low 31, so no two pieces
    // share a key: tile 5 of section 3 is (3 << 31) | 5, and that section's heading differs from
    // tile 0 only by its kind.
    return (quint64(pieza) << 62) | (quint64(seccion) << 31) | quint64(indice);
}

} // namespace

MosaicoVirtual::MosaicoVirtual(Modo modo, Medidas medidas, QWidget *parent)
    : QWidget(parent)
    , _modo(modo)
    , _m(medidas)
{
    setAutoFillBackground(false);
    if (_modo == Modo::Fila)
        setFixedHeight(_m.tile.height());
}

void MosaicoVirtual::setVisor(QAbstractScrollArea *visor)
{
    _visor = visor;
    connect(visor->verticalScrollBar(), &QScrollBar::valueChanged, this, &MosaicoVirtual::colocar);
    connect(visor->horizontalScrollBar(), &QScrollBar::valueChanged, this, &MosaicoVirtual::colocar);
    visor->viewport()->installEventFilter(this);
}

void MosaicoVirtual::setSecciones(QList<qsizetype> tilesPorSeccion, CrearTile tile, CrearSeccion encabezado,
                                  CrearSeccion vacio)
{
    // The old widgets must go first: keys hold positions, not contents, so a tile left here would
    // be reused for whatever now has its index.
    vaciar();
    _tiles = std::move(tilesPorSeccion);
    _crearTile = std::move(tile);
    _crearEncabezado = std::move(encabezado);
    _crearVacio = std::move(vacio);
    medir();
    colocar();
}

int MosaicoVirtual::widgetsHechos() const
{
    // An entry turns null if its widget is destroyed elsewhere, so the size of the hash could
    // count too many.
    return int(std::count_if(_hechos.begin(), _hechos.end(), [](const QPointer<QWidget> &w) { return !w.isNull(); }));
}

int MosaicoVirtual::columnas() const
{
    const int paso = _m.tile.width() + _m.espacio;
    // The last column needs no gap after it, hence the added gap: with tiles of 100, a gap of 10
    // and a width of 320, 330 / 110 gives 3 columns where 320 / 110 would give 2. At least one
    // column is kept, however narrow the mosaic.
    return std::max(1, (width() + _m.espacio) / std::max(1, paso));
}

QRect MosaicoVirtual::rectTile(qsizetype seccion, qsizetype indice) const
{
    const int pasoX = _m.tile.width() + _m.espacio;
    const int pasoY = _m.tile.height() + _m.espacio;
    if (_modo == Modo::Fila)
        return QRect(int(indice * pasoX), 0, _m.tile.width(), _m.tile.height());
    const int cols = columnas();
    // The row is indice / cols and the column indice % cols: with 3 columns, tile 7 lies in row 2,
    // column 1, below the section's heading.
    const qint64 y = _tops.value(seccion) + _m.altoEncabezado + _m.espacioEncabezado + (indice / cols) * pasoY;
    return QRect(int((indice % cols) * pasoX), int(y), _m.tile.width(), _m.tile.height());
}

QSize MosaicoVirtual::sizeHint() const
{
    return QSize(_modo == Modo::Fila ? minimumWidth() : _m.tile.width(), minimumHeight());
}

void MosaicoVirtual::medir()
{
    if (_modo == Modo::Fila) {
        const qsizetype n = _tiles.value(0);
        // n tiles have n - 1 gaps between them; with no tiles the sum is minus one gap, which the
        // max turns into 0.
        setFixedWidth(int(std::max<qint64>(0, n * (_m.tile.width() + _m.espacio) - _m.espacio)));
        return;
    }
    const int cols = columnas();
    _tops.clear();
    qint64 y = 0;
    for (qsizetype n : std::as_const(_tiles)) {
        _tops << y;
        const qint64 filas = (n + cols - 1) / cols;
        // Rows are rounded up: 7 tiles in 3 columns take 3 rows, and with a tile height of 50 and
        // a gap of 10 the body is 3 * 50 + 2 * 10 = 170.
        const qint64 cuerpo = n == 0 ? _m.altoVacio : filas * _m.tile.height() + (filas - 1) * _m.espacio;
        y += _m.altoEncabezado + _m.espacioEncabezado + cuerpo + _m.espacioSecciones;
    }
    // Each section added the space after it; the last one has nothing below, so its space is taken
    // off again.
    const qint64 alto = std::max<qint64>(0, y - (_tiles.isEmpty() ? 0 : _m.espacioSecciones));
    _tops << alto;
    const int fijo = int(std::min<qint64>(alto, QWIDGETSIZE_MAX));
    // Setting the height can bring a resize event back here through the placement, so it is set
    // only when it differs.
    if (minimumHeight() != fijo || maximumHeight() != fijo)
        setFixedHeight(fijo);
}

void MosaicoVirtual::vaciar()
{
    for (const QPointer<QWidget> &w : std::as_const(_hechos))
        if (w) {
            // Hidden at once, deleted from the event loop: the call may come from a handler of the
            // very widget being dropped.
            w->hide();
            w->deleteLater();
        }
    _hechos.clear();
}

void MosaicoVirtual::colocar()
{
    // Creating, showing or moving a widget can send events that call this again while the hash is
    // half moved, so nested calls return. A hidden mosaic makes nothing; showEvent places it
    // later.
    if (_colocando || !_visor || !isVisible())
        return;
    _colocando = true;
    QWidget *vista = _visor->viewport();
    // What is in sight, and a tile's size more on every side so a short scroll finds them made.
    const QRect enVista = QRect(mapFrom(vista, QPoint(0, 0)), vista->size())
                              .adjusted(-_m.tile.width(), -_m.tile.height(), _m.tile.width(), _m.tile.height())
                              .intersected(rect());
    QHash<quint64, QPointer<QWidget>> quedan;
    const auto poner = [&](quint64 k, const QRect &r, const std::function<QWidget *()> &crear) {
        // Taking the widget out of the old hash marks it as still wanted: what remains there after
        // the loops is out of sight. A factory that returns null leaves no entry and is asked
        // again at the next placement.
        QPointer<QWidget> w = _hechos.take(k);
        if (!w) {
            w = crear ? crear() : nullptr;
            if (!w)
                return;
            w->setParent(this);
        }
        w->setGeometry(r);
        w->show();
        quedan.insert(k, w);
    };
    const int pasoX = _m.tile.width() + _m.espacio;
    const int pasoY = _m.tile.height() + _m.espacio;
    if (!enVista.isEmpty() && _modo == Modo::Fila) {
        const qsizetype n = _tiles.value(0);
        const qsizetype desde = std::max(0, enVista.left() / pasoX);
        const qsizetype hasta = std::min<qsizetype>(n - 1, enVista.right() / pasoX);
        for (qsizetype i = desde; i <= hasta; ++i)
            poner(clave(Pieza::tile, 0, i), rectTile(0, i), [this, i] { return _crearTile(0, i); });
    } else if (!enVista.isEmpty()) {
        const int cols = columnas();
        // The first section that ends below the top of the sight.
        const auto fin = std::upper_bound(_tops.begin(), _tops.end() - 1, qint64(enVista.top()));
        // The search finds the first section starting below the top of the sight, and the one
        // before it holds that top: with starts 0, 300, 700 and a top of 350 it finds 700, and the
        // loop starts at 300. The closing entry of _tops is left out of the search, as no section
        // starts there.
        for (qsizetype s = std::max<qsizetype>(0, (fin - _tops.begin()) - 1);
             s < _tiles.size() && _tops.at(s) <= enVista.bottom(); ++s) {
            const int top = int(_tops.at(s));
            const QRect encabezado(0, top, width(), _m.altoEncabezado);
            if (encabezado.intersects(enVista))
                poner(clave(Pieza::encabezado, s, 0), encabezado, [this, s] { return _crearEncabezado ? _crearEncabezado(s) : nullptr; });
            const int cuerpo = top + _m.altoEncabezado + _m.espacioEncabezado;
            const qsizetype n = _tiles.at(s);
            if (n == 0) {
                const QRect nota(0, cuerpo, width(), _m.altoVacio);
                if (nota.intersects(enVista))
                    poner(clave(Pieza::vacio, s, 0), nota, [this, s] { return _crearVacio ? _crearVacio(s) : nullptr; });
                continue;
            }
            const qsizetype filas = (n + cols - 1) / cols;
            const qsizetype primera = std::max(0, (enVista.top() - cuerpo) / pasoY);
            // When only the heading is in sight the body can lie wholly below it; the -1 then
            // leaves the row loop with nothing to do.
            const qsizetype ultima = std::min<qsizetype>(filas - 1, std::max(-1, (enVista.bottom() - cuerpo) / pasoY));
            for (qsizetype f = primera; f <= ultima; ++f)
                for (qsizetype c = 0; c < cols && f * cols + c < n; ++c) {
                    const qsizetype i = f * cols + c;
                    poner(clave(Pieza::tile, s, i), rectTile(s, i), [this, s, i] { return _crearTile(s, i); });
                }
        }
    }
    // What left the sight goes.
    for (const QPointer<QWidget> &w : std::as_const(_hechos))
        if (w) {
            w->hide();
            w->deleteLater();
        }
    _hechos = std::move(quedan);
    _colocando = false;
}

void MosaicoVirtual::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // A change of height alone, such as the one medir makes, keeps the widgets; only a new width
    // moves the columns and resizes headings and notes.
    if (_modo == Modo::Secciones && e->oldSize().width() != width()) {
        // Other columns: the tiles made for the old width stand elsewhere now.
        vaciar();
        medir();
    }
    colocar();
}

// Placement is skipped while hidden, so this call makes the first widgets. Showing again does not
// double the filters: Qt keeps one installation per filter object.
void MosaicoVirtual::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Whatever moves the mosaic inside the visor (a strip above it growing) changes what is in
    // sight: the widgets between them tell.
    if (_visor)
        for (QWidget *w = parentWidget(); w && w != _visor->viewport(); w = w->parentWidget())
            w->installEventFilter(this);
    colocar();
}

bool MosaicoVirtual::eventFilter(QObject *objeto, QEvent *e)
{
    // Watches the viewport and the widgets between it and the mosaic; the event is not consumed,
    // so they still handle it.
    if (e->type() == QEvent::Resize || e->type() == QEvent::Move)
        colocar();
    return QWidget::eventFilter(objeto, e);
}
