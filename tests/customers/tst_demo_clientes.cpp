// The demo's customers, driven through the customer service as the program drives them: the
// directory someone running the program by hand sees (search, filters, sorting, paging, the
// balances the credit sales leave), saving, and the delete that deactivates a customer with
// history.
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/token_service.h"
#include "commerce/cliente_service.h"
#include "support/entorno.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestDemoClientes : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void directorio();
    void guardarYEliminar();

private:
    Json lista(int page, const QString &buscar = {}, const OpcionesListaClientes &o = {},
               const QString &estado = u"TODOS"_s)
    {
        const Resultado<Json> r = awaitTask(ClienteService::fetchClientes(1, estado, 20, page, buscar, o));
        return r ? r.valor() : Json("fallo");
    }

    DemoEnlaces enlaces;
};

void TestDemoClientes::init()
{
    prepararDemo(enlaces);
}

void TestDemoClientes::cleanup()
{
    soltarEntorno();
}

void TestDemoClientes::directorio()
{
    const Json primera = lista(1);
    QCOMPARE(primera["clientes"].size(), 20u);
    QCOMPARE(primera["total_pages"], Json(2));
    QCOMPARE(lista(2)["clientes"].size(), size_t(json::integer(primera, "total") - 20));
    QVERIFY(json::integer(primera["stats"], "nuevos_mes") >= 1);

    // Without regard to case or accents, over name and identification.
    const Json andres = lista(1, u"ANDRÉS felipe"_s);
    QCOMPARE(andres["clientes"].size(), 1u);
    QCOMPARE(json::str(andres["clientes"][0], "identificacion"), u"1095812345"_s);
    QCOMPARE(lista(1, u"900456789"_s)["clientes"].size(), 1u);

    // The credit sales leave balances; "CON SALDO" lists only those, the largest first when asked.
    const Json deudores = lista(1, {}, {u"SALDO"_s, false, u"CON SALDO"_s});
    QVERIFY(deudores["clientes"].size() >= 3);
    double anterior = 1e18;
    for (const Json &c : deudores["clientes"]) {
        QVERIFY(json::num(c, "saldo_pendiente") > 0);
        QVERIFY(json::num(c, "saldo_pendiente") <= anterior);
        anterior = json::num(c, "saldo_pendiente");
        QVERIFY(!c.contains("datos_completos"));
    }
    const Json inactivos = lista(1, {}, {}, u"INACTIVOS"_s);
    for (const Json &c : inactivos["clientes"])
        QCOMPARE(c["activo"], Json(false));
}

void TestDemoClientes::guardarYEliminar()
{
    const Json nuevo{{"id_negocio", 1}, {"identificacion", "1001001001"}, {"nombre", "PRUEBA DEMO"},
                     {"tipo_persona", "natural"}, {"email", "prueba@demo.co"}, {"telefono", "3000000000"},
                     {"departamento", nullptr}, {"ciudad", nullptr}, {"direccion", ""}, {"cupo_credito", 0},
                     {"retiene_iva", false}, {"retiene_ica", false}};
    const Resultado<Json> creado = awaitTask(ClienteService::saveCliente(nuevo));
    QVERIFY(creado);
    QCOMPARE(creado.status(), 201);
    QCOMPARE(awaitTask(ClienteService::saveCliente(nuevo)).status(), 409);  // the same identification again
    const Json hallado = lista(1, u"1001001001"_s)["clientes"][0];
    const qint64 id = json::integer(hallado, "id_cliente");
    // The sales know the customer created in the directory.
    QVERIFY(enlaces.cliente(1, id).has_value());

    // A customer without history is deleted; one who bought is only deactivated.
    QCOMPARE(awaitTask(ClienteService::checkEliminable(id)).valor()["puede_eliminar"], Json(true));
    QVERIFY(awaitTask(ClienteService::deleteCliente(id)));
    QCOMPARE(lista(1, u"1001001001"_s)["clientes"].size(), 0u);
    const Resultado<Json> historia = awaitTask(ClienteService::checkEliminable(506));
    QCOMPARE(historia.valor()["puede_eliminar"], Json(false));
    QVERIFY(awaitTask(ClienteService::deleteCliente(506)));
    QCOMPARE(lista(1, u"1095812345"_s)["clientes"][0]["activo"], Json(false));
    // A customer who owes money is blocked.
    QCOMPARE(awaitTask(ClienteService::checkEliminable(501)).valor()["bloqueado"], Json(true));
}

ORVANE_TEST(TestDemoClientes)
#include "tst_demo_clientes.moc"
