#include "historial_cotizaciones_screen.h"

#include "admin/logo_negocio_provider.h"
#include "cash/caja_acciones.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_popup_menu.h"
#include "kit/aviso_dialogo.h"
#include "kit/documento/guardar_archivo.h"
#include "kit/format/moneda.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "quotes/cotizacion_detalle_view.h"
#include "quotes/cotizacion_papel.h"
#include "quotes/cotizacion_service.h"
#include "quotes/cotizaciones_screen.h"
#include "commerce/compuerta_venta.h"
#include "commerce/historial_documentos.h"
#include "commerce/modal_cobro.h"
#include "session/auth_provider.h"
#include "session/sesion.h"
#include "tax/facturacion_electronica_service.h"

#include <QtCore/QTimer>

#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoCotizaciones = regularGlyph(0xE3EC);  // receipt
const Glyph kIconoMonto = regularGlyph(0xEA8C);         // hand with coins
const Glyph kIconoTasa = regularGlyph(0xE23C);          // chart
const Glyph kIconoAnular = regularGlyph(0xE4F6);        // prohibit
const Glyph kIconoVencida = regularGlyph(0xE4E0);       // warning

using tabla::Celda;

QString textoO(const Json &c, const char *clave, const QString &siFalta)
{
    const Json *v = json::find(c, clave);
    return v && !v->is_null() ? json::text(*v) : siFalta;
}

QList<tabla::Columna> columnasCotizaciones()
{
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Convertida · FV-0000"_s).width()));
    return {
        {u"CÓDIGO"_s, 10, u"id_cotizacion"_s, Qt::AlignLeft,
         [](const Json &c) {
             return Celda::linea(numeroCotizacion(c), AppType::caption().withWeight(700), &OrvaneColors::text3);
         },
         0, true},
        {u"FECHA"_s, 16, u"fecha"_s, Qt::AlignLeft,
         [](const Json &c) {
             const Json *f = json::find(c, "fecha");
             return Celda::linea(formatearFechaHora(f ? *f : Json()), AppType::body());
         },
         0, true},
        {u"VIGENCIA"_s, 14, u"fecha_vencimiento"_s, Qt::AlignLeft,
         [](const Json &c) {
             const bool vencida = json::str(c, "estado_efectivo") == u"vencida"_s;
             return Celda::linea(fechaCotizacion(c, "fecha_vencimiento").value_or(u"Sin vigencia"_s),
                                 vencida ? AppType::body().withWeight(600) : AppType::body(),
                                 vencida ? &OrvaneColors::warning : &OrvaneColors::text3);
         },
         0, true},
        {u"CLIENTE"_s, 18, {}, Qt::AlignLeft,
         [](const Json &c) {
             return Celda::linea(textoO(c, "nombre_cliente", u"Consumidor final"_s), AppType::body().withWeight(600));
         }},
        {u"VENDEDOR"_s, 14, {}, Qt::AlignLeft,
         [](const Json &c) { return Celda::linea(textoO(c, "nombre_usuario", u"N/A"_s), AppType::body()); }},
        {u"ESTADO"_s, 16, u"estado"_s, Qt::AlignLeft,
         [](const Json &c) {
             const InsigniaCotizacion i = estadoCotizacion(c);
             return Celda::insignia(i.clase, i.etiqueta);
         },
         anchoEstado},
        {u"TOTAL"_s, 16, u"total"_s, Qt::AlignRight, historial_documentos::celdaTotal},
    };
}

OpcionesLista opcionesCotizaciones()
{
    OpcionesLista o = historial_documentos::opciones();
    o.nombre = u"Cotizaciones"_s;
    o.pistaBusqueda = u"Buscar por código, cliente o identificación..."_s;
    o.porPagina = CotizacionService::kPorPagina;
    o.claveId = "id_cotizacion";
    o.iconoVacio = kIconoCotizaciones;
    o.filtros = {FiltroLista::porEstado(u"filtroEstadoCotizacion"_s,
                                        {{u"vigentes"_s, u"Vigentes"_s},   {u"vencidas"_s, u"Vencidas"_s},
                                         {u"borrador"_s, u"Borrador"_s},   {u"enviada"_s, u"Enviada"_s},
                                         {u"aceptada"_s, u"Aceptada"_s},   {u"rechazada"_s, u"Rechazada"_s},
                                         {u"convertida"_s, u"Convertida"_s}, {u"anulada"_s, u"Anulada"_s}})};
    return o;
}

