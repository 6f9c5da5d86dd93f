/*
 * Shows the generations as a typed list and runs the two actions on a pending one. The list is
 * described once by tipo(): columns, figures, detail, actions and the loader, which asks the
 * service for one state at a time. Approving reads the withholding catalogue and a first preview,
 * opens a dialog whose body shares its choice with the flow, and sends from the dialog's own
 * button through the selling gates. Discarding asks for a reason first and sends after the dialog
 * has closed. The flows are coroutines, so they hold guarded pointers and test them after a wait
 * before touching the widgets again.
 */
#include "pendientes_tab.h"

#include "commerce/selector_retencion.h"
#include "contracts/contrato_service.h"
#include "contracts/contratos_vocabulario.h"
#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_status_badge.h"
#include "kit/app_text_field.h"
#include "kit/campo_motivo.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/lista_registros.h"
#include "kit/orvane_label.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/solicitud.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "commerce/compuerta_venta.h"
#include "commerce/lista_tipada.h"
#include "commerce/modal_cobro.h"
#include "commerce/piezas_cobro.h"
#include "commerce/venta_service.h"
#include "core/auth_provider.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoBandeja = regularGlyph(0xE3EC);       // receipt
const Glyph kIconoEstimado = regularGlyph(0xEA8C);      // hand with coins
const Glyph kIconoSinRedGen = regularGlyph(0xE4F2);     // wifi crossed out
const Glyph kIconoServidorGen = regularGlyph(0xE2A0);   // server drives

// The badge table, the filter's fallback, the loader and the offer of both actions compare against
// this one word, so they cannot drift apart.
const QString kPendiente = u"pendiente"_s;

using tabla::Celda;

// The states of a generation with their badges.
const listas::Estados &estadosGeneracion()
{
    using K = AppStatusBadge::Kind;
    static const listas::Estados estados({{kPendiente, u"Pendiente"_s, K::warning},
                                          {u"aprobada"_s, u"Aprobada"_s, K::success},
                                          {u"descartada"_s, u"Descartada"_s, K::neutral}});
    return estados;
}

// Without a contract code the contract's id stands in: id text "12" gives "#12".
QString codigoContratoGen(const GeneracionContrato &g)
{
    return g.codigoContrato.value_or(u"#"_s + g.idContratoTexto);
}

// The fallback here is the generation's own id, not the contract's, so the title still tells two
// periods of one contract apart.
QString tituloGen(const GeneracionContrato &g)
{
    return g.codigoContrato.value_or(u"Generación #"_s + g.idTexto);
}

QString clienteGen(const GeneracionContrato &g) { return g.cliente.value_or(u"-"_s); }

// Both ends must read as dates; with one of them unreadable the whole period shows as "-" instead
// of half a range.
QString periodoGen(const GeneracionContrato &g)
{
    const auto inicio = contratos::fechaContrato(g.periodoInicio);
    const auto fin = contratos::fechaContrato(g.periodoFin);
    return inicio && fin ? *inicio + u" - "_s + *fin : u"-"_s;
}

QString generadaGen(const GeneracionContrato &g)
{
    return contratos::fechaHoraContrato(g.fechaGenerada).value_or(u"-"_s);
}

TextStyle entinta(const TextStyle &estilo, OrvaneColors::Slot slot)
{
    return estilo.withRole(slot);
}

// The width of ESTADO comes from the table of states and not from a row, since the badge texts are
// fixed there.
QList<listas::Columna<GeneracionContrato>> columnasGeneraciones()
{
    using G = GeneracionContrato;
    return {
        {.titulo = u"CONTRATO"_s, .peso = 10,
         .celda = [](const G &g) {
             return Celda::linea(codigoContratoGen(g), AppType::caption().withWeight(700), &OrvaneColors::text3);
         },
         .entera = true},
        {.titulo = u"CLIENTE"_s, .peso = 16,
         .celda = [](const G &g) { return Celda::linea(clienteGen(g), AppType::body().withWeight(600)); }},
        // Codes and dates tell nothing once cut: the customer's name gives way first.
        {.titulo = u"PERÍODO"_s, .peso = 18,
         .celda = [](const G &g) { return Celda::linea(periodoGen(g), AppType::body()); },
         .entera = true},
        {.titulo = u"GENERADA"_s, .peso = 12,
         .celda = [](const G &g) { return Celda::linea(generadaGen(g), AppType::body()); },
         .entera = true},
        {.titulo = u"ESTADO"_s, .peso = 10,
         .celda = [](const G &g) {
             const listas::Insignia e = estadosGeneracion().insignia(g.estado);
             return Celda::insignia(e.clase, e.etiqueta);
         },
         .anchoCelda = estadosGeneracion().anchoInsignias()},
        {.titulo = u"TOTAL ESTIMADO"_s, .peso = 14, .alineacion = Qt::AlignRight,
         .celda = [](const G &g) { return Celda::cifra(moneda::formatoMoneda(g.totalEstimado), true); }},
    };
}

