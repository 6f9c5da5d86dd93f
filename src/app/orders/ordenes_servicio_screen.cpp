#include "ordenes_servicio_screen.h"

#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/aviso_dialogo.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "orders/abrir_nueva_orden_provider.h"
#include "orders/orden_detalle_view.h"
#include "orders/orden_servicio_form_screen.h"
#include "orders/orden_servicio_service.h"
#include "orders/ordenes_servicio_estados.h"
#include "commerce/compuerta_venta.h"
#include "commerce/historial_documentos.h"
#include "commerce/modal_cobro.h"
#include "session/auth_provider.h"
#include "session/sesion.h"
#include "tax/facturacion_electronica_service.h"

#include <QtCore/QTimer>
#include <QtWidgets/QStackedLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoOrdenesMes = regularGlyph(0xE108);      // calendar
const Glyph kIconoPendientes = regularGlyph(0xE5D4);      // wrench
const Glyph kIconoPorFacturar = regularGlyph(0xE3EC);     // receipt
const Glyph kIconoAnularOrd = regularGlyph(0xE4E0);       // warning
const Glyph kIconoVaciaOrd = regularGlyph(0xE5D4);        // wrench

using tabla::Celda;

const QString kModuloOrdenes = u"ORDENES_SERVICIO"_s;

QList<tabla::Columna> columnasOrdenes()
{
    qreal anchoEstado = 0;
    for (const QString &e : ordenes_estados::estados())
        anchoEstado = std::max(anchoEstado, AppStatusBadge::naturalSize(ordenes_estados::etiquetaEstadoOrden(e)).width());
    return {
        {u"CÓDIGO"_s, 10, u"id_orden"_s, Qt::AlignLeft,
         [](const Json &o) { return Celda::linea(numeroOrden(o), AppType::caption().withWeight(700), &OrvaneColors::text3); },
         0, true},
        {u"PROGRAMADA"_s, 16, u"fecha_programada"_s, Qt::AlignLeft,
         [](const Json &o) {
             const Json *f = json::find(o, "fecha_programada");
             if (!f || f->is_null())
                 return Celda::linea(u"Sin programar"_s, AppType::body(), &OrvaneColors::text3);
             // A text that is not a date-time is shown as the server wrote it.
             return Celda::linea(fechaHoraOrden(o, "fecha_programada").value_or(json::text(*f)), AppType::body());
         },
         0, true},
        {u"CLIENTE"_s, 18, {}, Qt::AlignLeft,
         [](const Json &o) { return Celda::linea(json::str(o, "nombre_cliente", u"-"_s), AppType::body().withWeight(600)); }},
        {u"TÉCNICO"_s, 14, {}, Qt::AlignLeft,
         [](const Json &o) {
             return Celda::linea(json::str(o, "nombre_empleado_responsable", u"Sin asignar"_s), AppType::body(),
                                 &OrvaneColors::text3);
         }},
        {u"ESTADO"_s, 14, u"estado"_s, Qt::AlignLeft,
         [](const Json &o) {
             const QString estado = estadoDeOrden(o);
             return Celda::insignia(claseEstadoOrden(estado), ordenes_estados::etiquetaEstadoOrden(estado));
         },
         int(std::ceil(anchoEstado))},
        {u"TOTAL"_s, 16, u"total"_s, Qt::AlignRight, historial_documentos::celdaTotal},
    };
}

OpcionesLista opcionesOrdenes()
{
    OpcionesLista o = historial_documentos::opciones();
    o.nombre = u"Ordenes"_s;
    o.pistaBusqueda = u"Buscar por código, cliente o identificación..."_s;
    o.porPagina = 50;
    o.claveId = "id_orden";
    o.iconoVacio = kIconoVaciaOrd;
    AppFilterOptions estados;
    for (const QString &e : ordenes_estados::estados())
        estados.append({e, ordenes_estados::etiquetaEstadoOrden(e)});
    o.filtros = {FiltroLista::porEstado(u"filtroEstadoOrden"_s, std::move(estados))};
    return o;
}

std::optional<qint64> negocioOrd(AppState &state)
{
    const auto &sesion = state.read<AuthNotifier>().sesion();
    return sesion ? sesion->idNegocio : std::nullopt;
}

// Closes the dialog that holds `w`, if it is still open.
void cerrarDialogoDe(const QPointer<QWidget> &w)
{
    if (w)
        if (AppModal *m = AppModal::of(w))
            m->close();
}

} // namespace

