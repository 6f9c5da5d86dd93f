/*
 * Builds the contract list: its columns, figures, search, detail dialog and the actions offered
 * for each state. tipo() describes all this to the generic list base, which calls back into
 * cargarContratos to load and into editar or an action's enviar to act. A load stores the renewals
 * in _renovaciones and _errorRenovacion before it returns the contracts, and mostrarFiguras draws
 * the last figure and the notice from those two members. Editing fetches the full contract first
 * and then hands it to the callback that opens the form.
 */
#include "contratos_lista_screen.h"

#include "commerce/historial_documentos.h"
#include "commerce/piezas_cobro.h"
#include "contracts/contrato_detalle_view.h"
#include "contracts/contratos_vocabulario.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "kit/app_button.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoContratos = regularGlyph(0xE23A);   // file text
const Glyph kIconoActivos = regularGlyph(0xE184);     // check circle
const Glyph kIconoSuspendidos = regularGlyph(0xE19A);  // clock
const Glyph kIconoRenovar = regularGlyph(0xE108);     // calendar
const Glyph kIconoAvisoCtr = regularGlyph(0xE2CE);    // info
const Glyph kIconoAtraso = regularGlyph(0xE4E0);      // warning
const Glyph kIconoNuevoCtr = boldGlyph(0xE3D4);       // plus

// Used both by the list and by accionesDetalle, so the two look up permissions under the same
// module.
const QString kModulo = u"CONTRATOS"_s;
constexpr int kRenovacionesNombradas = 3;

using tabla::Celda;
using listas::Boton;
using listas::Permiso;

QList<listas::Columna<Contrato>> columnasContratos()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 5,
         .celda = [](const Contrato &c) {
             return Celda::linea(c.numero(), AppType::caption().withWeight(700), &OrvaneColors::text3);
         },
         .entera = true},
        {.titulo = u"CLIENTE"_s, .peso = 9,
         .celda = [](const Contrato &c) {
             // A missing client and an empty name both show as "-".
             const QString nombre = c.cliente.value_or(QString());
             return Celda::linea(nombre.isEmpty() ? u"-"_s : nombre, AppType::body().withWeight(600));
         }},
        {.titulo = u"PERIODICIDAD"_s, .peso = 6,
         .celda = [](const Contrato &c) {
             return Celda::linea(contratos::etiquetaPeriodicidad(c.periodicidad), AppType::body());
         }},
        {.titulo = u"PRÓXIMA GENERACIÓN"_s, .peso = 7,
         .celda = [](const Contrato &c) {
             const QString texto = c.proximaGeneracion.value_or(QString());
             // No date has two readings: an active contract is still waiting for one, so it shows
             // "Calculando…", while in any other state there is nothing to expect and it shows
             // "-".
             if (texto.isEmpty())
                 return Celda::linea(c.estadoGuardado() == u"activo"_s ? u"Calculando…"_s : u"-"_s, AppType::body(),
                                     &OrvaneColors::text3);
             // A date that fechaContrato cannot format is shown as the service sent it, rather
             // than hidden.
             const QString fecha = contratos::fechaContrato(texto).value_or(texto);
             if (!contratos::atrasoSospechoso(c, Clock::now()))
                 return Celda::linea(fecha, AppType::body());
             return Celda::linea(fecha, AppType::body().withWeight(600), &OrvaneColors::danger)
                 .conIcono(kIconoAtraso,
                           u"Próxima generación vencida: revisa si la fecha de inicio quedó mal digitada."_s);
         },
         .entera = true},
        {.titulo = u"ESTADO"_s, .peso = 6,
         .celda = [](const Contrato &c) {
             const listas::Insignia i = contratos::estados().insignia(c.estadoGuardado());
             return Celda::insignia(i.clase, i.etiqueta);
         },
         .anchoCelda = contratos::estados().anchoInsignias()},
        {.titulo = u"TOTAL"_s, .peso = 7, .alineacion = Qt::AlignRight,
         .celda = historial_documentos::celdaTotalDe<Contrato>},
    };
}

qsizetype contarEstado(const QList<Contrato> &lista, const QString &estado)
{
    // Counts only the records it is given. These come from a request that carries the state
    // filter, so the figures describe the loaded contracts and not a total kept by the service.
    return std::count_if(lista.begin(), lista.end(), [&estado](const Contrato &c) { return c.estado == estado; });
}

// The count of the contracts loaded in a state.
listas::Figura<Contrato> figuraEstado(QString etiqueta, Glyph icono, QString nombre, QString estado)
{
    // The inner function keeps its own copy of the state, since it is called long after this one
    // has returned.
    return {std::move(etiqueta), icono, std::move(nombre),
            [estado](const listas::Pagina<Contrato> *p) -> std::optional<QString> {
                return moneda::formatoConteo(contarEstado(p->registros, estado));
            },
            listas::Guion::sinPagina};
}