// The list can only be narrowed by state, so the search box is made inert and its hint points to
// the filter. The empty text set here is the one for pending generations; cargarBandeja replaces
// it according to the state asked for.
OpcionesLista opcionesGeneraciones()
{
    OpcionesLista o;
    o.nombre = u"Generaciones"_s;
    o.pistaBusqueda = u"Filtra por estado a la derecha — la bandeja no busca por texto"_s;
    o.busquedaInerte = true;
    o.textoVacio = u"No hay generaciones pendientes de aprobar"_s;
    o.iconoVacio = kIconoBandeja;
    FiltroLista estado = FiltroLista::porEstado(u"filtroEstadoGeneracion"_s, estadosGeneracion().opciones());
    // The tray has no view of every state: "Todas" comes back to the pending ones.
    estado.valorTodos = kPendiente;
    o.filtros = {estado};
    // Two texts for two failures: the first when the server could not be reached, errorServidor
    // when it was reached but could not serve the request.
    o.error = {u"No se pudo conectar con el servidor"_s, QString(), kIconoSinRedGen};
    o.errorServidor = VistaError{u"El servidor no pudo procesar la solicitud"_s, QString(), kIconoServidorGen};
    return o;
}

// A label on the left in the muted tone and its value on the right, semi-bold.
QWidget *filaDetalleGen(const QString &etiqueta, const QString &valor)
{
    return filaResumen(etiqueta, valor, entinta(AppType::body(), &OrvaneColors::text3),
                       AppType::body().withWeight(600));
}

// The read-only body of a generation's detail.
QWidget *detalleGeneracion(const GeneracionContrato &g)
{
    // A reference into g, valid because it is used only while this function runs; the widgets
    // below get texts of their own.
    const QString &estado = g.estado;
    const listas::Insignia e = estadosGeneracion().insignia(estado);
    auto *w = new QWidget;
    w->setObjectName(u"detalleGeneracion"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapRow);
    col->addWidget(AppStatusBadge::ofKind(e.clase, e.etiqueta), 0, Qt::AlignLeft);
    col->addWidget(filaDetalleGen(u"Cliente"_s, clienteGen(g)));
    col->addWidget(filaDetalleGen(u"Período"_s, periodoGen(g)));
    col->addWidget(filaDetalleGen(u"Generada"_s, generadaGen(g)));
    col->addWidget(new Divider);
    auto *total = filaResumen(u"TOTAL ESTIMADO"_s, moneda::formatoMoneda(g.totalEstimado), AppType::label(),
                              entinta(AppType::heading().withSize(20).withWeight(700), &OrvaneColors::accent));
    total->setObjectName(u"totalEstimadoGeneracion"_s);
    col->addWidget(total);

    const auto &resolvio = g.resolvio;
    // The approver is named only beneath a sale code. A pending generation enters neither branch
    // and ends at its total.
    if (estado == u"aprobada"_s) {
        if (const auto &venta = g.codigoVentaGenerada) {
            auto *v = new TextoParrafo(u"Venta generada: "_s + *venta,
                                       entinta(AppType::body().withWeight(700), &OrvaneColors::success));
            v->setObjectName(u"ventaGenerada"_s);
            col->addWidget(v);
            if (resolvio)
                col->addWidget(new TextoParrafo(u"Aprobada por: "_s + *resolvio, AppType::caption()));
        }
    } else if (estado == u"descartada"_s) {
        if (const auto &motivo = g.motivoDescarte) {
            col->addWidget(new OrvaneLabel(u"MOTIVO"_s, AppType::labelMuted()));
            auto *m = new TextoParrafo(*motivo, AppType::body());
            m->setObjectName(u"motivoDescarte"_s);
            col->addWidget(m);
        }
        // Unlike the approver, whoever discarded it is named even when no reason came with the
        // record.
        if (resolvio)
            col->addWidget(new TextoParrafo(u"Descartada por: "_s + *resolvio, AppType::caption()));
    }
    // Returned without a parent; the rows already belong to it through its layout.
    return w;
}

