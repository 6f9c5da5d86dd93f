// The account requests over real HTTP against the stand-in: the list query in its key order and
// encoding, what each write sends, and what each kind of answer becomes (a refused write never
// reads as done, an empty success body is a success, a temporary password comes back as sent).
#include "access/usuario_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

// Lets the query travel through a QtTest data column; the macro belongs at global scope, before
// the unnamed namespace opens.
Q_DECLARE_METATYPE(ConsultaUsuarios)

namespace {

// Flattens a write's result into one Json, so that a table row can compare outcome, text and body
// at once. The server's body is kept whole under "valor".
Json resumenEscritura(const Resultado<Json> &r)
{
    return resumenResultado<Json>(r, [](Json &out, const Json &valor) { out["valor"] = valor; });
}

// Reduces a page to what the rows compare: how many accounts were read, the total, the pages and
// the names of the roles.
Json resumenPagina(const Resultado<PaginaUsuarios> &r)
{
    return resumenResultado<PaginaUsuarios>(r, [](Json &out, const PaginaUsuarios &p) {
        out["filas"] = p.usuarios.size();
        out["total"] = p.total;
        // A page count that was not sent appears as null, so the expected values have to name the
        // key even then.
        out["total_pages"] = p.totalPages ? Json(*p.totalPages) : Json();
        // Here the key is left out instead. "No roles sent" and "an empty list of roles" are
        // different answers, and the summary must not make them look alike.
        if (p.rolesAsignables) {
            Json roles = Json::array();
            for (const RolAsignable &rol : *p.rolesAsignables)
                roles.push_back(json::toStd(rol.nombre));
            out["roles"] = roles;
        }
    });
}

// The password is copied exactly: the row with " Kx9#tq 2" has a leading blank and one inside,
// which any trimming would lose.
Json resumenReset(const Resultado<QString> &r)
{
    return resumenResultado<QString>(r, [](Json &out, const QString &p) { out["password"] = json::toStd(p); });
}

// The second account has no active flag, last access or role id, and the page gives no
// total_pages. Reading must accept all of these gaps and still return two accounts.
const Json kPagina = Json::parse(R"({"usuarios": [
    {"id_usuario": 1, "username": "demo", "nombre_completo": "Andrés Rueda", "rol": "administrador", "activo": true,
     "ultimo_acceso": "2025-03-07T19:05:00Z", "id_rol": 1, "id_empleado": null},
    {"id_usuario": 4, "username": "bodega", "nombre_completo": "Pedro Gil", "rol": "bodeguero"}],
  "total": 2, "roles_asignables": [{"id_rol": 2, "nombre": "Cajero"}, {"id_rol": 3, "nombre": "Bodega"}]})");

} // namespace

// peticiones_data and respuestas_data have no test function of the same name in this class, which
// derives from TablasDeServicio. Both fill a single column called "c", and that name has to stay.
class TestUsuarioService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void consulta_data();
    void consulta();
    void peticiones_data();
    void respuestas_data();
    void paginasEntreUnoYElTope_data();
    void paginasEntreUnoYElTope();
};

void TestUsuarioService::consulta_data()
{
    // Fields are given in the order page, search, state, sort column and ascending flag. An unset
    // one adds no parameter, and the keys come out in a fixed order whatever is set.
    QTest::addColumn<ConsultaUsuarios>("c");
    QTest::addColumn<QString>("query");
    QTest::newRow("solo_pagina") << ConsultaUsuarios{} << u"page=1&limit=20"_s;
    // The flag becomes a word: true gives order=asc, and the false of the next row gives
    // order=desc.
    QTest::newRow("primera_visita") << ConsultaUsuarios{1, {}, u"TODOS"_s, u"NOMBRE"_s, true}
                                    << u"page=1&limit=20&estado=TODOS&sort_by=NOMBRE&order=asc"_s;
    // Sent as typed: blanks too, each encoded.
    QTest::newRow("busqueda_blancos") << ConsultaUsuarios{3, u"  "_s, u"INACTIVOS"_s, u"CODIGO"_s, false}
                                      << u"page=3&limit=20&search=%20%20&estado=INACTIVOS&sort_by=CODIGO&order=desc"_s;
    // Without encoding, the & and = in the search would start a parameter of their own. The ñ
    // takes two bytes in UTF-8 and so becomes %C3%B1.
    QTest::newRow("busqueda_reservados") << ConsultaUsuarios{1, u"ana&m=ñ"_s, {}, {}, {}}
                                         << u"page=1&limit=20&search=ana%26m%3D%C3%B1"_s;
}

void TestUsuarioService::consulta()
{
    QFETCH(ConsultaUsuarios, c);
    QFETCH(QString, query);
    // The page size is passed apart from the query, so one query can serve lists of different
    // lengths: 20 here, 200 in the request table below.
    QCOMPARE(UsuarioService::consultaLista(20, c), query);
}

