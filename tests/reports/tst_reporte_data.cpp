// The report model: what it refuses to read, how one value reads under each kind (the text every
// writer and the viewer show), and the blocks derived from `meta` and the totals.
#include "commerce/reporte_data.h"
#include "kit/documento/guardar_archivo.h"
#include "support/test_registry.h"
#include "support/zona_fija.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// The text is parsed first and only then read as a report, so it has to be valid JSON whatever
// shape it holds.
ReporteData leer(const char *texto)
{
    return ReporteData::fromJson(Json::parse(texto));
}

} // namespace

// Qt Test runs each slot ending in _data once and then its partner once per row, so a row name in
// a failure tells which case broke. The class has no fields: each slot builds its own reports and
// can run alone.
class TestReporteData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura();
    void rechazos_data();
    void rechazos();
    void formatear_data();
    void formatear();
    void periodo_data();
    void periodo();
    void arqueo_data();
    void arqueo();
    void secciones();
    void bloquesDeMeta();
    void metaDeTipoEquivocado_data();
    void metaDeTipoEquivocado();
    void sinColumnas();
    void slug_data();
    void slug();
};

void TestReporteData::lectura()
{
    // An empty object is a valid report: the title has a default and each optional block checked
    // here stays absent instead of throwing.
    const ReporteData vacio = leer("{}");
    QCOMPARE(vacio.titulo, u"Reporte"_s);
    QVERIFY(!vacio.subtitulo && !vacio.periodoTexto() && !vacio.tituloTablaPrincipal());
    QVERIFY(vacio.columnas.isEmpty() && vacio.filas.isEmpty());
    QVERIFY(!vacio.detallePorFila() && !vacio.tablaExtra() && !vacio.arqueoCaja());
    QVERIFY(vacio.seccionesResumen().isEmpty());

    // Only a missing or null title takes the default. An empty one is kept as it came, and a
    // number is turned into its text.
    QCOMPARE(leer(R"({"titulo": ""})").titulo, QString());
    QCOMPARE(leer(R"({"titulo": 7})").titulo, u"7"_s);
    QCOMPARE(leer(R"({"titulo": null})").titulo, u"Reporte"_s);

    // A number sent as a column key still names the column; missing keys take their defaults.
    const ReporteData r = leer(R"({"columnas": [{"clave": 3, "etiqueta": "Total", "tipo": "moneda", "alinear": "der"},
                                                 {"clave": "n"}]})");
    QCOMPARE(r.columnas.at(0).clave, u"3"_s);
    QVERIFY(r.columnas.at(0).esDerecha());
    QCOMPARE(r.columnas.at(1).tipo, u"texto"_s);
    QCOMPARE(r.columnas.at(1).alinear, u"izq"_s);

    // Handed to a page as JSON and read back, the report is the same.
    const ReporteData completo = leer(R"({"titulo": "Ventas", "subtitulo": "s", "periodo": {"hasta": "2025-03-31"},
        "columnas": [{"clave": "a", "etiqueta": "A"}], "filas": [{"a": 1, "destacado": true}],
        "totales": {"a": 1}, "meta": {"neto": 4}})");
    // The period carries only "hasta", so the trip also proves that an absent "desde" is still
    // absent afterwards. Comparing `filas` whole covers the "destacado" mark, which is no column.
    const ReporteData vuelta = ReporteData::fromJson(completo.toJson());
    QCOMPARE(vuelta.titulo, completo.titulo);
    QCOMPARE(vuelta.subtitulo, completo.subtitulo);
    QCOMPARE(vuelta.desde, completo.desde);
    QCOMPARE(vuelta.hasta, completo.hasta);
    QCOMPARE(vuelta.columnas, completo.columnas);
    QCOMPARE(vuelta.filas, completo.filas);
    QCOMPARE(vuelta.totales, completo.totales);
    QCOMPARE(vuelta.meta, completo.meta);
}