// Suspending and terminating ask first.
OpcionesAviso avisoTransicion(const Contrato &c, QString titulo, QString mensaje, bool destructivo)
{
    // destructivo chooses the tone and the button together: true gives the danger colour with "Sí,
    // terminar", false the warning colour with "Confirmar". The button text is fixed, so another
    // destructive transition would need its own.
    return listas::Pregunta{std::move(titulo), c.codigo.value_or(QString()), std::move(mensaje), kIconoAtraso,
                            destructivo ? &OrvaneColors::danger : &OrvaneColors::warning,
                            destructivo ? BotonAviso{u"Sí, terminar"_s, BotonAviso::Tipo::peligro}
                                            : BotonAviso{u"Confirmar"_s, BotonAviso::Tipo::primario},
                            u"confirmarTransicion"_s};
}

OpcionesAviso avisoEliminar(const Contrato &c)
{
    return listas::Pregunta{u"Eliminar contrato"_s, c.codigo.value_or(QString()),
                            u"Vas a eliminar este contrato en borrador. No se puede deshacer."_s, glifo::eliminar,
                            &OrvaneColors::danger, {u"Eliminar"_s, BotonAviso::Tipo::peligro},
                            u"confirmarEliminarContrato"_s, 420};
}

// A change of state by the common flow of a button.
listas::Accion<Contrato> transicion(QString etiqueta, Boton boton, std::function<bool(const QString &)> desde,
                                    QString destino, std::function<OpcionesAviso(const Contrato &)> confirmar)
{
    // Fills in what the transitions share. An empty confirmar, as "Activar" passes, means the
    // action brings no question of its own.
    listas::Accion<Contrato> a;
    a.etiqueta = etiqueta;
    // The label becomes part of the object name, "accionContratoActivar" for example, so rewording
    // a button also renames it.
    a.nombre = u"accionContrato"_s + etiqueta;
    a.boton = boton;
    a.permiso = Permiso{u"editar"_s};
    // The offer depends on the state alone, which lets accionesDetalle evaluate it on a contract
    // that has nothing else filled in.
    a.ofrecer = [desde](const Contrato &c) { return desde(c.estadoGuardado()); };
    a.confirmar = std::move(confirmar);
    // Dereferences the id, so the action may only be sent for a contract that has one.
    a.enviar = [destino](const Contrato &c) { return ContratoService::cambiarEstado(*c.id, destino); };
    // The text is built once, from the label of the target state and not from the contract, whose
    // record still holds the state it had before the change.
    const QString exito = u"Contrato marcado como "_s + contratos::estados().etiqueta(destino).toLower();
    a.exito = [exito](const Contrato &) { return exito; };
    a.fallo = u"No se pudo actualizar el estado"_s;
    return a;
}

} // namespace

// ---- The words of the tab ---------------------------------------------------------------------

namespace contratos {

std::optional<AvisoRenovacion> avisoRenovacion(const QList<Contrato> &renovaciones)
{
    if (renovaciones.isEmpty())
        return std::nullopt;
    const qsizetype n = renovaciones.size();
    AvisoRenovacion a;
    // Only the verb ending is handled here: one contract gives "vence", five give "vencen". The
    // noun is left to conteo.
    a.titulo = cantidad::conteo(n, u"contrato"_s) + u" vence"_s
        + (n == 1 ? QString() : u"n"_s) + u" en los próximos 30 días"_s;
    QStringList nombrados;
    // The bound is the smaller of the two numbers, so a list of two names both and never reads
    // past its end.
    for (qsizetype i = 0; i < std::min<qsizetype>(n, kRenovacionesNombradas); ++i) {
        const Contrato &r = renovaciones.at(i);
        nombrados << r.codigo.value_or(QString()) + u" · "_s + r.cliente.value_or(QString());
    }
    a.detalle = nombrados.join(u"  —  "_s);
    // With five renewals three are named and "  y 2 más" follows; with exactly three nothing is
    // added.
    if (n > kRenovacionesNombradas)
        a.detalle += u"  y "_s + moneda::formatoConteo(n - kRenovacionesNombradas) + u" más"_s;
    return a;
}

QStringList accionesDetalle(const QString &estado, bool puedeEditar, bool puedeEliminar)
{
    // A stand-alone contract with just a state, enough because the actions' ofrecer functions look
    // at nothing else. One that read the id or a date would see an empty value here.
    Contrato c;
    c.estado = estado;
    // Uses the same acciones() as the real dialog, so the two cannot drift apart. The permission
    // answer knows two cases: "editar" takes puedeEditar and any other name takes puedeEliminar,
    // so an action with a third permission would need its own branch. For "suspendido" with
    // editing allowed, the transitions offered are "Activar" and "Terminar".
    return listas::accionesOfrecidas(ListaContratos::acciones(), kModulo, c,
                                     [puedeEditar, puedeEliminar](const QString &, const QString &accion) {
                                         return accion == u"editar"_s ? puedeEditar : puedeEliminar;
                                     });
}

bool atrasoSospechoso(const Contrato &contrato, const QDateTime &ahora)
{
    if (contrato.estado != u"suspendido"_s || contrato.proximaGeneracion.value_or(QString()).isEmpty())
        return false;
    const auto fecha = iso8601::parse(*contrato.proximaGeneracion);
    return fecha && *fecha < ahora;
}

} // namespace contratos