// What the approval dialog holds while it is open: the concept to send and the preview on show.
// Shared with the flow, so the body sent is the one chosen even after the dialog is gone.
struct EleccionAprobacion {
    // Empty means no withholding concept, which cuerpoAprobacion sends as null.
    std::optional<QString> concepto;
    // Empty when no preview could be had; the summary is then titled as an estimate.
    std::optional<VistaPreviaCobro> previa;
};

// Used for the first preview, before the dialog opens, and for each one asked from inside it.
QString rutaPreviaGen(qint64 id)
{
    return u"/api/contratos/generaciones/"_s + QString::number(id) + u"/previsualizar"_s;
}

// Builds the body for both the later previews and the approval, so a concept is sent in the same
// form in which its totals were previewed. With no concept the key stays, holding null. The first
// preview sends an empty object instead, without the key.
Json cuerpoAprobacion(const std::optional<QString> &concepto)
{
    Json cuerpo = Json::object();
    cuerpo["concepto_retencion"] = concepto ? Json(json::toStd(*concepto)) : Json();
    return cuerpo;
}

// Both arguments are taken by value: they live in the coroutine's frame, so the caller's lambda
// may go while the request is still under way.
QCoro::Task<ResultadoVenta> enviarAprobacion(qint64 id, Json cuerpo)
{
    ResultadoVenta r = co_await ContratoService::aprobarGeneracion(id, std::move(cuerpo));
    co_return r;
}

// The body of "Aprobar generación": the warning, the withholding concept and the summary, which
// is drawn again each time a new preview arrives.
class CuerpoAprobacion : public QWidget {
    Q_OBJECT
public:
    // The shared choice must already hold the starting concept and preview: the selector and the
    // first summary are filled from it here, with no request of their own.
    CuerpoAprobacion(GeneracionContrato generacion, std::shared_ptr<EleccionAprobacion> eleccion,
                     const Resultado<ConfigTributaria> &catalogo)
        : _g(std::move(generacion))
        , _eleccion(std::move(eleccion))
    {
        setObjectName(u"aprobarGeneracion"_s);
        auto *aviso = new TextoParrafo(u"Vas a registrar esta venta: se descuenta de caja, genera cartera y puede "
                                       u"emitirse a la DIAN. Esta acción NO se puede deshacer."_s,
                                       AppType::bodyMuted());
        // The selector's callback goes through a guarded pointer, so a choice reported after the
        // body is gone does nothing.
        QPointer<CuerpoAprobacion> self(this);
        _concepto = new SelectorRetencion({.nombre = u"conceptoRetencion"_s}, _eleccion->concepto.value_or(QString()),
                                          [self](const QString &codigo) {
                                              if (self)
                                                  self->elegirConcepto(codigo);
                                          });
        // The catalogue was read before the dialog opened; whatever that reading gave, a failure
        // included, is handed to the selector.
        _concepto->mostrarLeido(catalogo);
        // Only the rows inside this widget are replaced on a new preview; the tinted box around it
        // stays.
        _filas = new QWidget;
        _filasCol = new QVBoxLayout(_filas);
        _filasCol->setContentsMargins(0, 0, 0, 0);
        _filasCol->setSpacing(Metrics::kGapLabel);
        auto *resumen = new CajaTono(nullptr, _filas);
        resumen->setObjectName(u"resumenAprobacion"_s);

        using namespace Layouting;
        Column{aviso, _concepto, resumen}.spacing(Metrics::kGapBlock).attachTo(this);
        // Comes last because it fills _filasCol, which has to exist by then.
        mostrarResumen();
    }

private:
    // The choice is stored before the preview is asked. An approval pressed while that preview is
    // still on its way therefore sends the new concept, not the one whose totals are on show. An
    // empty code clears the concept.
    void elegirConcepto(const QString &codigo)
    {
        // The preview is asked at once; the approval stays usable meanwhile.
        _eleccion->concepto = codigo.isEmpty() ? std::nullopt : std::optional<QString>(codigo);
        // Nothing waits for this task; previsualizar decides by itself whether its answer still
        // counts.
        QCoro::connect(previsualizar(_eleccion->concepto), this, [] {});
    }

