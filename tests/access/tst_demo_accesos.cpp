// The demo's accounts, roles and audit log, driven through the client's services as the program
// drives them: each of the three businesses answers every request of the section with data of
// its kind, the writes show on the next read and in the log, and the server's own rules (a held
// role is not deleted, an account with history is deactivated) hold.
#include "access/auditoria_service.h"
#include "access/rol_service.h"
#include "access/usuario_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The signed-in administrator of each demo business, by the token the test sends.
const QMap<QByteArray, Json> &sesiones()
{
    static const QMap<QByteArray, Json> s{
        {"Bearer tok-1", Json{{"id_negocio", 1}, {"id_usuario", 1}, {"nombre_completo", "Andrés Felipe Rueda Ortiz"}}},
        {"Bearer tok-2", Json{{"id_negocio", 2}, {"id_usuario", 10}, {"nombre_completo", "Lucía Fernanda Ibarra"}}},
        {"Bearer tok-3", Json{{"id_negocio", 3}, {"id_usuario", 31}, {"nombre_completo", "Camilo Andrés Prada"}}},
    };
    return s;
}

} // namespace

class TestDemoAccesos : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { entrarComo(1); }
    void cleanup() { soltarEntorno(); }
    void cadaNegocioResponde_data();
    void cadaNegocioResponde();
    void cuentas();
    void roles();

private:
    // Signed in as the administrator of that business, against a fresh demo.
    void entrarComo(qint64 negocio);
    DemoEnlaces enlaces;
};

void TestDemoAccesos::entrarComo(qint64 negocio)
{
    soltarEntorno();
    prepararEntorno({.token = u"tok-%1"_s.arg(negocio)});
    enlaces = {};
    const auto usuarioDe = [](const RecordedRequest &r) -> std::optional<Json> {
        const auto it = sesiones().find(r.header("Authorization"));
        return it == sesiones().end() ? std::nullopt : std::optional<Json>(*it);
    };
    const auto autorizado = [usuarioDe](const RecordedRequest &r) { return usuarioDe(r).has_value(); };
    QString error;
    QVERIFY2(DemoBusiness::installNegocios(*server, DemoBusiness::dataDir(), {autorizado, usuarioDe}, enlaces, &error),
             qPrintable(error));
}

void TestDemoAccesos::cadaNegocioResponde_data()
{
    QTest::addColumn<qint64>("negocio");
    QTest::addColumn<QString>("rolPropio");     // a custom role of its kind
    QTest::addColumn<QString>("entidadPropia");  // a kind of record only its log has
    QTest::newRow("ferreteria") << qint64(1) << u"Bodeguero"_s << u"COMPRA"_s;
    QTest::newRow("restaurante") << qint64(2) << u"Mesero"_s << u"CUENTA_MESA"_s;
    QTest::newRow("servicios") << qint64(3) << u"Técnico"_s << u"ORDEN_SERVICIO"_s;
}

void TestDemoAccesos::cadaNegocioResponde()
{
    QFETCH(qint64, negocio);
    QFETCH(QString, rolPropio);
    QFETCH(QString, entidadPropia);
    entrarComo(negocio);

    const auto cuentas = awaitTask(UsuarioService::fetchUsuarios(negocio, 20, {1, {}, u"TODOS"_s, u"NOMBRE"_s, true}));
    QVERIFY2(cuentas, qPrintable(cuentas.mensaje()));
    QVERIFY(cuentas.valor().total >= 4);
    QVERIFY(cuentas.valor().rolesAsignables && !cuentas.valor().rolesAsignables->isEmpty());

    const auto roles = awaitTask(RolService::fetchRoles(negocio));
    QVERIFY2(roles, qPrintable(roles.mensaje()));
    QStringList nombres;
    for (const Json &r : roles.valor())
        nombres.append(Rol::de(r).nombre);
    QVERIFY2(nombres.contains(rolPropio), qPrintable(nombres.join(u", "_s)));
    QVERIFY(Rol::de(roles.valor().front()).esSistema);

    const auto catalogo = awaitTask(RolService::fetchCatalogo());
    QVERIFY2(catalogo, qPrintable(catalogo.mensaje()));
    QVERIFY(catalogo.valor().secciones.size() > 20);

    // More than a page of log; a filter of the business's own kind finds movements.
    const auto log = awaitTask(AuditoriaService::fetchMovimientos(negocio, {}, {}, 1, {}));
    QVERIFY2(log, qPrintable(log.mensaje()));
    QCOMPARE(log.valor().movimientos.size(), 50);
    QCOMPARE(log.valor().totalPages, 2);
    const auto propios = awaitTask(AuditoriaService::fetchMovimientos(negocio, {}, entidadPropia, 1, {}));
    QVERIFY(propios && propios.valor().total > 0);
}

