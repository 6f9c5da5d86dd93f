/*
 * Lists a business's inventory adjustment documents and starts the flows that create one or show
 * one in detail. tipo() describes the list as data and closures (filter, header button, figures,
 * page loading, detail view), which the ListaTipada base receives at construction; the constructor
 * then adds what depends on the live site state. Site changes reach seguirSedes(), which keeps the
 * SEDE column and the site filter in step with the providers. The two coroutines await dialogs and
 * hold the screen through a QPointer, because it may be destroyed before they resume.
 */
#include "ajuste_inventario_screen.h"

#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "inventory/ajuste_detalle_modal.h"
#include "inventory/ajuste_inventario_modal.h"
#include "kit/app_filter_dropdown.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoDocumentos = regularGlyph(0xE23A);  // file text
const Glyph kIconoNeto = regularGlyph(0xE098);        // arrows down-up
const Glyph kIconoValorAjustes = regularGlyph(0xE78E);  // coins
const Glyph kIconoNuevoAjuste = boldGlyph(0xE3D4);    // plus
const Glyph kIconoAjustes = regularGlyph(0xE432);     // sliders
const Glyph kIconoFiltroSede = regularGlyph(0xE316);  // map pin

using tabla::Celda;

// Shared by ENTRADA and SALIDA, so both columns ask for the same number of lines for their
// one-unit-per-line cells.
constexpr int kLineasPorUnidad = 4;

OrvaneColors::Slot tonoResumen(const QString &tipo)
{
    // The match is exact and case-sensitive; any other value, an empty one included, takes the
    // warning colour.
    if (tipo == u"ENTRADA"_s)
        return &OrvaneColors::success;
    if (tipo == u"SALIDA"_s)
        return &OrvaneColors::danger;
    return &OrvaneColors::warning;
}

// The per-unit quantities of one column, one unit per line.
Celda celdaPorUnidad(const AjusteDocumento &d, const CantidadesPorUnidad &porUnidad)
{
    // The split relies on the " · " that joins the units in the formatted text: "2 kg · 3 l"
    // becomes two lines, and with another separator it would stay as one. The colour follows the
    // document's summary type, not the column, so both quantity columns of a row share it.
    return Celda::lineas(cantidad::cantidadesPorUnidad(porUnidad).split(u" · "_s), AppType::mono().withWeight(600),
                         tonoResumen(d.tipoResumen));
}

// The site options of the filter: the active sites, and the user's own when it is not among them.
AppFilterOptions opcionesSede(const SedeState &sedes, const std::optional<qint64> &fija)
{
    AppFilterOptions o;
    bool conFija = false;
    for (const Json &s : sedes.activas()) {
        // A site without a readable id is skipped, since the id is the option's value and what the
        // query is built from.
        const auto id = json::intId(s, "id_sede");
        if (!id)
            continue;
        o.append({QString::number(*id), json::str(s, "nombre")});
        conFija = conFija || id == fija;
    }
    // Keeps a fixed site selectable when it is not active. With active sites 3 and 5, a fixed 9 is
    // appended as a third option, while a fixed 5 adds nothing.
    if (fija && !conFija)
        o.append({QString::number(*fija), sedes.nombreSede(Json(*fija))});
    return o;
}

} // namespace

QString AjusteInventarioScreen::textoNeto(const EstadisticasAjustes &e)
{
    if (e.netoPorUnidad)
        return cantidad::cantidadesPorUnidad(*e.netoPorUnidad, true);
    // Only a positive net gets a sign added here: 5 gains a "+", while 0 and negative values keep
    // the formatter's own text.
    return (e.neto > 0 ? u"+"_s : QString()) + cantidad::formatearCantidad(e.neto);
}