// ---- The list -----------------------------------------------------------------------------------

QList<listas::Accion<Contrato>> ListaContratos::acciones()
{
    const auto es = [](std::initializer_list<QString> estados) {
        // The states are copied into a list because the elements of an initializer_list die with
        // the call expression, while the returned function lives on inside the action.
        const QStringList lista(estados);
        return [lista](const QString &estado) { return lista.contains(estado); };
    };
    // The order here is the order of the buttons. The transitions form a small state machine:
    // "borrador" goes to "activo", "activo" and "suspendido" go back and forth, and both can end
    // in "terminado". No transition starts from "terminado", and deletion is offered only for
    // "borrador".
    return {
        {.etiqueta = u"Editar"_s, .nombre = u"accionContratoEditar"_s, .permiso = Permiso{u"editar"_s},
         .ofrecer = [](const Contrato &c) { return contratos::contratoEditable(c.estadoGuardado()); },
         .flujo = listas::flujo(&ListaContratos::editar)},
        {.etiqueta = u"Eliminar"_s, .nombre = u"accionContratoEliminar"_s, .boton = Boton::peligro,
         .permiso = Permiso{u"eliminar"_s},
         .ofrecer = [](const Contrato &c) { return c.estadoGuardado() == u"borrador"_s; },
         .confirmar = avisoEliminar,
         .enviar = [](const Contrato &c) { return ContratoService::eliminarContrato(*c.id); },
         .exito = [](const Contrato &) { return u"Contrato eliminado"_s; }, .fallo = u"No se pudo eliminar"_s},
        transicion(u"Activar"_s, Boton::secundario, es({u"borrador"_s, u"suspendido"_s}), u"activo"_s, {}),
        transicion(u"Suspender"_s, Boton::secundario, es({u"activo"_s}), u"suspendido"_s,
                   [](const Contrato &c) {
                       return avisoTransicion(c, u"Suspender contrato"_s,
                                              u"El contrato deja de facturar períodos hasta que lo reactives. Es una "
                                              u"pausa reversible."_s,
                                              false);
                   }),
        transicion(u"Terminar"_s, Boton::peligro, es({u"activo"_s, u"suspendido"_s}), u"terminado"_s,
                   [](const Contrato &c) {
                       return avisoTransicion(c, u"Terminar contrato"_s,
                                              u"Esta acción es DEFINITIVA: el contrato deja de facturar y ya no podrás "
                                              u"reactivarlo ni editarlo."_s,
                                              true);
                   }),
    };
}

