// The demo's staff register, driven through the client's services as the program drives them:
// each of the three businesses answers the register's queries with staff of its kind (filtered,
// searched, sorted and counted), and the server's own rules hold: a document is not repeated,
// saving an inactive employee as active brings it back, someone on a payslip is deactivated
// rather than deleted, and an account linked to an employee shows on the register.
#include "access/usuario_service.h"
#include "commerce/empleado_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

const QMap<QByteArray, Json> &sesionesDelPersonal()
{
    static const QMap<QByteArray, Json> s{
        {"Bearer tok-1", Json{{"id_negocio", 1}, {"id_usuario", 1}}},
        {"Bearer tok-2", Json{{"id_negocio", 2}, {"id_usuario", 10}}},
        {"Bearer tok-3", Json{{"id_negocio", 3}, {"id_usuario", 31}}},
    };
    return s;
}

PaginaEmpleados paginaDemo(qint64 negocio, const QString &estado, EmpleadoService::Consulta consulta = {})
{
    const Resultado<PaginaEmpleados> r = awaitTask(EmpleadoService::fetchPagina(negocio, estado, 20, std::move(consulta)));
    if (!r)
        qWarning("%s", qPrintable(r.mensaje()));
    return r.valorO(PaginaEmpleados());
}

std::optional<Json> delRegistro(qint64 negocio, qint64 id)
{
    for (const Json &e : paginaDemo(negocio, u"TODOS"_s).empleados)
        if (json::integer(e, "id_empleado") == id)
            return e;
    return std::nullopt;
}

} // namespace

class TestDemoEmpleados : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { entrarComo(3); }
    void cleanup() { soltarEntorno(); }
    void cadaNegocioResponde_data();
    void cadaNegocioResponde();
    void reglasDelServidor();
    void cuentaVinculada();

private:
    void entrarComo(qint64 negocio);
    DemoEnlaces enlaces;
};

void TestDemoEmpleados::entrarComo(qint64 negocio)
{
    soltarEntorno();
    prepararEntorno({.token = u"tok-%1"_s.arg(negocio)});
    enlaces = {};
    const auto usuarioDe = [](const RecordedRequest &r) -> std::optional<Json> {
        const auto it = sesionesDelPersonal().find(r.header("Authorization"));
        return it == sesionesDelPersonal().end() ? std::nullopt : std::optional<Json>(*it);
    };
    const auto autorizado = [usuarioDe](const RecordedRequest &r) { return usuarioDe(r).has_value(); };
    QString error;
    QVERIFY2(DemoBusiness::installNegocios(*server, DemoBusiness::dataDir(), {autorizado, usuarioDe}, enlaces, &error),
             qPrintable(error));
}

void TestDemoEmpleados::cadaNegocioResponde_data()
{
    QTest::addColumn<qint64>("negocio");
    QTest::addColumn<QString>("cargo");  // a job of its kind
    QTest::newRow("ferreteria") << qint64(1) << u"Bodeguero"_s;
    QTest::newRow("restaurante") << qint64(2) << u"Jefe de cocina"_s;
    QTest::newRow("servicios") << qint64(3) << u"Coordinador de servicios"_s;
}

void TestDemoEmpleados::cadaNegocioResponde()
{
    QFETCH(qint64, negocio);
    QFETCH(QString, cargo);
    entrarComo(negocio);
    const PaginaEmpleados todos = paginaDemo(negocio, u"TODOS"_s, {1, {}, u"NOMBRE"_s, true});
    QVERIFY(todos.stats);
    QCOMPARE(todos.stats->totalRegistros, qint64(todos.empleados.size()));
    QCOMPARE(todos.stats->activos, todos.stats->totalRegistros - 1);
    QVERIFY(json::str(todos.empleados[0], "nombre_completo") < json::str(todos.empleados[1], "nombre_completo"));
    for (const Json &e : todos.empleados) {
        QVERIFY(!json::str(e, "codigo_comercial").isEmpty());
        QVERIFY(!json::str(e, "nombres").isEmpty() && !json::str(e, "apellidos").isEmpty());
    }
    // The pickers and the payroll run ask for the active ones only.
    const PaginaEmpleados activos = paginaDemo(negocio, u"ACTIVOS"_s);
    QCOMPARE(activos.total, todos.stats->activos);
    QCOMPARE(paginaDemo(negocio, u"INACTIVOS"_s).total, 1);
    const PaginaEmpleados buscados = paginaDemo(negocio, u"TODOS"_s, {1, cargo.toLower(), {}, {}});
    QCOMPARE(buscados.total, 1);
    QCOMPARE(json::str(buscados.empleados[0], "cargo"), cargo);
    // The highest salary first.
    const PaginaEmpleados porSalario = paginaDemo(negocio, u"TODOS"_s, {1, {}, u"SALARIO"_s, false});
    for (const Json &e : porSalario.empleados)
        QVERIFY(json::num(e, "salario_base") <= json::num(porSalario.empleados[0], "salario_base"));
}

