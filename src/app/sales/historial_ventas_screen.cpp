#include "historial_ventas_screen.h"

#include "commerce/logo_negocio_provider.h"
#include "commerce/caja_acciones.h"
#include "commerce/certificado_retencion_modal.h"
#include "commerce/historial_documentos.h"
#include "commerce/recibo_venta_pdf.h"
#include "commerce/venta_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/fila_compacta.h"
#include "core/iso8601.h"
#include "core/sesion.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/format/moneda.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "sales/venta_detalle_view.h"
#include "commerce/facturacion_electronica_service.h"

#include <cmath>
#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoVentas = regularGlyph(0xE3EC);    // receipt
const Glyph kIconoVendido = regularGlyph(0xEA8C);   // hand with coins
const Glyph kIconoImprimir = regularGlyph(0xE3DC);   // printer

using tabla::Celda;

// "nombre_usuario"/"nombre_cliente", or `siFalta` when the sale has none.
QString nombreO(const Json &venta, const char *clave, const QString &siFalta)
{
    const Json *v = json::find(venta, clave);
    return v && !v->is_null() ? json::text(*v) : siFalta;
}

QString fechaDe(const Json &venta)
{
    const Json *fecha = json::find(venta, "fecha");
    return formatearFechaHora(fecha ? *fecha : Json());
}

QList<tabla::Columna> columnasHistorial()
{
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Devuelta parcial"_s).width()));
    return {
        // The code and the date tell nothing once cut: those two columns keep them whole.
        {.titulo = u"ID"_s, .peso = 8, .clave = u"id_venta"_s,
         .celda = [](const Json &v) {
             return Celda::linea(numeroVenta(v), AppType::caption().withWeight(700));
         },
         .entera = true},
        {.titulo = u"FECHA Y HORA"_s, .peso = 18, .clave = u"fecha"_s,
         .celda = [](const Json &v) { return Celda::linea(fechaDe(v), AppType::body()); },
         .entera = true},
        {.titulo = u"VENDEDOR"_s, .peso = 15,
         .celda = [](const Json &v) { return Celda::linea(nombreO(v, "nombre_usuario", u"N/A"_s), AppType::body()); }},
        {.titulo = u"CLIENTE"_s, .peso = 15,
         .celda = [](const Json &v) {
             return Celda::linea(nombreO(v, "nombre_cliente", u"Consumidor final"_s), AppType::body());
         }},
        {.titulo = u"MÉTODO"_s, .peso = 18, .clave = u"metodo_pago"_s,
         .celda = [](const Json &v) {
             return Celda::linea(sentenceCase(json::str(v, "metodo_pago")), AppType::caption().withWeight(600),
                                 &OrvaneColors::accent);
         }},
        {.titulo = u"ESTADO"_s, .peso = 14,
         .celda = [](const Json &v) {
             const auto insignia = estadoVenta(json::str(v, "estado"));
             return insignia ? Celda::insignia(insignia->clase, insignia->etiqueta)
                             : Celda::linea(QString(), AppType::body());
         },
         .anchoCelda = anchoEstado},
        {.titulo = u"TOTAL"_s, .peso = 18, .clave = u"total"_s, .alineacion = Qt::AlignRight,
         .celda = historial_documentos::celdaTotal},
    };
}

OpcionesLista opcionesHistorial()
{
    OpcionesLista o = historial_documentos::opciones();
    o.nombre = u"Ventas"_s;
    o.pistaBusqueda = u"Buscar por código, cliente o vendedor..."_s;
    o.porPagina = VentaService::kVentasPorPagina;
    o.claveId = "id_venta";
    o.iconoVacio = kIconoVentas;
    return o;
}

std::optional<qint64> negocioDe(AppState &state)
{
    return state.read<AuthNotifier>().idNegocio();
}

HistorialVentasScreen::EnlacesNotas &enlacesNotas()
{
    static HistorialVentasScreen::EnlacesNotas enlaces;
    return enlaces;
}

QCoro::Task<> recargarSiSigue(QPointer<HistorialVentasScreen> screen)
{
    if (screen)
        co_await screen->load();
}

// What the list keeps of a sale as it is read (off the window's thread): the fields its columns,
// tooltips and today's figures read, the rest packed until the sale is opened. A sale whose
// figures cannot be read makes the page unreadable: no row shows an invented 0.
std::optional<Json> filaDeVenta(Json &&venta)
{
    if (!DetalleVenta::de(venta))
        return std::nullopt;
    return fila_compacta::de(venta, {"id_venta", "codigo_comercial", "fecha", "nombre_usuario", "nombre_cliente",
                                     "metodo_pago", "estado", "estado_dian", "total"});
}

} // namespace