    QCoro::Task<> previsualizar(std::optional<QString> concepto)
    {
        QPointer<CuerpoAprobacion> self(this);
        const auto id = _g.id;
        if (!id)
            co_return;
        // Choices may follow each other faster than the answers: only the newest one is shown.
        const quint64 n = ++_previas;
        // Path and body are built before the wait, and after it no member is read until the guard
        // has been tested.
        const QString ruta = rutaPreviaGen(*id);
        Json cuerpo = cuerpoAprobacion(concepto);
        std::optional<VistaPreviaCobro> previa = co_await VentaService::previsualizarRuta(ruta, std::move(cuerpo));
        // Two quick choices take numbers 1 and 2. If the answer to 1 comes late, _previas is
        // already 2 and it is dropped; the answer to 2 is shown. The guard is tested first because
        // _previas belongs to the body.
        if (!self || n != _previas)
            co_return;
        // An empty answer replaces the earlier preview too, so totals worked out for another
        // concept do not stay on show.
        _eleccion->previa = std::move(previa);
        mostrarResumen();
    }

    // Empties the layout and builds the rows anew from _g and the shared preview, so it can be
    // called any number of times.
    void mostrarResumen()
    {
        // takeAt hands the item over and gives null once the layout is empty, which ends the loop.
        // Deleting the item does not delete its widget, so the widget goes separately.
        while (QLayoutItem *item = _filasCol->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                // Hidden at once, because deleteLater only acts back in the event loop and the old
                // row would otherwise still be visible beside the new ones.
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        const TextStyle etiqueta = entinta(AppType::body(), &OrvaneColors::text3);
        const TextStyle valor = AppType::body().withWeight(600);
        _filasCol->addWidget(filaResumen(u"Cliente"_s, clienteGen(_g), etiqueta, valor));
        _filasCol->addWidget(filaResumen(u"Período"_s, periodoGen(_g), etiqueta, valor));
        for (const FilaResumenCobro &f : filasDeRetencion(_eleccion->previa)) {
            auto *fila = filaResumen(f.etiqueta, f.valor, etiqueta, valor);
            fila->setObjectName(u"filaRetencion"_s);
            _filasCol->addWidget(fila);
        }
        _filasCol->addWidget(new Divider);
        // The title follows the preview: with one it is an amount to collect, without one the
        // generation's own estimate.
        const bool conPrevia = _eleccion->previa.has_value();
        auto *total = filaResumen(conPrevia ? u"TOTAL A COBRAR"_s : u"TOTAL ESTIMADO"_s,
                                  moneda::formatoMoneda(totalPrevisto(_eleccion->previa, _g.totalEstimado)),
                                  AppType::label(), entinta(AppType::heading().withSize(16).withWeight(700),
                                                            &OrvaneColors::accent));
        total->setObjectName(u"totalAprobacion"_s);
        _filasCol->addWidget(total);
    }

    GeneracionContrato _g;
    // Shared with aprobarDesdeDialogo, which reads the concept from it when the button is pressed.
    std::shared_ptr<EleccionAprobacion> _eleccion;
    SelectorRetencion *_concepto;
    QWidget *_filas;
    QVBoxLayout *_filasCol;
    // Number of the newest preview asked; an answer carrying a lower one is out of date.
    quint64 _previas = 0;
};

// Closes the dialog that holds the given body; the value becomes the result of the awaited
// AppModal::show. Does nothing when the body is gone or sits in no dialog.
void cerrarConValor(const QPointer<QWidget> &dentro, QVariant valor)
{
    if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
        m->close(std::move(valor));
}

// The tray itself: the list screen with its two figures above the search band.
class BandejaGeneraciones : public ListaTipada<GeneracionContrato> {
    Q_OBJECT
public:
    explicit BandejaGeneraciones(AppState &state, QWidget *parent = nullptr)
        : ListaTipada(state, tipo(), parent, Inicio::porLaPantalla)
    {
        setObjectName(u"bandejaGeneraciones"_s);
        // Started here and not while the base is being built: the loader casts the list to
        // BandejaGeneraciones, which is only valid once that part of the object exists.
        iniciar();
    }

private:
    // Static because its result is an argument of the base constructor, when there is no tray to
    // use yet. For the same reason the loader receives the list as a parameter instead of
    // capturing it.
    static Tipo tipo()
    {
        using G = GeneracionContrato;
        using P = listas::Pagina<G>;
        Tipo t;
        t.modulo = u"CONTRATOS"_s;
        t.lista = opcionesGeneraciones();
        t.encabezado.figurasAnchas = true;
        // While a load runs the cards keep what they showed.
        t.figuras = {
            {u"En esta bandeja"_s, kIconoBandeja, u"kpiEnBandeja"_s,
             [](const P *p) -> std::optional<QString> { return moneda::formatoConteo(p->registros.size()); },
             listas::Guion::sinPagina},
            {u"Total estimado"_s, kIconoEstimado, u"kpiTotalEstimado"_s,
             [](const P *p) -> std::optional<QString> {
                 // Adds up the rows on hand. The loader delivers everything in a single page, so
                 // this is the total of the state being shown and not of a part of it.
                 Dinero total;
                 for (const G &g : p->registros)
                     total += g.totalEstimado;
                 return moneda::formatoMoneda(total);
             },
             listas::Guion::sinPagina},
        };
        t.columnas = columnasGeneraciones();
        t.etiquetaFila = [](const G &g) -> QString { return u"Generación de "_s + codigoContratoGen(g); };
        // The cast holds because this description is handed to no other class than
        // BandejaGeneraciones.
        t.cargar = [](ListaTipadaBase &l, ConsultaLista consulta) {
            return static_cast<BandejaGeneraciones &>(l).cargarBandeja(std::move(consulta));
        };
        t.requiereNegocio = false;
        t.detalle = {.titulo = tituloGen,
                     .subtitulo = [](const G &g) { return g.cliente.value_or(QString()); },
                     .ancho = 480,
                     .cuerpo = [](ListaTipadaBase &, const G &g) { return detalleGeneracion(g); }};
        // Both actions are offered for pending generations alone; the approved and discarded ones
        // open read-only.
        const auto pendiente = [](const G &g) { return g.estado == kPendiente; };
        // Approving creates a sale, so its permission is "crear" on VENTAS. Discarding only
        // changes the generation and asks for "editar" without naming another module.
        t.acciones = {
            {.etiqueta = u"Descartar"_s, .nombre = u"descartarGeneracion"_s, .boton = listas::Boton::peligro,
             .permiso = listas::Permiso{u"editar"_s}, .ofrecer = pendiente,
             .flujo = listas::flujo(&BandejaGeneraciones::descartar)},
            {.etiqueta = u"Aprobar y facturar"_s, .nombre = u"aprobarGeneracion"_s, .boton = listas::Boton::primario,
             .permiso = listas::Permiso{u"crear"_s, u"VENTAS"_s}, .ofrecer = pendiente,
             .flujo = listas::flujo(&BandejaGeneraciones::aprobar)},
        };
        return t;
    }