std::optional<qint64> negocioCot(AppState &state)
{
    const auto &sesion = state.read<AuthNotifier>().sesion();
    return sesion ? sesion->idNegocio : std::nullopt;
}

// The entries of the state menu: (target state, label, success text), by the stored state.
struct EntradaEstado {
    QString estado;
    QString etiqueta;
    QString exito;
};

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
    return {aceptada, rechazada};
}

QCoro::Task<ResultadoVenta> convertirCotizacion(qint64 id, Json cuerpo)
{
    ResultadoVenta r = co_await CotizacionService::convertirEnVenta(id, std::move(cuerpo));
    co_return r;
}

} // namespace

HistorialCotizacionesScreen::HistorialCotizacionesScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : ListaRegistros(opcionesCotizaciones(), parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"historialCotizaciones"_s);
    setColumnas(columnasCotizaciones());
    QPointer<HistorialCotizacionesScreen> self(this);
    tabla()->setAlPulsarFila([self](const Json &c) {
        if (self)
            self->verDetalle(c);
    });
    tabla()->setAyudaFila([](const Json &c) -> QString { return u"Cotización "_s + numeroCotizacion(c); });

    _kpiMes = new AppKpiCard(u"Cotizaciones del mes"_s, QString(), kIconoCotizaciones);
    _kpiMes->setObjectName(u"kpiCotizacionesMes"_s);
    _kpiMonto = new AppKpiCard(u"Monto ofertado vigente"_s, QString(), kIconoMonto);
    _kpiMonto->setObjectName(u"kpiMontoVigente"_s);
    _kpiTasa = new AppKpiCard(u"Tasa de conversión"_s, QString(), kIconoTasa);
    _kpiTasa->setObjectName(u"kpiTasaConversion"_s);
    _kpiTotal = historial_documentos::tarjetaTotalRegistros();
    AppPageHeaderOptions o;
    o.subtitle = u"Ofertas de precio registradas por el negocio"_s;
    o.metrics = {_kpiMes, _kpiMonto, _kpiTasa, _kpiTotal};
    auto *encabezado = new AppPageHeader(u"Historial de cotizaciones"_s, o);
    encabezado->setObjectName(u"encabezadoHistorialCotizaciones"_s);
    setEncabezado(encabezado);
    iniciar();
    // The availability of e-invoicing is read once, after the first frame.
    QTimer::singleShot(0, this, [self] {
        if (self)
            QCoro::connect(self->cargarDisponibilidadFe(), self.data(), [] {});
    });
}

bool HistorialCotizacionesScreen::puedeCargar() const { return negocioCot(_state).has_value(); }

QCoro::Task<Resultado<PaginaRegistros>> HistorialCotizacionesScreen::cargarPagina(ConsultaLista consulta)
{
    const qint64 negocio = negocioCot(_state).value_or(0);
    const QString estado = consulta.filtro(u"estado"_s).value_or(QString());
    Resultado<HistorialCotizaciones> r = co_await CotizacionService::fetchHistorialPaginado(
        negocio, consulta.pagina, consulta.busqueda, consulta.ordenarPor, consulta.ascendente, estado);
    if (!r)
        co_return Resultado<PaginaRegistros>::falloDe(r);
    co_return Resultado<PaginaRegistros>::exito(std::move(r.valor().pagina), {}, r.cuerpo(), r.status());
}

