// The supplier directory's app-wide list over real HTTP against the stand-in: the page asked for
// is the page shown, the skeleton shows only where it should, the newest of overlapping loads
// wins, a failed load keeps the rows, and the list empties when the session ends or moves to
// another business.
#include "core/app_state.h"
#include "purchases/proveedor_provider.h"
#include "core/auth_provider.h"
#include "core/sesion_negocio.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

Json proveedorFila(qint64 id)
{
    return Json{{"id_proveedor", id}, {"nombre_empresa", "FERRETERÍA"}};
}

} // namespace

class TestProveedorProvider : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listaDelDirectorio();
};

void TestProveedorProvider::listaDelDirectorio()
{
    ServicioEnPrueba prueba;
    AppState app;
    app.read<AuthNotifier>().setState(Json{{"id_negocio", 1}, {"id_usuario", 1}});
    // What the root view watches: the session's business.
    app.read<NegocioActualProvider>();
    ProveedorNotifier &n = app.read<ProveedorNotifier>();
    const Json stats{{"total_registros", 30}, {"nuevos_mes", 4}};
    prueba.server->on("GET", u"/api/proveedores/1"_s, [stats](const RecordedRequest &r) {
        const bool lenta = r.rawQuery.contains("search=lenta");
        const Json fila = proveedorFila(lenta ? 1 : 2);
        // The server names page 2, whatever was asked.
        return ScriptedReply::json(200, Json{{"proveedores", Json::array({fila})}, {"total", 21}, {"page", 2},
                                             {"total_pages", 2}, {"stats", stats}},
                                   lenta ? 300 : 0);
    });
    ConsultaProveedores consulta;
    consulta.idNegocio = 1;

    // Page 3 asked, page 3 shown; the skeleton only while a page loads.
    auto pagina = n.irAPagina(consulta, 3);
    QVERIFY(n.state().isLoading);
    QVERIFY(awaitTask(std::move(pagina)).ok());
    QCOMPARE(n.state().currentPage, 3);
    QCOMPARE(n.state().totalItems, 21);
    QCOMPARE(n.state().stats, (EstadisticasProveedores{30, 4}));
    QVERIFY(!n.state().isLoading);

    // A silent load shows no skeleton; of two overlapping loads the newest is kept.
    ConsultaProveedores lenta = consulta;
    lenta.search = u"lenta"_s;
    auto primera = n.cargarProveedores(lenta, true);
    QVERIFY(n.state().isLoading);
    auto segunda = n.cargarProveedores(consulta, true, true);
    awaitTask(std::move(segunda));
    awaitTask(std::move(primera));
    QCOMPARE(n.state().proveedores, QList<Json>{proveedorFila(2)});
    QCOMPARE(n.state().currentPage, 1);
    QVERIFY(!n.state().isLoading);

    // A failed load keeps the rows and ends the loading mark.
    prueba.server->enqueue("GET", u"/api/proveedores/1"_s, ScriptedReply::json(500, Json::object()));
    QVERIFY(!awaitTask(n.cargarProveedores(consulta, true)).ok());
    QCOMPARE(n.state().proveedores.size(), 1);
    QVERIFY(!n.state().isLoading);

    // Another business never sees this one's suppliers; a sign-out empties the list too.
    app.read<AuthNotifier>().setState(Json{{"id_negocio", 2}, {"id_usuario", 5}});
    QVERIFY(n.state().proveedores.isEmpty());
    QCOMPARE(n.state().stats, EstadisticasProveedores());
    awaitTask(n.cargarProveedores(consulta));
    QCOMPARE(n.state().proveedores.size(), 1);
    app.read<AuthNotifier>().setState(std::nullopt);
    QVERIFY(n.state().proveedores.isEmpty());
}

ORVANE_TEST(TestProveedorProvider)
#include "tst_proveedor_provider.moc"
