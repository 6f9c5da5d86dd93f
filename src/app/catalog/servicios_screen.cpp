#include "servicios_screen.h"

#include "catalog/servicio_formulario.h"
#include "catalog/servicio_modal.h"
#include "catalog/servicio_service.h"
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
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace servicios_screen {

// The filter pills beside the search: a label with a glyph, filled in accent2 while a filter
// is chosen; a click opens the choices 44 below.
class PildoraFiltro : public QWidget {
public:
    using Opciones = QList<QPair<QVariant, QString>>;

    PildoraFiltro(QString texto, Glyph glyph, QString ayuda, std::function<void(const QVariant &)> alElegir,
                  QWidget *parent = nullptr)
        : QWidget(parent)
        , _texto(std::move(texto))
        , _glyph(glyph)
        , _alElegir(std::move(alElegir))
    {
        setToolTip(ayuda);
        setAccessibleName(_texto);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(42);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setOpciones(Opciones opciones, QVariant elegida, bool activa)
    {
        _opciones = std::move(opciones);
        _elegida = std::move(elegida);
        _activa = activa;
        update();
    }
    bool activa() const { return _activa; }

    void abrir()
    {
        QList<AppMenuEntry> entradas;
        for (const auto &[valor, texto] : _opciones)
            entradas.append({AppMenuEntry::Kind::choice, texto, valor, valor == _elegida});
        AppPopupMenuOptions o;
        o.fitContent = true;
        o.minWidth = 180;
        AppPopupMenu::open(this, entradas, o, _alElegir);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(fuente());
        return {14 + 16 + 8 + fm.horizontalAdvance(_texto) + 16, 42};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(c.border, 1));
        p.setBrush(_activa ? c.accent2 : c.surface);
        p.drawRoundedRect(r, 9, 9);
        const QColor tinta = _activa ? QColor(Qt::white) : c.text2;
        _glyph.paint(p, QRectF(14, 0, 16, height()), 16, tinta);
        p.setPen(tinta);
        p.setFont(fuente());
        p.drawText(QRectF(38, 0, width() - 38, height()), Qt::AlignVCenter | Qt::AlignLeft, _texto);
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            abrir();
    }

private:
    QFont fuente() const { return AppType::title().font(); }

    QString _texto;
    Glyph _glyph;
    std::function<void(const QVariant &)> _alElegir;
    Opciones _opciones;
    QVariant _elegida;
    bool _activa = false;
};

} // namespace servicios_screen

using servicios_screen::PildoraFiltro;

namespace {

const Glyph kNuevoServicio = boldGlyph(0xE3D4);
const Glyph kNuevoItem = regularGlyph(0xE262);
const Glyph kTotal = regularGlyph(0xE5D4);
const Glyph kActivos = regularGlyph(0xE184);
const Glyph kPromedio = boldGlyph(0xE552);
const Glyph kCategoria = regularGlyph(0xE256);
const Glyph kEstado = regularGlyph(0xE266);
const Glyph kVacioServicios = regularGlyph(0xE5D4);

constexpr int kPorPagina = 50;

struct ColumnaServicio {
    QString titulo;
    int peso;
    QString clave;  // sort key; empty: not sortable
    Qt::Alignment alineacion = Qt::AlignLeft;
    bool soloServicios = false;  // left out in a restaurant
};

const QList<ColumnaServicio> &columnasServicio()
{
    static const QList<ColumnaServicio> c{
        {u"CÓDIGO"_s, 8, u"codigo_comercial"_s},
        {u"NOMBRE"_s, 20, u"nombre"_s},
        {u"CATEGORÍA"_s, 12, {}},
        {u"MODALIDAD"_s, 12, {}, Qt::AlignLeft, true},
        {u"UNIDAD"_s, 9, {}, Qt::AlignLeft, true},
        {u"PRECIO (IVA INC.)"_s, 12, u"precio_venta"_s, Qt::AlignRight},
        {u"DURACIÓN"_s, 10, {}, Qt::AlignHCenter, true},
        {u"ESTADO"_s, 9, u"activo"_s, Qt::AlignHCenter},
        {u"ACCIONES"_s, 10, {}},
    };
    return c;
}

QList<ColumnaServicio> columnasDe(bool restaurante)
{
    QList<ColumnaServicio> r;
    for (const ColumnaServicio &c : columnasServicio())
        if (!(restaurante && c.soloServicios))
            r.append(c);
    return r;
}

bool servicioActivo(const Json &s)
{
    const Json *v = json::find(s, "activo");
    return !(v && v->is_boolean() && !v->get<bool>());
}

using tabla::agregarCelda;
using tabla::Divisor;
using tabla::TextoCelda;
using tabla::vaciar;

QWidget *etiqueta(const QString &texto, const TextStyle &estilo)
{
    return new TextoCelda(texto, estilo);
}

} // namespace