HistorialCotizacionesScreen::Figuras HistorialCotizacionesScreen::figuras(const PaginaRegistros &pagina,
                                                                          const QDate &hoy)
{
    Figuras f;
    qint64 pasadas = 0;
    qint64 convertidas = 0;
    if (pagina.items.is_array()) {
        for (const Json &c : pagina.items) {
            if (const auto fecha = iso8601::parse(json::str(c, "fecha"))) {
                const QDate dia = fecha->toLocalTime().date();
                if (dia.year() == hoy.year() && dia.month() == hoy.month())
                    ++f.delMes;
            }
            const Json *e = json::find(c, "estado_efectivo");
            const QString estado = e && e->is_string() ? json::text(*e) : QString();
            if (estado == u"borrador"_s || estado == u"enviada"_s)
                f.montoVigente += json::leerNumero(c, "total").value_or(0);
            if (estado != u"borrador"_s)
                ++pasadas;
            if (estado == u"convertida"_s)
                ++convertidas;
        }
    }
    f.tasaConversion = pasadas > 0 ? double(convertidas) / double(pasadas) * 100.0 : 0;
    if (const auto resumen = HistorialCotizaciones::leer(pagina)) {
        f.delMes = resumen->delMes.value_or(f.delMes);
        f.montoVigente = resumen->montoVigente.value_or(f.montoVigente);
        f.tasaConversion = resumen->tasaConversion.value_or(f.tasaConversion);
    }
    return f;
}

void HistorialCotizacionesScreen::mostrarFiguras()
{
    if (sinFiguras()) {
        for (AppKpiCard *k : {_kpiMes, _kpiMonto, _kpiTasa, _kpiTotal})
            k->setValue(u"—"_s);
        return;
    }
    const Figuras f = figuras(ultimaPagina(), Clock::today());
    _kpiMes->setValue(moneda::formatoMiles(double(f.delMes)));
    _kpiMonto->setValue(moneda::formatoMoneda(f.montoVigente));
    _kpiTasa->setValue(QString::number(std::llround(f.tasaConversion)) + u"%"_s);
    _kpiTotal->setValue(moneda::formatoMiles(double(total())));
}

QCoro::Task<> HistorialCotizacionesScreen::cargarDisponibilidadFe()
{
    const auto negocio = negocioCot(_state);
    if (!negocio)
        co_return;
    QPointer<HistorialCotizacionesScreen> self(this);
    const Resultado<Json> r = co_await FacturacionElectronicaService::fetchConfig(*negocio);
    if (!self)
        co_return;
    _feDesconocida = !r.ok();
    _feDisponible = r.ok() && FacturacionElectronicaService::disponible(r.valor());
}

void HistorialCotizacionesScreen::verDetalle(Json cotizacion)
{
    QCoro::connect(mostrarDetalle(std::move(cotizacion)), this, [] {});
}