QList<listas::Columna<AjusteDocumento>> AjusteInventarioScreen::columnas(bool multisede)
{
    // The order of the appends is the order of the columns, so SEDE has to be added between
    // USUARIO and ÍTEMS.
    QList<listas::Columna<AjusteDocumento>> c{
        {.titulo = u"FECHA"_s, .peso = 13,
         .celda = [](const AjusteDocumento &d) {
             return Celda::linea(AjusteDetalleModal::fecha(d.fecha), AppType::body());
         },
         .entera = true},
        {.titulo = u"CÓDIGO"_s, .peso = 10,
         .celda = [](const AjusteDocumento &d) {
             return Celda::linea(d.codigoComercial, AppType::title().withWeight(700));
         },
         .entera = true},
        {.titulo = u"MOTIVO"_s, .peso = 16,
         .celda = [](const AjusteDocumento &d) { return Celda::linea(d.motivo, AppType::body()); }},
        {.titulo = u"USUARIO"_s, .peso = 12,
         .celda = [](const AjusteDocumento &d) {
             return Celda::linea(d.usuario, AppType::body(), &OrvaneColors::text3);
         }},
    };
    if (multisede)
        c.append({.titulo = u"SEDE"_s, .peso = 12, .celda = [](const AjusteDocumento &d) {
                      // A document without a site shows "-".
                      return Celda::linea(d.sede.value_or(u"-"_s), AppType::body(), &OrvaneColors::text3);
                  }});
    c.append({.titulo = u"ÍTEMS"_s, .peso = 7, .alineacion = Qt::AlignRight,
              .celda = [](const AjusteDocumento &d) { return Celda::cifra(moneda::formatoConteo(d.numLineas)); }});
    c.append({.titulo = u"ENTRADA"_s, .peso = 11, .alineacion = Qt::AlignRight,
              .celda = [](const AjusteDocumento &d) { return celdaPorUnidad(d, d.entradas); },
              .entera = true, .lineas = kLineasPorUnidad});
    c.append({.titulo = u"SALIDA"_s, .peso = 11, .alineacion = Qt::AlignRight,
              .celda = [](const AjusteDocumento &d) { return celdaPorUnidad(d, d.salidas); },
              .entera = true, .lineas = kLineasPorUnidad});
    c.append({.titulo = u"VALOR"_s, .peso = 12, .alineacion = Qt::AlignRight, .celda = [](const AjusteDocumento &d) {
                  return Celda::cifra(moneda::formatoMoneda(d.totalCosto), true, &OrvaneColors::accent);
              }});
    return c;
}

// Static and given the state as a parameter because it runs while the base class is being
// initialised, before _state is bound.
AjusteInventarioScreen::Tipo AjusteInventarioScreen::tipo(AppState &state)
{
    Tipo t;
    t.modulo = u"AJUSTE_INVENTARIO"_s;
    t.lista.nombre = u"Ajustes"_s;
    t.lista.pistaBusqueda = u"Buscar ajustes por código, producto, motivo o usuario..."_s;
    t.lista.esperaBusquedaMs = 350;
    // The same constant the service sends as per_page, so the list and the request agree on the
    // page size.
    t.lista.porPagina = AjusteInventarioService::kPorPagina;
    // The loader below does not pass the order on: the service itself asks for "fecha" descending.
    // These two values must match it, and changing them here alone would not reorder the request.
    t.lista.orden = u"fecha"_s;
    t.lista.ascendente = false;
    t.lista.textoVacio = u"No hay registros de ajustes"_s;
    t.lista.iconoVacio = kIconoAjustes;
    // Those who may not choose a site see their own, fixed; the others start with every site.
    const bool puedeElegir = state.read<PuedeElegirSedeProvider>().value();
    const std::optional<qint64> propia = puedeElegir ? std::nullopt : state.read<SedeUsuarioProvider>().value();
    FiltroLista sede;
    sede.clave = u"id_sede"_s;
    sede.etiqueta = u"Sede"_s;
    sede.icono = kIconoFiltroSede;
    sede.textoTodos = u"Todas las sedes"_s;
    sede.nombreObjeto = u"filtroSede"_s;
    sede.opciones = opcionesSede(state.read<SedeNotifier>().state(), propia);
    // For a user tied to site 7 the value standing for "all" becomes "7", so it names that site
    // instead of every one.
    if (propia)
        sede.valorTodos = QString::number(*propia);
    sede.muestraEleccion = true;
    sede.soloLectura = !puedeElegir;
    t.lista.filtros = {sede};
    t.encabezado = {.titulo = u"Ajustes de inventario"_s,
                    .subtitulo = u"Registro de entradas y salidas manuales"_s,
                    .nombre = u"encabezadoAjustes"_s,
                    .boton = listas::BotonEncabezado{u"Nuevo ajuste"_s, u"nuevoAjuste"_s, kIconoNuevoAjuste,
                                                     u"crear"_s, [](ListaTipadaBase &l) {
                                                         // The cast holds because tipo() is private and its
                                                         // result goes only to this class's constructor.
                                                         auto &s = static_cast<AjusteInventarioScreen &>(l);
                                                         QCoro::connect(s.abrirNuevoAjuste(), &s, [] {});
                                                     }},
                    .figurasAnchas = true};
    // The figures come from the page's resumen, not from adding up its rows. Each closure
    // dereferences the page, so it must be called with one.
    t.figuras = {
        {u"Documentos"_s, kIconoDocumentos, u"kpiDocumentos"_s,
         [](const PaginaAjustes *p) -> std::optional<QString> { return moneda::formatoConteo(p->resumen.documentos); },
         listas::Guion::sinPagina},
        {u"Neto por unidad"_s, kIconoNeto, u"kpiNeto"_s,
         [](const PaginaAjustes *p) -> std::optional<QString> { return textoNeto(p->resumen); },
         listas::Guion::sinPagina},
        {u"Valor total (al costo)"_s, kIconoValorAjustes, u"kpiValorAjustes"_s,
         [](const PaginaAjustes *p) -> std::optional<QString> { return moneda::formatoMoneda(p->resumen.totalCosto); },
         listas::Guion::sinPagina},
    };
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) {
        // With no filter value the site stays empty and the service leaves id_sede out of the
        // query. The values are written with QString::number, so toLongLong restores the same id.
        std::optional<qint64> sede;
        if (const auto v = c.filtro(u"id_sede"_s))
            sede = v->toLongLong();
        return AjusteInventarioService::fetchAjustes(l.negocio().value_or(0), sede, c.pagina, c.busqueda);
    };
    t.ayudaFila = [](const AjusteDocumento &d) { return d.codigoComercial; };
    t.detalle = {.titulo = [](const AjusteDocumento &d) { return d.codigoComercial; },
                 .subtitulo = AjusteDetalleModal::subtitulo,
                 .ancho = 720,
                 .cuerpo = [](ListaTipadaBase &, const AjusteDocumento &d) -> QWidget * {
                     return new AjusteDetalleView(d);
                 }};
    return t;
}

