// The strict figure readers, of numbers and of numeric text alike, the page reader and the write
// decoder that every service builds on.
#include "core/api_client.h"
#include "core/cifras_respuesta.h"
#include "core/dinero.h"
#include "core/fila_compacta.h"
#include "core/lector_registro.h"
#include "core/lectura_por_partes.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Hand-written JSON goes through the readers at three levels: one figure in a parsed record, a
// whole answer taken as a page or as the result of a write, and a record packed into a compact
// row. `respuestaDe` builds the answers in memory, so no request is sent. Many checks set two
// routes side by side instead of fixed values: a number against the same characters as text, the
// page read whole against the page read record by record, a row against the record it came from.
// When one route changes, its partner has to change with it.
ApiResponse respuestaDe(int status, QByteArray cuerpo)
{
    ApiResponse r;
    r.statusCode = status;
    r.body = std::move(cuerpo);
    return r;
}

} // namespace

// QtTest stores column values in `QVariant`, so the optionals used as columns below need a
// metatype declaration. The macro belongs at global scope, ahead of the first `addColumn` that
// uses the type.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestResultado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leerEntero_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("legible");
        QTest::addColumn<qint64>("valor");
        QTest::newRow("entero") << QByteArray(R"({"n": 12})") << true << qint64(12);
        QTest::newRow("negativo") << QByteArray(R"({"n": -3})") << true << qint64(-3);
        QTest::newRow("real_entero") << QByteArray(R"({"n": 12.0})") << true << qint64(12);
        // An absent field and a null both count as readable and give the caller's default, the 7
        // passed in the test. A field that is present with the wrong kind of value gives no result
        // instead, so the default never hides a malformed figure.
        QTest::newRow("falta") << QByteArray(R"({})") << true << qint64(7);
        QTest::newRow("nulo") << QByteArray(R"({"n": null})") << true << qint64(7);
        QTest::newRow("fraccion") << QByteArray(R"({"n": 12.5})") << false << qint64(0);
        QTest::newRow("texto") << QByteArray(R"({"n": "abc"})") << false << qint64(0);
        QTest::newRow("texto_numerico") << QByteArray(R"({"n": "12"})") << false << qint64(0);
        // 1e19 is a whole number but lies above the `qint64` maximum of about 9.22e18, so it has
        // to be refused before any cast; converting such a double is undefined behaviour.
        QTest::newRow("1e19") << QByteArray(R"({"n": 1e19})") << false << qint64(0);
        // This is 2^64 − 1, which fits only an unsigned 64-bit integer; taken as `qint64` it would
        // turn into −1.
        QTest::newRow("sin_signo_enorme") << QByteArray(R"({"n": 18446744073709551615})") << false << qint64(0);
        QTest::newRow("booleano") << QByteArray(R"({"n": true})") << false << qint64(0);
        QTest::newRow("2^53") << QByteArray(R"({"n": 9007199254740992})") << true << qint64(9007199254740992);
        // The value fits `qint64` exactly, yet it is refused: the limit is a magnitude of 2^53,
        // not the width of the type.
        QTest::newRow("2^53_mas_1") << QByteArray(R"({"n": 9007199254740993})") << false << qint64(0);
        QTest::newRow("menos_2^53_menos_1") << QByteArray(R"({"n": -9007199254740993})") << false << qint64(0);
        QTest::newRow("1e20") << QByteArray(R"({"n": 1e20})") << false << qint64(0);
    }
    void leerEntero()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, legible);
        QFETCH(qint64, valor);
        // The parse result is dereferenced unchecked, so each body in the table must be valid
        // JSON; only the figure inside may be unreadable.
        const auto v = json::leerEntero(*json::parse(cuerpo), "n", 7);
        QCOMPARE(v.has_value(), legible);
        if (legible)
            QCOMPARE(*v, valor);
    }

    void leerNumero_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("legible");
        QTest::newRow("real") << QByteArray(R"({"n": 12.5})") << true;
        // The bound itself is accepted, here on the negative side and written as a real.
        QTest::newRow("2^53") << QByteArray(R"({"n": -9007199254740992.0})") << true;
        QTest::newRow("1e20") << QByteArray(R"({"n": 1e20})") << false;
        // 10^20 is written without exponent or point and fits no 64-bit integer; it must fail on
        // its size just like 1e20.
        QTest::newRow("entero_enorme") << QByteArray(R"({"n": 100000000000000000000})") << false;
        QTest::newRow("texto") << QByteArray(R"({"n": "12.5"})") << false;
        QTest::newRow("lista") << QByteArray(R"({"n": [1]})") << false;
        QTest::newRow("registro") << QByteArray(R"({"n": {"valor": 1}})") << false;
    }
    void leerNumero()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, legible);
        QCOMPARE(json::leerNumero(*json::parse(cuerpo), "n").has_value(), legible);
    }

    // Where a figure may also come as numeric text: the text is read as the number it writes;
    // text that writes none, a fraction where a whole number is due, or past 2^53 is not.
    void cifrasOTexto_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<std::optional<qint64>>("entero");
        QTest::addColumn<std::optional<double>>("numero");
        using E = std::optional<qint64>;
        using N = std::optional<double>;
        // Spaces around the digits do not matter, and in the next row "12.0" counts as the whole
        // number 12.
        QTest::newRow("texto") << QByteArray(R"({"n": " 12 "})") << E(12) << N(12);
        QTest::newRow("texto_real_entero") << QByteArray(R"({"n": "12.0"})") << E(12) << N(12);
        // The two readers part ways here: 12.5 is a number, but the whole-number reader refuses it
        // rather than round it.
        QTest::newRow("texto_fraccion") << QByteArray(R"({"n": "12.5"})") << E() << N(12.5);
        QTest::newRow("numero") << QByteArray(R"({"n": 12})") << E(12) << N(12);
        QTest::newRow("falta") << QByteArray(R"({"n": null})") << E(7) << N(7);
        QTest::newRow("texto_sin_numero") << QByteArray(R"({"n": "doce"})") << E() << N();
        // Empty text is not the same as a missing field: it gives no result, whereas the null
        // above gives the default 7.
        QTest::newRow("texto_vacio") << QByteArray(R"({"n": ""})") << E() << N();
        // Common text-to-double conversions accept "inf", so a successful conversion is not
        // enough; the result must also be a finite figure within the bound.
        QTest::newRow("texto_infinito") << QByteArray(R"({"n": "inf"})") << E() << N();
        QTest::newRow("texto_2^53") << QByteArray(R"({"n": "9007199254740992"})") << E(9007199254740992)
                                    << N(9007199254740992.0);
        QTest::newRow("texto_1e20") << QByteArray(R"({"n": "1e20"})") << E() << N();
        QTest::newRow("lista") << QByteArray(R"({"n": ["12"]})") << E() << N();
    }
    void cifrasOTexto()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(std::optional<qint64>, entero);
        QFETCH(std::optional<double>, numero);
        const Json registro = *json::parse(cuerpo);
        QCOMPARE(json::leerEnteroOTexto(registro, "n", 7), entero);
        QCOMPARE(json::leerNumeroOTexto(registro, "n", 7), numero);
    }

    // At the bound a figure written as a number and the same characters sent as text read alike,
    // by every reader: the value, or unreadable once its magnitude passes 2^53, judged on what was
    // written also where the nearest double is 2^53 itself. The answer readers (whole, in parts,
    // record by record) refuse the number past the bound with the whole answer.
    void cifraYSuTextoEnElLimite_data()
    {
        QTest::addColumn<QByteArray>("escrito");
        QTest::addColumn<std::optional<double>>("numero");
        QTest::addColumn<std::optional<qint64>>("entero");
        using E = std::optional<qint64>;
        using N = std::optional<double>;
        // 2^53 = 9007199254740992. Up to this magnitude a double holds each whole number exactly;
        // beyond it neighbours start to collapse, so `N(k)` and `N(k - 1)` are exact expectations.
        constexpr qint64 k = qint64(1) << 53;
        QTest::newRow("2^53") << QByteArray("9007199254740992") << N(k) << E(k);
        // As a double, 2^53 + 1 becomes 2^53, which is within the bound. A check made after
        // conversion would accept it, so the written digits have to decide.
        QTest::newRow("2^53_mas_1") << QByteArray("9007199254740993") << N() << E();
        QTest::newRow("menos_2^53") << QByteArray("-9007199254740992") << N(-k) << E(-k);
        QTest::newRow("menos_2^53_menos_1") << QByteArray("-9007199254740993") << N() << E();
        QTest::newRow("bajo_2^53") << QByteArray("9007199254740991") << N(k - 1) << E(k - 1);
        QTest::newRow("2^53_real") << QByteArray("9007199254740992.000") << N(k) << E(k);
        QTest::newRow("2^53_mas_1_real") << QByteArray("9007199254740993.0") << N() << E();
        QTest::newRow("2^53_y_medio") << QByteArray("9007199254740992.5") << N() << E();
        QTest::newRow("menos_2^53_y_una_milesima") << QByteArray("-9007199254740992.001") << N() << E();
        // This is −(2^52 − 0.5). Below 2^52 doubles still step by halves, so the fraction is kept
        // exactly: readable as a number, not as a whole number.
        QTest::newRow("fraccion_bajo_2^52") << QByteArray("-4503599627370495.5") << N(-4503599627370495.5) << E();
        QTest::newRow("2^53_con_exponente") << QByteArray("9.007199254740992e15") << N(k) << E(k);
        // 90071992547409930e-1 equals 2^53 + 1. Neither the digits nor the exponent tells this
        // alone; the exponent must be applied to the digits before the comparison with the bound.
        QTest::newRow("2^53_mas_1_con_exponente") << QByteArray("90071992547409930e-1") << N() << E();
        QTest::newRow("1e20") << QByteArray("1e20") << N() << E();
    }
    void cifraYSuTextoEnElLimite()
    {
        QFETCH(QByteArray, escrito);
        QFETCH(std::optional<double>, numero);
        QFETCH(std::optional<qint64>, entero);
        // The same characters go in unquoted here and as a string in `comoTexto`. Building the
        // body from raw bytes keeps the spelling, which a value passed through a double would
        // lose.
        const QByteArray cuerpo = "{\"n\": " + escrito + "}";
        const Json comoNumero = *json::parse(cuerpo);
        const Json comoTexto{{"n", escrito.toStdString()}};
        QCOMPARE(json::leerNumero(comoNumero, "n"), numero);
        QCOMPARE(json::leerNumeroOTexto(comoTexto, "n"), numero);
        QCOMPARE(json::leerEntero(comoNumero, "n"), entero);
        QCOMPARE(json::leerEnteroOTexto(comoTexto, "n"), entero);
        // The expected amount comes from the expected number, so the money readers are held to the
        // same bound: where `numero` is empty, no amount may be read either.
        const std::optional<Dinero> monto = numero ? Dinero::deReal(*numero) : std::nullopt;
        QCOMPARE(Dinero::leer(comoNumero, "n"), monto);
        QCOMPARE(LectorRegistro(comoTexto).dineroOTexto("n"), monto);
        // `Dinero::de` has no way to report failure, so an unreadable figure shows up as the given
        // default: for the text "9007199254740993" the result must be 7.
        QCOMPARE(Dinero::de(comoTexto, "n", Dinero(7)), monto.value_or(Dinero(7)));

        // `json::parse` above accepts these same bytes; the readers meant for answers are stricter
        // and reject the whole body for one figure past the bound.
        QCOMPARE(json::parseRespuesta(cuerpo).has_value(), numero.has_value());
        const auto todo = [](const json::RutaJson &, Json &) { return true; };
        QCOMPARE(json::parsePorPartes(cuerpo, todo).has_value(), numero.has_value());
        // This reader passes each record on untouched, so a refusal of the page below can only
        // come from the figure inside it.
        const auto registro = [](Json &&r) -> std::optional<Json> { return std::move(r); };
        const ApiResponse pagina = respuestaDe(200, "{\"items\": [" + cuerpo + "], \"total\": 1}");
        QCOMPARE(tomarPaginaPorRegistros(pagina, registro).ok(), numero.has_value());
    }

    void paginaIlegibleConCifraDeOtraClase()
    {
        // Items need not be objects for the page to be read; the kind of `items` itself and of the
        // totals is what counts in these cases.
        QVERIFY(PaginaRegistros::leer(*json::parse(R"({"items": [1, 2], "total": 2, "total_pages": 1})")));
        QVERIFY(!PaginaRegistros::leer(*json::parse(R"({"items": [], "total": "abc"})")));
        QVERIFY(!PaginaRegistros::leer(*json::parse(R"({"items": {}, "total": 0})")));
        QVERIFY(!PaginaRegistros::leer(*json::parse(R"({"items": [], "total": 1e19})")));
        // An empty object is a readable page: the page number falls back to the 3 passed in, and
        // the page count to 0.
        const auto vacia = PaginaRegistros::leer(*json::parse(R"({})"), "items", 3);
        QVERIFY(vacia);
        QCOMPARE(vacia->pagina, 3);
        QCOMPARE(vacia->totalPaginas, 0);
    }

    void escrituraPorEstadoYMensajePorLado()
    {
        // As the cases below show, the rule holds the accepted statuses, whether `success` is
        // required in the body, the keys searched for a message, and the texts for success and
        // failure when the body offers none.
        const resultado::Regla regla{{201}, false, {"mensaje", "error"}, u"Creado"_s, u"No se pudo"_s};
        const auto creado = resultado::escritura(respuestaDe(201, {}), regla);
        QVERIFY(creado.ok());
        QCOMPARE(creado.mensaje(), u"Creado"_s);
        // The body has neither `mensaje` nor `error`, so the rule's failure text is used, yet its
        // flags stay readable. The server did answer, so this is a refusal and not a network
        // error.
        const auto rechazo = resultado::escritura(respuestaDe(400, R"({"requiere_caja": true})"), regla);
        QVERIFY(!rechazo.ok());
        QVERIFY(!rechazo.errorRed());
        QCOMPARE(rechazo.status(), 400);
        QCOMPARE(rechazo.mensaje(), u"No se pudo"_s);
        QVERIFY(rechazo.bandera("requiere_caja"));
        const auto html = resultado::escritura(respuestaDe(500, "<html>"), regla);
        QCOMPARE(html.mensaje(), u"No se pudo"_s);
        const auto red = resultado::escritura(ApiResponse::failure(u"Connection refused"_s), regla);
        QVERIFY(red.errorRed());
        QCOMPARE(red.mensaje(), u"Error de conexión: Connection refused"_s);
        // The status is accepted, but a required `success` that is false turns the write into a
        // failure, with the message taken from `error`.
        const auto conSuccess = resultado::escritura(respuestaDe(200, R"({"success": false, "error": "x"})"),
                                                     {{200}, true, {"mensaje", "error"}, {}, u"f"_s});
        QVERIFY(!conSuccess.ok());
        QCOMPARE(conSuccess.mensaje(), u"x"_s);
        // An answer that cannot be read cannot deny its status: the change was made.
        const resultado::Regla exigeSuccess{{200}, true, {"mensaje", "error"}, {}, u"f"_s};
        QVERIFY(resultado::escritura(respuestaDe(200, {}), exigeSuccess).ok());
        QVERIFY(resultado::escritura(respuestaDe(200, "<html>"), exigeSuccess).ok());
        // `{}` can be read and lacks the required `success`, so it fails, unlike the empty and
        // HTML bodies just above. The difference is between a readable answer that does not
        // confirm and one that says nothing.
        QVERIFY(!resultado::escritura(respuestaDe(200, "{}"), exigeSuccess).ok());
    }

    // A long page read record by record keeps each record's row, yet reads exactly what the
    // whole-answer reader reads: the same records behind the rows, the same rest of the answer,
    // the same failures.
    void paginaPorRegistros_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("cuerpo");
        // Built to trip a reader that goes through the text in pieces: fields before and after the
        // list, `items` again inside a record and inside `resumen`, an escaped quote and non-ASCII
        // letters, a record with `nombre` after another field and no `id`, and a bare 7 among the
        // objects.
        QTest::newRow("registros_anidados")
            << 200
            << QByteArray("{\"total\": 3, \"items\": ["
                          "{\"id\": 1, \"nombre\": \"Tornillo \u00bd\\\" \u00f1and\u00fa\", \"precio\": -12.5, "
                          "\"items\": [{\"x\": null}], \"ok\": true},"
                          "{\"id\": 2, \"nombre\": \"Clavo\", \"lineas\": [[1, 2], {\"a\": {\"b\": [3]}}], "
                          "\"extra\": 9007199254740992},"
                          "{\"precio\": 3, \"nombre\": \"Arandela\", \"ok\": false}, {\"precio\": 4},"
                          "7], \"page\": 2, \"resumen\": {\"items\": [9]}}");
        QTest::newRow("lista_vacia") << 200 << QByteArray(R"({"items": [], "total": 0})");
        QTest::newRow("sin_lista") << 200 << QByteArray(R"({"total": 0})");
        QTest::newRow("lista_nula") << 200 << QByteArray(R"({"items": null})");
        QTest::newRow("lista_no_lista") << 200 << QByteArray(R"({"items": {"id": 1}})");
        // The first record is complete before the text breaks off. Reading record by record must
        // still fail as a whole and not return the part already read.
        QTest::newRow("cortada") << 200 << QByteArray(R"({"items": [{"id": 1}, {"id": 2)");
        QTest::newRow("html") << 200 << QByteArray("<html>");
        QTest::newRow("no_objeto") << 200 << QByteArray(R"([{"id": 1}])");
        QTest::newRow("vacia") << 200 << QByteArray();
        QTest::newRow("rechazo") << 404 << QByteArray(R"({"error": "Negocio no encontrado"})");
    }

    void paginaPorRegistros()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, cuerpo);
        const ApiResponse respuesta = respuestaDe(status, cuerpo);
        const auto fila = [](Json &&r) -> std::optional<Json> { return fila_compacta::de(r, {"id", "nombre"}); };
        // The whole-answer reader sets the expectation for each row of the table, failures
        // included, which is why the table has no column of expected results.
        const Resultado<PaginaRegistros> entera = tomarPagina(respuesta, "items", 2);
        const Resultado<PaginaRegistros> porRegistros = tomarPaginaPorRegistros(respuesta, fila, "items", 2);
        QCOMPARE(porRegistros.ok(), entera.ok());
        QCOMPARE(porRegistros.mensaje(), entera.mensaje());
        QCOMPARE(porRegistros.status(), entera.status());
        QCOMPARE(porRegistros.cuerpo(), entera.cuerpo());
        // Both results have failed alike by now, so there is no page left to compare.
        if (!entera)
            return;
        const PaginaRegistros &a = entera.valor();
        const PaginaRegistros &b = porRegistros.valor();
        QCOMPARE(b.respuesta, a.respuesta);
        QCOMPARE(std::tuple(b.total, b.pagina, b.totalPaginas), std::tuple(a.total, a.pagina, a.totalPaginas));
        QCOMPARE(b.items.size(), a.items.size());
        for (size_t i = 0; i < a.items.size(); ++i) {
            // Unpacking must give the original back for the bare 7 as well, which is not an object
            // and has no fields to carry.
            QCOMPARE(fila_compacta::registro(b.items[i]), a.items[i]);
            if (a.items[i].is_object()) {
                // The row carries the named fields it has, not the others.
                for (const char *clave : {"id", "nombre"}) {
                    const Json *valor = json::find(a.items[i], clave);
                    const Json *enFila = json::find(b.items[i], clave);
                    // Presence is compared before the value: a record without `id` must not gain
                    // one in its row, not even as null.
                    QCOMPARE(enFila != nullptr, valor != nullptr);
                    if (valor)
                        QCOMPARE(*enFila, *valor);
                }
                // These fields are still in the packed record, as the comparison above proves, but
                // a plain lookup on the row must not find them.
                QVERIFY(!json::find(b.items[i], "lineas") && !json::find(b.items[i], "ok"));
            }
        }
    }

    // A record its reader refuses makes the page unreadable, like a figure of the wrong kind.
    void registroRechazadoHaceIlegibleLaPagina()
    {
        int leidos = 0;
        const auto fila = [&leidos](Json &&r) -> std::optional<Json> {
            ++leidos;
            // On a mutable object `operator[]` adds a null for a missing key, so a record without
            // `total` is refused as well.
            if (!r["total"].is_number())
                return std::nullopt;
            return std::move(r);
        };
        const ApiResponse respuesta =
            respuestaDe(200, R"({"items": [{"total": 1}, {"total": "2"}, {"total": 3}], "total": 3})");
        const auto r = tomarPaginaPorRegistros(respuesta, fila);
        // An answer that cannot be read is reported through `errorRed()` although the server
        // replied; the status remains 200.
        QVERIFY(r.errorRed());
        QCOMPARE(r.mensaje(), resultado::textoFormatoInesperado());
        QCOMPARE(r.status(), 200);
        // Record 1 passes and record 2 holds "2" as text and is refused, so record 3 is never
        // handed to the reader.
        QCOMPARE(leidos, 2);  // it stops there
    }

    void lecturaDeFormaInesperadaEsIlegible()
    {
        // The caller's "No se pudo" is not used here: an accepted status with a body of the wrong
        // shape gets the unexpected-format text.
        const auto r = resultado::lista(respuestaDe(200, R"({"a": 1})"), u"No se pudo"_s);
        QVERIFY(r.errorRed());
        QCOMPARE(r.mensaje(), resultado::textoFormatoInesperado());
        QVERIFY(resultado::lista(respuestaDe(200, "[1]"), {}).ok());
        // With a refused status, the server's own message wins over the caller's "f".
        QCOMPARE(resultado::objeto(respuestaDe(404, R"({"error": "Negocio no encontrado"})"), u"f"_s).mensaje(),
                 u"Negocio no encontrado"_s);
    }

    // A compact row gives back its whole record, fields in the record's order, at every size the
    // packing writes differently (a short list, a long one, a very long one; a record with more
    // fields than a row can name the places of is packed whole); and a few of its fields alone,
    // read past values of every kind.
    void filaCompactaDevuelveSuRegistro_data()
    {
        QTest::addColumn<int>("campos");
        QTest::newRow("tres") << 3;
        QTest::newRow("dieciseis") << 16;
        QTest::newRow("trescientos") << 300;
        QTest::newRow("cuarenta_mil") << 40000;
    }

    void filaCompactaDevuelveSuRegistro()
    {
        QFETCH(int, campos);
        Json registro = Json::object();
        // Appending straight to the underlying sequence keeps insertion order and skips the key
        // lookup of `operator[]`, but it also skips the check for duplicates, so the keys made
        // below must all differ.
        auto &todos = registro.get_ref<Json::object_t &>();
        const std::string largo(300, 'x');
        // One value for each kind the packing has to handle, including integers beyond 32 bits,
        // 2^63, which only an unsigned type holds, a 300-character text, nested containers and
        // binary data.
        const Json valores[] = {Json(12), Json(-40), Json(-(std::int64_t(1) << 40)), Json(std::uint64_t(1) << 63),
                                Json(2.5), Json("corto"), Json(largo), Json(nullptr), Json(true),
                                Json{{"n", 3}, {"a", "x"}}, Json::array({1, Json::array({"b", 2.5}), Json::object()}),
                                Json::binary({1, 2, 3})};
        // Values repeat every 12 fields: with 16 fields, `c15` gets index 15 % 12 = 3, the 2^63.
        // Field 1 has a key of 301 characters, so long keys are covered as well as long values.
        // With 3 fields the order is `c2`, the long key, `c0`.
        for (int k = campos - 1; k >= 0; --k)  // keys out of alphabetical order
            todos.emplace_back((k == 1 ? largo : "c") + std::to_string(k), valores[k % std::size(valores)]);
        // `id` goes last, so reaching it means getting past all the other fields, 40000 of them in
        // the largest case.
        todos.emplace_back("id", 7);
        for (const bool conId : {true, false}) {
            // The record has no field `otro`, so the second pass packs a row that has no named
            // field to carry; everything must then come out of the packed part.
            const Json fila = conId ? fila_compacta::de(registro, {"id"}) : fila_compacta::de(registro, {"otro"});
            QVERIFY(fila_compacta::empacada(fila));
            // Comparing the dumped text also catches a changed field order or a number that comes
            // back in another form.
            QCOMPARE(fila_compacta::registro(fila).dump(), registro.dump());
            // The fields asked for sit at both ends of the record and are named in another order
            // than it holds them. `falta` does not exist and must simply be left out, not returned
            // as null.
            const std::vector<std::string> pedidas{"id", "c0", largo + "1", "c" + std::to_string(campos - 1), "falta"};
            Json esperado = Json::object();
            for (const std::string &clave : pedidas)
                if (const Json *v = json::find(registro, clave))
                    esperado[clave] = *v;
            Json leidos = fila_compacta::campos(fila, pedidas);
            // The size is checked first because the loop only visits the expected keys and would
            // not notice an extra field.
            QCOMPARE(leidos.size(), esperado.size());
            for (const auto &[clave, valor] : esperado.items())
                QCOMPARE(leidos.value(clave, Json()).dump(), valor.dump());
        }
    }
};

ORVANE_TEST(TestResultado)
#include "tst_resultado.moc"