ListaContratos::Tipo ListaContratos::tipo()
{
    Tipo t;
    t.modulo = kModulo;
    t.lista.nombre = u"Contratos"_s;
    t.lista.pistaBusqueda = u"Buscar por código, cliente o identificación..."_s;
    t.lista.esperarAlEscribir = false;  // the search filters what is loaded, at every change
    // The service sends the whole list in one answer, so the page size is set high enough for the
    // records to stay on one page.
    t.lista.porPagina = 1000000;
    t.lista.orden = QString();
    t.lista.textoVacio = u"No se encontraron contratos"_s;
    t.lista.iconoVacio = kIconoContratos;
    // cargarContratos reads the choice back under the key "estado" and sends it to the service, so
    // changing this filter needs a new request, unlike the search.
    t.lista.filtros = {FiltroLista::porEstado(u"filtroEstadoContrato"_s, contratos::estados().opciones())};
    t.lista.error = VistaError::sinConexion();
    t.lista.errorServidor = VistaError::delServidor();
    t.encabezado = {.nombre = u"encabezadoContratos"_s,
                    .boton = listas::BotonEncabezado{u"Nuevo contrato"_s, u"nuevoContrato"_s, kIconoNuevoCtr,
                                                     u"crear"_s,
                                                     [](ListaTipadaBase &l) {
                                                         // The base hands over its own type; the cast holds
                                                         // because this description is passed on by the
                                                         // constructor of ListaContratos. An empty optional
                                                         // given to the callback means a new contract, a
                                                         // filled one an edit.
                                                         auto &lista = static_cast<ListaContratos &>(l);
                                                         if (lista._abrirFormulario)
                                                             lista._abrirFormulario(std::nullopt);
                                                     }},
                    .figurasAnchas = true};
    // The renewals figure must stay last: mostrarFiguras finds its card with tarjetas().last(),
    // and a figure added after it would receive the renewal count.
    t.figuras = {
        {u"Total contratos"_s, kIconoContratos, u"kpiTotalContratos"_s,
         [](const listas::Pagina<Contrato> *p) -> std::optional<QString> {
             return moneda::formatoConteo(p->registros.size());
         },
         listas::Guion::sinPagina},
        figuraEstado(u"Activos"_s, kIconoActivos, u"kpiActivos"_s, u"activo"_s),
        figuraEstado(u"Suspendidos"_s, kIconoSuspendidos, u"kpiSuspendidos"_s, u"suspendido"_s),
        // Read with the list but on its own: the list shows it (mostrarFiguras).
        {u"Por renovar (30 días)"_s, kIconoRenovar, u"kpiPorRenovar"_s, {}, listas::Guion::nunca},
    };
    t.columnas = columnasContratos();
    // Without a code the help text falls back to the contract's title.
    t.ayudaFila = [](const Contrato &c) -> QString {
        return c.codigo ? u"Contrato "_s + c.numero() : contratos::tituloContrato(c);
    };
    // A static function cannot reach the members, so the load goes through the list it is given.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) {
        return static_cast<ListaContratos &>(l).cargarContratos(std::move(c));
    };
    t.requiereNegocio = false;
    // Only the fields are lower-cased here, so buscado must already arrive in lower case: "ANA"
    // would not match "Ana", "ana" does. A missing field counts as empty text, and one matching
    // field is enough.
    t.coincide = [](const Contrato &c, const QString &buscado) {
        return c.codigo.value_or(QString()).toLower().contains(buscado)
            || c.cliente.value_or(QString()).toLower().contains(buscado)
            || c.identificacion.value_or(QString()).toLower().contains(buscado);
    };
    // The detail view starts from the record already in the list.
    t.detalle = {.titulo = contratos::tituloContrato,
                 .subtitulo = [](const Contrato &c) { return c.cliente.value_or(QString()); },
                 .cuerpo = [](ListaTipadaBase &l, const Contrato &c) -> QWidget * {
                     return new ContratoDetalleView(l.state(), c);
                 }};
    t.acciones = acciones();
    return t;
}

ListaContratos::ListaContratos(AppState &state, AbrirFormulario abrirFormulario, QWidget *parent)
    : ListaTipada(state, tipo(), parent, Inicio::porLaPantalla)
    , _abrirFormulario(std::move(abrirFormulario))
{
    // The base is built before _abrirFormulario is set. That works because the functions in tipo()
    // read the member when a button is pressed, not when they are created.
    setObjectName(u"listaContratos"_s);

    // The renewal notice, shown while the renewal list holds something.
    _tituloAviso = new OrvaneLabel(QString(), AppType::body().withWeight(700).withRole(&OrvaneColors::info));
    _tituloAviso->setObjectName(u"tituloRenovacion"_s);
    _tituloAviso->setTextFormat(Qt::PlainText);
    _detalleAviso = new TextoParrafo(QString(), AppType::caption());
    _detalleAviso->setObjectName(u"detalleRenovacion"_s);
    // At most two lines.
    _detalleAviso->setMaximumHeight(QFontMetrics(AppType::caption().font()).lineSpacing() * 2 + 2);
    auto *contenidoAviso = new QWidget;
    {
        using namespace Layouting;
        Row{align(new GlyphIcon(kIconoAvisoCtr, 18, &OrvaneColors::info), Qt::AlignTop),
            grow(Column{_tituloAviso, _detalleAviso}.spacing(Metrics::kGapHair))}
            .spacing(Metrics::kGapIcon)
            .margins(Metrics::kTilePadding)
            .attachTo(contenidoAviso);
    }
    // The notice box takes the content with both labels; they are kept as members so that
    // mostrarFiguras can rewrite their text.
    _aviso = new CajaTono(&OrvaneColors::info, contenidoAviso);
    _aviso->setObjectName(u"avisoRenovacion"_s);
    // Hidden until mostrarFiguras finds renewals to tell about, so no empty box shows during the
    // first load.
    _aviso->hide();
    encabezado()->agregarDebajo(_aviso);
    // Comes last because mostrarFiguras uses the notice widgets without checking them, and their
    // pointers have no value until the lines above have run.
    iniciar();
}

