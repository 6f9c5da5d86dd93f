/*
 * Describes the quotes history for the shared ListaTipada and implements the flows behind its row
 * actions. tipo() gathers the filters, figures, columns, loader, detail view and actions, and the
 * constructor passes it to the base before calling iniciar(). abierta() decides which quotes can
 * be edited, moved to another state, annulled or converted, and requiereOrden then chooses between
 * converting and a notice about the service order. The flows hand their work to CotizacionService,
 * the paper functions, the quote editor or venderDocumento, and those that go on after a wait
 * check a QPointer to the screen first.
 */
#include "historial_cotizaciones_screen.h"

#include "commerce/caja_acciones.h"
#include "commerce/certificado_retencion_modal.h"
#include "commerce/historial_documentos.h"
#include "commerce/venta_de_documento.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "core/navigator.h"
#include "kit/app_popup_menu.h"
#include "kit/format/moneda.h"
#include "kit/orvane_toast.h"
#include "quotes/cotizacion_detalle_view.h"
#include "quotes/cotizacion_papel.h"
#include "quotes/cotizaciones_screen.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoCotizaciones = regularGlyph(0xE3EC);  // receipt
const Glyph kIconoMonto = regularGlyph(0xEA8C);         // hand with coins
const Glyph kIconoTasa = regularGlyph(0xE23C);          // chart
const Glyph kIconoAnular = regularGlyph(0xE4F6);        // prohibit
const Glyph kIconoVencida = regularGlyph(0xE4E0);       // warning

using tabla::Celda;
using listas::Boton;
using listas::Permiso;
using Pantalla = HistorialCotizacionesScreen;

// The entries of the state menu: (target state, label, success text), by the stored state.
struct EntradaEstado {
    // Used both as the value of the menu item and as the state sent to cambiarEstado, so it must
    // be spelled as the service expects it.
    QString estado;
    QString etiqueta;
    QString exito;
};

// A draft can go to all three states, an accepted quote only to rejected and a rejected one only
// to accepted. "enviada" is offered from a draft alone, so a quote cannot be set back to sent from
// this menu.
QList<EntradaEstado> opcionesCambioEstado(const QString &estado)
{
    const EntradaEstado enviada{u"enviada"_s, u"Marcar enviada"_s, u"Cotización marcada como enviada"_s};
    const EntradaEstado aceptada{u"aceptada"_s, u"Marcar aceptada"_s, u"Cotización marcada como aceptada"_s};
    const EntradaEstado rechazada{u"rechazada"_s, u"Marcar rechazada"_s, u"Cotización marcada como rechazada"_s};
    if (estado == u"borrador"_s)
        return {enviada, aceptada, rechazada};
    if (estado == u"aceptada"_s)
        return {rechazada};
    if (estado == u"rechazada"_s)
        return {aceptada};
    // Reached by "enviada" and by any state not named above. Closed quotes would land here too,
    // but the action that opens the menu is not offered for them.
    return {aceptada, rechazada};
}

// The one condition shared by editing, changing state, annulling and both sale actions; a change
// here moves all of them together.
bool abierta(const Cotizacion &c) { return !cotizacionCerrada(c); }

