// Figures are read or refused on every screen that shows them: the reads behind the contracts
// list, the pending generations, the point of sale's catalogue, the accounts receivable, the
// dining-room map and its orders, and the kitchen display, each answered over real HTTP with a good
// answer and then with text, a list, a record or 1e20 where a figure is due, and a list or a text
// where a record is due. The good answer reads; every other one is the unreadable answer (the
// screen's error view), never a row or a figure. The figures a board takes also as numeric text
// read it, and one of them that does not read (1e20 aside) leaves the answer readable: the board
// shows "—" for it alone.
#include "commerce/catalogo_service.h"
#include "commerce/venta_service.h"
#include "contracts/contrato_service.h"
#include "core/resultado.h"
#include "restaurant/salon_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a read came to: "legible", "ilegible" (the unreadable answer), or the failure's text.
template <typename T>
QString lectura(const Resultado<T> &r)
{
    if (r.ok())
        return u"legible"_s;
    return r.errorRed() && r.mensaje() == resultado::textoFormatoInesperado() ? u"ilegible"_s : r.mensaje();
}

struct Pantalla {
    const char *nombre;
    QString ruta;
    Json cuerpo;                          // a good answer
    QList<std::string> cifras;            // where a figure is due
    QList<std::string> registros;         // where a record is due
    std::function<QString()> leer;
    QList<std::string> cifrasSueltas = {};  // a figure or numeric text, unreadable alone
};

struct Caso {
    QString ruta;
    Json cuerpo;
    std::function<QString()> leer;
    QString esperado;
};

QList<Pantalla> pantallas()
{
    const Json plato{{"id_detalle_cuenta_mesa", 5}, {"cantidad", 2}, {"nombre", "Cabrito al horno"},
                     {"numero_tanda", 3}, {"modificadores", Json::array({"Término medio"})}};
    const Json cuenta{{"id_cuenta_mesa", 901}, {"comensales", 2}, {"total_parcial", 40000}};
    const Json mesa{{"id_mesa", 101}, {"nombre", "1"}, {"capacidad", 4}, {"cuentas_abiertas", Json::array({cuenta})}};
    const Json producto{{"id_producto", 7},     {"tipo_item", "producto"}, {"nombre", "Martillo"},
                        {"precio_venta", 25000}, {"stock_actual", 12},      {"stock_menudeo", 0}};
    return {
        {"contratos", u"/api/contratos"_s,
         Json{{"items", Json::array({Json{{"id_contrato", 3}, {"subtotal", 100000}, {"iva", 19000}, {"total", 119000}}})}},
         {"/items/0/total", "/items/0/subtotal"},
         {"/items/0"},
         [] { return lectura(awaitTask(ContratoService::fetchContratos({}))); }},
        {"generaciones", u"/api/contratos/generaciones"_s,
         Json{{"items", Json::array({Json{{"id_generacion", 8}, {"estado", "pendiente"}, {"total_estimado", 119000}}})}},
         {"/items/0/total_estimado"},
         {"/items/0"},
         [] { return lectura(awaitTask(ContratoService::fetchGeneraciones(u"pendiente"_s))); }},
        {"catalogo_pos", u"/api/catalogo/2"_s, Json{{"items", Json::array({producto})}, {"total", 1}, {"total_pages", 1}},
         {"/items/0/precio_venta", "/items/0/stock_actual", "/items/0/stock_menudeo"},
         {"/items/0"},
         [] { return lectura(awaitTask(CatalogoService::fetchPagina(2, 1, {}, false))); }},
        {"cartera", u"/api/ventas/cxc/2"_s, Json::array({Json{{"id_cxc", 4}, {"saldo_pendiente", 50000}}}),
         {"/0/saldo_pendiente"},
         {"/0"},
         [] { return lectura(awaitTask(VentaService::fetchCuentasPorCobrar(2))); }},
        {"salon", u"/api/salon/2/mapa"_s,
         Json{{"zonas", Json::array({Json{{"id_zona", 11}, {"nombre", "Salón"}, {"mesas", Json::array({mesa})}}})}},
         {},
         {"/zonas/0", "/zonas/0/mesas/0", "/zonas/0/mesas/0/cuentas_abiertas/0"},
         [] { return lectura(awaitTask(SalonService::fetchMapa(2))); },
         {"/zonas/0/mesas/0/capacidad", "/zonas/0/mesas/0/cuentas_abiertas/0/total_parcial",
          "/zonas/0/mesas/0/cuentas_abiertas/0/comensales"}},
        {"pedidos", u"/api/salon/2/pedidos"_s,
         Json{{"pedidos", Json::array({Json{{"id_cuenta_mesa", 950}, {"tipo_pedido", "llevar"}, {"total_parcial", 54500}}})}},
         {},
         {"/pedidos/0"},
         [] { return lectura(awaitTask(SalonService::fetchPedidos(2))); },
         {"/pedidos/0/total_parcial"}},
        {"cocina", u"/api/salon/2/cocina"_s,
         Json{{"estaciones", Json::array({Json{{"nombre_estacion", "Horno"}, {"lineas", Json::array({plato})}}})}},
         {"/estaciones/0/lineas/0/numero_tanda"},
         {"/estaciones/0", "/estaciones/0/lineas/0"},
         [] { return lectura(awaitTask(SalonService::fetchCocina(2))); },
         {"/estaciones/0/lineas/0/cantidad"}},
    };
}

} // namespace