ServiciosContent::ServiciosContent(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _col(new QVBoxLayout(this))
    , _debounce(new QTimer(this))
{
    setObjectName(u"serviciosContent"_s);
    _col->setContentsMargins(28, 24, 28, 24);
    _col->setSpacing(16);

    _encabezadoHost = new QWidget(this);
    _encabezadoCol = new QVBoxLayout(_encabezadoHost);
    _encabezadoCol->setContentsMargins(0, 0, 0, 0);
    _col->addWidget(_encabezadoHost);

    QPointer<ServiciosContent> self(this);
    _pildoraCategoria = new PildoraFiltro(u"Categoría"_s, kCategoria, u"Filtrar por categoría"_s,
                                          [self](const QVariant &v) {
                                              if (self)
                                                  self->setFiltroCategoria(v.isValid() && !v.isNull()
                                                                               ? std::optional<qint64>(v.toLongLong())
                                                                               : std::nullopt);
                                          });
    _pildoraCategoria->setObjectName(u"filtroCategoria"_s);
    _pildoraEstado = new PildoraFiltro(u"Estado"_s, kEstado, u"Filtrar por estado"_s, [self](const QVariant &v) {
        if (self)
            self->setFiltroEstado(v.toString());
    });
    _pildoraEstado->setObjectName(u"filtroEstado"_s);
    _search = new AppSearchBar(u"Buscar por nombre o código..."_s, [self](const QString &) {
        if (self)
            self->onSearchChanged();
    }, {_pildoraCategoria, _pildoraEstado}, this);
    _search->setObjectName(u"busquedaServicios"_s);
    _col->addWidget(_search);

    _contenido = new QWidget(this);
    _contenidoCol = new QVBoxLayout(_contenido);
    _contenidoCol->setContentsMargins(0, 0, 0, 0);
    _col->addWidget(_contenido, 1);

    _debounce->setSingleShot(true);
    _debounce->setInterval(300ms);
    connect(_debounce, &QTimer::timeout, this, [this] {
        _page = 1;
        QCoro::connect(load(), this, [] {});
    });

    // The screen follows the business mode: title, nouns and columns.
    connect(&_state.read<ModoNegocioProvider>(), &Provider::changed, this, [this] {
        construirEncabezado();
        mostrarContenido();
    });

    construirEncabezado();
    _pildoraEstado->setOpciones({{u"TODOS"_s, u"Todos"_s}, {u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}},
                                _filtroEstado, false);
    _pildoraCategoria->setOpciones({{QVariant(), u"Todas"_s}}, QVariant(), false);
    mostrarContenido();
    QCoro::connect(cargarCategorias(), this, [] {});
    QCoro::connect(load(), this, [] {});
}

ServiciosContent::~ServiciosContent()
{
    _debounce->stop();
}

bool ServiciosContent::restaurante() const
{
    return _state.read<ModoNegocioProvider>().value() == u"restaurante"_s;
}

QString ServiciosContent::duracion(const Json &servicio)
{
    const Json *v = json::find(servicio, "duracion_estimada_min");
    if (!v || v->is_null())
        return u"-"_s;
    const qint64 minutos = json::integer(servicio, "duracion_estimada_min");
    if (minutos <= 0)
        return u"-"_s;
    if (minutos < 60)
        return QString::number(minutos) + u" min"_s;
    const qint64 horas = minutos / 60;
    const qint64 resto = minutos % 60;
    if (resto == 0)
        return QString::number(horas) + u" h"_s;
    return QString::number(horas) + u" h "_s + QString::number(resto) + u" min"_s;
}

void ServiciosContent::construirEncabezado()
{
    vaciar(_encabezadoCol);
    const bool resto = restaurante();
    const QString titulo = resto ? u"Carta"_s : u"Servicios"_s;
    QPointer<ServiciosContent> self(this);
    auto *nuevo = AppButton::primary(resto ? u"Nuevo ítem"_s : u"Nuevo servicio"_s,
                                     {.icon = resto ? kNuevoItem : kNuevoServicio,
                                      .onPressed =
                                          [self] {
                                              if (self)
                                                  QCoro::connect(self->abrirFormulario(std::nullopt), self.data(), [] {});
                                          },
                                      .small = true});
    nuevo->setObjectName(u"nuevoServicio"_s);
    _kpiTotal = new AppKpiCard(u"Total "_s + titulo.toLower(), QString(), resto ? kNuevoItem : kTotal);
    _kpiActivos = new AppKpiCard(u"Activos (página)"_s, QString(), kActivos);
    _kpiPromedio = new AppKpiCard(u"Precio promedio (página)"_s, QString(), kPromedio);
    _kpiTotal->setObjectName(u"kpiTotal"_s);
    _kpiActivos->setObjectName(u"kpiActivos"_s);
    _kpiPromedio->setObjectName(u"kpiPromedio"_s);
    AppPageHeaderOptions o;
    o.subtitle = resto ? u"Catálogo de la carta y precios"_s : u"Catálogo de servicios y tarifas"_s;
    o.actions = {nuevo};
    o.metrics = {_kpiTotal, _kpiActivos, _kpiPromedio};
    _encabezado = new AppPageHeader(titulo, o, _encabezadoHost);
    _encabezado->setObjectName(u"encabezadoServicios"_s);
    _encabezadoCol->addWidget(_encabezado);
    actualizarFiguras();
}

void ServiciosContent::actualizarFiguras()
{
    if (!_kpiTotal)
        return;
    if (_error) {
        for (AppKpiCard *k : {_kpiTotal, _kpiActivos, _kpiPromedio})
            k->setValue(u"—"_s);
        return;
    }
    const bool resto = restaurante();
    _kpiTotal->setValue(cantidad::conteo(_total, resto ? u"ítem"_s : u"servicio"_s));
    _kpiActivos->setValue(cantidad::conteo(_activosPagina, resto ? u"ítem"_s : u"activo"_s));
    _kpiPromedio->setValue(moneda::formatoMoneda(_promedioPagina));
}

QCoro::Task<> ServiciosContent::cargarCategorias()
{
    QPointer<ServiciosContent> self(this);
    const auto &sesion = _state.read<AuthNotifier>().sesion();
    if (!sesion)
        co_return;
    const quint64 g = ++_generacionCategorias;
    Resultado<Json> categorias = co_await ServicioService::fetchCategorias(sesion->idNegocio.value_or(0));
    if (!self || g != _generacionCategorias)
        co_return;
    _categorias = categorias.valorO(Json::array());
    PildoraFiltro::Opciones opciones{{QVariant(), u"Todas"_s}};
    for (const Json &c : _categorias) {
        if (const auto id = json::intId(c, "id_categoria"))
            opciones.append({QVariant(*id), json::str(c, "nombre")});
    }
    _pildoraCategoria->setOpciones(opciones, _filtroCategoria ? QVariant(*_filtroCategoria) : QVariant(),
                                   _filtroCategoria.has_value());
    if (!_loading && !_error)
        mostrarContenido();
}

QCoro::Task<> ServiciosContent::load()
{
    QPointer<ServiciosContent> self(this);
    const auto &sesion = _state.read<AuthNotifier>().sesion();
    if (!sesion)
        co_return;
    // Only the newest of overlapping loads is shown.
    const quint64 g = ++_generacion;
    _loading = true;
    mostrarContenido();
    const Resultado<PaginaRegistros> pagina = co_await ServicioService::fetchCatalogoPaginado(
        sesion->idNegocio.value_or(0), _page, _search->text(), _sortBy, _ascending, _filtroEstado, _filtroCategoria);
    if (!self || g != _generacion)
        co_return;
    const PaginaRegistros leida = pagina.valorO({});
    _items = leida.items;
    _total = leida.total;
    _totalPages = int(leida.totalPaginas);
    _activosPagina = 0;
    double suma = 0;
    for (const Json &s : _items) {
        if (servicioActivo(s))
            ++_activosPagina;
        suma += json::num(s, "precio_venta");
    }
    _promedioPagina = _items.empty() ? 0 : suma / double(_items.size());
    _loading = false;
    _error = !pagina.ok();
    actualizarFiguras();
    mostrarContenido();
}

void ServiciosContent::onSearchChanged()
{
    _debounce->start();
}

void ServiciosContent::toggleSort(const QString &clave)
{
    if (clave == _sortBy) {
        _ascending = !_ascending;
    } else {
        _sortBy = clave;
        _ascending = true;
    }
    _page = 1;
    QCoro::connect(load(), this, [] {});
}

void ServiciosContent::setFiltroEstado(const QString &estado)
{
    _filtroEstado = estado;
    _pildoraEstado->setOpciones({{u"TODOS"_s, u"Todos"_s}, {u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}},
                                _filtroEstado, _filtroEstado != u"TODOS"_s);
    _page = 1;
    QCoro::connect(load(), this, [] {});
}

void ServiciosContent::setFiltroCategoria(std::optional<qint64> categoria)
{
    _filtroCategoria = categoria;
    PildoraFiltro::Opciones opciones{{QVariant(), u"Todas"_s}};
    for (const Json &c : _categorias) {
        if (const auto id = json::intId(c, "id_categoria"))
            opciones.append({QVariant(*id), json::str(c, "nombre")});
    }
    _pildoraCategoria->setOpciones(opciones, categoria ? QVariant(*categoria) : QVariant(), categoria.has_value());
    _page = 1;
    QCoro::connect(load(), this, [] {});
}

void ServiciosContent::irAPagina(int page)
{
    _page = page;
    QCoro::connect(load(), this, [] {});
}

QString ServiciosContent::nombreCategoria(const Json &servicio) const
{
    const Json *id = json::find(servicio, "id_categoria");
    if (!id || id->is_null())
        return u"-"_s;
    const qint64 valor = json::integer(servicio, "id_categoria");
    for (const Json &c : _categorias) {
        if (json::find(c, "id_categoria") && json::integer(c, "id_categoria") == valor) {
            const Json *n = json::find(c, "nombre");
            return n && !n->is_null() ? json::text(*n) : u"-"_s;
        }
    }
    return u"-"_s;
}

void ServiciosContent::mostrarContenido()
{
    vaciar(_contenidoCol);
    QWidget *w = nullptr;
    if (_loading) {
        w = new TableSkeleton({8, 20, 12, 12, 9, 12, 10, 9, 10}, 8, 48);
        w->setObjectName(u"esqueletoServicios"_s);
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

QWidget *ServiciosContent::estadoError()
{
    auto *w = new QWidget;
    w->setObjectName(u"errorServicios"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 48, 0, 48);
    col->setSpacing(10);
    col->setAlignment(Qt::AlignHCenter);
    col->addWidget(new GlyphIcon(glifo::error, 64, &OrvaneColors::text3, w), 0, Qt::AlignHCenter);
    col->addWidget(new OrvaneLabel(u"No se pudo cargar la información"_s, AppType::heading(), w), 0, Qt::AlignHCenter);
    col->addWidget(new OrvaneLabel(u"Verifica tu conexión e inténtalo de nuevo"_s, AppType::bodyMuted(), w), 0,
                   Qt::AlignHCenter);
    QPointer<ServiciosContent> self(this);
    auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                  if (self)
                                                                      QCoro::connect(self->load(), self.data(), [] {});
                                                              }},
                                            w);
    reintentar->setObjectName(u"reintentarServicios"_s);
    col->addWidget(reintentar, 0, Qt::AlignHCenter);
    return w;
}