// `clave` is the sort key handed to the service through the loader. CLIENTE and VENDEDOR name
// none.
QList<listas::Columna<Cotizacion>> columnasCotizaciones()
{
    // Measures the badge with a long label, a converted quote followed by its sale code, so the
    // column has room for it. Rounding up keeps a fraction of a pixel from being cut: 118.2
    // becomes 119.
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Convertida · FV-0000"_s).width()));
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 10, .clave = u"id_cotizacion"_s,
         .celda = [](const Cotizacion &c) {
             return Celda::linea(c.numero(), AppType::caption().withWeight(700), &OrvaneColors::text3);
         },
         .entera = true},
        {.titulo = u"FECHA"_s, .peso = 16, .clave = u"fecha"_s,
         .celda = [](const Cotizacion &c) {
             // A quote without a date passes JSON null to the formatter instead of an empty
             // string.
             return Celda::linea(formatearFechaHora(c.fecha ? Json(json::toStd(*c.fecha)) : Json()), AppType::body());
         },
         .entera = true},
        {.titulo = u"VIGENCIA"_s, .peso = 14, .clave = u"fecha_vencimiento"_s,
         .celda = [](const Cotizacion &c) {
             // Uses the effective state, since the stored one does not turn into "vencida" when
             // the validity runs out. A missing state compares unequal and gets the plain style.
             const bool vencida = c.estadoEfectivo == u"vencida"_s;
             return Celda::linea(fechaCotizacion(c.fechaVencimiento).value_or(u"Sin vigencia"_s),
                                 vencida ? AppType::body().withWeight(600) : AppType::body(),
                                 vencida ? &OrvaneColors::warning : &OrvaneColors::text3);
         },
         .entera = true},
        {.titulo = u"CLIENTE"_s, .peso = 18,
         .celda = [](const Cotizacion &c) {
             return Celda::linea(c.cliente.value_or(u"Consumidor final"_s), AppType::body().withWeight(600));
         }},
        {.titulo = u"VENDEDOR"_s, .peso = 14,
         .celda = [](const Cotizacion &c) { return Celda::linea(c.vendedor.value_or(u"N/A"_s), AppType::body()); }},
        {.titulo = u"ESTADO"_s, .peso = 16, .clave = u"estado"_s,
         .celda = [](const Cotizacion &c) {
             // Class and text come from one call, so the colour of the badge and its label cannot
             // disagree.
             const listas::Insignia i = estadoCotizacion(c);
             return Celda::insignia(i.clase, i.etiqueta);
         },
         .anchoCelda = anchoEstado},
        {.titulo = u"TOTAL"_s, .peso = 16, .clave = u"total"_s, .alineacion = Qt::AlignRight,
         .celda = historial_documentos::celdaTotalDe<Cotizacion>},
    };
}

} // namespace

// The conditions of the two sale actions exclude each other: an open quote gets either the service
// order notice or the conversion, never both.
QList<listas::Accion<Cotizacion>> HistorialCotizacionesScreen::acciones()
{
    // Both sale actions ask for the right to create sales, not for a right over quotes.
    const Permiso vender{u"crear"_s, u"VENTAS"_s};
    return {
        {.etiqueta = u"PDF"_s, .nombre = u"pdfCotizacion"_s, .boton = Boton::fantasma,
         .flujo = listas::flujo(&Pantalla::elegirPdf)},
        documentos::certificadoRetencion<Cotizacion>(DocumentoConRetencion::cotizacion),
        {.etiqueta = u"Editar"_s, .nombre = u"editarCotizacion"_s, .ofrecer = abierta,
         .flujo = listas::flujo(&Pantalla::editar)},
        {.etiqueta = u"Cambiar estado"_s, .nombre = u"cambiarEstado"_s, .ofrecer = abierta,
         .flujo = [](ListaTipadaBase &l, const Cotizacion &c, QWidget *boton, std::function<void()> cerrar) {
             // The detail stays open at first because the menu hangs from one of its buttons.
             // `cerrar` is handed on so that elegirEstado can close it once an entry is picked.
             static_cast<Pantalla &>(l).elegirEstado(c, boton, std::move(cerrar));
         },
         .dejarAbierto = true},
        documentos::anulacion<Cotizacion>({CotizacionService::ruta, u"Anular cotización"_s,
                                           u"Vas a anular esta cotización. Queda como registro histórico, pero ya no "
                                           u"podrás editarla, moverla de estado ni convertirla en venta."_s,
                                           kIconoAnular, u"confirmarAnular"_s, u"anularCotizacion"_s,
                                           u"Cotización anulada"_s},
                                          abierta),
        {.etiqueta = u"Requiere orden de servicio"_s, .nombre = u"requiereOrden"_s, .permiso = vender,
         .ofrecer = [](const Cotizacion &c) { return abierta(c) && c.requiereOrden; },
         .flujo = [](ListaTipadaBase &l, const Cotizacion &, QWidget *, std::function<void()>) {
             // Only informs: it sends nothing and leaves the detail open.
             OrvaneToast::info(&l, u"Esta cotización incluye servicios que requieren orden: crea la orden de servicio "
                                   u"con estos datos y factúrala desde ahí."_s);
         },
         .dejarAbierto = true},
        {.etiqueta = u"Convertir en venta"_s, .nombre = u"convertirEnVenta"_s, .boton = Boton::primario,
         .permiso = vender, .ofrecer = [](const Cotizacion &c) { return abierta(c) && !c.requiereOrden; },
         .flujo = listas::flujo(&Pantalla::convertirEnVenta)},
    };
}

