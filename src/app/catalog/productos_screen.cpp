#include "productos_screen.h"

#include "catalog/producto_modal.h"
#include "catalog/producto_service.h"
#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_data_table.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_paginator.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/app_skeleton.h"
#include "kit/app_status_badge.h"
#include "kit/eliminar_dialog.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/tabla_lista.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "session/auth_provider.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevo = boldGlyph(0xE3D4);        // plus
const Glyph kProducto = regularGlyph(0xE390);  // package
const Glyph kAlerta = regularGlyph(0xE4E0);    // warning
const Glyph kFiltro = regularGlyph(0xE266);    // funnel

const QList<QPair<QString, QString>> kEstados{
    {u"TODOS"_s, u"Todos"_s}, {u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}};

using tabla::Columna;

const QList<Columna> &columnas()
{
    static const QList<Columna> c{
        {u"CÓDIGO"_s, 8, u"codigo_comercial"_s},
        {u"REFERENCIA"_s, 10, u"referencia"_s},
        {u"NOMBRE"_s, 22, u"nombre"_s},
        {u"UNIDAD"_s, 10, {}},
        {u"PRECIO VENTA"_s, 12, u"precio_venta"_s, Qt::AlignRight},
        {u"MARGEN"_s, 8, u"margen_real"_s, Qt::AlignHCenter},
        {u"ESTADO"_s, 9, u"activo"_s, Qt::AlignHCenter},
        {u"ACCIONES"_s, 10, {}},
    };
    return c;
}

QList<int> pesos()
{
    QList<int> p;
    for (const Columna &c : columnas())
        p.append(c.peso);
    return p;
}

bool activo(const Json &p)
{
    const Json *v = json::find(p, "activo");
    return !(v && v->is_boolean() && !v->get<bool>());
}

// A key's text, or `porDefecto` when it is missing or null.
QString textoO(const Json &p, const char *clave, const QString &porDefecto)
{
    const Json *v = json::find(p, clave);
    return v && !v->is_null() ? json::text(*v) : porDefecto;
}

using namespace tabla;

void cerrar(const QPointer<QWidget> &dentro, const QVariant &valor)
{
    if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
        m->close(valor);
}

} // namespace

