/*
 * Drives a list screen: builds the search band, filter pills, table and paginator, and turns what
 * the user does with them into page loads. The controls change the query and end in load(), which
 * calls the screen's cargarPagina(), hands the records to the table and keeps the figures or the
 * failure. mostrarContenido() then picks the one view that fits that state. Loads may overlap, so
 * a generation number decides whose answer counts. The delete and reactivation flows at the end
 * ask first, then reload through the same path. A derived screen has to call iniciar() before
 * anything is loaded.
 */
#include "lista_registros.h"

#include "core/memoria.h"

#include <QtCore/QCoreApplication>

#include "kit/app_button.h"
#include "kit/app_filter_groups_button.h"
#include "kit/app_modal.h"
#include "kit/app_paginator.h"
#include "kit/app_search_bar.h"
#include "kit/app_skeleton.h"
#include "kit/eliminar_dialog.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QTimer>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <chrono>
#include <cmath>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// A part of the table area that keeps its content at the top (the table takes the height it
// needs and no more, up to what the area has).
QWidget *arriba(QWidget *contenido)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(contenido);
    col->addStretch(1);
    return w;
}

// `dentro` is a widget inside the dialog, and the modal is looked up from it. A null pointer means
// the dialog's content is already gone, and then nothing is closed.
void cerrarDialogo(const QPointer<QWidget> &dentro, bool valor)
{
    if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
        m->close(valor);
}

// The page again after a write, unless the screen went away meanwhile.
QCoro::Task<> recargarTrasEscritura(QPointer<ListaRegistros> lista)
{
    // The reload is started but not awaited, so this task ends at once and the write's report does
    // not wait for the new page.
    if (lista)
        lista->recargar();
    co_return;
}

} // namespace

FiltroLista FiltroLista::porEstado(QString nombreObjeto, AppFilterOptions opciones)
{
    FiltroLista f;
    f.clave = u"estado"_s;
    f.etiqueta = u"Estado"_s;
    f.textoTodos = u"Todas"_s;
    f.nombreObjeto = std::move(nombreObjeto);
    f.opciones = std::move(opciones);
    return f;
}

FiltroLista FiltroLista::porActividad(QString nombreObjeto)
{
    FiltroLista f;
    f.clave = u"estado"_s;
    f.etiqueta = u"Estado"_s;
    f.opciones = {{u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}};
    f.textoTodos = u"Todos"_s;
    f.nombreObjeto = std::move(nombreObjeto);
    return f;
}

