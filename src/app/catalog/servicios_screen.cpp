/*
 * Shows a business's services as a paged, filterable table whose wording and columns change when
 * the business runs as a restaurant. The base list drives it through the Tipo built here: `cargar`
 * turns the filters into a request and each record into a FilaServicio, which the columns, figures
 * and row actions then read. Categories load apart from the page into `_categorias`, which feeds
 * the filter, the category column and the form. A change of mode swaps heading, figures and
 * columns in place. Saving in the form reloads both categories and page.
 */
#include "servicios_screen.h"

#include "catalog/servicio_formulario.h"
#include "catalog/servicio_modal.h"
#include "commerce/servicio_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/lector_registro.h"
#include "core/modo_negocio.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevoServicio = boldGlyph(0xE3D4);
// Used twice in restaurant mode: on the button that creates an item and on the total figure.
const Glyph kNuevoItem = regularGlyph(0xE262);
const Glyph kTotal = regularGlyph(0xE5D4);
const Glyph kActivos = regularGlyph(0xE184);
const Glyph kPromedio = boldGlyph(0xE552);

using tabla::Celda;
using F = FilaServicio;
using PaginaServicios = listas::Pagina<F>;
// The name of a service's category, from the categories the screen holds.
using NombreCategoria = std::function<QString(std::optional<qint64>)>;

OpcionesLista opcionesServicios()
{
    OpcionesLista o;
    o.nombre = u"Servicios"_s;
    o.pistaBusqueda = u"Buscar por nombre o código..."_s;
    // The filter keys are a contract: `cargar` reads "categoria" and "estado" by name, and
    // cargarCategorias finds the category pill by the same key. The category filter starts without
    // options and gets them once the categories arrive.
    o.filtros = {
        {u"categoria"_s, u"Categoría"_s, regularGlyph(0xE256), {}, u"Todas"_s, u"filtroCategoria"_s},
        FiltroLista::porActividad(u"filtroEstado"_s),
    };
    o.textoVacio = u"No se encontraron servicios"_s;
    o.iconoVacio = regularGlyph(0xE5D4);
    return o;
}

// A free function taking the state, because the constructor needs the answer before its base class
// exists. Any mode other than exactly "restaurante" gets the services wording.
bool esRestaurante(AppState &state)
{
    return state.read<ModoNegocioProvider>().value() == u"restaurante"_s;
}

listas::Encabezado encabezadoServicios(bool restaurante)
{
    return {.titulo = restaurante ? u"Carta"_s : u"Servicios"_s,
            .subtitulo = restaurante ? u"Catálogo de la carta y precios"_s : u"Catálogo de servicios y tarifas"_s,
            .nombre = u"encabezadoServicios"_s,
            .boton = listas::BotonEncabezado{restaurante ? u"Nuevo ítem"_s : u"Nuevo servicio"_s,
                                             u"nuevoServicio"_s,
                                             restaurante ? kNuevoItem : kNuevoServicio,
                                             {},
                                             [](ListaTipadaBase &l) {
                                                 // The cast relies on this heading being given to
                                                 // ServiciosContent alone. No record is passed, so
                                                 // the form opens for a new service.
                                                 QCoro::connect(static_cast<ServiciosContent &>(l).abrirFormulario(
                                                                    std::nullopt),
                                                                &l, [] {});
                                             }}};
}

// The total is the server's count over all pages; the other two figures see only the loaded
// records, hence "(página)" in their titles. The mode is captured by value, so a change of mode
// needs new figures.
QList<listas::Figura<F>> figurasServicios(bool restaurante)
{
    return {
        {restaurante ? u"Total carta"_s : u"Total servicios"_s, restaurante ? kNuevoItem : kTotal, u"kpiTotal"_s,
         [restaurante](const PaginaServicios *p) -> std::optional<QString> {
             return cantidad::conteo(p->total, restaurante ? u"ítem"_s : u"servicio"_s);
         }},
        {u"Activos (página)"_s, kActivos, u"kpiActivos"_s,
         [restaurante](const PaginaServicios *p) -> std::optional<QString> {
             const auto activos = std::count_if(p->registros.cbegin(), p->registros.cend(), [](const F &s) { return s.activo; });
             return cantidad::conteo(activos, restaurante ? u"ítem"_s : u"activo"_s);
         }},
        {u"Precio promedio (página)"_s, kPromedio, u"kpiPromedio"_s,
         [](const PaginaServicios *p) -> std::optional<QString> {
             // Inactive services count in the average too: prices of 10 000 and 20 000 on a page
             // give 15 000, even if one of them is inactive.
             Dinero suma;
             for (const F &s : p->registros)
                 suma += s.precioVenta;
             return moneda::formatoMoneda(suma.entre(double(p->registros.size()), Dinero::Unidad::peso));
         }},
    };
}