QCoro::Task<Resultado<ListaContratos::PaginaTipo>> ListaContratos::cargarContratos(ConsultaLista consulta)
{
    // The list can be destroyed while a request is pending, for instance when the user changes
    // segment. Each co_await is therefore followed by a check of self before any member is
    // touched.
    QPointer<ListaContratos> self(this);
    // No filter becomes an empty state, which asks for the contracts of every state.
    const QString estado = consulta.filtro(u"estado"_s).value_or(QString());
    Resultado<QList<Contrato>> lista = co_await ContratoService::fetchContratos(estado);
    if (!self)
        co_return Resultado<PaginaTipo>::ilegible();
    // Requested even when the contracts failed, and without the state filter, so the notice does
    // not change with the state chosen in the table.
    const Resultado<QList<Contrato>> renovar = co_await ContratoService::fetchPorRenovar();
    if (!self)
        co_return Resultado<PaginaTipo>::ilegible();
    // The renewals are told whatever became of the contracts.
    _renovaciones = renovar ? renovar.valor() : QList<Contrato>();
    // A failed request and an empty answer both leave _renovaciones empty; this flag is what tells
    // them apart, as "—" against "0" in the figure.
    _errorRenovacion = !renovar.ok();
    co_return listas::paginaUnica(std::move(lista));
}

void ListaContratos::mostrarFiguras()
{
    // The base goes first, because the renewals figure has no value function of its own and its
    // card is filled in just below.
    ListaTipada::mostrarFiguras();
    // The dash covers a failed request and the first load, before there is a page. During a reload
    // the page is still there, so the previous count stays instead of flickering to a dash.
    const bool sinRenovaciones = _errorRenovacion || (!cargada() && cargando() && _renovaciones.isEmpty());
    tarjetas().last()->setValue(sinRenovaciones ? u"—"_s : moneda::formatoConteo(_renovaciones.size()));

    // An empty optional hides the box and clears both texts, so no old names remain in the hidden
    // labels.
    const auto aviso = contratos::avisoRenovacion(_renovaciones);
    _aviso->setVisible(aviso.has_value());
    _tituloAviso->setText(aviso ? aviso->titulo : QString());
    _detalleAviso->setTexto(aviso ? aviso->detalle : QString());
}

QCoro::Task<> ListaContratos::editar(Contrato c)
{
    QPointer<ListaContratos> self(this);
    const QString estado = c.estadoGuardado();
    // Contracts that already bill can change only two fields, so the user is told before the form
    // opens. Other states go straight to loading.
    if (estado == u"activo"_s || estado == u"suspendido"_s) {
        OpcionesAviso o;
        o.titulo = u"Editar contrato "_s + estado;
        o.subtitulo = c.codigo.value_or(QString());
        o.texto = u"Este contrato ya factura períodos automáticamente: solo se pueden cambiar su FECHA FIN y sus NOTAS. "
                  u"Para cambiar precios, líneas o periodicidad hay que terminarlo y crear uno nuevo. ¿Abrirlo para "
                  u"editar esos dos datos?"_s;
        o.icono = kIconoAtraso;
        o.tono = &OrvaneColors::warning;
        o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma}, {u"Sí, editar"_s, BotonAviso::Tipo::primario}};
        o.nombre = u"confirmarEditarActivo"_s;
        // The answer is compared with 1, the position of "Sí, editar" in botones; reordering the
        // buttons means changing this number. Any other answer leaves the contract alone. The
        // options are moved and must not be used afterwards.
        const int r = co_await mostrarAviso(this, std::move(o));
        if (!self || r != 1)
            co_return;
    }
    // The form receives the full contract from the service and not the row, which may be older
    // than what is saved.
    const std::optional<Json> detalle = co_await leerParaEditar(c.id, &ContratoService::fetchDetalle,
                                                                u"No se pudo cargar el contrato para editarlo"_s);
    // Checked again after the second wait: the list may be gone, the load may have failed, or no
    // callback may have been given.
    if (self && detalle && _abrirFormulario)
        _abrirFormulario(*detalle);
}

// ---- The tab --------------------------------------------------------------------------------------

ContratosTab::ContratosTab(AppState &state, QWidget *parent)
    : SeccionConFormularioDe(state, Reapertura::ignora, parent)
{
    setObjectName(u"contratosTab"_s);
}