AjusteInventarioScreen::AjusteInventarioScreen(AppState &state, QWidget *parent)
    : ListaTipada(state, tipo(state), parent, Inicio::porLaPantalla)
    , _state(state)
{
    setObjectName(u"ajustesInventario"_s);
    // A row's detail is read first: the list does not carry the lines.
    const QPointer<AjusteInventarioScreen> self(this);
    // The row carries a position in registros(), not a document id, so it is checked against the
    // current records before use. The closure is kept by the table, hence the guarded pointer.
    tabla()->setAlPulsarFila([self](const Json &fila) {
        if (!self || !fila.is_number_integer())
            return;
        const auto i = fila.get<qint64>();
        if (i >= 0 && i < self->registros().size())
            QCoro::connect(self->abrirDetalle(self->registros()[qsizetype(i)].idAjuste), self.data(), [] {});
    });
    connect(&state.read<SedeNotifier>(), &Provider::changed, this, &AjusteInventarioScreen::seguirSedes);
    // The site filter is one of the pills; sites that could not be read say so under the search.
    setBajoBusqueda(new SelectorSede(state));
    connect(&state.read<EsMultisedeProvider>(), &Provider::changed, this, &AjusteInventarioScreen::seguirSedes);
    _multisede = state.read<EsMultisedeProvider>().value();
    // Set here because seguirSedes() replaces the columns only when the multi-site value differs
    // from _multisede, which was just stored.
    cambiarColumnas(columnas(_multisede));
    seguirSedes();
    // Comes last so that loading starts with the columns and the site filter already in place.
    iniciar();
}

void AjusteInventarioScreen::seguirSedes()
{
    const bool multisede = _state.read<EsMultisedeProvider>().value();
    // The slot also runs for changes in the sites themselves; the comparison avoids replacing the
    // columns when only the filter's options need renewing.
    if (multisede != _multisede) {
        _multisede = multisede;
        cambiarColumnas(columnas(multisede));
    }
    if (AppFilterDropdown *p = pildora(u"id_sede"_s)) {
        const bool puedeElegir = _state.read<PuedeElegirSedeProvider>().value();
        const std::optional<qint64> propia = puedeElegir ? std::nullopt : _state.read<SedeUsuarioProvider>().value();
        p->setOptions(opcionesSede(_state.read<SedeNotifier>().state(), propia));
        p->setVisible(multisede);
    }
}

QCoro::Task<> AjusteInventarioScreen::abrirNuevoAjuste()
{
    QPointer<AjusteInventarioScreen> self(this);
    const std::optional<bool> registrado = co_await AjusteInventarioModal::show(this, _state);
    // Cancelling gives false and closing gives an empty value; both leave the list as it is.
    if (self && registrado.value_or(false))
        recargar();
}

QCoro::Task<> AjusteInventarioScreen::abrirDetalle(qint64 idAjuste)
{
    // Only the id goes in. The modal hands the full document to the closure, and verDetalle()
    // shows it with the title and body set in tipo(). The closure copies the guarded pointer, so
    // it does nothing once the screen is gone.
    QPointer<AjusteInventarioScreen> self(this);
    // Named before it is awaited: a closure made inside the awaited expression is destroyed twice
    // by the compiler in use.
    std::function<void(AjusteDocumento)> mostrar = [self](AjusteDocumento documento) {
        if (self)
            self->verDetalle(std::move(documento));
    };
    co_await AjusteDetalleModal::show(this, idAjuste, std::move(mostrar));
}