// Columns appear in the order they are added, which is why the two service-only blocks sit between
// the shared ones instead of at the end. A restaurant gets six columns, any other business nine.
QList<listas::Columna<F>> columnasServicios(bool restaurante, const NombreCategoria &categoria)
{
    QList<listas::Columna<F>> c{
        {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"codigo_comercial"_s,
         .celda = [](const F &s) { return Celda::linea(s.codigo, AppType::caption(), &OrvaneColors::text3); }},
        {.titulo = u"NOMBRE"_s, .peso = 20, .clave = u"nombre"_s,
         .celda = [](const F &s) { return Celda::linea(s.nombre.toUpper(), AppType::title().withWeight(700)); }},
        {.titulo = u"CATEGORÍA"_s, .peso = 12,
         .celda = [categoria](const F &s) {
             // The name is looked up each time the cell is made, so a refresh of the table is
             // enough to show categories that arrived after the page.
             return Celda::linea(categoria(s.idCategoria), AppType::body(), &OrvaneColors::text2);
         }},
    };
    if (!restaurante)
        c += QList<listas::Columna<F>>{
            {.titulo = u"MODALIDAD"_s, .peso = 12,
             .celda = [](const F &s) { return Celda::linea(s.modalidad, AppType::body()); }},
            {.titulo = u"UNIDAD"_s, .peso = 9, .celda = [](const F &s) { return Celda::linea(s.unidad, AppType::body()); }},
        };
    c.append({.titulo = u"PRECIO (IVA INC.)"_s, .peso = 12, .clave = u"precio_venta"_s, .alineacion = Qt::AlignRight,
              .celda = [](const F &s) { return Celda::cifra(moneda::formatoMoneda(s.precioVenta), true); }});
    if (!restaurante)
        c.append({.titulo = u"DURACIÓN"_s, .peso = 10, .alineacion = Qt::AlignHCenter,
                  .celda = [](const F &s) { return Celda::linea(s.duracion, AppType::mono(), &OrvaneColors::text2); },
                  .entera = true});  // "1 h 30 m…" tells nothing: a duration stays whole
    c += QList<listas::Columna<F>>{
        // Badges at most 90 wide.
        {.titulo = u"ESTADO"_s, .peso = 9, .clave = u"activo"_s, .alineacion = Qt::AlignHCenter,
         .celda = [](const F &s) { return ListaRegistros::insigniaActividad(s.activo, 90); },
         .anchoCelda = ListaRegistros::anchoInsigniaActividad()},
        {.titulo = u"ACCIONES"_s, .peso = 10},
    };
    return c;
}

QList<listas::AccionFila<F>> accionesServicios()
{
    // Reactivation sends only the state (an update of the service).
    const auto reactivar = [](const F &s) -> QCoro::Task<Resultado<Json>> {
        // A row without an id cannot be addressed, and saving without an id would create a
        // service, so it fails before any request. The outer lambda is not a coroutine: it reads
        // `s` at once and hands on a copy of the id, so nothing refers to the row during the wait.
        // The inner lambda captures nothing for the same reason.
        if (!s.id)
            return []() -> QCoro::Task<Resultado<Json>> { co_return Resultado<Json>::fallo({}, TipoFallo::Servidor); }();
        return ServicioService::saveServicio(Json{{"activo", true}}, *s.id);
    };
    // Editing passes on the record as it was received, not the row's fields, which already hold
    // display text such as "-".
    return {listas::editarFila<F>([](ListaTipadaBase &l, const F &s) {
                QCoro::connect(static_cast<ServiciosContent &>(l).abrirFormulario(s.recibido), &l, [] {});
            }),
            listas::eliminarFila<F>(u"servicio"_s, &ServicioService::checkEliminable,
                                    &ServicioService::deleteServicio),
            listas::reactivarFila<F>(u"Reactivar servicio"_s, [](const F &s) { return s.nombre; }, reactivar)};
}

} // namespace