QWidget *ServiciosContent::estadoVacio()
{
    auto *w = new QWidget;
    w->setObjectName(u"vacioServicios"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 56, 0, 56);
    col->setSpacing(12);
    auto *icono = new GlyphIcon(kVacioServicios, 56, &OrvaneColors::text3, w);
    QColor tenue = OrvaneColorsX::c(this).text3;
    tenue.setAlpha(80);
    icono->setColor(tenue);
    col->addWidget(icono, 0, Qt::AlignHCenter);
    col->addWidget(new OrvaneLabel(u"No se encontraron servicios"_s, AppType::bodyMuted(), w), 0, Qt::AlignHCenter);
    return w;
}

QWidget *ServiciosContent::tabla()
{
    const bool resto = restaurante();
    const QList<ColumnaServicio> cols = columnasDe(resto);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPointer<ServiciosContent> self(this);

    auto *interior = new QWidget;
    auto *col = new QVBoxLayout(interior);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    QList<tabla::Columna> columnasTabla;
    for (const ColumnaServicio &k : cols)
        columnasTabla.append({k.titulo, k.peso, k.clave, k.alineacion});
    auto *cabecera = tabla::bandaCabecera(columnasTabla, _sortBy, _ascending, [self](const QString &clave) {
        if (self)
            self->toggleSort(clave);
    });
    cabecera->setObjectName(u"cabeceraServicios"_s);
    col->addWidget(cabecera);

    bool primero = true;
    for (const Json &s : _items) {
        if (!primero)
            col->addWidget(new Divisor);
        primero = false;
        const bool act = servicioActivo(s);
        auto *fila = new QWidget;
        fila->setObjectName(u"filaServicio"_s);
        fila->setAccessibleName(json::str(s, "nombre"));
        fila->setMinimumHeight(48);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(10, 4, 10, 4);
        h->setSpacing(0);
        for (const ColumnaServicio &k : cols) {
            QWidget *celda = nullptr;
            if (k.titulo == u"CÓDIGO") {
                const QString codigo = json::str(s, "codigo_comercial");
                celda = etiqueta(codigo.isEmpty() ? u"-"_s : codigo,
                                 AppType::caption().withColor(OrvaneColors::light().text3));
            } else if (k.titulo == u"NOMBRE") {
                celda = etiqueta(json::str(s, "nombre").toUpper(), AppType::title().withWeight(700));
            } else if (k.titulo == u"CATEGORÍA") {
                celda = etiqueta(nombreCategoria(s), AppType::body().withColor(OrvaneColors::light().text2));
            } else if (k.titulo == u"MODALIDAD") {
                celda = etiqueta(ServicioFormulario::etiquetaModalidad(json::str(s, "modalidad_cobro")).value_or(u"-"_s),
                                 AppType::body());
            } else if (k.titulo == u"UNIDAD") {
                const QString unidad = json::str(s, "unidad_cobro");
                celda = etiqueta(unidad.isEmpty() ? u"-"_s : unidad, AppType::body());
            } else if (k.titulo.startsWith(u"PRECIO")) {
                celda = AppTableCell::numeric(moneda::formatoMoneda(json::num(s, "precio_venta")), {}, true);
            } else if (k.titulo == u"DURACIÓN") {
                auto *l = new OrvaneLabel(duracion(s), AppType::mono().withColor(OrvaneColors::light().text2));
                l->setAlignment(Qt::AlignCenter);
                celda = l;
            } else if (k.titulo == u"ESTADO") {
                auto *b = act ? AppStatusBadge::success(u"Activo"_s) : AppStatusBadge::error(u"Inactivo"_s);
                b->setMaximumWidth(90);
                celda = b;
            } else {
                auto *acciones = new QWidget;
                auto *ha = new QHBoxLayout(acciones);
                ha->setContentsMargins(0, 0, 0, 0);
                ha->setSpacing(4);
                const Json fila = s;
                auto *editar = new AppRowActionButton(glifo::editar, c.text2, u"Editar"_s,
                                                      act ? std::function<void()>([self, fila] {
                                                          if (self)
                                                              QCoro::connect(self->abrirFormulario(fila), self.data(), [] {});
                                                      })
                                                          : std::function<void()>(),
                                                      acciones);
                ha->addWidget(editar);
                if (act) {
                    ha->addWidget(new AppRowActionButton(glifo::eliminar, c.danger, u"Eliminar"_s, [self, fila] {
                        if (self)
                            QCoro::connect(self->confirmarEliminacion(fila), self.data(), [] {});
                    }, acciones));
                } else {
                    ha->addWidget(new AppRowActionButton(glifo::reactivar, c.info, u"Reactivar"_s, [self, fila] {
                        if (self)
                            QCoro::connect(self->confirmarReactivar(fila), self.data(), [] {});
                    }, acciones));
                }
                ha->addStretch(1);
                celda = acciones;
            }
            agregarCelda(h, celda, k.peso, k.alineacion);
        }
        if (!act) {
            auto *efecto = new QGraphicsOpacityEffect(fila);
            efecto->setOpacity(0.55);
            fila->setGraphicsEffect(efecto);
        }
        col->addWidget(fila);
    }

    auto *paginador = new AppPaginator({_page, _totalPages, int(_total), kPorPagina, false}, [self](int p) {
        if (self)
            self->irAPagina(p);
    });
    paginador->setObjectName(u"paginadorServicios"_s);
    col->addWidget(new Divisor);
    col->addWidget(paginador);

    auto *card = new AppCard(interior, QMargins());
    card->setObjectName(u"tablaServicios"_s);
    return card;
}