namespace productos_screen {

// The state filter beside the search: a 42-high pill with a filter icon and "Estado", filled
// in accent while a state other than "TODOS" is chosen; a click opens the three states.
class FiltroEstado : public QWidget {
public:
    FiltroEstado(QString valor, std::function<void(const QString &)> alElegir, QWidget *parent = nullptr)
        : QWidget(parent)
        , _valor(std::move(valor))
        , _alElegir(std::move(alElegir))
    {
        setObjectName(u"filtroEstado"_s);
        setToolTip(u"Filtrar por estado"_s);
        setAccessibleName(u"Estado"_s);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(42);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setValor(const QString &valor)
    {
        _valor = valor;
        update();
    }
    bool activo() const { return _valor != u"TODOS"_s; }

    AppPopupMenu *abrir()
    {
        QList<AppMenuEntry> entradas;
        for (const auto &[valor, texto] : kEstados)
            entradas.append({AppMenuEntry::Kind::choice, texto, valor, valor == _valor});
        AppPopupMenuOptions o;
        o.fitContent = true;
        o.minWidth = 170;
        const auto alElegir = _alElegir;
        return AppPopupMenu::open(this, entradas, o, [alElegir](const QVariant &v) { alElegir(v.toString()); });
    }

    QSize sizeHint() const override { return {14 + 16 + 8 + QFontMetrics(fuente()).horizontalAdvance(u"Estado"_s) + 16, 42}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(activo() ? Qt::NoPen : QPen(c.border, 1));
        p.setBrush(activo() ? c.accent : c.surface);
        p.drawRoundedRect(r, 9, 9);
        const QColor tinta = activo() ? QColor(Qt::white) : c.text2;
        kFiltro.paint(p, QRectF(14, 0, 16, height()), 16, tinta);
        p.setPen(tinta);
        p.setFont(fuente());
        p.drawText(QRectF(38, 0, width() - 38, height()), Qt::AlignVCenter | Qt::AlignLeft, u"Estado"_s);
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            abrir();
    }

private:
    static QFont fuente() { return AppType::title().font(); }

    QString _valor;
    std::function<void(const QString &)> _alElegir;
};

} // namespace productos_screen

using productos_screen::FiltroEstado;

ProductosContent::ProductosContent(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(u"productosContent"_s);
    QPointer<ProductosContent> self(this);

    auto *nuevo = AppButton::primary(u"Nuevo producto"_s, {.icon = kNuevo, .onPressed = [self] {
                                                               if (self)
                                                                   self->abrirFormulario(std::nullopt);
                                                           },
                                                           .small = true});
    nuevo->setObjectName(u"nuevoProducto"_s);
    _kpiTotal = new AppKpiCard(u"Total productos"_s, QString(), kProducto);
    _kpiTotal->setObjectName(u"kpiTotal"_s);
    _kpiBajoStock = new AppKpiCard(u"Bajo stock (≤ 5)"_s, QString(), kAlerta);
    _kpiBajoStock->setObjectName(u"kpiBajoStock"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Catálogo de productos y precios"_s;
    o.actions = {nuevo};
    o.metrics = {_kpiTotal, _kpiBajoStock};
    auto *encabezado = new AppPageHeader(u"Productos"_s, o);
    encabezado->setObjectName(u"encabezadoProductos"_s);

    _filtro = new FiltroEstado(_filtroEstado, [self](const QString &estado) {
        if (self)
            self->setFiltroEstado(estado);
    });
    _search = new AppSearchBar(u"Buscar por nombre o referencia..."_s, [self](const QString &) {
        // Every change of the text reloads from the first page, at once.
        if (!self)
            return;
        self->_page = 1;
        self->recargar();
    }, {_filtro});
    _search->setObjectName(u"busquedaProductos"_s);

    auto *contenido = new QWidget;
    _contenidoCol = new QVBoxLayout(contenido);
    _contenidoCol->setContentsMargins(0, 0, 0, 0);
    _contenidoCol->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"desplazamientoProductos"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    contenido->setAutoFillBackground(false);
    scroll->setWidget(contenido);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(28, 24, 28, 0);
    col->setSpacing(16);
    col->addWidget(encabezado);
    col->addWidget(_search);
    col->addWidget(scroll, 1);

    actualizarFiguras();
    mostrarContenido();
    recargar();
}

ProductosContent::~ProductosContent() = default;

QString ProductosContent::margenTexto(const Json &producto)
{
    const Json *v = json::find(producto, "margen");
    if (!v || !v->is_number())
        return u"0%"_s;
    if (v->is_number_integer())
        return QString::number(v->get<qint64>()) + u'%';
    return QString::number(v->get<double>(), 'g', 15) + u'%';
}

qint64 ProductosContent::bajoStockDe(const Json &pagina)
{
    const Json *resumen = json::find(pagina, "resumen");
    const Json *valor = resumen ? json::find(*resumen, "bajo_stock") : nullptr;
    if (valor && !valor->is_null())
        return json::integer(*resumen, "bajo_stock");
    qint64 n = 0;
    if (const Json *items = json::find(pagina, "items"); items && items->is_array())
        for (const Json &p : *items)
            if (json::num(p, "stock_actual", 0) <= 5)
                ++n;
    return n;
}

void ProductosContent::recargar()
{
    QCoro::connect(load(), this, [] {});
}

QCoro::Task<> ProductosContent::load()
{
    QPointer<ProductosContent> self(this);
    const auto &sesion = _state.read<AuthNotifier>().sesion();
    if (!sesion)
        co_return;
    const quint64 g = ++_generacion;
    _loading = true;
    mostrarContenido();
    OpcionesInventario opciones;
    opciones.sortBy = _sortBy;
    opciones.ascending = _ascending;
    opciones.filtroEstado = _filtroEstado;
    const Resultado<PaginaRegistros> pagina = co_await ProductoService::fetchInventarioPaginado(
        sesion->idNegocio.value_or(0), _page, _search->text(), opciones);
    // A later load (another keystroke, filter or page) owns the screen now.
    if (!self || g != _generacion)
        co_return;
    const PaginaRegistros leida = pagina.valorO({});
    _items = leida.items;
    _total = leida.total;
    _totalPages = int(leida.totalPaginas);
    _bajoStock = bajoStockDe(leida.respuesta);
    _loading = false;
    _error = !pagina.ok();
    actualizarFiguras();
    mostrarContenido();
}

void ProductosContent::toggleSort(const QString &clave)
{
    if (clave == _sortBy) {
        _ascending = !_ascending;
    } else {
        _sortBy = clave;
        _ascending = true;
    }
    _page = 1;
    recargar();
}

void ProductosContent::setFiltroEstado(const QString &estado)
{
    _filtroEstado = estado;
    _filtro->setValor(estado);
    _page = 1;
    recargar();
}

void ProductosContent::irAPagina(int page)
{
    _page = page;
    recargar();
}

void ProductosContent::actualizarFiguras()
{
    if (_error) {
        _kpiTotal->setValue(u"—"_s);
        _kpiBajoStock->setValue(u"—"_s);
        return;
    }
    _kpiTotal->setValue(cantidad::conteo(_total, u"producto"_s));
    _kpiBajoStock->setValue(cantidad::conteo(_bajoStock, u"alerta"_s));
}

void ProductosContent::mostrarContenido()
{
    vaciar(_contenidoCol);
    QWidget *w = nullptr;
    if (_loading) {
        w = new TableSkeleton(pesos(), 8, 48);
        w->setObjectName(u"esqueletoProductos"_s);
    } else if (_error) {
        w = estadoError();
    } else if (_items.empty()) {
        w = estadoVacio();
    } else {
        w = tabla();
    }
    _contenidoCol->addWidget(w);
    _contenidoCol->addStretch(1);
}

QWidget *ProductosContent::estadoError()
{
    auto *w = new QWidget;
    w->setObjectName(u"errorProductos"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 48, 0, 48);
    col->setSpacing(10);
    col->addWidget(new GlyphIcon(glifo::error, 64, &OrvaneColors::text3), 0, Qt::AlignHCenter);
    col->addWidget(new OrvaneLabel(u"No se pudo cargar la información"_s, AppType::heading()), 0, Qt::AlignHCenter);
    col->addWidget(new OrvaneLabel(u"Verifica tu conexión e inténtalo de nuevo"_s, AppType::bodyMuted()), 0,
                   Qt::AlignHCenter);
    QPointer<ProductosContent> self(this);
    auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                  if (self)
                                                                      self->recargar();
                                                              }});
    reintentar->setObjectName(u"reintentarProductos"_s);
    col->addWidget(reintentar, 0, Qt::AlignHCenter);
    return w;
}

