/*
 * Supplies the account history list with its filter, figures, columns and page loader, all
 * described by tipo() and handed to the list base. Loading a page first fills the table names if
 * there are none yet, then reads the accounts and turns them into records. The names live in one
 * shared map: cargarCuentas writes it, while the MESA / PEDIDO cells and mesaOPedido read it. A
 * pressed row leads through verCuenta to the account's page, and closing that page reloads the
 * list.
 */
#include "historial_cuentas_mesa_screen.h"

#include "core/iso8601.h"
#include "core/lector_registro.h"
#include "core/navigator.h"
#include "kit/format/moneda.h"
#include "restaurant/ir_a_cuenta_screen.h"
#include "restaurant/salon_service.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoCuentas = regularGlyph(0xE3EC);   // receipt
const Glyph kIconoAbiertas = regularGlyph(0xE19A);  // clock
const Glyph kIconoTotal = regularGlyph(0xE1DE);     // database
const QString kFiltroEstado = u"estado"_s;

// An absent key and a null one both give an empty text, so callers need no check of their own.
QString textoDeClave(const Json &obj, std::string_view clave)
{
    const Json *v = json::find(obj, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

// The state's badge; an unknown state is its own text in the tertiary colour.
tabla::Celda celdaEstado(const CuentaHistorial &cuenta)
{
    static const QList<std::tuple<QString, QString, AppStatusBadge::Kind>> conocidos = {
        {u"abierta"_s, u"Abierta"_s, AppStatusBadge::Kind::warning},
        {u"cerrada"_s, u"Cerrada"_s, AppStatusBadge::Kind::success},
        {u"anulada"_s, u"Anulada"_s, AppStatusBadge::Kind::error},
        {u"unida"_s, u"Unida"_s, AppStatusBadge::Kind::info},
    };
    // A state added to the server needs a row here to get a badge; until then it falls through to
    // the plain text below.
    for (const auto &[valor, etiqueta, clase] : conocidos)
        if (valor == cuenta.estado)
            return tabla::Celda::insignia(clase, etiqueta);
    return tabla::Celda::linea(cuenta.estado, AppType::caption().withWeight(600), &OrvaneColors::text3);
}

QString mesaOPedidoDe(const CuentaHistorial &cuenta, const QHash<qint64, QString> &nombresMesa)
{
    // A table id wins over the order type. If the id is not in the map, for instance because the
    // zones could not be read, the cell shows the bare id, such as "#12".
    if (cuenta.idMesa)
        return nombresMesa.value(*cuenta.idMesa, u"#"_s + QString::number(*cuenta.idMesa));
    // The separator belongs to the detail, so an order without a receiver reads "Domicilio" and
    // not "Domicilio · ".
    const QString detalle = cuenta.receptor.isEmpty() ? QString() : u" · "_s + cuenta.receptor;
    if (cuenta.tipoPedido == u"domicilio"_s)
        return u"Domicilio"_s + detalle;
    if (cuenta.tipoPedido == u"llevar"_s)
        return u"Para llevar"_s + detalle;
    return u"-"_s;
}

OpcionesLista opcionesHistorialCuentas()
{
    OpcionesLista o;
    o.nombre = u"Cuentas"_s;
    o.conBusqueda = false;
    o.porPagina = HistorialCuentasMesaScreen::kPorPagina;
    o.orden = QString();
    o.textoVacio = u"No se encontraron cuentas"_s;
    o.iconoVacio = kIconoCuentas;
    o.error = {u"No se pudo cargar el historial"_s, u"Verifica tu conexión e inténtalo de nuevo"_s, glifo::error};
    FiltroLista estado;
    estado.clave = kFiltroEstado;
    estado.etiqueta = u"Estado"_s;
    // These values are the state texts that celdaEstado compares with; keep both lists in step.
    estado.opciones = {{u"abierta"_s, u"Abierta"_s}, {u"cerrada"_s, u"Cerrada"_s},
                       {u"anulada"_s, u"Anulada"_s}, {u"unida"_s, u"Unida"_s}};
    estado.textoTodos = u"Todas"_s;
    estado.nombreObjeto = u"filtroEstadoCuentas"_s;
    o.filtros = {estado};
    return o;
}

} // namespace

// Runs while the base class is being built, before this class has members, which is why it is
// static and gets the name map as an argument.
HistorialCuentasMesaScreen::Tipo HistorialCuentasMesaScreen::tipo(std::shared_ptr<const NombresMesa> nombres)
{
    using Pantalla = HistorialCuentasMesaScreen;
    Tipo t;
    t.modulo = u"CUENTAS_MESA"_s;
    t.lista = opcionesHistorialCuentas();
    t.encabezado = {.titulo = u"Cuentas de mesa"_s,
                    .subtitulo = u"Historial de cuentas abiertas, cobradas, unidas y anuladas"_s,
                    .nombre = u"encabezadoCuentasMesa"_s};
    t.figuras = {
        {u"Abiertas en esta página"_s, kIconoAbiertas, u"kpiAbiertasPagina"_s,
         [](const PaginaTipo *p) -> std::optional<QString> {
             // Counts only the records of the page shown, whereas the next figure is the total the
             // server reported: with 45 accounts, 3 of them open on this page, they read 3 and 45.
             qint64 abiertas = 0;
             for (const CuentaHistorial &c : p->registros)
                 if (c.estado == u"abierta"_s)
                     ++abiertas;
             return moneda::formatoConteo(abiertas);
         }},
        {u"Total registros"_s, kIconoTotal, u"kpiTotalCuentas"_s,
         [](const PaginaTipo *p) -> std::optional<QString> { return moneda::formatoConteo(p->total); }},
    };
    // Measured once from the "Cerrada" badge and used as the cell width of the whole column.
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Cerrada"_s).width()));
    t.columnas = {
        {.titulo = u"CUENTA"_s, .peso = 8,
         .celda = [](const CuentaHistorial &c) {
             return tabla::Celda::linea(u"#"_s + c.numero, AppType::caption().withWeight(700), &OrvaneColors::text3);
         },
         .entera = true},
        {.titulo = u"MESA / PEDIDO"_s, .peso = 14,
         .celda = [nombres](const CuentaHistorial &c) {
             return tabla::Celda::linea(mesaOPedidoDe(c, *nombres), AppType::body());
         }},
        {.titulo = u"ESTADO"_s, .peso = 10, .celda = celdaEstado, .anchoCelda = anchoEstado},
        {.titulo = u"COMENSALES"_s, .peso = 10,
         .celda = [](const CuentaHistorial &c) {
             return tabla::Celda::linea(c.comensales.value_or(u"-"_s), AppType::body());
         }},
        {.titulo = u"ABIERTA"_s, .peso = 16,
         .celda = [](const CuentaHistorial &c) {
             return tabla::Celda::linea(fechaCorta(c.abiertaEn), AppType::body());
         },
         .entera = true},
        {.titulo = u"CERRADA"_s, .peso = 16,
         .celda = [](const CuentaHistorial &c) {
             return tabla::Celda::linea(fechaCorta(c.cerradaEn), AppType::body());
         },
         .entera = true},
    };
    t.ayudaFila = [](const CuentaHistorial &c) -> QString { return u"Cuenta #"_s + c.numero; };
    // The downcast holds because tipo() is private and its result goes only to the constructor of
    // this same class.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) { return static_cast<Pantalla &>(l).cargarCuentas(c); };
    // No account is drawn faded: a closed or annulled one is history, not an inactive record.
    return t;
}

// Creates the map before delegating, because the base needs it for its columns and is constructed
// before _nombresMesa.
HistorialCuentasMesaScreen::HistorialCuentasMesaScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : HistorialCuentasMesaScreen(state, navigator, std::make_shared<NombresMesa>(), parent)
{
}

// The base initializer runs first and receives a copy of the pointer; only afterwards is `nombres`
// moved into the member, so both end up holding the same map.
HistorialCuentasMesaScreen::HistorialCuentasMesaScreen(AppState &state, Navigator *navigator,
                                                       std::shared_ptr<NombresMesa> nombres, QWidget *parent)
    : ListaTipada<CuentaHistorial>(state, tipo(nombres), parent, Inicio::porLaPantalla)
    , _navigator(navigator)
    , _nombresMesa(std::move(nombres))
{
    setObjectName(u"historialCuentasMesa"_s);
    // A row opens the account's page, not a detail dialog.
    const QPointer<HistorialCuentasMesaScreen> self(this);
    tabla()->setAlPulsarFila([self](const Json &fila) {
        // The row carries an index into registros(), not the record itself. Anything that is not
        // an integer becomes -1, and the range check drops it along with an index the current page
        // no longer has.
        const int i = fila.is_number_integer() ? fila.get<int>() : -1;
        if (self && i >= 0 && i < self->registros().size())
            self->verCuenta(self->registros().at(i));
    });
    // The base was told that the screen starts itself, so this comes last, once the name map and
    // the row handler are in place.
    iniciar();
}

QString HistorialCuentasMesaScreen::fechaCorta(const Json &valor)
{
    return valor.is_null() ? u"-"_s : fechaCorta(json::text(valor));
}

QString HistorialCuentasMesaScreen::fechaCorta(const QString &texto)
{
    return iso8601::mostrar(texto, u"dd/MM/yyyy HH:mm"_s).value_or(u"-"_s);
}

QString HistorialCuentasMesaScreen::mesaOPedido(const CuentaHistorial &cuenta) const
{
    return mesaOPedidoDe(cuenta, *_nombresMesa);
}

// Reads one page. A failed read is passed on as it came, and the success keeps the body and status
// of the accounts read.
QCoro::Task<Resultado<HistorialCuentasMesaScreen::PaginaTipo>> HistorialCuentasMesaScreen::cargarCuentas(
    ConsultaLista consulta)
{
    // The screen can be destroyed during either wait. Members are touched after a wait only behind
    // this pointer, and everything past the zones block works on locals and static members.
    QPointer<HistorialCuentasMesaScreen> self(this);
    const qint64 negocio = this->negocio().value_or(0);
    // Awaited before the accounts so that the names are there when the rows are drawn. A failure
    // here is not reported: the page still loads with bare ids, and the next load tries again
    // because the map is still empty.
    if (_nombresMesa->isEmpty()) {
        const Resultado<Json> zonas = co_await SalonService::fetchZonas(negocio, true);
        if (self && zonas) {
            for (const Json &zona : zonas.valor()) {
                const Json *mesas = json::find(zona, "mesas");
                // A zone without a list of tables adds nothing, and a table without a readable id
                // is skipped. Table "4" of zone "Terraza" is stored as "Terraza · 4".
                for (const Json &mesa : mesas && mesas->is_array() ? *mesas : Json::array())
                    if (const auto id = json::intId(mesa, "id_mesa"))
                        self->_nombresMesa->insert(*id, textoDeClave(zona, "nombre") + u" · "_s
                                                            + textoDeClave(mesa, "nombre"));
            }
        }
    }
    const Resultado<PaginaRegistros> pagina = co_await SalonService::fetchCuentas(
        negocio, consulta.filtro(kFiltroEstado).value_or(QString()), consulta.pagina, kPorPagina);
    if (!pagina)
        co_return Resultado<PaginaTipo>::falloDe(pagina);
    // An account that does not read makes the page unreadable.
    std::optional<QList<CuentaHistorial>> cuentas = leerRegistros<CuentaHistorial>(pagina.valor().items,
                                                                                   &CuentaHistorial::leer);
    // One bad account rejects the whole page instead of silently showing fewer rows than the total
    // implies.
    if (!cuentas)
        co_return Resultado<PaginaTipo>::ilegible(pagina.status());
    PaginaTipo leida;
    leida.registros = std::move(*cuentas);
    leida.total = pagina.valor().total;
    leida.pagina = pagina.valor().pagina;
    leida.totalPaginas = pagina.valor().totalPaginas;
    co_return Resultado<PaginaTipo>::exito(std::move(leida), {}, pagina.cuerpo(), pagina.status());
}

void HistorialCuentasMesaScreen::verCuenta(const CuentaHistorial &cuenta)
{
    // Without an id there is no page to open, so the press does nothing.
    if (!cuenta.id)
        return;
    // Back from the account: the same page with the same filter.
    QPointer<HistorialCuentasMesaScreen> self(this);
    irAPaginaCuenta(state(), _navigator, *cuenta.id, [self] {
        if (self)
            self->recargar();
    });
}