// Each body is well-formed JSON with a single part of the wrong type, so a failing row points at
// one check of the reader.
void TestReporteData::rechazos_data()
{
    QTest::addColumn<QString>("cuerpo");
    QTest::newRow("lista") << u"[]"_s;
    QTest::newRow("periodo_texto") << uR"({"periodo": "2025-03"})"_s;
    QTest::newRow("columnas_objeto") << uR"({"columnas": {"clave": "a"}})"_s;
    QTest::newRow("columna_texto") << uR"({"columnas": ["a"]})"_s;
    QTest::newRow("filas_texto") << uR"({"filas": "x"})"_s;
    // The first row is good and the second is not: one bad element anywhere in the list rejects
    // the report.
    QTest::newRow("fila_numero") << uR"({"filas": [{"a": 1}, 2]})"_s;
    QTest::newRow("totales_lista") << uR"({"totales": []})"_s;
    QTest::newRow("meta_texto") << uR"({"meta": "x"})"_s;
    // A number is accepted as a title (see lectura()), but an object has no text form to take.
    QTest::newRow("titulo_objeto") << uR"({"titulo": {}})"_s;
}

void TestReporteData::rechazos()
{
    QFETCH(QString, cuerpo);
    // The macro passes only on a ReporteInvalido. The parse sits inside the same expression, so a
    // malformed body would throw the parser's own error and fail the case.
    QVERIFY_THROWS_EXCEPTION(ReporteInvalido, ReporteData::fromJson(Json::parse(cuerpo.toStdString())));
}

void TestReporteData::formatear_data()
{
    QTest::addColumn<QString>("valor");  // JSON; empty: missing
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("esperado");
    // Six kinds, each with a null and a missing value, give twelve rows. "otro" is a kind the
    // formatter does not know, and it must treat absence as the others do.
    for (const QString &tipo : {u"moneda"_s, u"numero"_s, u"porcentaje"_s, u"fecha"_s, u"texto"_s, u"otro"_s}) {
        QTest::addRow("nulo_%s", qPrintable(tipo)) << u"null"_s << tipo << u"-"_s;
        // A null QString, unlike the text "null" above, is how formatear() recognises the missing
        // value.
        QTest::addRow("falta_%s", qPrintable(tipo)) << QString() << tipo << u"-"_s;
    }
    QTest::newRow("moneda") << u"1234567"_s << u"moneda"_s << u"$ 1.234.567"_s;
    // Text holding a plain number is read as that number. Money shows no decimals, so 12500.5
    // rounds up to 12.501.
    QTest::newRow("moneda_texto") << uR"("12500.5")"_s << u"moneda"_s << u"$ 12.501"_s;
    // A figure that does not read as one is shown as unreadable, never as an invented 0.
    QTest::newRow("moneda_ilegible") << uR"("abc")"_s << u"moneda"_s << u"—"_s;
    QTest::newRow("numero_ilegible") << uR"("cinco")"_s << u"numero"_s << u"—"_s;
    // Grouping dots and a decimal comma belong to the output only; the same form coming in is not
    // read back as 1234.5.
    QTest::newRow("numero_agrupado") << uR"("1.234,5")"_s << u"numero"_s << u"—"_s;
    QTest::newRow("porcentaje_booleano") << u"true"_s << u"porcentaje"_s << u"—"_s;
    QTest::newRow("numero_texto_legible") << uR"("5")"_s << u"numero"_s << u"5"_s;
    QTest::newRow("moneda_negativa") << u"-1500"_s << u"moneda"_s << u"-$ 1.500"_s;
    QTest::newRow("numero") << u"1234.5"_s << u"numero"_s << u"1.234,5"_s;
    // Decimals stop at five: 0.333333 loses its sixth.
    QTest::newRow("numero_cinco_decimales") << u"0.333333"_s << u"numero"_s << u"0,33333"_s;
    QTest::newRow("porcentaje_entero") << u"19"_s << u"porcentaje"_s << u"19%"_s;
    QTest::newRow("porcentaje_decimal") << u"12.5"_s << u"porcentaje"_s << u"12,5%"_s;
    // The value is already a percentage and is not multiplied by 100: 0.5 means half a percent,
    // not 50%.
    QTest::newRow("porcentaje_medio") << u"0.5"_s << u"porcentaje"_s << u"0,5%"_s;
    QTest::newRow("fecha") << uR"("2025-03-31")"_s << u"fecha"_s << u"31/03/2025"_s;
    // A time without a zone is dropped and the written day stands, with no shift between zones.
    QTest::newRow("fecha_hora") << uR"("2025-03-31 22:15:00")"_s << u"fecha"_s << u"31/03/2025"_s;
    // In the evening the UTC day is already the next one: the local day is shown.
    QTest::newRow("fecha_noche_con_zona") << uR"("2025-03-31T22:00:00.250-05:00")"_s << u"fecha"_s << u"31/03/2025"_s;
    // 03:00 UTC on 1 April is 22:00 on 31 March at five hours behind, so the day goes back by one.
    QTest::newRow("fecha_noche_en_utc") << uR"("2025-04-01T03:00:00Z")"_s << u"fecha"_s << u"31/03/2025"_s;
    // Text that is not in year-month-day order is shown as it came, neither reinterpreted nor
    // replaced by the unreadable mark that figures get.
    QTest::newRow("fecha_otra_forma") << uR"("31/03/2025")"_s << u"fecha"_s << u"31/03/2025"_s;
    QTest::newRow("fecha_vacia") << uR"("")"_s << u"fecha"_s << u"-"_s;
    // A real number under a text column keeps its decimal part, so 12.0 and 12 stay
    // distinguishable.
    QTest::newRow("texto_real_entero") << u"12.0"_s << u"texto"_s << u"12.0"_s;
    QTest::newRow("texto_entero") << u"12"_s << u"texto"_s << u"12"_s;
    QTest::newRow("texto_decimal") << u"0.1"_s << u"texto"_s << u"0.1"_s;
    QTest::newRow("texto_booleano") << u"true"_s << u"otro"_s << u"true"_s;
    // The formatter escapes no markup: "<" and the quote come back untouched, so a writer that
    // emits markup has to escape them itself.
    QTest::newRow("texto_tal_cual") << uR"("Tornillo <1/4\">")"_s << u"texto"_s << u"Tornillo <1/4\">"_s;
}