QList<AccionOrden> accionesOrden(const QString &estado, bool puedeEditar, bool puedeAnular, bool puedeVender)
{
    QList<AccionOrden> acciones;
    if (puedeEditar && ordenes_estados::puedeEditarContenido(estado))
        acciones.append(AccionOrden::Editar);
    if (puedeEditar && ordenes_estados::siguienteEstado(estado))
        acciones.append(AccionOrden::Avanzar);
    if (puedeAnular && ordenes_estados::puedeAnular(estado))
        acciones.append(AccionOrden::Anular);
    if (puedeVender && ordenes_estados::puedeFacturar(estado))
        acciones.append(AccionOrden::Facturar);
    return acciones;
}

// ---- The list ------------------------------------------------------------------------------------

ListaOrdenesServicio::ListaOrdenesServicio(AppState &state, std::function<void(std::optional<Json>)> abrirFormulario,
                                           QWidget *parent)
    : ListaRegistros(opcionesOrdenes(), parent)
    , _state(state)
    , _abrirFormulario(std::move(abrirFormulario))
{
    setObjectName(u"listaOrdenesServicio"_s);
    setColumnas(columnasOrdenes());
    QPointer<ListaOrdenesServicio> self(this);
    tabla()->setAlPulsarFila([self](const Json &o) {
        if (self)
            self->verDetalle(o);
    });
    tabla()->setAyudaFila([](const Json &o) -> QString { return u"Orden "_s + numeroOrden(o); });

    _kpiMes = new AppKpiCard(u"Órdenes del mes"_s, QString(), kIconoOrdenesMes);
    _kpiMes->setObjectName(u"kpiOrdenesMes"_s);
    _kpiPendientes = new AppKpiCard(u"Pendientes de ejecutar"_s, QString(), kIconoPendientes);
    _kpiPendientes->setObjectName(u"kpiPendientes"_s);
    _kpiPorFacturar = new AppKpiCard(u"Por facturar"_s, QString(), kIconoPorFacturar);
    _kpiPorFacturar->setObjectName(u"kpiPorFacturar"_s);
    _kpiTotal = historial_documentos::tarjetaTotalRegistros();
    _nueva = AppButton::primary(u"Nueva orden"_s, {.onPressed = [self] {
                                                       if (self && self->_abrirFormulario)
                                                           self->_abrirFormulario(std::nullopt);
                                                   },
                                                   .small = true});
    _nueva->setObjectName(u"nuevaOrden"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Agenda, ejecución y facturación del ciclo de servicios"_s;
    o.actions = {_nueva};
    o.metrics = {_kpiMes, _kpiPendientes, _kpiPorFacturar, _kpiTotal};
    auto *encabezado = new AppPageHeader(u"Órdenes de servicio"_s, o);
    encabezado->setObjectName(u"encabezadoOrdenes"_s);
    setEncabezado(encabezado);
    // The button follows the user's permissions.
    connect(&state.read<PuedeProvider>(), &Provider::changed, this, [this] { refrescarPermisos(); });
    refrescarPermisos();
    iniciar();
}

void ListaOrdenesServicio::refrescarPermisos()
{
    _nueva->setVisible(_state.read<PuedeProvider>().puede(kModuloOrdenes, u"crear"_s));
}

bool ListaOrdenesServicio::puedeCargar() const { return negocioOrd(_state).has_value(); }

QCoro::Task<Resultado<PaginaRegistros>> ListaOrdenesServicio::cargarPagina(ConsultaLista consulta)
{
    const qint64 negocio = negocioOrd(_state).value_or(0);
    ConsultaOrdenes c;
    c.search = consulta.busqueda;
    c.estado = consulta.filtro(u"estado"_s).value_or(QString());
    Resultado<HistorialOrdenes> r = co_await OrdenServicioService::fetchHistorialPaginado(
        negocio, consulta.pagina, consulta.ordenarPor, consulta.ascendente, std::move(c));
    if (!r)
        co_return Resultado<PaginaRegistros>::falloDe(r);
    co_return Resultado<PaginaRegistros>::exito(std::move(r.valor().pagina), {}, r.cuerpo(), r.status());
}

void ListaOrdenesServicio::mostrarFiguras()
{
    const auto historial = sinFiguras() ? std::nullopt : HistorialOrdenes::leer(ultimaPagina());
    if (!historial) {
        for (AppKpiCard *k : {_kpiMes, _kpiPendientes, _kpiPorFacturar, _kpiTotal})
            k->setValue(u"—"_s);
        return;
    }
    // Plain counts, without thousands separators.
    _kpiMes->setValue(QString::number(historial->delMes));
    _kpiPendientes->setValue(QString::number(historial->pendientes));
    _kpiPorFacturar->setValue(QString::number(historial->porFacturar));
    _kpiTotal->setValue(QString::number(historial->totalRegistros()));
}

QCoro::Task<> ListaOrdenesServicio::cargarDisponibilidadFe()
{
    const auto negocio = negocioOrd(_state);
    if (!negocio)
        co_return;
    QPointer<ListaOrdenesServicio> self(this);
    const Resultado<Json> r = co_await FacturacionElectronicaService::fetchConfig(*negocio);
    if (!self)
        co_return;
    _feDesconocida = !r.ok();
    _feDisponible = r.ok() && FacturacionElectronicaService::disponible(r.valor());
}

void ListaOrdenesServicio::verDetalle(Json orden)
{
    QCoro::connect(mostrarDetalle(std::move(orden)), this, [] {});
}

QCoro::Task<> ListaOrdenesServicio::mostrarDetalle(Json c)
{
    QPointer<ListaOrdenesServicio> self(this);
    auto *cuerpo = new OrdenDetalleView(c);
    const QPointer<QWidget> dialogo(cuerpo);
    const auto &puede = _state.read<PuedeProvider>();
    const QString estado = estadoDeOrden(c);
    const QList<AccionOrden> acciones =
        accionesOrden(estado, puede.puede(kModuloOrdenes, u"editar"_s), puede.puede(kModuloOrdenes, u"eliminar"_s),
                      puede.puede(u"VENTAS"_s, u"crear"_s));

    // Every action closes the dialog before it starts, so one dialog starts it once.
    const auto alPulsar = [self, dialogo](std::function<QCoro::Task<>(ListaOrdenesServicio *)> accion) {
        return [self, dialogo, accion] {
            cerrarDialogoDe(dialogo);
            if (self)
                QCoro::connect(accion(self), self.data(), [] {});
        };
    };
    QList<QWidget *> botones;
    for (const AccionOrden a : acciones) {
        AppButton *b = nullptr;
        switch (a) {
        case AccionOrden::Editar:
            b = AppButton::secondary(u"Editar"_s, {.onPressed = alPulsar([c](ListaOrdenesServicio *l) { return l->editar(c); }),
                                                   .small = true});
            b->setObjectName(u"editarOrden"_s);
            break;
        case AccionOrden::Avanzar: {
            const QString destino = ordenes_estados::siguienteEstado(estado).value_or(QString());
            b = AppButton::secondary(u"Marcar "_s + ordenes_estados::etiquetaEstadoOrden(destino).toLower(),
                                     {.onPressed = alPulsar([c, destino](ListaOrdenesServicio *l) {
                                          return l->cambiarEstado(c, destino);
                                      }),
                                      .small = true});
            b->setObjectName(u"avanzarOrden"_s);
            break;
        }
        case AccionOrden::Anular:
            b = AppButton::danger(u"Anular"_s, {.onPressed = alPulsar([c](ListaOrdenesServicio *l) {
                                                    return l->confirmarAnular(c);
                                                }),
                                                .small = true});
            b->setObjectName(u"anularOrden"_s);
            break;
        case AccionOrden::Facturar:
            b = AppButton::primary(u"Facturar"_s, {.onPressed = alPulsar([c](ListaOrdenesServicio *l) { return l->facturar(c); }),
                                                   .small = true});
            b->setObjectName(u"facturarOrden"_s);
            break;
        }
        botones.append(b);
    }

    AppModalOptions o;
    o.subtitle = json::str(c, "nombre_cliente");
    o.actions = botones;
    o.envolverAcciones = true;
    o.width = 640;
    co_await AppModal::show(cuerpo, this, tituloOrdenDetalle(c), std::move(o));
}

QCoro::Task<> ListaOrdenesServicio::editar(Json c)
{
    QPointer<ListaOrdenesServicio> self(this);
    const auto id = json::intId(c, "id_orden");
    if (!id)
        co_return;
    const Resultado<Json> r = co_await OrdenServicioService::fetchDetalle(*id);
    if (!self)
        co_return;
    if (!r || !r.valor().is_object()) {
        OrvaneToast::error(self, u"No se pudo cargar la orden para editarla"_s);
        co_return;
    }
    if (_abrirFormulario)
        _abrirFormulario(r.valor());
}

QCoro::Task<> ListaOrdenesServicio::cambiarEstado(Json c, QString destino)
{
    const auto id = json::intId(c, "id_orden");
    if (!id)
        co_return;
    solicitud::Opciones opciones = escrituraDeRegistro(
        u"Orden marcada como "_s + ordenes_estados::etiquetaEstadoOrden(destino).toLower(),
        u"No se pudo actualizar el estado"_s);
    co_await solicitud::enviar(this, OrdenServicioService::cambiarEstado(*id, destino), std::move(opciones));
}

QCoro::Task<> ListaOrdenesServicio::confirmarAnular(Json c)
{
    QPointer<ListaOrdenesServicio> self(this);
    OpcionesAviso o;
    o.titulo = u"Anular orden de servicio"_s;
    o.subtitulo = json::str(c, "codigo_comercial");
    o.texto = u"Vas a anular esta orden. Queda como registro histórico, pero ya no podrás editarla, moverla de "
              u"estado ni facturarla."_s;
    o.icono = kIconoAnularOrd;
    o.tono = &OrvaneColors::danger;
    o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma}, {u"Anular"_s, BotonAviso::Tipo::peligro}};
    o.nombre = u"confirmarAnularOrden"_s;
    const int r = co_await mostrarAviso(this, std::move(o));
    const auto id = json::intId(c, "id_orden");
    if (r != 1 || !self || !id)
        co_return;
    solicitud::Opciones opciones = escrituraDeRegistro(u"Orden anulada"_s, u"No se pudo anular"_s);
    co_await solicitud::enviar(this, OrdenServicioService::anularOrden(*id), std::move(opciones));
}