QWidget *ProductosContent::estadoVacio()
{
    auto *w = new QWidget;
    w->setObjectName(u"vacioProductos"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 56, 0, 56);
    col->setSpacing(12);
    auto *icono = new GlyphIcon(kProducto, 56, &OrvaneColors::text3);
    QColor tenue = OrvaneColorsX::c(this).text3;
    tenue.setAlphaF(0.4);
    icono->setColor(tenue);
    col->addWidget(icono, 0, Qt::AlignHCenter);
    col->addWidget(new OrvaneLabel(u"No se encontraron productos"_s, AppType::bodyMuted()), 0, Qt::AlignHCenter);
    return w;
}

QWidget *ProductosContent::tabla()
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPointer<ProductosContent> self(this);

    auto *interior = new QWidget;
    auto *col = new QVBoxLayout(interior);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *cabecera = bandaCabecera(columnas(), _sortBy, _ascending, [self](const QString &clave) {
        if (self)
            self->toggleSort(clave);
    });
    cabecera->setObjectName(u"cabeceraProductos"_s);
    col->addWidget(cabecera);

    bool primero = true;
    for (const Json &p : _items) {
        if (!primero)
            col->addWidget(new Divisor);
        primero = false;
        const bool act = activo(p);
        auto *fila = new QWidget;
        fila->setObjectName(u"filaProducto"_s);
        fila->setAccessibleName(json::str(p, "nombre"));
        fila->setMinimumHeight(48);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(10, 4, 10, 4);
        h->setSpacing(0);
        const QList<Columna> &cols = columnas();
        const auto celda = [&](int i, QWidget *w) { agregarCelda(h, w, cols[i].peso, cols[i].alineacion); };
        celda(0, new TextoCelda(textoO(p, "codigo_comercial", u"-"_s), AppType::caption()));
        celda(1, new TextoCelda(textoO(p, "referencia", u"-"_s), AppType::title()));
        celda(2, new TextoCelda(json::str(p, "nombre").toUpper(), AppType::title().withWeight(700)));
        celda(3, new TextoCelda(textoO(p, "unidad_medida", u"Unidad"_s), AppType::body()));
        celda(4, AppTableCell::numeric(moneda::formatoMoneda(json::num(p, "precio_venta", 0)), {}, true));
        auto *margen = new OrvaneLabel(margenTexto(p), AppType::mono());
        margen->setObjectName(u"margen"_s);
        margen->setAlignment(Qt::AlignCenter);
        celda(5, margen);
        auto *badge = act ? AppStatusBadge::success(u"Activo"_s) : AppStatusBadge::error(u"Inactivo"_s);
        badge->setObjectName(u"estado"_s);
        celda(6, badge);

        auto *acciones = new QWidget;
        auto *ha = new QHBoxLayout(acciones);
        ha->setContentsMargins(0, 0, 0, 0);
        ha->setSpacing(4);
        const Json registro = p;
        auto *editar = new AppRowActionButton(glifo::editar, c.text2, u"Editar"_s,
                                              act ? std::function<void()>([self, registro] {
                                                  if (self)
                                                      self->abrirFormulario(registro);
                                              })
                                                  : std::function<void()>());
        editar->setObjectName(u"editar"_s);
        ha->addWidget(editar);
        AppRowActionButton *segunda = nullptr;
        if (act) {
            segunda = new AppRowActionButton(glifo::eliminar, c.danger, u"Eliminar"_s, [self, registro] {
                if (self)
                    QCoro::connect(self->confirmarEliminacion(registro), self.data(), [] {});
            });
            segunda->setObjectName(u"eliminar"_s);
        } else {
            segunda = new AppRowActionButton(glifo::reactivar, c.info, u"Reactivar"_s, [self, registro] {
                if (self)
                    QCoro::connect(self->confirmarReactivar(registro), self.data(), [] {});
            });
            segunda->setObjectName(u"reactivar"_s);
        }
        ha->addWidget(segunda);
        ha->addStretch(1);
        celda(7, acciones);

        if (!act) {
            auto *efecto = new QGraphicsOpacityEffect(fila);
            efecto->setOpacity(0.55);
            fila->setGraphicsEffect(efecto);
        }
        col->addWidget(fila);
    }

    auto *paginador = new AppPaginator({_page, _totalPages, int(_total), kPorPagina, false}, [self](int pagina) {
        if (self)
            self->irAPagina(pagina);
    });
    paginador->setObjectName(u"paginadorProductos"_s);
    col->addWidget(paginador);
    col->addSpacing(8);

    auto *card = new AppCard(interior, QMargins());
    card->setObjectName(u"tablaProductos"_s);
    return card;
}