// Builds every widget but loads nothing: cargarPagina() is pure virtual and the derived part does
// not exist yet, so the first load has to wait for iniciar().
ListaRegistros::ListaRegistros(OpcionesLista opciones, QWidget *parent)
    : QWidget(parent)
    , _o(std::move(opciones))
    , _col(new QVBoxLayout(this))
    , _espera(new QTimer(this))
{
    _consulta.porPagina = _o.porPagina;
    _consulta.ordenarPor = _o.orden;
    _consulta.ascendente = _o.ascendente;

    // The child controls' callbacks hold this guarded pointer instead of `this`, so one that runs
    // after the screen is destroyed does nothing.
    QPointer<ListaRegistros> self(this);
    QList<QWidget *> pildoras;
    // Filter keys must be unique within a list: the query and the pill map are both indexed by
    // them, so a second filter with the same key would replace the first.
    for (const FiltroLista &f : std::as_const(_o.filtros))
        _consulta.filtros.insert(f.clave, f.valorTodos);
    // With the shared button `_pildoras` stays empty and pildora() answers null; setFiltro() copes
    // with both layouts.
    if (!_o.botonFiltros.isEmpty() && !_o.filtros.isEmpty()) {
        QList<AppFilterGroup> grupos;
        QStringList claves;
        for (const FiltroLista &f : std::as_const(_o.filtros)) {
            grupos.append({f.etiqueta, f.textoTodos, f.opciones, f.valorTodos});
            claves.append(f.clave);
        }
        _botonFiltros = new AppFilterGroupsButton(_o.botonFiltros, grupos,
                                                  [self, claves](int grupo, const std::optional<QString> &v) {
                                                      // The menu reports a group by its position, which
                                                      // `claves` turns back into a key: with the filters
                                                      // "estado" and "categoria", group 1 is "categoria".
                                                      // Both lists are filled in the same loop and must
                                                      // keep the same order as `_o.filtros`, since
                                                      // setFiltro() uses that position too.
                                                      if (self && grupo >= 0 && grupo < claves.size())
                                                          self->setFiltro(claves[grupo], v);
                                                  });
        _botonFiltros->setObjectName(u"filtros"_s + _o.nombre);
        pildoras.append(_botonFiltros);
    } else {
        for (const FiltroLista &f : std::as_const(_o.filtros)) {
            AppFilterDropdownOptions look;
            look.label = f.etiqueta;
            look.allLabel = f.textoTodos;
            look.icon = f.icono;
            // `muestraEleccion` wins over `etiquetaFija`, which is true by default: a filter that
            // sets only `muestraEleccion` gets a label that changes with the choice.
            look.fixedLabel = f.etiquetaFija && !f.muestraEleccion;
            look.muestraTodos = f.muestraEleccion;
            look.soloLectura = f.soloLectura;
            look.menuHeader = false;
            const QString clave = f.clave;
            auto *p = new AppFilterDropdown(f.opciones, f.valorTodos, [self, clave](const std::optional<QString> &v) {
                if (self)
                    self->setFiltro(clave, v);
            }, look);
            p->setObjectName(f.nombreObjeto);
            _pildoras.insert(f.clave, p);
            pildoras.append(p);
        }
    }
    _busqueda = new AppSearchBar(_o.pistaBusqueda, [self](const QString &) {
        if (self)
            self->alCambiarBusqueda();
    }, pildoras, this);
    _busqueda->setObjectName(u"busqueda"_s + _o.nombre);
    // The search bar exists even without its field, because it carries the pills and load() reads
    // its text.
    if (!_o.conBusqueda)
        _busqueda->ocultarCampo();

    _tabla = new tabla::TablaLista({}, {});
    _tabla->setObjectName(u"tabla"_s + _o.nombre);
    _tabla->cabecera()->setObjectName(u"cabecera"_s + _o.nombre);
    _tabla->setAlOrdenar([self](const QString &clave) {
        if (self)
            self->toggleSort(clave);
    });
    _paginador = new AppPaginator({}, [self](int p) {
        if (self)
            self->irAPagina(p);
    });
    _paginador->setObjectName(u"paginador"_s + _o.nombre);
    _tabla->setPie(_paginador);
    // vistaVacia() also sets `_textoVacio`, so setTextoVacio() can be used as soon as this
    // constructor is done.
    _vacio = arriba(vistaVacia());

    auto *area = new QWidget(this);
    _area = new QStackedLayout(area);
    // The page of the stack is this frame, not the table itself; mostrarContenido() reaches it as
    // the table's parent, so the table must stay directly inside it.
    auto *marcoTabla = new QWidget;
    auto *colTabla = new QVBoxLayout(marcoTabla);
    colTabla->setContentsMargins(0, 0, 0, 0);
    colTabla->addWidget(_tabla);
    colTabla->addStretch(1);
    _area->addWidget(marcoTabla);
    _area->addWidget(_vacio);

    _col->setContentsMargins(Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter);
    _col->setSpacing(Metrics::kGapBlock);
    _col->addWidget(_busqueda);
    _col->addWidget(area, 1);

    // Each keystroke restarts the timer, so only a pause starts a search: with 300 ms and keys at
    // 0, 100 and 200 ms, one load starts at about 500 ms.
    _espera->setSingleShot(true);
    _espera->setInterval(std::chrono::milliseconds(_o.esperaBusquedaMs));
    connect(_espera, &QTimer::timeout, this, [this] {
        _consulta.pagina = 1;
        recargar();
    });
}

ListaRegistros::~ListaRegistros()
{
    _espera->stop();
    // The rows go with the table, after this body: a long page's memory is handed back then.
    if (_tabla->filas() > tabla::TablaLista::kFilasMedidas)
        QTimer::singleShot(0, QCoreApplication::instance(), [] { memoria::devolverAlSistema(); });
}