// Turns a server record into display-ready fields once, so the cells only have to draw them. An
// empty code or unit becomes "-", but an empty name stays empty.
FilaServicio FilaServicio::leer(Json servicio)
{
    const LectorRegistro l(servicio);
    const auto textoO = [&l](std::string_view clave) {
        const QString t = l.texto(clave);
        return t.isEmpty() ? u"-"_s : t;
    };
    FilaServicio s;
    s.id = l.id("id_servicio");
    s.codigo = textoO("codigo_comercial");
    s.nombre = l.texto("nombre");
    // Without a category the field stays empty instead of holding a number, and nombreCategoria
    // then shows "-".
    if (l.hay("id_categoria"))
        s.idCategoria = json::integer(servicio, "id_categoria");
    s.modalidad = ServicioFormulario::etiquetaModalidad(l.texto("modalidad_cobro")).value_or(u"-"_s);
    s.unidad = textoO("unidad_cobro");
    s.precioVenta = Dinero::de(servicio, "precio_venta");
    s.duracion = ServiciosContent::duracion(servicio);
    s.activo = ListaRegistros::activo(servicio);
    // The move has to come last: every read above still needs the record.
    s.recibido = std::move(servicio);
    return s;
}

// Evaluated while the base class is being constructed, so it may not touch the object. That is why
// columns are missing here: theirs need a pointer to the screen, and the constructor sets them
// afterwards.
ServiciosContent::Tipo ServiciosContent::tipo(bool restaurante)
{
    Tipo t;
    t.modulo = u"SERVICIOS"_s;
    t.lista = opcionesServicios();
    t.requiereNegocio = false;
    t.encabezado = encabezadoServicios(restaurante);
    t.figuras = figurasServicios(restaurante);
    t.atenuada = [](const F &s) { return !s.activo; };
    t.accionesFila = accionesServicios();
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) -> QCoro::Task<Resultado<PaginaServicios>> {
        std::optional<qint64> categoria;
        // The filter's value is the category id as text, as cargarCategorias wrote it into the
        // options.
        if (const auto id = c.filtro(u"categoria"_s))
            categoria = id->toLongLong();
        Resultado<PaginaRegistros> r = co_await ServicioService::fetchCatalogoPaginado(
            l.negocio().value_or(0), c.pagina, c.busqueda, c.ordenarPor, c.ascendente,
            c.filtro(u"estado"_s).value_or(u"TODOS"_s), categoria);
        if (!r)
            co_return Resultado<PaginaServicios>::falloDe(r);
        PaginaRegistros &recibida = r.valor();
        PaginaServicios p{{}, recibida.total, recibida.pagina, recibida.totalPaginas};
        p.registros.reserve(qsizetype(recibida.items.size()));
        // Each record is moved into its row, which keeps it whole in `recibido`, so the received
        // page's items are spent after this loop.
        for (Json &servicio : recibida.items)
            p.registros.append(F::leer(std::move(servicio)));
        co_return Resultado<PaginaServicios>::exito(std::move(p), {}, r.cuerpo(), r.status());
    };
    return t;
}

// The columns and the mode signal are set up before iniciar(), so the list starts with its table
// complete. The categories are requested without waiting for them; page and categories may arrive
// in either order.
ServiciosContent::ServiciosContent(AppState &state, QWidget *parent)
    : ListaTipada(state, tipo(esRestaurante(state)), parent, Inicio::porLaPantalla)
{
    setObjectName(u"serviciosContent"_s);
    cambiarColumnas(columnasDelModo(restaurante()));
    connect(&state.read<ModoNegocioProvider>(), &Provider::changed, this, &ServiciosContent::seguirModo);
    QCoro::connect(cargarCategorias(), this, [] {});
    iniciar();
}