// ---- Invoicing ---------------------------------------------------------------------------------

QCoro::Task<> ListaOrdenesServicio::facturar(Json c)
{
    QPointer<ListaOrdenesServicio> self(this);
    const auto id = json::intId(c, "id_orden");
    if (!id)
        co_return;
    OpcionesCobro o;
    o.titulo = u"Facturar orden de servicio"_s;
    o.subtitulo = json::str(c, "nombre_cliente");
    o.feDesconocida = _feDesconocida;
    o.feDisponible = _feDisponible;
    const QString ruta = u"/api/ordenes-servicio/"_s + QString::number(*id) + u"/previsualizar"_s;
    const std::optional<Json> cobro = co_await cobrarDocumento(this, _state, ruta, c, std::move(o));
    if (!self || !cobro)
        co_return;
    co_await ejecutarFacturacion(std::move(c), *cobro);
}

QCoro::Task<> ListaOrdenesServicio::ejecutarFacturacion(Json c, Json cobro)
{
    QPointer<ListaOrdenesServicio> self(this);
    const qint64 id = json::intId(c, "id_orden").value_or(0);
    CompuertaVenta compuerta;
    // The same charge is sent again after every gate, each time with a new key.
    compuerta.enviar = [id, cobro] { return OrdenServicioService::facturarOrden(id, cobro); };
    compuerta.textos.tituloYaVendida = u"Ya estaba facturada"_s;
    compuerta.textos.textoYaVendida = u"Esta orden ya se había facturado antes, en la venta "_s;
    compuerta.textos.textoYaVendidaSinCodigo = u"Esta orden ya se había facturado antes en una venta."_s;
    compuerta.identificacionCliente = json::str(c, "identificacion_cliente");
    compuerta.alConcluir = [self](const ResultadoCompuerta &r) {
        if (self)
            concluirVentaDeDocumento(self, r, u"Orden facturada"_s, u"No se pudo facturar la orden"_s,
                                     [self] { self->recargar(); });
    };
    co_await venderConCompuertas(this, _state, std::move(compuerta));
}