// Runs as an argument of the base constructor, before the screen exists, so it must not depend on
// the state of an instance.
HistorialCotizacionesScreen::Tipo HistorialCotizacionesScreen::tipo()
{
    Tipo t;
    t.lista = historial_documentos::opciones();
    t.lista.nombre = u"Cotizaciones"_s;
    t.lista.pistaBusqueda = u"Buscar por código, cliente o identificación..."_s;
    t.lista.porPagina = CotizacionService::kPorPagina;
    t.lista.iconoVacio = kIconoCotizaciones;
    // "vigentes" and "vencidas" are groupings the service understands, placed ahead of the single
    // states. "vencida" is skipped below because "vencidas" already covers it.
    AppFilterOptions estados{{u"vigentes"_s, u"Vigentes"_s}, {u"vencidas"_s, u"Vencidas"_s}};
    for (const listas::Estado &e : estadosCotizacion().lista())
        if (e.valor != u"vencida"_s)
            estados.append({e.valor, e.etiqueta});
    t.lista.filtros = {FiltroLista::porEstado(u"filtroEstadoCotizacion"_s, estados)};
    t.encabezado = {.titulo = u"Historial de cotizaciones"_s,
                    .subtitulo = u"Ofertas de precio registradas por el negocio"_s,
                    .nombre = u"encabezadoHistorialCotizaciones"_s};
    // Each card works its value out again from the page it is given, with the current day, so no
    // figure is stored between loads.
    const auto figura = [](const HistorialCotizaciones *p) { return figuras(*p, Clock::today()); };
    t.figuras = {
        {u"Cotizaciones del mes"_s, kIconoCotizaciones, u"kpiCotizacionesMes"_s,
         [figura](const HistorialCotizaciones *p) { return moneda::formatoConteo(figura(p).delMes); }},
        {u"Monto ofertado vigente"_s, kIconoMonto, u"kpiMontoVigente"_s,
         [figura](const HistorialCotizaciones *p) { return moneda::formatoMoneda(figura(p).montoVigente); }},
        {u"Tasa de conversión"_s, kIconoTasa, u"kpiTasaConversion"_s,
         [figura](const HistorialCotizaciones *p) -> std::optional<QString> {
             // Rounds to a whole percentage: 33.3 reads "33%" and 66.7 reads "67%".
             return QString::number(std::llround(figura(p).tasaConversion)) + u"%"_s;
         }},
        historial_documentos::figuraTotalRegistros<Cotizacion, ResumenCotizaciones>(
            [](qint64 total) { return moneda::formatoConteo(total); }),
    };
    t.columnas = columnasCotizaciones();
    t.ayudaFila = [](const Cotizacion &c) -> QString { return u"Cotización "_s + c.numero(); };
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) {
        // Without a business the request goes out with id 0, and without a chosen filter the state
        // is empty, which asks for all quotes.
        return CotizacionService::fetchHistorialPaginado(l.negocio().value_or(0), c.pagina, c.busqueda, c.ordenarPor,
                                                         c.ascendente, c.filtro(u"estado"_s).value_or(QString()));
    };
    t.conFacturacionElectronica = true;
    t.detalle = {.titulo = tituloCotizacionDetalle, .subtitulo = subtituloCotizacionDetalle,
                 .cuerpo = [](ListaTipadaBase &, const Cotizacion &c) -> QWidget * { return new CotizacionDetalleView(c); }};
    t.acciones = acciones();
    return t;
}

// The base is told that the screen starts the list itself, so iniciar() comes last, once
// _navigator and the object name are set.
HistorialCotizacionesScreen::HistorialCotizacionesScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : ListaTipada(state, tipo(), parent, Inicio::porLaPantalla)
    , _navigator(navigator)
{
    setObjectName(u"historialCotizaciones"_s);
    iniciar();
}