HistorialVentasScreen::HistorialVentasScreen(AppState &state, QWidget *parent)
    : ListaRegistros(opcionesHistorial(), parent)
    , _state(state)
{
    setObjectName(u"historialVentas"_s);
    setColumnas(columnasHistorial());
    QPointer<HistorialVentasScreen> self(this);
    tabla()->setAlPulsarFila([self](const Json &venta) {
        if (self)
            self->verDetalle(venta);
    });
    tabla()->setAyudaFila([](const Json &venta) -> QString { return u"Venta "_s + numeroVenta(venta); });

    _kpiHoy = new AppKpiCard(u"Ventas de hoy"_s, QString(), kIconoVentas);
    _kpiHoy->setObjectName(u"kpiVentasHoy"_s);
    _kpiVendido = new AppKpiCard(u"Vendido hoy"_s, QString(), kIconoVendido);
    _kpiVendido->setObjectName(u"kpiVendidoHoy"_s);
    _kpiTotal = historial_documentos::tarjetaTotalRegistros();
    AppPageHeaderOptions o;
    o.subtitle = u"Registro de todas las transacciones realizadas"_s;
    o.metrics = {_kpiHoy, _kpiVendido, _kpiTotal};
    auto *encabezado = new AppPageHeader(u"Historial de ventas"_s, o);
    encabezado->setObjectName(u"encabezadoHistorialVentas"_s);
    setEncabezado(encabezado);
    iniciar();
}

bool HistorialVentasScreen::puedeCargar() const
{
    return negocioDe(_state).has_value();
}

QCoro::Task<Resultado<PaginaRegistros>> HistorialVentasScreen::cargarPagina(ConsultaLista consulta)
{
    const qint64 negocio = negocioDe(_state).value_or(0);
    Resultado<PaginaVentas> r = co_await VentaService::fetchHistorialVentasPaginado(
        negocio, consulta.pagina, consulta.busqueda, consulta.ordenarPor, consulta.ascendente, filaDeVenta);
    if (!r)
        co_return Resultado<PaginaRegistros>::falloDe(r);
    co_return Resultado<PaginaRegistros>::exito(std::move(r.valor().registros), {}, r.cuerpo(), r.status());
}

HistorialVentasScreen::FigurasHoy HistorialVentasScreen::figurasHoy(const Json &respuesta, const QDate &hoy)
{
    const Json *items = json::find(respuesta, "items");
    return figurasHoy(respuesta, items ? *items : Json::array(), hoy);
}

HistorialVentasScreen::FigurasHoy HistorialVentasScreen::figurasHoy(const Json &respuesta, const Json &ventas,
                                                                    const QDate &hoy)
{
    FigurasHoy f;
    const ResumenHoy resumen = ResumenHoy::leer(respuesta).value_or(ResumenHoy());
    // The page's own sales of today, on the local calendar like the dates the rows show.
    if ((!resumen.ventas || !resumen.vendido) && ventas.is_array()) {
        for (const Json &venta : ventas) {
            const auto fecha = iso8601::parse(json::str(venta, "fecha"));
            if (!fecha || fecha->toLocalTime().date() != hoy)
                continue;
            ++f.ventas;
            f.vendido += Dinero::leer(venta, "total").value_or(0);
        }
    }
    f.ventas = resumen.ventas.value_or(f.ventas);
    f.vendido = resumen.vendido.value_or(f.vendido);
    return f;
}

void HistorialVentasScreen::mostrarFiguras()
{
    if (sinFiguras()) {
        for (AppKpiCard *k : {_kpiHoy, _kpiVendido, _kpiTotal})
            k->setValue(u"—"_s);
        return;
    }
    const FigurasHoy hoy = figurasHoy(ultimaPagina().respuesta, items(), Clock::today());
    _kpiHoy->setValue(moneda::formatoConteo(hoy.ventas));
    _kpiVendido->setValue(moneda::formatoMoneda(hoy.vendido));
    _kpiTotal->setValue(moneda::formatoConteo(total()));
}

void HistorialVentasScreen::verDetalle(Json venta)
{
    QCoro::connect(mostrarDetalle(fila_compacta::registro(venta)), this, [] {});
}