QCoro::Task<> HistorialCotizacionesScreen::mostrarDetalle(Json c)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    auto *cuerpo = new CotizacionDetalleView(c);
    const QPointer<QWidget> dialogo(cuerpo);
    const auto cerrarDetalle = [dialogo] {
        if (dialogo)
            if (AppModal *m = AppModal::of(dialogo))
                m->close();
    };
    const bool cerrada = cotizacionCerrada(c);
    const bool puedeVender = _state.read<PuedeProvider>().puede(u"VENTAS"_s, u"crear"_s);

    QList<QWidget *> acciones;
    auto *pdf = AppButton::ghost(u"PDF"_s, {.onPressed = [self, c, cerrarDetalle] {
                                                cerrarDetalle();
                                                if (self)
                                                    QCoro::connect(self->elegirPdf(c), self.data(), [] {});
                                            },
                                            .small = true});
    pdf->setObjectName(u"pdfCotizacion"_s);
    acciones.append(pdf);
    if (!cerrada) {
        auto *editarBoton = AppButton::secondary(u"Editar"_s, {.onPressed = [self, c, cerrarDetalle] {
                                                                  cerrarDetalle();
                                                                  if (self)
                                                                      QCoro::connect(self->editar(c), self.data(), [] {});
                                                              },
                                                              .small = true});
        editarBoton->setObjectName(u"editarCotizacion"_s);
        acciones.append(editarBoton);
        auto *estado = AppButton::secondary(u"Cambiar estado"_s, {.small = true});
        estado->setObjectName(u"cambiarEstado"_s);
        estado->setToolTip(u"Cambiar estado"_s);
        const QPointer<AppButton> ancla(estado);
        estado->setOnPressed([self, c, ancla, cerrarDetalle] {
            if (!ancla)
                return;
            const QList<EntradaEstado> entradas = opcionesCambioEstado(json::str(c, "estado", u"borrador"_s));
            QList<AppMenuEntry> menu;
            for (const EntradaEstado &e : entradas)
                menu.append({AppMenuEntry::Kind::item, e.etiqueta, QVariant(e.estado)});
            AppPopupMenuOptions o;
            o.fitContent = true;
            AppPopupMenu::open(ancla, menu, o, [self, c, entradas, cerrarDetalle](const QVariant &v) {
                cerrarDetalle();
                for (const EntradaEstado &e : entradas)
                    if (self && e.estado == v.toString())
                        QCoro::connect(self->cambiarEstado(c, e.estado, e.exito), self.data(), [] {});
            });
        });
        acciones.append(estado);
        auto *anular = AppButton::danger(u"Anular"_s, {.onPressed = [self, c, cerrarDetalle] {
                                                           cerrarDetalle();
                                                           if (self)
                                                               QCoro::connect(self->confirmarAnular(c), self.data(), [] {});
                                                       },
                                                       .small = true});
        anular->setObjectName(u"anularCotizacion"_s);
        acciones.append(anular);
        if (puedeVender && json::find(c, "requiere_orden") && json::find(c, "requiere_orden")->is_boolean()
            && json::find(c, "requiere_orden")->get<bool>()) {
            auto *orden = AppButton::secondary(u"Requiere orden de servicio"_s, {.onPressed = [self] {
                if (self)
                    OrvaneToast::info(self, u"Esta cotización incluye servicios que requieren orden: crea la orden de "
                                            u"servicio con estos datos y factúrala desde ahí."_s);
            },
                                                                                  .small = true});
            orden->setObjectName(u"requiereOrden"_s);
            acciones.append(orden);
        } else if (puedeVender) {
            auto *convertir = AppButton::primary(u"Convertir en venta"_s, {.onPressed = [self, c, cerrarDetalle] {
                                                                              cerrarDetalle();
                                                                              if (self)
                                                                                  QCoro::connect(self->convertirEnVenta(c),
                                                                                                 self.data(), [] {});
                                                                          },
                                                                          .small = true});
            convertir->setObjectName(u"convertirEnVenta"_s);
            acciones.append(convertir);
        }
    }

    AppModalOptions o;
    o.subtitle = subtituloCotizacionDetalle(c);
    o.actions = acciones;
    o.envolverAcciones = true;
    o.width = 640;
    co_await AppModal::show(cuerpo, this, tituloCotizacionDetalle(c), std::move(o));
}

QCoro::Task<> HistorialCotizacionesScreen::cambiarEstado(Json c, QString estado, QString mensaje)
{
    const auto id = json::intId(c, "id_cotizacion");
    if (!id)
        co_return;
    solicitud::Opciones opciones = escrituraDeRegistro(std::move(mensaje), u"No se pudo actualizar el estado"_s);
    co_await solicitud::enviar(this, CotizacionService::cambiarEstado(*id, estado), std::move(opciones));
}

QCoro::Task<> HistorialCotizacionesScreen::editar(Json c)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    const auto id = json::intId(c, "id_cotizacion");
    if (!id)
        co_return;
    const Resultado<Json> r = co_await CotizacionService::fetchDetalle(*id);
    if (!self)
        co_return;
    if (!r || !r.valor().is_object()) {
        OrvaneToast::error(self, u"No se pudo cargar la cotización para editarla"_s);
        co_return;
    }
    if (!_navigator)
        co_return;
    auto *editor = new CotizacionesScreen(_state, r.valor(), _navigator);
    // Whatever happened in the editor, the page is read again once it closes.
    connect(editor, &QObject::destroyed, this, [self] {
        if (self)
            self->recargar();
    });
    _navigator->push(editor);
}