// Works the figures out from the rows of the page, then lets the server's figures replace them.
// For a draft of 100, a sent quote of 50 and a converted one of 80, the open amount is 150 and the
// rate is 1 of 2, 50%.
HistorialCotizacionesScreen::Figuras HistorialCotizacionesScreen::figuras(const HistorialCotizaciones &pagina,
                                                                          const QDate &hoy)
{
    Figuras f;
    qint64 pasadas = 0;
    qint64 convertidas = 0;
    for (const Cotizacion &c : pagina.registros) {
        // A date that does not parse leaves the quote out of the month's count only; its amount
        // and state still count below.
        if (const auto fecha = iso8601::parse(c.fecha.value_or(QString()))) {
            const QDate dia = fecha->date();
            // The year is compared as well, so the same month of an earlier year is not counted.
            if (dia.year() == hoy.year() && dia.month() == hoy.month())
                ++f.delMes;
        }
        const QString estado = c.estadoEfectivo.value_or(QString());
        // Only drafts and sent quotes add to the amount. Accepted ones do not, and neither do
        // expired ones, whose effective state reads "vencida".
        if (estado == u"borrador"_s || estado == u"enviada"_s)
            f.montoVigente += c.total;
        // The base of the rate is every quote that is not a draft, including rejected, annulled
        // and expired ones.
        if (estado != u"borrador"_s)
            ++pasadas;
        if (estado == u"convertida"_s)
            ++convertidas;
    }
    // A page that is empty or holds only drafts gives 0 instead of dividing by zero.
    f.tasaConversion = pasadas > 0 ? double(convertidas) / double(pasadas) * 100.0 : 0;
    const ResumenCotizaciones &r = pagina.resumen;
    // Each figure is replaced on its own, so server and page values can appear side by side. A 0
    // sent by the server is kept; only a missing figure falls back to the page, which covers at
    // most 50 quotes.
    f.delMes = r.delMes.value_or(f.delMes);
    f.montoVigente = r.montoVigente.value_or(f.montoVigente);
    f.tasaConversion = r.tasaConversion.value_or(f.tasaConversion);
    return f;
}

// Without a button there is nothing to anchor the menu to, so nothing opens.
void HistorialCotizacionesScreen::elegirEstado(const Cotizacion &c, QWidget *boton, std::function<void()> cerrarDetalle)
{
    if (!boton)
        return;
    // Goes by the stored state, not the effective one: a sent quote whose validity ran out still
    // offers accepted and rejected.
    const QList<EntradaEstado> entradas = opcionesCambioEstado(c.estadoGuardado());
    QList<AppMenuEntry> menu;
    for (const EntradaEstado &e : entradas)
        menu.append({AppMenuEntry::Kind::item, e.etiqueta, QVariant(e.estado)});
    AppPopupMenuOptions o;
    o.fitContent = true;
    const QPointer<HistorialCotizacionesScreen> self(this);
    // The menu answers after this function has returned, so the callback holds its own copies of
    // the quote and the entries and only a weak pointer to the screen.
    AppPopupMenu::open(boton, menu, o, [self, c, entradas, cerrarDetalle](const QVariant &v) {
        // Closes the detail before the request starts. The loop then sends just the entry whose
        // state was picked, and nothing at all for a quote without an id.
        cerrarDetalle();
        for (const EntradaEstado &e : entradas)
            if (self && e.estado == v.toString() && c.id)
                QCoro::connect(self->confirmarYEnviar(std::nullopt,
                                                      [id = *c.id, estado = e.estado] {
                                                          // Owns copies of the id and the state, because the
                                                          // request may be made after the menu callback and
                                                          // its loop variable are gone.
                                                          return CotizacionService::cambiarEstado(id, estado);
                                                      },
                                                      e.exito, u"No se pudo actualizar el estado"_s),
                               self.data(), [] {});
    });
}

// Reads the quote again from the service and gives that answer to the editor, instead of using the
// row from the list.
QCoro::Task<> HistorialCotizacionesScreen::editar(Cotizacion c)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    const std::optional<Json> detalle = co_await leerParaEditar(c.id, &CotizacionService::fetchDetalle,
                                                                u"No se pudo cargar la cotización para editarla"_s);
    // The screen may have gone during the read, the read may have failed, or there may be no
    // navigator to open the editor on; in each case the flow ends here.
    if (!self || !detalle || !_navigator)
        co_return;
    // Created without a parent and then pushed on the same navigator it receives, which is how the
    // editor can pop itself after a save.
    auto *editor = new CotizacionesScreen(state(), *detalle, _navigator);
    // Whatever happened in the editor, the page is read again once it closes.
    connect(editor, &QObject::destroyed, this, [self] {
        if (self)
            self->recargar();
    });
    _navigator->push(editor);
}