QCoro::Task<> HistorialVentasScreen::mostrarDetalle(Json venta)
{
    const auto detalle = DetalleVenta::de(venta);
    if (!detalle)
        co_return;
    QPointer<HistorialVentasScreen> self(this);
    auto *cuerpo = new VentaDetalleView(*detalle);
    const QPointer<QWidget> dialogo(cuerpo);

    // What the user may do is read as the dialog opens.
    const bool esAdmin = _state.read<EsAdminProvider>().value();
    const QString estadoDian = json::str(venta, "estado_dian");

    // The withholding certificate's button goes first, and the debit note ("Emitir nota débito")
    // and the annulment by credit note ("Anular venta") go last.
    QList<QWidget *> acciones;
    if (const auto idVenta = json::intId(venta, "id_venta"); idVenta && tieneRetencionesPracticadas(venta))
        acciones.append(BotonCertificadoRetencion::crear(DocumentoConRetencion::venta, *idVenta));
    auto *reimprimirBoton = AppButton::ghost(
        u"Reimprimir recibo"_s,
        {.icon = kIconoImprimir, .onPressedAsync = [self, venta] { return reimprimir(self, venta); }, .small = true});
    reimprimirBoton->setObjectName(u"reimprimirRecibo"_s);
    acciones.append(reimprimirBoton);
    if ((estadoDian == u"rechazada"_s || estadoDian == u"pendiente"_s) && esAdmin
        && json::intId(venta, "id_venta")) {
        auto *reintentar = AppButton::secondary(
            u"Reintentar emisión"_s,
            {.icon = glifo::reintentar,
             .onPressedAsync = [self, venta, dialogo] { return reintentarEmision(self, venta, dialogo); },
             .small = true});
        reintentar->setObjectName(u"reintentarEmision"_s);
        acciones.append(reintentar);
    }

    if (json::str(venta, "estado") != u"anulada"_s) {
        const PuedeProvider &puede = _state.read<PuedeProvider>();
        const EnlacesNotas &notas = enlacesNotas();
        if (notas.notaDebito && puede.puede(u"NOTAS_DEBITO"_s, u"crear"_s)) {
            auto *debito = AppButton::secondary(
                u"Emitir nota débito"_s,
                {.onPressedAsync = [self, venta, dialogo, abrir = notas.notaDebito] {
                     return emitirNota(self, abrir, venta, dialogo);
                 },
                 .small = true});
            debito->setObjectName(u"emitirNotaDebito"_s);
            acciones.append(debito);
        }
        if (notas.notaCredito && puede.puede(u"NOTAS_CREDITO"_s, u"crear"_s)) {
            auto *anular = AppButton::danger(
                u"Anular venta"_s,
                {.onPressedAsync = [self, venta, dialogo, abrir = notas.notaCredito] {
                     return emitirNota(self, abrir, venta, dialogo);
                 },
                 .small = true});
            anular->setObjectName(u"anularVenta"_s);
            acciones.append(anular);
        }
    }

    AppModalOptions o;
    o.subtitle = subtituloVentaDetalle(venta);
    o.actions = acciones;
    o.envolverAcciones = true;
    o.width = 520;
    co_await AppModal::show(cuerpo, this, tituloVentaDetalle(venta), std::move(o));
}

QCoro::Task<> HistorialVentasScreen::reimprimir(QPointer<HistorialVentasScreen> self, Json venta)
{
    if (!self)
        co_return;
    const std::optional<Sesion> sesion = self->_state.read<AuthNotifier>().sesion();
    if (!sesion)
        co_return;
    std::optional<QString> fallo;
    try {
        const QByteArray logo = co_await logoParaImprimir(self->_state);
        if (!self)
            co_return;
        co_await ReciboVentaPdf::imprimir(std::move(venta), sesion->datos, logo);
    } catch (const std::exception &e) {
        fallo = QString::fromUtf8(e.what());
    }
    if (self && fallo)
        OrvaneToast::warning(self, u"No se pudo abrir la impresión: "_s + *fallo);
}

void HistorialVentasScreen::setEnlacesNotas(EnlacesNotas enlaces)
{
    enlacesNotas() = std::move(enlaces);
}

QCoro::Task<> HistorialVentasScreen::emitirNota(QPointer<HistorialVentasScreen> self, EnlacesNotas::Abrir abrir,
                                                Json venta, QPointer<QWidget> dialogo)
{
    if (!self || !abrir)
        co_return;
    const auto negocio = negocioDe(self->_state);
    if (!negocio)
        co_return;
    const std::optional<bool> registrada = co_await abrir(self, *negocio, std::move(venta));
    if (!self || registrada != true)
        co_return;
    // The sale changed: its detail would show it as it was.
    if (dialogo)
        if (AppModal *m = AppModal::of(dialogo))
            m->close();
    co_await self->load();
}

QCoro::Task<> HistorialVentasScreen::reintentarEmision(QPointer<HistorialVentasScreen> self, Json venta,
                                                       QPointer<QWidget> dialogo)
{
    if (!self)
        co_return;
    const auto negocio = negocioDe(self->_state);
    const auto idVenta = json::intId(venta, "id_venta");
    if (!negocio || !idVenta)
        co_return;
    // Accepted: the dialog closes and the same page is read again; refused: the dialog stays. The
    // service always names why it failed; the fixed text stands in should it ever not.
    solicitud::Opciones opciones;
    opciones.cerrando(dialogo)
        .conTextoExito(u"Factura emitida ante la DIAN"_s)
        .conTextoFallo(u"No se pudo emitir"_s)
        .recargando([self] { return recargarSiSigue(self); });
    co_await solicitud::enviar(self, FacturacionElectronicaService::reintentarFactura(*negocio, *idVenta),
                               std::move(opciones));
}