// ---- The section ---------------------------------------------------------------------------------

OrdenesServicioScreen::OrdenesServicioScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(u"ordenesServicioScreen"_s);
    QPointer<OrdenesServicioScreen> self(this);
    _lista = new ListaOrdenesServicio(state, [self](std::optional<Json> orden) {
        if (self)
            self->abrirFormulario(std::move(orden));
    });
    _paginas = new QStackedLayout(this);
    _paginas->setContentsMargins(0, 0, 0, 0);
    _paginas->addWidget(_lista);

    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // The home panel's "Nueva orden" asks for a new order once; only a user who may create
        // orders gets the form.
        const bool pedida = self->_state.read<AbrirNuevaOrdenProvider>().tomar();
        if (pedida && self->_state.read<PuedeProvider>().puede(kModuloOrdenes, u"crear"_s))
            self->abrirFormulario(std::nullopt);
        QCoro::connect(self->_lista->cargarDisponibilidadFe(), self.data(), [] {});
    });
}

void OrdenesServicioScreen::abrirFormulario(std::optional<Json> orden)
{
    if (_form) {
        _paginas->removeWidget(_form);
        _form->deleteLater();
    }
    QPointer<OrdenesServicioScreen> self(this);
    _form = new OrdenServicioFormScreen(_state, std::move(orden), [self](bool guardada) {
        if (self)
            self->cerrarFormulario(guardada);
    });
    _paginas->addWidget(_form);
    _paginas->setCurrentWidget(_form);
}

void OrdenesServicioScreen::cerrarFormulario(bool guardada)
{
    if (_form) {
        _paginas->removeWidget(_form);
        _form->deleteLater();
        _form = nullptr;
    }
    _paginas->setCurrentWidget(_lista);
    if (guardada)
        _lista->recargar();
}