    QCoro::Task<Resultado<PaginaTipo>> cargarBandeja(ConsultaLista consulta)
    {
        // No filter value means pending, the same state that "Todas" leads back to.
        const QString estado = consulta.filtro(u"estado"_s).value_or(kPendiente);
        // Set before the request, so an empty answer finds the wording for its own state.
        setTextoVacio(estado == kPendiente ? u"No hay generaciones pendientes de aprobar"_s
                                           : u"No se encontraron generaciones"_s);
        co_return listas::paginaUnica(co_await ContratoService::fetchGeneraciones(estado));
    }

    // One approval at a time: while one runs (its preview, its dialog, its request and gates),
    // another press of "Aprobar y facturar" is ignored, so one generation is never sold twice.
    QCoro::Task<> aprobar(GeneracionContrato g)
    {
        // Tested and set with no wait between them, so two presses cannot both get through.
        if (_aprobando)
            co_return;
        _aprobando = true;
        QPointer<BandejaGeneraciones> self(this);
        // confirmarAprobar has several early exits. Keeping the flag out here means that each of
        // them releases it.
        co_await confirmarAprobar(g);
        if (self)
            _aprobando = false;
    }

    // "Aprobar generación": the dialog sends the approval itself and stays, with the concept as it
    // was chosen, when the approval did not go through.
    QCoro::Task<> confirmarAprobar(GeneracionContrato g)
    {
        QPointer<BandejaGeneraciones> self(this);
        const auto id = g.id;
        if (!id)
            co_return;
        // A failed reading does not stop the approval: the result goes on to the selector as it
        // is.
        const Resultado<ConfigTributaria> catalogo = co_await ConfigService::fetchRetenciones();
        if (!self)
            co_return;
        const QString ruta = rutaPreviaGen(*id);
        // Sent without a concept, so that the answer can bring the one the source carries, with
        // which the dialog then starts. Later previews name the concept explicitly.
        std::optional<VistaPreviaCobro> previa = co_await VentaService::previsualizarRuta(ruta, Json::object());
        // Two requests have passed since the press, so the screen is checked again before a dialog
        // opens over it.
        if (!sigueEnPantalla(self))
            co_return;

        auto eleccion = std::make_shared<EleccionAprobacion>();
        // Has to be read before the next line moves the preview away. Without a preview the dialog
        // still opens, with no concept and the estimated total.
        eleccion->concepto = previa ? previa->conceptoFuente : std::nullopt;
        eleccion->previa = std::move(previa);
        auto *cuerpo = new CuerpoAprobacion(g, eleccion, catalogo);
        // The buttons reach the dialog through its body, and this pointer turns null if the body
        // goes before they are done.
        const QPointer<QWidget> dialogo(cuerpo);
        auto *cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [dialogo] { cerrarConValor(dialogo, false); }});
        const QPointer<AppButton> guardiaCancelar(cancelar);
        auto *aprobarBoton = AppButton::primary(u"Aprobar y facturar"_s, {});
        // The handler hands its task to the button, and confirmarCierre asks that same button
        // whether it is still running.
        aprobarBoton->setOnPressedAsync([self, dialogo, guardiaCancelar, g, eleccion] {
            return aprobarDesdeDialogo(self, dialogo, guardiaCancelar, g, eleccion);
        });
        aprobarBoton->setObjectName(u"confirmarAprobacion"_s);
        const QPointer<AppButton> guardiaAprobar(aprobarBoton);
        AppModalOptions o;
        o.subtitle = g.codigoContrato.value_or(QString());
        o.actions = {cancelar, aprobarBoton};
        // A confirmation (its one choice is a drop-down): Enter approves.
        o.accionPrincipal = aprobarBoton;
        o.width = 460;
        // Nothing closes the dialog under an approval on its way.
        o.barrierDismissible = false;
        // Closing is refused only while the approval runs; with the button idle or already gone
        // the answer is yes.
        o.confirmarCierre = [guardiaAprobar]() -> QCoro::Task<bool> {
            co_return !guardiaAprobar || !guardiaAprobar->isRunning();
        };
        // The result is not read: by the time the dialog closes, the button's handler has already
        // dealt with the approval.
        co_await AppModal::show(cuerpo, this, u"Aprobar generación"_s, std::move(o));
    }

    // Static, with everything passed by value, so what it needs lives in its own frame and depends
    // neither on the tray nor on the button's lambda. The tray, the dialog and the cancel button
    // may each go during the sale and are tested separately.
    static QCoro::Task<> aprobarDesdeDialogo(QPointer<BandejaGeneraciones> self, QPointer<QWidget> dialogo,
                                             QPointer<AppButton> cancelar, GeneracionContrato g,
                                             std::shared_ptr<EleccionAprobacion> eleccion)
    {
        if (!self)
            co_return;
        // Cancelling is blocked while the sale runs and restored afterwards, since the dialog may
        // stay open for another try.
        if (cancelar)
            cancelar->setEnabled(false);
        // The body is built at the press, from the concept chosen at that moment, and does not
        // change for this sale.
        CompuertaVenta compuerta = self->compuertaAprobacion(g, cuerpoAprobacion(eleccion->concepto));
        const bool cerrar = co_await venderDesdeCobro(self, self->state(), std::move(compuerta));
        if (cancelar)
            cancelar->setEnabled(true);
        // When the sale asks for no closing, the dialog stays as it was, concept included.
        if (cerrar)
            cerrarConValor(dialogo, true);
    }

    CompuertaVenta compuertaAprobacion(GeneracionContrato g, Json cuerpo)
    {
        QPointer<BandejaGeneraciones> self(this);
        // confirmarAprobar has already left when the id is missing, so the 0 is not reached from
        // there.
        const qint64 id = g.id.value_or(0);
        CompuertaVenta compuerta;
        // Every pass (the first, and the one after a register is opened) makes its own key.
        compuerta.enviar = [id, cuerpo] { return enviarAprobacion(id, cuerpo); };
        compuerta.clienteSoloAviso = true;
        compuerta.textos.textoCajaCerrada =
            u"Debes abrir tu caja antes de aprobar esta generación. Ábrela para continuar."_s;
        compuerta.textos.cajaConMensajeServidor = true;
        compuerta.textos.tituloClienteIncompleto = u"Faltan datos del cliente"_s;
        compuerta.textos.clienteSinMensaje = u"Faltan datos de facturación electrónica del cliente."_s;
        compuerta.textos.tituloYaVendida = u"Ya estaba facturada"_s;
        // Ends in a space because the sale's code follows it; the next text is a whole sentence
        // for when there is no code.
        compuerta.textos.textoYaVendida = u"Este período ya se había facturado antes, en la venta "_s;
        compuerta.textos.textoYaVendidaSinCodigo = u"Este período ya se había facturado antes en una venta."_s;
        // May run after a long wait, hence the test. The reload given here brings the tray up to
        // date with the approval.
        compuerta.alConcluir = [self](const ResultadoCompuerta &r) {
            if (self)
                concluirVentaDeDocumento(self, r, u"Generación aprobada"_s, u"No se pudo aprobar la generación"_s,
                                         [self] { self->recargar(); });
        };
        return compuerta;
    }

    // The reason is asked before anything is sent. A cancelled dialog, a tray gone meanwhile or a
    // generation without id ends the flow with no request.
    QCoro::Task<> descartar(GeneracionContrato g)
    {
        QPointer<BandejaGeneraciones> self(this);
        const std::optional<QString> motivo = co_await pedirMotivoDescarte(g);
        const auto id = g.id;
        if (!self || !motivo || !id)
            co_return;
        solicitud::Opciones opciones =
            escrituraDeRegistro(u"Generación descartada"_s, u"No se pudo descartar la generación"_s);
        co_await solicitud::enviar(this, ContratoService::descartarGeneracion(*id, *motivo), std::move(opciones));
    }

    // The trimmed reason, or nothing when the user cancelled.
    QCoro::Task<std::optional<QString>> pedirMotivoDescarte(GeneracionContrato g)
    {
        QPointer<BandejaGeneraciones> self(this);
        auto *texto = new TextoParrafo(u"Este período NO se va a facturar. Cuenta por qué (el cliente canceló, se "
                                       u"negoció una cortesía, un error del contrato...) — queda registrado para "
                                       u"auditoría."_s,
                                       AppType::bodyMuted());
        // Made before the field because campoMotivo takes it as an argument.
        auto *descartarBoton = AppButton::danger(u"Descartar"_s, {});
        descartarBoton->setObjectName(u"confirmarDescarte"_s);
        AppTextField *motivo = campoMotivo(u"Por qué se descarta este período"_s, descartarBoton, 1);
        motivo->setObjectName(u"motivoDescarte"_s);
        using namespace Layouting;
        QWidget *cuerpo = Column{texto, motivo}.spacing(Metrics::kGapBlock).emerge();
        cuerpo->setObjectName(u"descartarGeneracion"_s);
        const QPointer<QWidget> dialogo(cuerpo);
        const QPointer<AppTextField> campo(motivo);
        // Blank text such as "   " trims to nothing and leaves the dialog open; otherwise the
        // trimmed reason is the closing value.
        descartarBoton->setOnPressed([dialogo, campo] {
            if (campo && !campo->text().trimmed().isEmpty())
                cerrarConValor(dialogo, campo->text().trimmed());
        });
        AppModalOptions o;
        o.subtitle = g.codigoContrato.value_or(QString());
        // Cancelling closes with an empty QVariant, which the check after the dialog tells apart
        // from a reason.
        o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [dialogo] { cerrarConValor(dialogo, {}); }}),
                     descartarBoton};
        o.width = 440;
        const QVariant r = co_await AppModal::show(cuerpo, this, u"Descartar generación"_s, std::move(o));
        // Only a text counts as a reason; any other closing value means the user gave none.
        if (!self || !r.isValid() || r.typeId() != QMetaType::QString)
            co_return std::nullopt;
        co_return r.toString();
    }

    // True from the press of "Aprobar y facturar" until its flow ends; read and written only in
    // aprobar.
    bool _aprobando = false;
};

} // namespace

// Adds nothing of its own: the tray fills it without margins and, being its child, goes with it.
PendientesTab::PendientesTab(AppState &state, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"pendientesTab"_s);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new BandejaGeneraciones(state, this));
}

#include "pendientes_tab.moc"