void TestDemoAccesos::cuentas()
{
    // A new account, found by search; a duplicate user name is refused.
    const Json nueva{{"id_negocio", 1}, {"username", "nuevo.cajero"}, {"password", "Clave123"},
                     {"nombre_completo", "Nuevo Cajero"}, {"id_rol", 102}};
    const auto creada = awaitTask(UsuarioService::crearUsuario(nueva));
    QVERIFY2(creada, qPrintable(creada.mensaje()));
    const auto repetida = awaitTask(UsuarioService::crearUsuario(Json(nueva)));
    QVERIFY(!repetida);
    QCOMPARE(repetida.mensaje(), u"Ese nombre de usuario ya está en uso"_s);
    const auto hallada = awaitTask(UsuarioService::fetchUsuarios(1, 20, {1, u"nuevo caj"_s, {}, {}, {}}));
    QCOMPARE(hallada.valor().usuarios.size(), 1);
    const qint64 id = hallada.valor().usuarios[0].idUsuario.value_or(0);

    // A temporary password, each time a new one; none for one's own account.
    const auto t1 = awaitTask(UsuarioService::resetearPassword(id));
    const auto t2 = awaitTask(UsuarioService::resetearPassword(id));
    QVERIFY(t1 && t2 && t1.valor().size() >= 8 && t1.valor() != t2.valor());
    QVERIFY(!awaitTask(UsuarioService::resetearPassword(1)));

    // Never signed in: deleted; with history: deactivated.
    const auto eliminable = awaitTask(UsuarioService::checkEliminable(id));
    QCOMPARE(eliminable.valor().value("puede_eliminar", false), true);
    QCOMPARE(awaitTask(UsuarioService::eliminarUsuario(id)).mensaje(), u"Cuenta eliminada"_s);
    QCOMPARE(awaitTask(UsuarioService::checkEliminable(2)).valor().value("puede_eliminar", true), false);
    QCOMPARE(awaitTask(UsuarioService::eliminarUsuario(2)).mensaje(), u"Cuenta desactivada"_s);
    const auto inactivas = awaitTask(UsuarioService::fetchUsuarios(1, 20, {1, {}, u"INACTIVOS"_s, {}, {}}));
    QCOMPARE(inactivas.valor().total, 2);

    // The log tells it, newest first.
    const auto log = awaitTask(AuditoriaService::fetchMovimientos(1, u"RESETEAR_PASSWORD"_s, u"USUARIO"_s, 1, u"nuevo.cajero"_s));
    QCOMPARE(log.valor().total, 2);
    QCOMPARE(log.valor().movimientos[0].usuario.value_or(QString()), u"Andrés Felipe Rueda Ortiz"_s);
}

void TestDemoAccesos::roles()
{
    const Json nuevo{{"id_negocio", 1}, {"nombre", "Auditor"}, {"descripcion", ""},
                     {"permisos", {{"REPORTES", {"ver"}}, {"AUDITORIA", {"ver"}}}}};
    const auto creado = awaitTask(RolService::crearRol(nuevo));
    QVERIFY2(creado, qPrintable(creado.mensaje()));
    const qint64 id = json::integer(creado.valor()["rol"], "id_rol");
    const auto actualizado = awaitTask(RolService::actualizarRol(id, Json{{"id_negocio", 1}, {"nombre", "Auditor interno"},
                                                                          {"descripcion", "Solo lectura"},
                                                                          {"permisos", {{"REPORTES", {"ver"}}}}}));
    QVERIFY(actualizado);
    const Rol leido = Rol::de(awaitTask(RolService::fetchRoles(1)).valor().back());
    QCOMPARE(leido.nombre, u"Auditor interno"_s);
    QCOMPARE(leido.secciones, 1);

    // A built-in role is locked; a held one is not deleted; a free one is.
    QVERIFY(!awaitTask(RolService::actualizarRol(101, Json{{"nombre", "x"}})));
    const auto retenido = awaitTask(RolService::eliminarRol(102));
    QCOMPARE(retenido.mensaje(), u"El rol tiene usuarios asignados. Reasígnalos antes de eliminarlo."_s);
    QVERIFY(awaitTask(RolService::eliminarRol(id)));
}

ORVANE_TEST(TestDemoAccesos)
#include "tst_demo_accesos.moc"