QCoro::Task<> HistorialCotizacionesScreen::confirmarAnular(Json c)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    OpcionesAviso o;
    o.titulo = u"Anular cotización"_s;
    o.subtitulo = json::str(c, "codigo_comercial");
    o.texto = u"Vas a anular esta cotización. Queda como registro histórico, pero ya no podrás editarla, moverla de "
              u"estado ni convertirla en venta."_s;
    o.icono = kIconoAnular;
    o.tono = &OrvaneColors::danger;
    o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma}, {u"Anular"_s, BotonAviso::Tipo::peligro}};
    o.nombre = u"confirmarAnular"_s;
    const int r = co_await mostrarAviso(this, std::move(o));
    const auto id = json::intId(c, "id_cotizacion");
    if (r != 1 || !self || !id)
        co_return;
    solicitud::Opciones opciones = escrituraDeRegistro(u"Cotización anulada"_s, u"No se pudo anular"_s);
    co_await solicitud::enviar(this, CotizacionService::anularCotizacion(*id), std::move(opciones));
}

QCoro::Task<> HistorialCotizacionesScreen::elegirPdf(Json c)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    OpcionesAviso o;
    o.titulo = u"PDF de la cotización"_s;
    o.subtitulo = json::str(c, "codigo_comercial");
    o.texto = u"Genera el papel de esta oferta para imprimirla o enviarla al cliente."_s;
    o.icono = kIconoCotizaciones;
    o.tono = &OrvaneColors::accent;
    o.ancho = 420;
    o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma},
                 {u"Guardar PDF"_s, BotonAviso::Tipo::secundario},
                 {u"Imprimir"_s, BotonAviso::Tipo::primario}};
    o.nombre = u"elegirPdf"_s;
    const int r = co_await mostrarAviso(this, std::move(o));
    if (!self)
        co_return;
    if (r == 1)
        co_await guardarPdfCotizacion(this, _state, std::move(c), false);
    else if (r == 2)
        co_await imprimirCotizacion(this, _state, std::move(c), false);
}

// ---- Conversion into a sale -----------------------------------------------------------------

QCoro::Task<> HistorialCotizacionesScreen::convertirEnVenta(Json c)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    const auto id = json::intId(c, "id_cotizacion");
    if (!id)
        co_return;
    if (json::str(c, "estado_efectivo") == u"vencida"_s) {
        const QString fecha = fechaCotizacion(c, "fecha_vencimiento").value_or(u"una fecha anterior"_s);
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
        if (r != 1 || !self)
            co_return;
    }

    OpcionesCobro o;
    o.titulo = u"Convertir en venta"_s;
    o.subtitulo = json::str(c, "nombre_cliente");
    o.textoConfirmar = u"Confirmar y convertir"_s;
    o.feDesconocida = _feDesconocida;
    o.feDisponible = _feDisponible;
    if (json::str(c, "nombre_cliente").toUpper() == u"CONSUMIDOR FINAL"_s)
        o.creditoNegado = u"Esta cotización se cerró a Consumidor Final: el crédito requiere un cliente identificado"_s;
    const QString ruta = u"/api/cotizaciones/"_s + QString::number(*id) + u"/previsualizar"_s;
    const std::optional<Json> cobro = co_await cobrarDocumento(this, _state, ruta, c, std::move(o));
    if (!self || !cobro)
        co_return;
    co_await ejecutarConversion(std::move(c), *cobro);
}

QCoro::Task<> HistorialCotizacionesScreen::ejecutarConversion(Json c, Json cuerpo)
{
    QPointer<HistorialCotizacionesScreen> self(this);
    const qint64 id = json::intId(c, "id_cotizacion").value_or(0);
    CompuertaVenta compuerta;
    compuerta.enviar = [id, cuerpo] { return convertirCotizacion(id, cuerpo); };
    compuerta.textos.tituloYaVendida = u"Ya estaba convertida"_s;
    compuerta.textos.textoYaVendida = u"Esta cotización ya se había convertido antes, en la venta "_s;
    compuerta.textos.textoYaVendidaSinCodigo = u"Esta cotización ya se había convertido antes en una venta."_s;
    compuerta.identificacionCliente = json::str(c, "identificacion_cliente");
    compuerta.alConcluir = [self](const ResultadoCompuerta &r) {
        if (self)
            concluirVentaDeDocumento(self, r, u"Cotización convertida"_s, u"No se pudo convertir la cotización"_s,
                                     [self] { self->recargar(); });
    };
    co_await venderConCompuertas(this, _state, std::move(compuerta));
}