AppFilterDropdown *ListaRegistros::pildora(const QString &clave) const { return _pildoras.value(clave); }

// The old header is hidden at once because deleteLater() only acts when control is back in the
// event loop; until then both would show. Null just removes the header.
void ListaRegistros::setEncabezado(QWidget *encabezado)
{
    if (_encabezado) {
        _encabezado->hide();
        _encabezado->deleteLater();
    }
    _encabezado = encabezado;
    if (_encabezado)
        _col->insertWidget(0, _encabezado);
}

void ListaRegistros::setBajoBusqueda(QWidget *banda)
{
    if (_bajoBusqueda) {
        _bajoBusqueda->hide();
        _bajoBusqueda->deleteLater();
    }
    _bajoBusqueda = banda;
    // The position is counted from the search band, so it holds with or without a header: 2 when a
    // header sits at 0, else 1.
    if (_bajoBusqueda)
        _col->insertWidget(_col->indexOf(_busqueda) + 1, _bajoBusqueda);
}

void ListaRegistros::setColumnas(QList<tabla::Columna> columnas)
{
    _tabla->setColumnas(std::move(columnas));
    if (_cargando)
        mostrarContenido();  // the skeleton follows the columns
}

void ListaRegistros::setAcciones(QList<tabla::AccionFila> acciones)
{
    _tabla->setAcciones(std::move(acciones));
}

void ListaRegistros::setTextoVacio(const QString &texto)
{
    _o.textoVacio = texto;
    _textoVacio->setText(texto);
}

// `_cargando` starts out true, so the first calls show unknown figures and the skeleton. If
// puedeCargar() refuses, the skeleton stays until a later load is allowed. The derived constructor
// must make this call itself, after its own setup, for its overrides to be the ones that run.
void ListaRegistros::iniciar()
{
    mostrarFiguras();
    mostrarContenido();
    recargar();
}

// The reload after such a write is the plain one: it keeps the current page and shows the
// skeleton, whatever `recargasSilenciosas` and `primeraPaginaTrasCambio` say.
solicitud::Opciones ListaRegistros::escrituraDeRegistro(QString textoExito, QString textoFallo)
{
    const QPointer<ListaRegistros> self(this);
    solicitud::Opciones o;
    o.conTextoExito(std::move(textoExito))
        .conTextoFallo(std::move(textoFallo))
        .recargando([self] { return recargarTrasEscritura(self); });
    return o;
}

void ListaRegistros::recargar()
{
    // A QCoro task runs at once up to its first suspension, so the query is already copied and the
    // skeleton shown when this returns.
    QCoro::connect(load(), this, [] {});
}

void ListaRegistros::recargarEnSilencio()
{
    QCoro::connect(recargarTrasCambio(), this, [] {});
}

// Not a coroutine itself: it adjusts the page and hands on the task of load(), which callers may
// await or leave running.
QCoro::Task<> ListaRegistros::recargarTrasCambio()
{
    if (_o.primeraPaginaTrasCambio)
        _consulta.pagina = 1;
    return load(_o.recargasSilenciosas);
}