void TestDemoEmpleados::reglasDelServidor()
{
    const Json nuevo{{"id_negocio", 3}, {"nombres", "Ferney"}, {"apellidos", "Rojas Plata"},
                     {"numero_documento", "1.098.111.222"}, {"cargo", "Técnico de campo"}, {"salario_base", 2000000}};
    const Resultado<Json> creado = awaitTask(EmpleadoService::saveEmpleado(nuevo));
    QVERIFY2(creado, qPrintable(creado.mensaje()));
    QCOMPARE(creado.status(), 201);
    const qint64 id = json::integer(creado.valor()["empleado"], "id_empleado");
    const std::optional<Json> registrado = delRegistro(3, id);
    QVERIFY(registrado);
    QCOMPARE(json::str(*registrado, "nombre_completo"), u"Ferney Rojas Plata"_s);
    QCOMPARE(paginaDemo(3, u"TODOS"_s).stats->nuevosMes, 1);
    // The document is the server's to keep unique.
    const Resultado<Json> repetido = awaitTask(EmpleadoService::saveEmpleado(nuevo));
    QVERIFY(!repetido);
    QCOMPARE(repetido.mensaje(), u"Ya existe un empleado con ese documento"_s);

    // Nobody paid them yet: deleted for good.
    const Resultado<Json> libre = awaitTask(EmpleadoService::checkEliminable(id));
    QVERIFY(json::isTrue(libre.valor(), "puede_eliminar"));
    QVERIFY(awaitTask(EmpleadoService::deleteEmpleado(id)));
    QVERIFY(!delRegistro(3, id));

    // On payslips: only deactivated, whatever the client asked.
    const Resultado<Json> conNomina = awaitTask(EmpleadoService::checkEliminable(33));
    QVERIFY(!json::isTrue(conNomina.valor(), "puede_eliminar"));
    QCOMPARE(json::str(conNomina.valor(), "nombre"), u"Fabián Ernesto Quintero"_s);
    QVERIFY(awaitTask(EmpleadoService::deleteEmpleado(33)));
    QVERIFY(!json::flag(*delRegistro(3, 33), "activo", true));

    // Saved as "activo", an inactive employee comes back.
    Json reactivado = *delRegistro(3, 36);
    reactivado["id_negocio"] = 3;
    reactivado["estado_laboral"] = "activo";
    QVERIFY(awaitTask(EmpleadoService::saveEmpleado(reactivado)));
    QVERIFY(json::flag(*delRegistro(3, 36), "activo", false));
}

void TestDemoEmpleados::cuentaVinculada()
{
    QVERIFY(json::isTrue(*delRegistro(3, 31), "tiene_acceso"));
    QVERIFY(!json::isTrue(*delRegistro(3, 34), "tiene_acceso"));
    const Resultado<PaginaUsuarios> cuentas = awaitTask(UsuarioService::fetchUsuarios(3, 20, {}));
    QVERIFY(cuentas && cuentas.valor().rolesAsignables && !cuentas.valor().rolesAsignables->isEmpty());
    const Json cuerpo{{"id_negocio", 3}, {"username", "coordinador.servicios"}, {"password", "Clave123"},
                      {"nombre_completo", "Juan Pablo Villamizar Gómez"},
                      {"id_rol", *cuentas.valor().rolesAsignables->first().idRol}, {"id_empleado", 34}};
    const Resultado<Json> creada = awaitTask(UsuarioService::crearUsuario(cuerpo));
    QVERIFY2(creada, qPrintable(creada.mensaje()));
    QVERIFY(json::isTrue(*delRegistro(3, 34), "tiene_acceso"));
    // With an account, the employee is kept (deactivated) rather than deleted.
    QVERIFY(!json::isTrue(awaitTask(EmpleadoService::checkEliminable(34)).valor(), "puede_eliminar"));
}

ORVANE_TEST(TestDemoEmpleados)

#include "tst_demo_empleados.moc"