void TestUsuarioService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    // The first argument is the business and goes into the path; the second is the limit.
    QTest::newRow("lista") << PeticionEsperada{
        [] { awaitTask(UsuarioService::fetchUsuarios(3, 200, {1, {}, u"TODOS"_s, {}, {}})); }, "GET",
        u"/api/usuarios/3?page=1&limit=200&estado=TODOS"_s};
    // Creating names the business in the body and not in the path, unlike the list.
    QTest::newRow("crear") << PeticionEsperada{
        [] { awaitTask(UsuarioService::crearUsuario(Json{{"id_negocio", 3}, {"username", "ana"}})); }, "POST",
        u"/api/usuarios/"_s, R"({"id_negocio":3,"username":"ana"})", true};
    // Only the field given is sent, so the body shows a partial change.
    QTest::newRow("actualizar") << PeticionEsperada{
        [] { awaitTask(UsuarioService::actualizarUsuario(7, Json{{"activo", false}})); }, "PUT", u"/api/usuarios/7"_s,
        R"({"activo":false})"};
    QTest::newRow("eliminable") << PeticionEsperada{[] { awaitTask(UsuarioService::checkEliminable(7)); }, "GET",
                                                    u"/api/usuarios/7/eliminable"_s};
    QTest::newRow("eliminar") << PeticionEsperada{[] { awaitTask(UsuarioService::eliminarUsuario(7)); }, "DELETE",
                                                  u"/api/usuarios/7"_s};
    // The reset needs no data yet sends an empty JSON object, not an empty body.
    QTest::newRow("resetear") << PeticionEsperada{[] { awaitTask(UsuarioService::resetearPassword(7)); }, "POST",
                                                  u"/api/usuarios/7/resetear-password"_s, "{}"};
}

void TestUsuarioService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    // These calls are kept as lambdas, so building the table sends nothing, and one call can serve
    // several rows with different replies.
    const auto lista = [] { return resumenPagina(awaitTask(UsuarioService::fetchUsuarios(3, 20, {}))); };
    // Success for this call is tied to status 201, while the other writes below succeed on 200.
    const auto crear = [] { return resumenEscritura(awaitTask(UsuarioService::crearUsuario(Json{{"username", "x"}}))); };
    const auto actualizar = [] { return resumenEscritura(awaitTask(UsuarioService::actualizarUsuario(7, Json::object()))); };
    const auto eliminable = [] { return resumenEscritura(awaitTask(UsuarioService::checkEliminable(7))); };
    const auto eliminar = [] { return resumenEscritura(awaitTask(UsuarioService::eliminarUsuario(7))); };
    // The text of the answer is read from "mensaje" and the password from "password_temporal"; the
    // summary keeps them apart.
    const auto resetear = [] { return resumenReset(awaitTask(UsuarioService::resetearPassword(7))); };
    // Each row holds a name, a call, the scripted reply and the expected summary. A badly typed
    // list answer is unreadable as a whole: an id sent as the text "4", a total of 2.5 or an
    // object in place of the roles' list each reject the page instead of skipping a value. Status
    // 0 scripts a connection with no answer. Fixed texts differ by operation: an empty 403 on
    // eliminar still reads "Error al desactivar", while an empty 500 on crear has no text.
    agregarFilas({
        {"lista", lista, ScriptedReply::json(200, kPagina),
         esperadoExito(nullptr, {{"filas", 2}, {"total", 2}, {"total_pages", nullptr}, {"roles", {"Cajero", "Bodega"}}})},
        {"lista_vacia", lista, ScriptedReply::json(200, Json::object()),
         esperadoExito(nullptr, {{"filas", 0}, {"total", 0}, {"total_pages", nullptr}})},
        {"lista_id_en_texto", lista,
         ScriptedReply::json(200, Json{{"usuarios", {{{"id_usuario", "4"}}}}, {"total", 1}}), esperadoSinRespuesta(kIlegible)},
        {"lista_total_real", lista, ScriptedReply::json(200, Json{{"usuarios", Json::array()}, {"total", 2.5}}),
         esperadoSinRespuesta(kIlegible)},
        {"lista_roles_no_lista", lista,
         ScriptedReply::json(200, Json{{"usuarios", Json::array()}, {"roles_asignables", {{"id_rol", 1}}}}),
         esperadoSinRespuesta(kIlegible)},
        {"lista_500", lista, ScriptedReply::json(500, Json{{"error", "Fallo"}}), esperadoRechazo("Fallo", 500)},

        {"crear_201", crear, ScriptedReply::json(201, Json{{"message", "Cuenta de ana creada"}, {"id_usuario", 9}}),
         esperadoExito("Cuenta de ana creada", {{"valor", {{"message", "Cuenta de ana creada"}, {"id_usuario", 9}}}})},
        // An empty body on the expected status is a success with the fixed text.
        {"crear_201_vacio", crear, ScriptedReply::empty(201), esperadoExito("Cuenta creada", {{"valor", Json::object()}})},
        // Only 201 creates: a 200 is a refusal that still tells the server's message.
        {"crear_200", crear, ScriptedReply::json(200, Json{{"message", "El usuario ya existe"}}),
         esperadoRechazo("El usuario ya existe", 200)},
        {"crear_409_error", crear, ScriptedReply::json(409, Json{{"error", "Usuario duplicado"}}),
         esperadoRechazo("Usuario duplicado", 409)},
        // A refusal without a text never reads "Cuenta creada".
        {"crear_500_vacio", crear, ScriptedReply::empty(500), esperadoRechazo(nullptr, 500)},
        {"actualizar_200_vacio", actualizar, ScriptedReply::empty(200),
         esperadoExito("Cuenta actualizada", {{"valor", Json::object()}})},
        {"actualizar_sin_conexion", actualizar, ScriptedReply::empty(0), esperadoSinRespuesta(kConexionLectura)},
        // The body's `success` decides over the status.
        {"eliminable_200_success_false", eliminable,
         ScriptedReply::json(200, Json{{"success", false}, {"message", "No autorizado"}}), esperadoRechazo("No autorizado", 200)},
        {"eliminable_ok", eliminable, ScriptedReply::json(200, Json{{"nombre", "Pedro"}, {"puede_eliminar", true}}),
         esperadoExito(nullptr, {{"valor", {{"nombre", "Pedro"}, {"puede_eliminar", true}}}})},
        {"eliminar_403_vacio", eliminar, ScriptedReply::empty(403), esperadoRechazo("Error al desactivar", 403)},
        {"eliminar_200", eliminar, ScriptedReply::json(200, Json{{"message", "Cuenta desactivada"}}),
         esperadoExito("Cuenta desactivada", {{"valor", {{"message", "Cuenta desactivada"}}}})},

        {"resetear_200", resetear, ScriptedReply::json(200, Json{{"password_temporal", " Kx9#tq 2"}, {"mensaje", "Listo"}}),
         esperadoExito("Listo", {{"password", " Kx9#tq 2"}})},
        {"resetear_200_sin_password", resetear, ScriptedReply::empty(200), esperadoExito(nullptr, {{"password", ""}})},
        // The reset's own key is "mensaje": a bare "message" is not its text.
        {"resetear_400_message", resetear, ScriptedReply::json(400, Json{{"message", "Otro texto"}}),
         esperadoRechazo("No se pudo restablecer la contraseña", 400)},
        {"resetear_403_mensaje", resetear, ScriptedReply::json(403, Json{{"mensaje", "No puedes restablecer esta cuenta"}}),
         esperadoRechazo("No puedes restablecer esta cuenta", 403)},
        {"resetear_sin_conexion", resetear, ScriptedReply::empty(0), esperadoSinRespuesta(kConexionLectura)},
    });
}