void TestReporteData::formatear()
{
    QFETCH(QString, valor);
    QFETCH(QString, tipo);
    QFETCH(QString, esperado);
    // The UTC rows expect the day as seen five hours behind, so this object has to be alive before
    // the value is formatted and until the comparison is done.
    const ZonaFija bogota;
    // The test is isNull(), and it returns early because an empty string is not valid JSON and
    // would throw in the parse below.
    if (valor.isNull()) {
        QCOMPARE(ReporteData::formatear(nullptr, tipo), esperado);
        return;
    }
    QCOMPARE(ReporteData::formatear(Json::parse(valor.toStdString()), tipo), esperado);
}

void TestReporteData::periodo_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("esperado");  // null: no period text
    QTest::newRow("sin_periodo") << u"null"_s << QString();
    QTest::newRow("vacio") << u"{}"_s << QString();
    // With a single end the text is just that date, without the "Del ... al ..." wording and
    // without telling which end it is.
    QTest::newRow("solo_hasta") << uR"({"hasta": "2025-03-31"})"_s << u"31/03/2025"_s;
    QTest::newRow("solo_desde") << uR"({"desde": "2025-03-01"})"_s << u"01/03/2025"_s;
    QTest::newRow("ambos") << uR"({"desde": "2025-03-01", "hasta": "2025-03-31"})"_s << u"Del 01/03/2025 al 31/03/2025"_s;
    // An empty "desde" counts as present, unlike a missing one: the range wording is used and the
    // empty date reads "-".
    QTest::newRow("desde_vacio") << uR"({"desde": "", "hasta": "2025-03-31"})"_s << u"Del - al 31/03/2025"_s;
}

void TestReporteData::periodo()
{
    QFETCH(QString, periodo);
    QFETCH(QString, esperado);
    Json j = Json::object();
    // The "sin_periodo" row stores a JSON null under the key, which must behave like the missing
    // key that lectura() covers.
    j["periodo"] = Json::parse(periodo.toStdString());
    const std::optional<QString> texto = ReporteData::fromJson(j).periodoTexto();
    // Presence is compared first, so an unexpected text, or the lack of an expected one, fails
    // here. The guard below then skips the cases where no text is right.
    QCOMPARE(texto.has_value(), !esperado.isNull());
    if (texto)
        QCOMPARE(*texto, esperado);
}