QCoro::Task<> ListaRegistros::load(bool silenciosa)
{
    QPointer<ListaRegistros> self(this);
    if (!puedeCargar())
        co_return;
    // Taken only once the load is sure to go ahead, so a refused one does not discard an answer
    // still on its way. If load 4 is waiting when load 5 starts, the answer to 4 finds
    // `_generacion` at 5 and is dropped, whichever arrives first.
    const quint64 g = ++_generacion;
    // Read here and not when the text changes, so a sort, filter or page change made during the
    // typing pause already searches for the new text.
    _consulta.busqueda = _busqueda->text();
    // The load works on its own copy, since the user may change `_consulta` while it is suspended.
    // Silence belongs to this one load and is not kept in the shared query.
    ConsultaLista consulta = _consulta;
    consulta.silenciosa = silenciosa;
    if (!silenciosa) {
        _cargando = true;
        mostrarContenido();
    }
    Resultado<PaginaRegistros> r = co_await cargarPagina(consulta);
    // A later load (another keystroke, filter or page) owns the screen now.
    if (!self || g != _generacion)
        co_return;
    // A silent load may have overtaken a normal one whose skeleton is still up. Then there are no
    // rows to keep, and a failure has to go on to the error view below instead of leaving the
    // skeleton there for good.
    const bool estabaCargando = _cargando;
    _cargando = false;
    if (!r.ok() && silenciosa && !estabaCargando) {
        // What is on screen stays.
        mostrarFiguras();
        mostrarContenido();
        co_return;
    }
    if (r.ok()) {
        _pagina = std::move(r.valor());
        _fallo.reset();
    } else {
        // Nothing of the failed page is shown: no rows, no figures.
        _pagina = PaginaRegistros();
        // Moved last, as `r` is not read again. vistaError() takes the kind and message from
        // `_fallo` when mostrarContenido() runs below.
        _fallo = std::move(r);
    }
    // The table holds the records; the page keeps its figures and the rest of the answer.
    _tabla->setRegistros(std::move(_pagina.items));
    // The records were moved out, so the member is set to a defined empty array. Screens must read
    // the rows from items(), not from ultimaPagina().
    _pagina.items = Json::array();
    _tabla->setOrden(_consulta.ordenarPor, _consulta.ascendente);
    // Needs the new `_pagina` in place, as totalPaginas() reads it and gives at least 1. The total
    // is cut while still 64 bits wide: 3000000000 becomes 2147483647 instead of overflowing the
    // int.
    _paginador->setPaging({_consulta.pagina, totalPaginas(), int(std::min<qint64>(_pagina.total, INT_MAX)),
                           _consulta.porPagina, _pagina.totalEsMinimo});
    mostrarFiguras();
    mostrarContenido();
}

void ListaRegistros::alCambiarBusqueda()
{
    if (_o.busquedaInerte)
        return;
    if (_o.esperarAlEscribir) {
        // The page goes back to 1 when the timer fires, not here.
        _espera->start();
        return;
    }
    _consulta.pagina = 1;
    recargar();
}

// From "nombre" ascending, choosing "nombre" again gives descending; choosing another key starts
// in the direction of `ascendenteAlOrdenar`, whatever the last one was. Page 1 is set here, so it
// does not depend on `primeraPaginaTrasCambio`.
void ListaRegistros::toggleSort(const QString &clave)
{
    if (clave == _consulta.ordenarPor) {
        _consulta.ascendente = !_consulta.ascendente;
    } else {
        _consulta.ordenarPor = clave;
        _consulta.ascendente = _o.ascendenteAlOrdenar;
    }
    _consulta.pagina = 1;
    recargarEnSilencio();
}

void ListaRegistros::setFiltro(const QString &clave, std::optional<QString> valor)
{
    // No value means the all-entry, replaced by the filter's `valorTodos`: if that is "PENDIENTE",
    // clearing the filter asks for "PENDIENTE" again. Where the filter has none the value stays
    // empty and the query is not narrowed.
    if (!valor)
        for (const FiltroLista &f : std::as_const(_o.filtros))
            if (f.clave == clave)
                valor = f.valorTodos;
    _consulta.filtros.insert(clave, valor);
    // The control is set as well, so it also follows a filter changed from code.
    if (AppFilterDropdown *p = pildora(clave))
        p->setValue(valor);
    if (_botonFiltros)
        for (int i = 0; i < _o.filtros.size(); ++i)
            if (_o.filtros[i].clave == clave)
                _botonFiltros->setValue(i, valor);
    _consulta.pagina = 1;
    recargar();
}

void ListaRegistros::irAPagina(int pagina)
{
    _consulta.pagina = pagina;
    recargar();
}