void ProductosContent::abrirFormulario(std::optional<Json> producto)
{
    QPointer<ProductosContent> self(this);
    ProductoModal::show(this, [self](const Json &) {
        if (self)
            self->recargar();
    }, _state, std::move(producto));
}

QCoro::Task<> ProductosContent::confirmarEliminacion(Json producto)
{
    QPointer<ProductosContent> self(this);
    // Ids go into paths only as JSON integers.
    const auto id = json::intId(producto, "id_producto");
    if (!id)
        co_return;
    const qint64 idProducto = *id;
    OperacionEliminacion verificar = [idProducto] { return ProductoService::checkEliminable(idProducto); };
    OperacionEliminacion eliminar = [idProducto] { return ProductoService::deleteProducto(idProducto); };
    const bool cambio = co_await ::confirmarEliminacion(this, std::move(verificar), std::move(eliminar), u"producto"_s);
    if (self && cambio)
        co_await self->load();
}

QCoro::Task<> ProductosContent::confirmarReactivar(Json producto)
{
    QPointer<ProductosContent> self(this);
    const auto id = json::intId(producto, "id_producto");
    const QString nombre = json::str(producto, "nombre");
    auto *cuerpo = new OrvaneLabel(u"¿Deseas reactivar \""_s + nombre + u"\"?"_s, AppType::body());
    cuerpo->setObjectName(u"reactivarProducto"_s);
    cuerpo->setWordWrap(true);
    QPointer<QWidget> guardia(cuerpo);
    auto *reactivar = AppButton::primary(u"Reactivar"_s, {.icon = glifo::reactivarBoton, .onPressed = [guardia] {
                                                              cerrar(guardia, true);
                                                          }});
    reactivar->setObjectName(u"confirmarReactivar"_s);
    AppModalOptions o;
    o.subtitle = nombre;
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [guardia] { cerrar(guardia, false); }}), reactivar};
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Reactivar producto"_s, std::move(o));
    if (!self || !(r.isValid() && r.toBool()) || !id)
        co_return;
    Json body = Json::object();
    body["activo"] = true;
    // The outcome is not reported: the reloaded list shows it.
    co_await ProductoService::saveProducto(std::move(body), *id);
    if (self)
        co_await self->load();
}
