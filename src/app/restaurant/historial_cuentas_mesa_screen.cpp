#include "historial_cuentas_mesa_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/iso8601.h"
#include "core/navigator.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "restaurant/ir_a_cuenta_screen.h"
#include "restaurant/salon_service.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoCuentas = regularGlyph(0xE3EC);   // receipt
const Glyph kIconoAbiertas = regularGlyph(0xE19A);  // clock
const Glyph kIconoTotal = regularGlyph(0xE1DE);     // database
const QString kFiltroEstado = u"estado"_s;

QString textoDeClave(const Json &obj, std::string_view clave)
{
    const Json *v = json::find(obj, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

// The state's badge; an unknown state is its own text in the tertiary colour.
tabla::Celda celdaEstado(const Json &cuenta)
{
    const QString estado = textoDeClave(cuenta, "estado");
    static const QList<std::tuple<QString, QString, AppStatusBadge::Kind>> conocidos = {
        {u"abierta"_s, u"Abierta"_s, AppStatusBadge::Kind::warning},
        {u"cerrada"_s, u"Cerrada"_s, AppStatusBadge::Kind::success},
        {u"anulada"_s, u"Anulada"_s, AppStatusBadge::Kind::error},
        {u"unida"_s, u"Unida"_s, AppStatusBadge::Kind::info},
    };
    for (const auto &[valor, etiqueta, clase] : conocidos)
        if (valor == estado)
            return tabla::Celda::insignia(clase, etiqueta);
    return tabla::Celda::linea(estado, AppType::caption().withWeight(600), &OrvaneColors::text3);
}

OpcionesLista opcionesHistorialCuentas()
{
    OpcionesLista o;
    o.nombre = u"Cuentas"_s;
    o.conBusqueda = false;
    o.porPagina = HistorialCuentasMesaScreen::kPorPagina;
    o.orden = QString();
    o.claveId = "id_cuenta_mesa";
    o.textoVacio = u"No se encontraron cuentas"_s;
    o.iconoVacio = kIconoCuentas;
    o.error = {u"No se pudo cargar el historial"_s, u"Verifica tu conexión e inténtalo de nuevo"_s, glifo::error};
    FiltroLista estado;
    estado.clave = kFiltroEstado;
    estado.etiqueta = u"Estado"_s;
    estado.opciones = {{u"abierta"_s, u"Abierta"_s}, {u"cerrada"_s, u"Cerrada"_s},
                       {u"anulada"_s, u"Anulada"_s}, {u"unida"_s, u"Unida"_s}};
    estado.textoTodos = u"Todas"_s;
    estado.nombreObjeto = u"filtroEstadoCuentas"_s;
    o.filtros = {estado};
    return o;
}

} // namespace

HistorialCuentasMesaScreen::HistorialCuentasMesaScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : ListaRegistros(opcionesHistorialCuentas(), parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"historialCuentasMesa"_s);
    QPointer<HistorialCuentasMesaScreen> self(this);
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Cerrada"_s).width()));
    setColumnas({
        {.titulo = u"CUENTA"_s, .peso = 8,
         .celda = [](const Json &c) {
             return tabla::Celda::linea(u"#"_s + textoDeClave(c, "id_cuenta_mesa"), AppType::caption().withWeight(700),
                                 &OrvaneColors::text3);
         },
         .entera = true},
        {.titulo = u"MESA / PEDIDO"_s, .peso = 14,
         .celda = [self](const Json &c) {
             return tabla::Celda::linea(self ? self->mesaOPedido(c) : QString(), AppType::body());
         }},
        {.titulo = u"ESTADO"_s, .peso = 10, .celda = celdaEstado, .anchoCelda = anchoEstado},
        {.titulo = u"COMENSALES"_s, .peso = 10,
         .celda = [](const Json &c) {
             const Json *v = json::find(c, "comensales");
             return tabla::Celda::linea(v && !v->is_null() ? json::text(*v) : u"-"_s, AppType::body());
         }},
        {.titulo = u"ABIERTA"_s, .peso = 16,
         .celda = [](const Json &c) {
             const Json *v = json::find(c, "abierta_en");
             return tabla::Celda::linea(fechaCorta(v ? *v : Json()), AppType::body());
         },
         .entera = true},
        {.titulo = u"CERRADA"_s, .peso = 16,
         .celda = [](const Json &c) {
             const Json *v = json::find(c, "cerrada_en");
             return tabla::Celda::linea(fechaCorta(v ? *v : Json()), AppType::body());
         },
         .entera = true},
    });
    tabla()->setAlPulsarFila([self](const Json &c) {
        if (self)
            self->verCuenta(c);
    });
    tabla()->setAyudaFila([](const Json &c) -> QString { return u"Cuenta #"_s + textoDeClave(c, "id_cuenta_mesa"); });
    // No account is drawn faded: a closed or annulled one is history, not an inactive record.
    tabla()->setAtenuada([](const Json &) { return false; });

    _kpiAbiertas = new AppKpiCard(u"Abiertas en esta página"_s, QString(), kIconoAbiertas);
    _kpiAbiertas->setObjectName(u"kpiAbiertasPagina"_s);
    _kpiTotal = new AppKpiCard(u"Total registros"_s, QString(), kIconoTotal);
    _kpiTotal->setObjectName(u"kpiTotalCuentas"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Historial de cuentas abiertas, cobradas, unidas y anuladas"_s;
    o.metrics = {_kpiAbiertas, _kpiTotal};
    auto *encabezado = new AppPageHeader(u"Cuentas de mesa"_s, o);
    encabezado->setObjectName(u"encabezadoCuentasMesa"_s);
    setEncabezado(encabezado);
    iniciar();
}

bool HistorialCuentasMesaScreen::puedeCargar() const
{
    return _state.read<AuthNotifier>().idNegocio().has_value();
}

QString HistorialCuentasMesaScreen::fechaCorta(const Json &valor)
{
    if (valor.is_null())
        return u"-"_s;
    const auto momento = iso8601::parse(json::text(valor));
    return momento ? momento->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
}

QString HistorialCuentasMesaScreen::mesaOPedido(const Json &cuenta) const
{
    if (const auto idMesa = json::intId(cuenta, "id_mesa"))
        return _nombresMesa.value(*idMesa, u"#"_s + QString::number(*idMesa));
    const QString tipo = textoDeClave(cuenta, "tipo_pedido");
    const QString receptor = textoDeClave(cuenta, "nombre_receptor");
    const QString detalle = receptor.isEmpty() ? QString() : u" · "_s + receptor;
    if (tipo == u"domicilio"_s)
        return u"Domicilio"_s + detalle;
    if (tipo == u"llevar"_s)
        return u"Para llevar"_s + detalle;
    return u"-"_s;
}

QCoro::Task<Resultado<PaginaRegistros>> HistorialCuentasMesaScreen::cargarPagina(ConsultaLista consulta)
{
    QPointer<HistorialCuentasMesaScreen> self(this);
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    if (_nombresMesa.isEmpty()) {
        const Resultado<Json> zonas = co_await SalonService::fetchZonas(negocio, true);
        if (self && zonas) {
            for (const Json &zona : zonas.valor()) {
                const Json *mesas = json::find(zona, "mesas");
                for (const Json &mesa : mesas && mesas->is_array() ? *mesas : Json::array())
                    if (const auto id = json::intId(mesa, "id_mesa"))
                        self->_nombresMesa.insert(*id, textoDeClave(zona, "nombre") + u" · "_s
                                                           + textoDeClave(mesa, "nombre"));
            }
        }
    }
    co_return co_await SalonService::fetchCuentas(negocio, consulta.filtro(kFiltroEstado).value_or(QString()),
                                                  consulta.pagina, kPorPagina);
}

void HistorialCuentasMesaScreen::mostrarFiguras()
{
    if (sinFiguras()) {
        _kpiAbiertas->setValue(u"—"_s);
        _kpiTotal->setValue(u"—"_s);
        return;
    }
    qint64 abiertas = 0;
    for (const Json &c : items())
        if (textoDeClave(c, "estado") == u"abierta"_s)
            ++abiertas;
    _kpiAbiertas->setValue(QString::number(abiertas));
    _kpiTotal->setValue(QString::number(total()));
}

void HistorialCuentasMesaScreen::verCuenta(const Json &cuenta)
{
    const auto id = json::intId(cuenta, "id_cuenta_mesa");
    if (!id)
        return;
    // Back from the account: the same page with the same filter.
    QPointer<HistorialCuentasMesaScreen> self(this);
    irAPaginaCuenta(_state, _navigator, *id, [self] {
        if (self)
            self->recargar();
    });
}