// The states are tried in order: loading, failed, empty, rows. Loading comes first because
// `_fallo` and the old records remain until the next answer. The skeleton and the error view are
// made anew when needed; the table and the empty view live as long as the screen.
void ListaRegistros::mostrarContenido()
{
    if (_cargando) {
        // A new skeleton each time: it is shaped by the columns and pulses only while shown.
        QList<int> pesos;
        for (const tabla::Columna &c : _tabla->columnas())
            pesos.append(c.peso);
        if (_esqueleto)
            _esqueleto->deleteLater();
        auto *esqueleto = new TableSkeleton(pesos, 8, 48);
        esqueleto->setObjectName(u"esqueleto"_s + _o.nombre);
        _esqueleto = arriba(esqueleto);
        _area->addWidget(_esqueleto);
        _area->setCurrentWidget(_esqueleto);
        return;
    }
    if (_esqueleto) {
        _area->removeWidget(_esqueleto);
        _esqueleto->deleteLater();
    }
    if (_error) {
        _area->removeWidget(_error);
        _error->deleteLater();
    }
    if (_fallo) {
        _error = arriba(vistaError());
        _area->addWidget(_error);
        _area->setCurrentWidget(_error);
    } else if (items().empty()) {
        _area->setCurrentWidget(_vacio);
    } else {
        _area->setCurrentWidget(_tabla->parentWidget());
    }
}

const Json &ListaRegistros::items() const
{
    return _tabla->registros();
}

// Must only be called while `_fallo` holds a failure. With `errorServidor` given, a refusal shows
// that view and an unreadable answer its own. Without it both keep the icon and title of
// `_o.error` and change only the hint. Any other failure shows `_o.error` as it is.
QWidget *ListaRegistros::vistaError()
{
    VistaError vista = _o.error;
    const bool ilegible = VistaError::esIlegible(_fallo->tipoFallo(), _fallo->mensaje());
    if (_fallo->tipoFallo() == TipoFallo::Servidor && _o.errorServidor)
        vista = *_o.errorServidor;
    // A list that tells the connection from the server tells an unreadable answer from both.
    else if (ilegible && _o.errorServidor)
        vista = VistaError::ilegible();
    // An answer that came (a refusal, or one that could not be read) is not the connection's
    // fault: the screen's own hint is kept only for a service that could not be reached.
    else if (_fallo->tipoFallo() == TipoFallo::Servidor || ilegible)
        vista.ayuda = VistaError::ayudaDe(_fallo->tipoFallo(), _fallo->mensaje());

    auto *w = new QWidget;
    w->setObjectName(u"error"_s + _o.nombre);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 48, 0, 48);
    col->setSpacing(Metrics::kGapIcon);
    col->addWidget(new GlyphIcon(vista.icono, 64, &OrvaneColors::text3), 0, Qt::AlignHCenter);
    auto *titulo = new OrvaneLabel(vista.titulo, AppType::heading());
    titulo->setObjectName(u"tituloError"_s);
    col->addWidget(titulo, 0, Qt::AlignHCenter);
    auto *ayuda = new OrvaneLabel(vista.ayuda, AppType::bodyMuted());
    ayuda->setObjectName(u"ayudaError"_s);
    ayuda->setWordWrap(true);
    ayuda->setAlignment(Qt::AlignHCenter);
    col->addWidget(ayuda);
    // Once in its view: shown before it has a parent, it would be a window of its own.
    ayuda->setVisible(!vista.ayuda.isEmpty());
    QPointer<ListaRegistros> self(this);
    // A failed load leaves the query alone, so this repeats it: a failure on page 3 asks for page
    // 3 again with the same filters and order.
    auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                  if (self)
                                                                      self->recargar();
                                                              }});
    reintentar->setObjectName(u"reintentar"_s + _o.nombre);
    col->addWidget(reintentar, 0, Qt::AlignHCenter);
    return w;
}

QWidget *ListaRegistros::vistaVacia()
{
    auto *w = new QWidget;
    w->setObjectName(u"vacio"_s + _o.nombre);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 56, 0, 56);
    col->setSpacing(Metrics::kGapRow);
    auto *icono = new GlyphIcon(_o.iconoVacio, 56, &OrvaneColors::text3);
    // The muted tone, fainter; read from the palette each time the icon paints.
    icono->setOpacity(80.0 / 255.0);
    col->addWidget(icono, 0, Qt::AlignHCenter);
    _textoVacio = new OrvaneLabel(_o.textoVacio, AppType::bodyMuted());
    _textoVacio->setObjectName(u"textoVacio"_s);
    col->addWidget(_textoVacio, 0, Qt::AlignHCenter);
    return w;
}

