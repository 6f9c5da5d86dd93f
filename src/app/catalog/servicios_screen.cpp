#include "servicios_screen.h"

#include "catalog/servicio_formulario.h"
#include "catalog/servicio_modal.h"
#include "commerce/servicio_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevoServicio = boldGlyph(0xE3D4);
const Glyph kNuevoItem = regularGlyph(0xE262);
const Glyph kTotal = regularGlyph(0xE5D4);
const Glyph kActivos = regularGlyph(0xE184);
const Glyph kPromedio = boldGlyph(0xE552);

OpcionesLista opcionesServicios()
{
    OpcionesLista o;
    o.nombre = u"Servicios"_s;
    o.pistaBusqueda = u"Buscar por nombre o código..."_s;
    o.filtros = {
        {u"categoria"_s, u"Categoría"_s, regularGlyph(0xE256), {}, u"Todas"_s, u"filtroCategoria"_s},
        FiltroLista::porActividad(u"filtroEstado"_s),
    };
    o.claveId = "id_servicio";
    o.textoVacio = u"No se encontraron servicios"_s;
    o.iconoVacio = regularGlyph(0xE5D4);
    return o;
}

using tabla::Celda;

} // namespace

ServiciosContent::ServiciosContent(AppState &state, QWidget *parent)
    : ListaRegistros(opcionesServicios(), parent)
    , _state(state)
{
    setObjectName(u"serviciosContent"_s);
    QPointer<ServiciosContent> self(this);
    const auto editar = [self](const Json &s) {
        if (self)
            QCoro::connect(self->abrirFormulario(s), self.data(), [] {});
    };
    // Reactivation sends only the state (an update of the service).
    const auto reactivar = [](qint64 id) { return ServicioService::saveServicio(Json{{"activo", true}}, id); };
    setAcciones({accionEditar(editar, activo),
                 accionEliminar(u"servicio"_s, &ServicioService::checkEliminable, &ServicioService::deleteServicio,
                                activo),
                 accionReactivar(u"Reactivar servicio"_s, reactivar, activo)});

    connect(&_state.read<ModoNegocioProvider>(), &Provider::changed, this, &ServiciosContent::seguirModo);
    seguirModo();
    QCoro::connect(cargarCategorias(), this, [] {});
    iniciar();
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

QList<tabla::Columna> ServiciosContent::columnasServicios(bool restaurante) const
{
    QPointer<const ServiciosContent> self(this);
    QList<tabla::Columna> c{
        {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"codigo_comercial"_s,
         .celda = [](const Json &s) {
             return Celda::linea(textoO(s, "codigo_comercial"), AppType::caption(), &OrvaneColors::text3);
         }},
        {.titulo = u"NOMBRE"_s, .peso = 20, .clave = u"nombre"_s,
         .celda = [](const Json &s) {
             return Celda::linea(json::str(s, "nombre").toUpper(), AppType::title().withWeight(700));
         }},
        {.titulo = u"CATEGORÍA"_s, .peso = 12,
         .celda = [self](const Json &s) {
             return Celda::linea(self ? self->nombreCategoria(s) : u"-"_s, AppType::body(), &OrvaneColors::text2);
         }},
    };
    if (!restaurante)
        c += QList<tabla::Columna>{
            {.titulo = u"MODALIDAD"_s, .peso = 12,
             .celda = [](const Json &s) {
                 return Celda::linea(
                     ServicioFormulario::etiquetaModalidad(json::str(s, "modalidad_cobro")).value_or(u"-"_s),
                     AppType::body());
             }},
            {.titulo = u"UNIDAD"_s, .peso = 9,
             .celda = [](const Json &s) { return Celda::linea(textoO(s, "unidad_cobro"), AppType::body()); }},
        };
    c.append({.titulo = u"PRECIO (IVA INC.)"_s, .peso = 12, .clave = u"precio_venta"_s, .alineacion = Qt::AlignRight,
              .celda = [](const Json &s) {
                  return Celda::cifra(moneda::formatoMoneda(Dinero::de(s, "precio_venta")), true);
              }});
    if (!restaurante)
        c.append({.titulo = u"DURACIÓN"_s, .peso = 10, .alineacion = Qt::AlignHCenter,
                  .celda = [](const Json &s) {
                      return Celda::linea(duracion(s), AppType::mono(), &OrvaneColors::text2);
                  },
                  .entera = true});  // "1 h 30 m…" tells nothing: a duration stays whole
    c += QList<tabla::Columna>{
        ListaRegistros::columnaEstado(9, u"activo"_s, activo, 90),
        {.titulo = u"ACCIONES"_s, .peso = 10},
    };
    return c;
}

void ServiciosContent::seguirModo()
{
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
    auto *encabezado = new AppPageHeader(titulo, o);
    encabezado->setObjectName(u"encabezadoServicios"_s);
    setEncabezado(encabezado);
    setColumnas(columnasServicios(resto));
    mostrarFiguras();
}

void ServiciosContent::mostrarFiguras()
{
    if (sinFiguras()) {
        for (AppKpiCard *k : {_kpiTotal, _kpiActivos, _kpiPromedio})
            k->setValue(u"—"_s);
        return;
    }
    int activos = 0;
    Dinero suma;
    for (const Json &s : items()) {
        if (activo(s))
            ++activos;
        suma += Dinero::de(s, "precio_venta");
    }
    const bool resto = restaurante();
    _kpiTotal->setValue(cantidad::conteo(total(), resto ? u"ítem"_s : u"servicio"_s));
    _kpiActivos->setValue(cantidad::conteo(activos, resto ? u"ítem"_s : u"activo"_s));
    _kpiPromedio->setValue(moneda::formatoMoneda(suma.entre(double(items().size()), Dinero::Unidad::peso)));
}

bool ServiciosContent::puedeCargar() const
{
    return _state.read<AuthNotifier>().state().has_value();
}

QCoro::Task<Resultado<PaginaRegistros>> ServiciosContent::cargarPagina(ConsultaLista c)
{
    std::optional<qint64> categoria;
    if (const auto id = c.filtro(u"categoria"_s))
        categoria = id->toLongLong();
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    return ServicioService::fetchCatalogoPaginado(negocio, c.pagina, c.busqueda, c.ordenarPor, c.ascendente,
                                                  c.filtro(u"estado"_s).value_or(u"TODOS"_s), categoria);
}

QCoro::Task<> ServiciosContent::cargarCategorias()
{
    QPointer<ServiciosContent> self(this);
    if (!_state.read<AuthNotifier>().haySesion())
        co_return;
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    const quint64 g = ++_generacionCategorias;
    Resultado<Json> categorias = co_await ServicioService::fetchCategorias(idNegocio.value_or(0));
    if (!self || g != _generacionCategorias)
        co_return;
    _categorias = categorias.valorO(Json::array());
    AppFilterOptions opciones;
    for (const Json &c : _categorias)
        if (const auto id = json::intId(c, "id_categoria"))
            opciones.append({QString::number(*id), json::str(c, "nombre")});
    pildora(u"categoria"_s)->setOptions(opciones);
    // The category column reads the names just loaded.
    tabla()->refrescar();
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
        self->recargar();
    };
    co_await ServicioModal::show(this, _state, _categorias, std::move(alGuardar), std::move(servicio));
}