void TestUsuarioService::paginasEntreUnoYElTope_data()
{
    // The answer is held as JSON text and parsed in the test, so each row goes through the same
    // reading as a real body.
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<qint64>("paginas");
    QTest::newRow("enviadas") << uR"({"total": 130, "total_pages": 7})"_s << qint64(7);
    // An empty list still has one page, so zero is raised to 1, as is the negative count of the
    // next row.
    QTest::newRow("cero") << uR"({"total": 0, "total_pages": 0})"_s << qint64(1);
    QTest::newRow("negativas") << uR"({"total": 5, "total_pages": -3})"_s << qint64(1);
    // The value is 2 to the power of 53, far outside the range of an int; the result is held at
    // the ceiling of 9999.
    QTest::newRow("dos_a_la_53") << uR"({"total": 5, "total_pages": 9007199254740992})"_s << qint64(9999);
    // With no page count sent it is worked out from the total, rounding up: 41 accounts at 20 a
    // page fill two pages and leave one over, so 3.
    QTest::newRow("sin_paginas_cuenta_el_total") << uR"({"total": 41})"_s << qint64(3);
    QTest::newRow("sin_paginas_ni_total") << uR"({})"_s << qint64(1);
    // The ceiling covers the derived count too: 250000 / 20 is 12500, cut to 9999.
    QTest::newRow("sin_paginas_total_enorme") << uR"({"total": 250000})"_s << qint64(9999);
}

void TestUsuarioService::paginasEntreUnoYElTope()
{
    QFETCH(QString, respuesta);
    QFETCH(qint64, paginas);
    const std::optional<PaginaUsuarios> p = PaginaUsuarios::leer(Json::parse(respuesta.toStdString()));
    // An unreadable body gives an empty optional, so this check has to come before the value is
    // used.
    QVERIFY(p);
    // The 20 is the page size, used only when the answer brings no page count.
    QCOMPARE(p->paginas(20), paginas);
}

// The registered class carries Q_OBJECT in a source file, hence the moc include at the end.
ORVANE_TEST(TestUsuarioService)

#include "tst_usuario_service.moc"