void TestReporteData::arqueo_data()
{
    QTest::addColumn<QString>("meta");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("estadoTexto");
    QTest::addColumn<QStringList>("valores");  // the six values as shown
    // The key "saldo_esperado" is present though null, and that is enough for the block to appear;
    // lectura() shows an empty `meta` giving none. Amounts the session lacks read $ 0, but the
    // counted balance and the difference read "-", since no count exists yet.
    QTest::newRow("pendiente") << uR"({"saldo_esperado": null})"_s << int(EstadoCuadre::Pendiente)
                               << u"Aun sin arquear"_s
                               << QStringList{u"$ 0"_s, u"$ 0"_s, u"$ 0"_s, u"$ 0"_s, u"-"_s, u"-"_s};
    // 100.000 + 50.000 - 20.000 gives the expected 130.000; the count matches it, so the
    // difference is 0.
    QTest::newRow("cuadra") << uR"({"base_inicial": 100000, "total_entradas": 50000, "total_salidas": 20000,
                                    "saldo_esperado": 130000, "saldo_contado": 130000, "diferencia": 0})"_s
                            << int(EstadoCuadre::Ok) << u"Cuadra"_s
                            << QStringList{u"$ 100.000"_s, u"$ 50.000"_s, u"$ 20.000"_s, u"$ 130.000"_s,
                                           u"$ 130.000"_s, u"$ 0"_s};
    // 8.500 counted against 10.000 expected leaves -1.500. The table keeps the sign, while the
    // status says "Faltante" and gives the amount without it.
    QTest::newRow("faltante") << uR"({"saldo_esperado": 10000, "saldo_contado": 8500, "diferencia": -1500})"_s
                              << int(EstadoCuadre::Error) << u"Faltante de $ 1.500"_s
                              << QStringList{u"$ 0"_s, u"$ 0"_s, u"$ 0"_s, u"$ 10.000"_s, u"$ 8.500"_s, u"-$ 1.500"_s};
    // There is no counted balance, yet the block is not pending: the difference alone settles the
    // status.
    QTest::newRow("sobrante") << uR"({"saldo_esperado": 0, "diferencia": 2000})"_s << int(EstadoCuadre::Error)
                              << u"Sobrante de $ 2.000"_s
                              << QStringList{u"$ 0"_s, u"$ 0"_s, u"$ 0"_s, u"$ 0"_s, u"-"_s, u"$ 2.000"_s};
}

void TestReporteData::arqueo()
{
    QFETCH(QString, meta);
    QFETCH(int, estado);
    QFETCH(QString, estadoTexto);
    QFETCH(QStringList, valores);
    ReporteData r;
    // `meta` is set directly on an empty report, so only arqueoCaja() is exercised, with no
    // columns, rows or totals to lean on.
    r.meta = Json::parse(meta.toStdString());
    const std::optional<TablaResumen> a = r.arqueoCaja();
    // On failure the macro leaves the function, which keeps the dereferences below from touching
    // an empty optional.
    QVERIFY(a);
    QCOMPARE(a->titulo, u"Arqueo de caja"_s);
    QCOMPARE(int(*a->estado), estado);
    QCOMPARE(*a->estadoTexto, estadoTexto);
    QCOMPARE(a->filas.size(), 6);
    QStringList conceptos, mostrados, destacados;
    for (const Json &f : a->filas) {
        conceptos << json::str(f, "concepto");
        // The second column holds the amounts; reading them through celda() checks the text its
        // kind produces rather than the raw number.
        mostrados << ReporteData::celda(f, a->columnas.at(1));
        if (ReporteData::marcada(f, "destacado"))
            destacados << json::str(f, "concepto");
    }
    // The order is fixed, and each list of values in arqueo_data() follows it position by
    // position.
    QCOMPARE(conceptos, (QStringList{u"Base inicial"_s, u"(+) Entradas"_s, u"(-) Salidas"_s, u"Saldo esperado"_s,
                                     u"Saldo contado (cajero)"_s, u"Diferencia"_s}));
    QCOMPARE(mostrados, valores);
    QCOMPARE(destacados, (QStringList{u"Saldo esperado"_s, u"Diferencia"_s}));
}