bool ListaRegistros::activo(const Json &registro)
{
    // Only a boolean false makes a record inactive; a missing field, a null or the text "false"
    // counts as active.
    const Json *v = json::find(registro, "activo");
    return !(v && v->is_boolean() && !v->get<bool>());
}

tabla::Celda ListaRegistros::insigniaActividad(bool esActivo, qreal anchoInsignia)
{
    return esActivo ? tabla::Celda::insignia(AppStatusBadge::Kind::success, u"Activo"_s, anchoInsignia)
                    : tabla::Celda::insignia(AppStatusBadge::Kind::error, u"Inactivo"_s, anchoInsignia);
}

int ListaRegistros::anchoInsigniaActividad()
{
    // Measured on the longer of the two labels, so one width serves both, and rounded up so that a
    // fraction of a pixel does not cut the text.
    return int(std::ceil(AppStatusBadge::naturalSize(u"Inactivo"_s).width()));
}

QCoro::Task<> ListaRegistros::eliminarRegistro(QString entidad, PeticionId verificar, PeticionId ejecutar, qint64 id)
{
    QPointer<ListaRegistros> self(this);
    // Named before the co_await: GCC 12 destroys a capturing lambda made inside one twice.
    OperacionEliminacion verificarRegistro = [verificar, id] { return verificar(id); };
    OperacionEliminacion eliminarRegistro = [ejecutar, id] { return ejecutar(id); };
    const bool cambio =
        co_await confirmarEliminacion(this, std::move(verificarRegistro), std::move(eliminarRegistro), entidad);
    // A cancelled or failed delete that reports no change leaves the list as it is, with no
    // reload.
    if (self && cambio)
        co_await self->recargarTrasCambio();
}

QCoro::Task<> ListaRegistros::reactivarRegistro(QString titulo, QString nombre,
                                                std::function<QCoro::Task<Resultado<Json>>()> guardar,
                                                OpcionesReactivar opciones)
{
    QPointer<ListaRegistros> self(this);
    const QString pregunta =
        opciones.pregunta ? opciones.pregunta(nombre) : u"¿Deseas reactivar \""_s + nombre + u"\"?"_s;
    // A paragraph, as the other confirmations: its lines keep the style's height, so the question
    // does not sit on the footer, and a long name wraps inside the card.
    auto *cuerpo = new TextoParrafo(pregunta, AppType::body());
    cuerpo->setObjectName(u"cuerpoReactivar"_s);
    // The buttons find their dialog through its body, since the modal does not exist yet when they
    // are made.
    QPointer<QWidget> guardia(cuerpo);
    auto *boton = AppButton::primary(opciones.textoBoton, {.icon = glifo::reactivarBoton, .onPressed = [guardia] {
                                                          cerrarDialogo(guardia, true);
                                                      }});
    boton->setObjectName(u"confirmarReactivar"_s);
    AppModalOptions o;
    o.subtitle = nombre;
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [guardia] { cerrarDialogo(guardia, false); }}), boton};
    o.accionPrincipal = boton;
    const QVariant r = co_await AppModal::show(cuerpo, this, titulo, std::move(o));
    // A dialog closed without an answer gives an invalid value, which counts as a no. `guardar` is
    // not called then, nor when the screen went away while the question was open.
    if (!self || !(r.isValid() && r.toBool()))
        co_return;
    const Resultado<Json> hecho = co_await guardar();
    // Checked again because the screen may also go away during the save; the toasts and the reload
    // below need it.
    if (!self)
        co_return;
    // Unless asked, the outcome is not reported: the reloaded list shows it.
    if (!hecho && opciones.textoFallo)
        OrvaneToast::error(this, hecho.mensajeO(*opciones.textoFallo));
    if (hecho && opciones.avisarExito && !hecho.mensaje().isEmpty())
        OrvaneToast::success(this, hecho.mensaje());
    // Runs after a failed save too, so the rows show what the server really holds.
    co_await self->recargarTrasCambio();
}