bool ServiciosContent::restaurante() const
{
    return esRestaurante(state());
}

// Text for the minutes of a service: 45 gives "45 min", 120 gives "2 h" and 95 gives "1 h 35 min".
// A missing, null, zero or negative value gives "-".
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

// Replaces the parts whose texts or lambdas hold the old mode. It asks for no new page: the rows
// carry modality, unit and duration in either mode, so the added columns can be filled from them.
void ServiciosContent::seguirModo()
{
    const bool resto = restaurante();
    cambiarEncabezado(encabezadoServicios(resto), figurasServicios(resto));
    cambiarColumnas(columnasDelModo(resto));
}

QList<listas::Columna<F>> ServiciosContent::columnasDelModo(bool restaurante) const
{
    // The category column reads the names the screen holds (they load apart from the page).
    return columnasServicios(restaurante, [self = QPointer<const ServiciosContent>(this)](std::optional<qint64> id) {
        return self ? self->nombreCategoria(id) : u"-"_s;
    });
}

// Checks that the authentication state holds a value, whereas cargarCategorias asks for a session
// with haySesion().
bool ServiciosContent::puedeCargar() const
{
    return state().read<AuthNotifier>().state().has_value();
}

// Reloads the names and the filter's options. It runs at start and after each save in the form, so
// two loads can overlap.
QCoro::Task<> ServiciosContent::cargarCategorias()
{
    QPointer<ServiciosContent> self(this);
    if (!state().read<AuthNotifier>().haySesion())
        co_return;
    const std::optional<qint64> idNegocio = state().read<AuthNotifier>().idNegocio();
    // Numbers this load so that only the newest one is applied. If load 1 is still waiting when
    // load 2 starts, the counter stands at 2 and the answer to load 1 is dropped, whichever
    // arrives first.
    const quint64 g = ++_generacionCategorias;
    Resultado<Json> categorias = co_await ServicioService::fetchCategorias(idNegocio.value_or(0));
    // `self` is tested first because reading the counter of a destroyed screen would be invalid.
    if (!self || g != _generacionCategorias)
        co_return;
    // A failed load leaves an empty list, which also clears the names and options held before.
    _categorias = categorias.valorO(Json::array());
    AppFilterOptions opciones;
    // A category without a usable id is left out, since there would be nothing to filter by.
    for (const Json &c : _categorias)
        if (const auto id = json::intId(c, "id_categoria"))
            opciones.append({QString::number(*id), json::str(c, "nombre")});
    pildora(u"categoria"_s)->setOptions(opciones);
    // The category column reads the names just loaded.
    tabla()->refrescar();
}

// A linear search over the loaded categories. It gives "-" for no id, an id not in the list, or a
// null name, so until the categories arrive every row shows "-".
QString ServiciosContent::nombreCategoria(std::optional<qint64> idCategoria) const
{
    if (!idCategoria)
        return u"-"_s;
    for (const Json &c : _categorias) {
        if (json::find(c, "id_categoria") && json::integer(c, "id_categoria") == *idCategoria) {
            const Json *n = json::find(c, "nombre");
            return n && !n->is_null() ? json::text(*n) : u"-"_s;
        }
    }
    return u"-"_s;
}

// Opens the dialog for a new service, or for the given record. The dialog gets the categories the
// screen holds at this moment.
QCoro::Task<> ServiciosContent::abrirFormulario(std::optional<Json> servicio)
{
    QPointer<ServiciosContent> self(this);
    // Named before the co_await: GCC 12 destroys a capturing lambda that is a temporary of a
    // co_await expression twice.
    std::function<void(const Json &)> alGuardar = [self](const Json &) {
        // The dialog may report a save after the screen is gone, so the callback holds a QPointer
        // instead of `this`.
        if (!self)
            return;
        // A category created in the dialog reaches the filter this way.
        QCoro::connect(self->cargarCategorias(), self.data(), [] {});
        // Reloads the page too, since the saved service may now have other values or belong
        // elsewhere in the list.
        self->recargar();
    };
    co_await ServicioModal::show(this, state(), _categorias, std::move(alGuardar), std::move(servicio));
}