void TestReporteData::secciones()
{
    // Receivables cross-check: the totals' "abonado" wins over a net figure in meta.
    ReporteData cartera = leer(R"({"totales": {"monto": 500000, "abonado": 300000, "saldo": 200000},
                                   "meta": {"neto": 5, "diferencia": -2500}})");
    QList<SeccionResumen> s = cartera.seccionesResumen();
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0].titulo, u"Cruce de cartera"_s);
    QCOMPARE(*s[0].estado, EstadoCuadre::Error);
    // As in the cash count, the sign of -2500 is dropped from the status text.
    QCOMPARE(*s[0].estadoTexto, u"Descuadre de $ 2.500"_s);
    QCOMPARE(s[0].lineas.size(), 3);
    QCOMPARE(s[0].lineas[2].valor, u"$ 200.000"_s);
    // The balance closes the block: it is highlighted and set apart from the lines above it.
    QVERIFY(s[0].lineas[2].destacado && s[0].lineas[2].separador);
    QVERIFY(!s[0].lineas[0].destacado && !s[0].lineas[0].separador);

    // The totals still hold "abonado", so the section stays the same. Here a null difference
    // counts as balanced, whereas a cash count without a difference is pending.
    cartera.meta = Json{{"diferencia", nullptr}};
    s = cartera.seccionesResumen();
    QCOMPARE(*s[0].estado, EstadoCuadre::Ok);
    QCOMPARE(*s[0].estadoTexto, u"Cuadra"_s);

    // Without "abonado" the net figure in `meta` brings its own section, which has no status.
    // Figures are formatted as plain numbers, not money, and the line whose total is missing reads
    // "-".
    const ReporteData neto = leer(R"({"totales": {"entrada": 12.5}, "meta": {"neto": 10}})");
    s = neto.seccionesResumen();
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0].titulo, u"Neto del periodo"_s);
    QVERIFY(!s[0].estado && !s[0].estadoTexto);
    QCOMPARE(s[0].lineas[0].valor, u"12,5"_s);
    QCOMPARE(s[0].lineas[1].valor, u"-"_s);
    QCOMPARE(s[0].lineas[2].valor, u"10"_s);
}

void TestReporteData::bloquesDeMeta()
{
    // The rows cover a detail with content, an empty list with an empty note, a note alone, and a
    // null detail with marks that are not booleans.
    const ReporteData r = leer(R"({
        "filas": [{"a": 1, "detalle": [{"x": 1, "destacado": true}]},
                  {"a": 2, "detalle": [], "detalle_nota": ""},
                  {"a": 3, "detalle_nota": "Anulada"},
                  {"a": 4, "detalle": null, "destacado": "true", "informativo": 1}],
        "meta": {"titulo_tabla_principal": "Por día",
                 "detalle_por_fila": {"columnas": [{"clave": "x", "etiqueta": "X"}]},
                 "tabla_extra": {"titulo": "Medios"}}})");
    QCOMPARE(*r.tituloTablaPrincipal(), u"Por día"_s);
    const std::optional<DetallePorFila> d = r.detallePorFila();
    QVERIFY(d);
    // A detail without a title gets an empty one, not a default as the report does.
    QCOMPARE(d->titulo, QString());
    QCOMPARE(d->columnas.size(), 1);
    QVERIFY(DetallePorFila::tiene(r.filas[0]));
    // Neither an empty list nor an empty note counts as a detail.
    QVERIFY(!DetallePorFila::tiene(r.filas[1]));
    QVERIFY(DetallePorFila::tiene(r.filas[2]));
    QCOMPARE(*DetallePorFila::notaDe(r.filas[2]), u"Anulada"_s);
    QVERIFY(!DetallePorFila::tiene(r.filas[3]));
    // Only the JSON true marks a row.
    QVERIFY(!ReporteData::marcada(r.filas[3], "destacado"));
    QVERIFY(!ReporteData::marcada(r.filas[3], "informativo"));
    QVERIFY(ReporteData::marcada(DetallePorFila::filasDe(r.filas[0])[0], "destacado"));

    // A missing key shows nothing in a detail; a null shows "-".
    const ReporteColumna x{u"x"_s, u"X"_s, u"numero"_s, u"der"_s};
    QCOMPARE(ReporteData::valorDetalle(Json{{"y", 1}}, x), QString());
    QCOMPARE(ReporteData::valorDetalle(Json{{"x", nullptr}}, x), u"-"_s);
    QCOMPARE(ReporteData::celda(Json{{"y", 1}}, x), u"-"_s);

    // The extra table stands even without columns or rows.
    const std::optional<TablaResumen> extra = r.tablaExtra();
    QVERIFY(extra);
    QCOMPARE(extra->titulo, u"Medios"_s);
    QVERIFY(extra->columnas.isEmpty() && extra->filas.isEmpty() && !extra->estado);

    // A detail definition without columns gives no detail, whatever the rows carry.
    const ReporteData sinCols = leer(R"({"filas": [{"detalle": [{"x": 1}]}],
                                         "meta": {"detalle_por_fila": {"titulo": "T", "columnas": []}}})");
    QVERIFY(!sinCols.detallePorFila());
}