QCoro::Task<> HistorialCotizacionesScreen::elegirPdf(Cotizacion c)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    OpcionesAviso o;
    o.titulo = u"PDF de la cotización"_s;
    o.subtitulo = c.codigo.value_or(QString());
    o.texto = u"Genera el papel de esta oferta para imprimirla o enviarla al cliente."_s;
    o.icono = kIconoCotizaciones;
    o.tono = &OrvaneColors::accent;
    o.ancho = 420;
    // The order matters: the answer below is the position of the button, 0 for cancel, 1 for
    // saving and 2 for printing.
    o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma},
                 {u"Guardar PDF"_s, BotonAviso::Tipo::secundario},
                 {u"Imprimir"_s, BotonAviso::Tipo::primario}};
    o.nombre = u"elegirPdf"_s;
    // Any answer other than 1 or 2 produces no paper. The `false` passed to both paper functions
    // is the roll switch, so from the history the format is A4.
    const int r = co_await mostrarAviso(this, std::move(o));
    if (!self)
        co_return;
    // The paper is written from the quote as the list delivered it.
    if (r == 1)
        co_await guardarPdfCotizacion(this, state(), c.mapa, false);
    else if (r == 2)
        co_await imprimirCotizacion(this, state(), c.mapa, false);
}

// Asks for confirmation when the quote has expired, prepares the texts of the charge and leaves
// the sale itself to venderDocumento.
QCoro::Task<> HistorialCotizacionesScreen::convertirEnVenta(Cotizacion c)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    if (!c.id)
        co_return;
    // Expiry does not block the conversion; it only adds this question. A quote still in force
    // goes straight to the charge.
    if (c.estadoEfectivo == u"vencida"_s) {
        const QString fecha = fechaCotizacion(c.fechaVencimiento).value_or(u"una fecha anterior"_s);
        OpcionesAviso o;
        o.titulo = u"Esta cotización venció"_s;
        o.subtitulo = u"Venció el "_s + fecha;
        o.texto = u"La oferta venció el "_s + fecha
            + u". El sistema no bloquea la conversión: honrar un precio vencido es una decisión comercial tuya, no "
              u"una regla del sistema. ¿Confirmas que quieres registrar la venta con los precios que se cotizaron?"_s;
        o.icono = kIconoVencida;
        o.tono = &OrvaneColors::warning;
        o.ancho = 460;
        o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma},
                     {u"Sí, convertir de todas formas"_s, BotonAviso::Tipo::primario}};
        o.nombre = u"confirmarVencida"_s;
        const int r = co_await mostrarAviso(this, std::move(o));
        // 1 is the position of the confirming button in the list above; any other answer leaves
        // the quote as it was.
        if (r != 1 || !self)
            co_return;
    }

    VentaDeDocumento venta{CotizacionService::ruta, u"convertir"_s, {}, {}, u"Cotización convertida"_s,
                           u"No se pudo convertir la cotización"_s};
    venta.cobro.titulo = u"Convertir en venta"_s;
    venta.cobro.subtitulo = c.cliente.value_or(QString());
    venta.cobro.textoConfirmar = u"Confirmar y convertir"_s;
    // Compared in capitals, so "Consumidor Final" matches as well. The text set here is the reason
    // given for refusing credit on such a quote.
    if (c.cliente.value_or(QString()).toUpper() == u"CONSUMIDOR FINAL"_s)
        venta.cobro.creditoNegado =
            u"Esta cotización se cerró a Consumidor Final: el crédito requiere un cliente identificado"_s;
    // Texts for a quote that turns out to be converted already. The one that names the sale ends
    // in a space so that the code can follow it; the other stands alone when there is no code.
    venta.textos.tituloYaVendida = u"Ya estaba convertida"_s;
    venta.textos.textoYaVendida = u"Esta cotización ya se había convertido antes, en la venta "_s;
    venta.textos.textoYaVendidaSinCodigo = u"Esta cotización ya se había convertido antes en una venta."_s;
    // `c` is moved away here, so everything that reads it has to come before this line. Nothing
    // follows the wait, so the screen needs no further check.
    co_await venderDocumento(this, std::move(c), std::move(venta));
}