QCoro::Task<> ServiciosContent::abrirFormulario(std::optional<Json> servicio)
{
    QPointer<ServiciosContent> self(this);
    // Named before the co_await: GCC 12 destroys a capturing lambda that is a temporary of a
    // co_await expression twice.
    std::function<void(const Json &)> alGuardar = [self](const Json &) {
        if (!self)
            return;
        // A category created in the dialog reaches the filter this way.
        QCoro::connect(self->cargarCategorias(), self.data(), [] {});
        QCoro::connect(self->load(), self.data(), [] {});
    };
    co_await ServicioModal::show(this, _state, _categorias, std::move(alGuardar), std::move(servicio));
}

QCoro::Task<> ServiciosContent::confirmarEliminacion(Json servicio)
{
    QPointer<ServiciosContent> self(this);
    const qint64 id = json::integer(servicio, "id_servicio");
    if (!json::intId(servicio, "id_servicio"))
        co_return;
    OperacionEliminacion verificar = [id] { return ServicioService::checkEliminable(id); };
    OperacionEliminacion eliminar = [id] { return ServicioService::deleteServicio(id); };
    const bool cambio = co_await ::confirmarEliminacion(this, std::move(verificar), std::move(eliminar), u"servicio"_s);
    if (self && cambio)
        co_await load();
}