void TestReporteData::metaDeTipoEquivocado_data()
{
    // The number in "bloque" picks the accessor that metaDeTipoEquivocado() calls: 0 main table
    // title, 1 row detail, 2 extra table, 3 cash count, 4 summary sections.
    QTest::addColumn<QString>("meta");
    QTest::addColumn<int>("bloque");
    QTest::newRow("titulo_numero") << uR"({"titulo_tabla_principal": 3})"_s << 0;
    QTest::newRow("detalle_lista") << uR"({"detalle_por_fila": []})"_s << 1;
    QTest::newRow("detalle_columnas_texto") << uR"({"detalle_por_fila": {"columnas": "x"}})"_s << 1;
    QTest::newRow("extra_texto") << uR"({"tabla_extra": "x"})"_s << 2;
    QTest::newRow("extra_filas_objeto") << uR"({"tabla_extra": {"filas": {}}})"_s << 2;
    // Balances in `meta` must be JSON numbers: "10000" as text is refused here, though formatear()
    // would read it as money.
    QTest::newRow("arqueo_texto") << uR"({"saldo_esperado": "10000"})"_s << 3;
    QTest::newRow("arqueo_diferencia_texto") << uR"({"saldo_esperado": 1, "diferencia": "0"})"_s << 3;
    QTest::newRow("cartera_diferencia_texto") << uR"({"diferencia": "x"})"_s << 4;
}

void TestReporteData::metaDeTipoEquivocado()
{
    QFETCH(QString, meta);
    QFETCH(int, bloque);
    ReporteData r;
    r.meta = Json::parse(meta.toStdString());
    // "abonado" brings in the receivables section, the one that reads "diferencia"; the last data
    // row depends on it.
    r.totales = Json{{"abonado", 1}};
    switch (bloque) {
    case 0: QVERIFY_THROWS_EXCEPTION(ReporteInvalido, r.tituloTablaPrincipal()); break;
    case 1: QVERIFY_THROWS_EXCEPTION(ReporteInvalido, r.detallePorFila()); break;
    case 2: QVERIFY_THROWS_EXCEPTION(ReporteInvalido, r.tablaExtra()); break;
    case 3: QVERIFY_THROWS_EXCEPTION(ReporteInvalido, r.arqueoCaja()); break;
    default: QVERIFY_THROWS_EXCEPTION(ReporteInvalido, r.seccionesResumen()); break;
    }
    // A row whose detail is not a list of objects.
    QVERIFY_THROWS_EXCEPTION(ReporteInvalido, DetallePorFila::filasDe(Json{{"detalle", "x"}}));
}

void TestReporteData::sinColumnas()
{
    const ReporteData r = leer(R"({"columnas": [{"clave": "a"}, {"clave": "contado"}, {"clave": "b"}],
                                   "filas": [{"a": 1, "contado": 2, "b": 3}], "totales": {"contado": 9}})");
    // Naming a key that no column has changes nothing and is no error.
    const ReporteData igual = r.sinColumnas({u"zzz"_s});
    QCOMPARE(igual.columnas, r.columnas);
    const ReporteData sin = r.sinColumnas({u"contado"_s});
    QCOMPARE(sin.columnas.size(), 2);
    QCOMPARE(sin.columnas[1].clave, u"b"_s);
    // Only the column definition goes. The rows and totals keep the value, so code that reads
    // "contado" by key still finds it.
    QCOMPARE(json::integer(sin.filas[0], "contado"), 2);
    QCOMPARE(json::integer(sin.totales, "contado"), 9);
}

void TestReporteData::slug_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("slug");
    QTest::newRow("defecto") << u"Reporte"_s << u"reporte"_s;
    // An accented letter is not reduced to its plain one: the "í" becomes an underscore, just as
    // the spaces do.
    QTest::newRow("acento") << u"Ventas por período"_s << u"ventas_por_per_odo"_s;
    // A title with no usable character gives an empty slug, so a caller cannot count on getting a
    // name.
    QTest::newRow("solo_simbolos") << u"¿Ñ?"_s << QString();
    // The run ") " between the words yields a single underscore, and the symbols at both ends
    // leave none.
    QTest::newRow("extremos") << u"  (Caja) 2025 "_s << u"caja_2025"_s;
    QTest::newRow("uno_de_cada_lado") << u"__a__"_s << u"a"_s;
}

void TestReporteData::slug()
{
    QFETCH(QString, titulo);
    QFETCH(QString, slug);
    QCOMPARE(documento::slugArchivo(titulo), slug);
}

ORVANE_TEST(TestReporteData)
#include "tst_reporte_data.moc"