Q_DECLARE_METATYPE(Caso)

class TestRespuestasIlegibles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { _prueba = std::make_unique<ServicioEnPrueba>(); }
    void cleanup() { _prueba.reset(); }

    void figurasRealesORechazadas_data()
    {
        QTest::addColumn<Caso>("c");
        const QList<std::pair<const char *, Json>> cifrasMalas = {
            {"texto", Json("40000")}, {"lista", Json::array({40000})}, {"registro", Json{{"valor", 40000}}}, {"1e20", Json(1e20)}};
        const QList<std::pair<const char *, Json>> registrosMalos = {
            {"lista", Json::array({Json::object()})}, {"texto", Json("Mesa 1")}};
        for (const Pantalla &p : pantallas()) {
            QTest::addRow("%s_legible", p.nombre) << Caso{p.ruta, p.cuerpo, p.leer, u"legible"_s};
            const auto agregar = [&p](const std::string &puntero, const char *clase, const Json &malo,
                                      const QString &esperado = u"ilegible"_s) {
                Json cuerpo = p.cuerpo;
                cuerpo[Json::json_pointer(puntero)] = malo;
                QTest::addRow("%s%s_%s", p.nombre, puntero.c_str(), clase) << Caso{p.ruta, cuerpo, p.leer, esperado};
            };
            for (const std::string &puntero : p.cifras)
                for (const auto &[clase, malo] : cifrasMalas)
                    agregar(puntero, clase, malo);
            for (const std::string &puntero : p.registros)
                for (const auto &[clase, malo] : registrosMalos)
                    agregar(puntero, clase, malo);
            // A number past 2^53 still refuses the whole answer, wherever it stands.
            for (const std::string &puntero : p.cifrasSueltas) {
                agregar(puntero, "texto_sin_numero", Json("cuarenta"), u"legible"_s);
                for (const auto &[clase, malo] : cifrasMalas)
                    agregar(puntero, clase, malo, malo.is_number() ? u"ilegible"_s : u"legible"_s);
            }
        }
    }
    void figurasRealesORechazadas()
    {
        QFETCH(Caso, c);
        _prueba->server->on("GET", c.ruta, ScriptedReply::json(200, c.cuerpo));
        QCOMPARE(c.leer(), c.esperado);
    }

private:
    std::unique_ptr<ServicioEnPrueba> _prueba;
};

ORVANE_TEST(TestRespuestasIlegibles)
#include "tst_respuestas_ilegibles.moc"