QCoro::Task<> ServiciosContent::confirmarReactivar(Json servicio)
{
    QPointer<ServiciosContent> self(this);
    const auto id = json::intId(servicio, "id_servicio");
    const QString nombre = json::str(servicio, "nombre");
    auto *cuerpo = new OrvaneLabel(u"¿Deseas reactivar \""_s + nombre + u"\"?"_s, AppType::body());
    cuerpo->setWordWrap(true);
    QPointer<QWidget> d(cuerpo);
    AppModalOptions o;
    o.subtitle = nombre;
    auto *reactivar = AppButton::primary(u"Reactivar"_s, {.icon = glifo::reactivarBoton, .onPressed = [d] {
                                                              if (AppModal *m = d ? AppModal::of(d) : nullptr)
                                                                  m->close(true);
                                                          }});
    reactivar->setObjectName(u"confirmarReactivar"_s);
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [d] {
                                                     if (AppModal *m = d ? AppModal::of(d) : nullptr)
                                                         m->close(false);
                                                 }}),
                 reactivar};
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Reactivar servicio"_s, std::move(o));
    if (!self || !(r.isValid() && r.toBool()) || !id)
        co_return;
    Json body = Json::object();
    body["activo"] = true;
    // The answer is not examined: the reloaded list shows how it went.
    co_await ServicioService::saveServicio(std::move(body), *id);
    if (self)
        co_await load();
}
