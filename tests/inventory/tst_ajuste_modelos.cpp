// Reading inventory-adjustment documents and their lines from the server's JSON.
#include "inventory/ajuste_inventario.h"
#include "support/montos.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// Checks how adjustment documents are read from JSON and how a line being entered works out its
// change. The document tests feed text through Json::parse into AjusteDocumento::fromJson, which
// yields either a document or nothing, and then look at its fields. Absent data falls back to
// defaults, while a value of the wrong kind or out of range refuses the whole document, except for
// dates. The last pair of slots leaves JSON aside, filling an AjusteLinea by hand and comparing
// its calculations with a table.
class TestAjusteModelos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentoCompleto();
    void valoresPorDefecto();
    // QTest pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so both names must change together.
    void ilegibles_data();
    void ilegibles();
    void fechas_data();
    void fechas();
    void lineaEnCurso_data();
    void lineaEnCurso();
};

void TestAjusteModelos::documentoCompleto()
{
    const Json map = Json::parse(R"({
        "id_ajuste": 41, "codigo_comercial": "AJ-0041", "fecha": "2026-03-02T15:30:00Z",
        "motivo": "Conteo mensual", "observaciones": "Bodega 2", "modo": "conteo",
        "usuario": "Ana Ruiz", "id_sede": 2.0, "sede": "Norte", "num_lineas": 3.0,
        "total_entrada": 5, "total_salida": 2.5, "neto": 2.5, "total_costo": 18500.5,
        "tipo_resumen": "ENTRADA",
        "entradas_por_unidad": {"Unidad": 5, "Kilo": null},
        "salidas_por_unidad": {"Metro": 2.5},
        "lineas": [{"id_detalle_ajuste": 7, "id_producto": 12, "producto": "Tornillo", "referencia": "T-1",
                    "unidad": "Unidad", "tipo_movimiento": "SALIDA", "cantidad": 2, "costo_unitario": 150,
                    "costo_del_ajuste": 300, "motivo": "Dañado", "stock_anterior": 10, "stock_resultante": 8}]
    })");
    const auto d = AjusteDocumento::fromJson(map);
    // QVERIFY leaves the function on failure, so the dereferences below only run on a document
    // that was read.
    QVERIFY(d);
    QCOMPARE(d->idAjuste, 41);
    QCOMPARE(d->codigoComercial, u"AJ-0041"_s);
    QCOMPARE(*d->fecha, QDateTime(QDate(2026, 3, 2), QTime(15, 30), Qt::UTC));
    QCOMPARE(d->motivo, u"Conteo mensual"_s);
    QCOMPARE(d->observaciones, std::optional(u"Bodega 2"_s));
    QCOMPARE(d->modo, std::optional(u"conteo"_s));
    QCOMPARE(d->usuario, u"Ana Ruiz"_s);
    QCOMPARE(d->idSede, std::optional<qint64>(2));
    QCOMPARE(d->sede, std::optional(u"Norte"_s));
    QCOMPARE(d->numLineas, 3);  // 3.0 reads as 3
    QCOMPARE(d->totalEntrada, std::optional(5.0));
    QCOMPARE(d->neto, std::optional(2.5));
    // The expected amount goes through dineroDe as well, so this line does not settle what becomes
    // of the .5.
    QCOMPARE(d->totalCosto, dineroDe(18500.5));
    QCOMPARE(d->tipoResumen, u"ENTRADA"_s);
    // A unit whose amount is null keeps its entry, with 0.
    const CantidadesPorUnidad entradas{{u"Unidad"_s, 5.0}, {u"Kilo"_s, 0.0}};
    QCOMPARE(d->entradas, entradas);
    QCOMPARE(d->salidas, (CantidadesPorUnidad{{u"Metro"_s, 2.5}}));
    QCOMPARE(d->lineas.size(), 1);
    const AjusteDetalleLinea &l = d->lineas.first();
    QCOMPARE(l.idDetalleAjuste, 7);
    QCOMPARE(l.idProducto, 12);
    QCOMPARE(l.tipoMovimiento, u"SALIDA"_s);
    QCOMPARE(l.cantidad, 2.0);
    QCOMPARE(l.costoDelAjuste, 300);
    QCOMPARE(l.motivo, std::optional(u"Dañado"_s));
    QCOMPARE(l.stockAntes, std::optional(10.0));
    QCOMPARE(l.stockDespues, std::optional(8.0));
    QCOMPARE(ajusteModoClave(AjusteModo::conteo), u"conteo"_s);
    QCOMPARE(ajusteModoClave(AjusteModo::movimiento), u"movimiento"_s);
}

void TestAjusteModelos::valoresPorDefecto()
{
    // Missing and null read alike.
    const auto d = AjusteDocumento::fromJson(Json::parse(
        R"({"id_ajuste": 9.9, "codigo_comercial": null, "usuario": null, "entradas_por_unidad": null,
            "lineas": null, "observaciones": 15, "motivo": 12})"));
    QVERIFY(d);
    // The fraction is cut, not rounded: 9.9 gives 9.
    QCOMPARE(d->idAjuste, 9);
    QCOMPARE(d->codigoComercial, u"-"_s);
    QCOMPARE(d->usuario, u"-"_s);
    QVERIFY(!d->fecha);
    QCOMPARE(d->motivo, u"12"_s);  // a number becomes its text
    QCOMPARE(d->observaciones, std::optional(u"15"_s));
    // These stay empty instead of becoming 0 or "-", so a caller can tell an absent total from a
    // real zero. The line count and total cost below do fall to 0.
    QVERIFY(!d->modo && !d->sede && !d->idSede && !d->totalEntrada && !d->totalSalida && !d->neto);
    QCOMPARE(d->numLineas, 0);
    QCOMPARE(d->totalCosto, 0);
    QCOMPARE(d->tipoResumen, u"MIXTO"_s);
    QVERIFY(d->entradas.isEmpty() && d->salidas.isEmpty() && d->lineas.isEmpty());

    // The two ids are all a line needs; without id_producto it is refused, as linea_sin_producto
    // shows.
    const auto l = AjusteDetalleLinea::fromJson(Json::parse(R"({"id_detalle_ajuste": 1, "id_producto": 2})"));
    QVERIFY(l);
    QCOMPARE(l->producto, QString());
    QCOMPARE(l->referencia, u"-"_s);
    QCOMPARE(l->unidad, u"und"_s);
    QCOMPARE(l->tipoMovimiento, QString());
    QCOMPARE(l->cantidad, 0.0);
    QVERIFY(!l->motivo && !l->stockAntes && !l->stockDespues);
}

void TestAjusteModelos::ilegibles_data()
{
    QTest::addColumn<QString>("documento");
    QTest::newRow("sin_id") << u"{}"_s;
    // The leniency runs one way: a number is accepted where text is expected, but text is refused
    // where a number is.
    QTest::newRow("id_en_texto") << uR"({"id_ajuste": "41"})"_s;
    QTest::newRow("no_es_objeto") << u"[1]"_s;
    QTest::newRow("total_en_texto") << uR"({"id_ajuste": 1, "total_costo": "10"})"_s;
    QTest::newRow("sede_booleana") << uR"({"id_ajuste": 1, "id_sede": true})"_s;
    QTest::newRow("por_unidad_lista") << uR"({"id_ajuste": 1, "salidas_por_unidad": [1]})"_s;
    QTest::newRow("por_unidad_texto") << uR"({"id_ajuste": 1, "entradas_por_unidad": {"Kilo": "2"}})"_s;
    QTest::newRow("lineas_objeto") << uR"({"id_ajuste": 1, "lineas": {}})"_s;
    // From here to linea_cantidad_texto, one unreadable line refuses the whole document instead of
    // being dropped from it.
    QTest::newRow("linea_no_objeto") << uR"({"id_ajuste": 1, "lineas": [3]})"_s;
    QTest::newRow("linea_sin_producto") << uR"({"id_ajuste": 1, "lineas": [{"id_detalle_ajuste": 1}]})"_s;
    QTest::newRow("linea_cantidad_texto")
        << uR"({"id_ajuste": 1, "lineas": [{"id_detalle_ajuste": 1, "id_producto": 2, "cantidad": "3"}]})"_s;
    QTest::newRow("id_desbordado") << uR"({"id_ajuste": 1e300})"_s;
    QTest::newRow("costo_desbordado") << uR"({"id_ajuste": 1, "total_costo": 1e20})"_s;
    // 1e17 would still fit a signed 64-bit integer, which reaches about 9.2e18, so quantities are
    // held to a tighter limit than that.
    QTest::newRow("cantidad_desbordada")
        << uR"({"id_ajuste": 1, "lineas": [{"id_detalle_ajuste": 1, "id_producto": 2, "cantidad": 1e17}]})"_s;
    QTest::newRow("por_unidad_desbordada") << uR"({"id_ajuste": 1, "entradas_por_unidad": {"Kilo": 1e18}})"_s;
}

void TestAjusteModelos::ilegibles()
{
    QFETCH(QString, documento);
    // Each row is well-formed JSON, so the refusal comes from fromJson and not from the parser.
    QVERIFY(!AjusteDocumento::fromJson(Json::parse(documento.toStdString())));
}

void TestAjusteModelos::fechas_data()
{
    // Holds JSON source, inner quotes included, which lets the last row pass a bare null.
    QTest::addColumn<QString>("valor");
    // An invalid QDateTime stands for "no date expected".
    QTest::addColumn<QDateTime>("esperada");
    QTest::newRow("utc") << uR"("2026-03-02T15:30:00Z")"_s << QDateTime(QDate(2026, 3, 2), QTime(15, 30), Qt::UTC);
    // 10:30 at five hours behind UTC is 15:30 UTC.
    QTest::newRow("desfase") << uR"("2026-03-02T10:30:00-05:00")"_s
                             << QDateTime(QDate(2026, 3, 2), QTime(15, 30), Qt::UTC);
    // Without an offset the time is taken as local to the machine, as in the two rows that follow.
    QTest::newRow("local") << uR"("2026-03-02T10:30:00")"_s << QDateTime(QDate(2026, 3, 2), QTime(10, 30));
    QTest::newRow("con_espacio") << uR"("2026-03-02 10:30:00.250")"_s
                                 << QDateTime(QDate(2026, 3, 2), QTime(10, 30, 0, 250));
    QTest::newRow("solo_fecha") << uR"("2026-03-02")"_s << QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    QTest::newRow("ilegible") << uR"("ayer")"_s << QDateTime();
    QTest::newRow("mes_13") << uR"("2026-13-02")"_s << QDateTime();
    QTest::newRow("nula") << u"null"_s << QDateTime();
}

void TestAjusteModelos::fechas()
{
    QFETCH(QString, valor);
    QFETCH(QDateTime, esperada);
    Json map{{"id_ajuste", 1}};
    map["fecha"] = Json::parse(valor.toStdString());
    const auto d = AjusteDocumento::fromJson(map);
    QVERIFY(d);  // an unreadable date never makes the document unreadable
    QCOMPARE(d->fecha.has_value(), esperada.isValid());
    if (esperada.isValid()) {
        QCOMPARE(d->fecha->toUTC(), esperada.toUTC());
    }
}

// What a line being entered works out from its stock, its quantity and the mode.
struct CasoLinea {
    AjusteModo modo;
    std::optional<double> stock;
    QString cantidad;
    // Counts only in movimiento mode; conteo takes the direction from the stock, so its rows often
    // carry the opposite type.
    QString tipo;
    // Signed, negative when stock goes out; empty when no change can be worked out.
    std::optional<double> delta;
    std::optional<double> despues;
    qint64 valorCosto;  // at 1500 a unit
    bool valida;
    bool negativa;
};
Q_DECLARE_METATYPE(CasoLinea)

void TestAjusteModelos::lineaEnCurso_data()
{
    using M = AjusteModo;
    QTest::addColumn<CasoLinea>("c");
    // 7 counted against 10 gives -3, and -3 x 1500 = -4500, despite the type ENTRADA.
    QTest::newRow("conteo_salida") << CasoLinea{M::conteo, 10, u"7"_s, u"ENTRADA"_s, -3.0, 7.0, -4500, true, false};
    QTest::newRow("conteo_igual") << CasoLinea{M::conteo, 10, u"10"_s, u"ENTRADA"_s, 0.0, 10.0, 0, false, false};
    QTest::newRow("conteo_cero_sobre_negativo")
        << CasoLinea{M::conteo, -3, u"0"_s, u"SALIDA"_s, 3.0, 0.0, 4500, true, false};
    // In doubles 2.3 - 2.1 falls just short of 0.2, and optionals compare exactly, so delta has to
    // round that residue away.
    QTest::newRow("conteo_decimal") << CasoLinea{M::conteo, 2.1, u"2,3"_s, u"ENTRADA"_s, 0.2, 2.3, 300, true, false};
    // The dot groups thousands and the comma marks decimals: "1.000" is 1000, not 1.
    QTest::newRow("conteo_miles") << CasoLinea{M::conteo, 0, u"1.000"_s, u"ENTRADA"_s, 1000.0, 1000.0, 1500000, true, false};
    // Counted against a stock that could not be read: no change is assumed.
    QTest::newRow("conteo_sin_stock")
        << CasoLinea{M::conteo, std::nullopt, u"7"_s, u"ENTRADA"_s, std::nullopt, std::nullopt, 0, false, false};
    // 2 - 5 = -3: going below zero is flagged, yet the line remains valid.
    QTest::newRow("movimiento_salida_negativa")
        << CasoLinea{M::movimiento, 2, u"5"_s, u"SALIDA"_s, -5.0, -3.0, -7500, true, true};
    QTest::newRow("movimiento_entrada") << CasoLinea{M::movimiento, 2, u"2,5"_s, u"ENTRADA"_s, 2.5, 4.5, 3750, true, false};
    QTest::newRow("movimiento_vacio") << CasoLinea{M::movimiento, 2, QString(), u"SALIDA"_s, std::nullopt, std::nullopt, 0, false, false};
    // -0.0 equals 0.0, so the sign is harmless; a change of zero makes the line invalid.
    QTest::newRow("movimiento_cero") << CasoLinea{M::movimiento, 2, u"0"_s, u"SALIDA"_s, -0.0, 2.0, 0, false, false};
    // A movement needs no stock for its change or cost, 4 x 1500 = 6000; only the resulting stock
    // is unknown.
    QTest::newRow("movimiento_sin_stock")
        << CasoLinea{M::movimiento, std::nullopt, u"4"_s, u"ENTRADA"_s, 4.0, std::nullopt, 6000, true, false};
}

void TestAjusteModelos::lineaEnCurso()
{
    QFETCH(CasoLinea, c);
    AjusteLinea l;
    l.costoUnitario = 1500;
    l.precioVenta = 2000;
    l.stockActual = c.stock;
    l.cantidadTexto = c.cantidad;
    l.tipo = c.tipo;
    QCOMPARE(l.delta(c.modo), c.delta);
    QCOMPARE(l.stockResultante(c.modo), c.despues);
    QCOMPARE(l.valorCosto(c.modo), Dinero(c.valorCosto));
    // Only the sign is compared: with a positive price, the sale value must be negative exactly
    // when the cost is.
    QCOMPARE(l.valorVenta(c.modo).esNegativo(), c.valorCosto < 0);
    // An unknown change counts as 0 here, unlike in delta, which stays empty.
    QCOMPARE(l.cantidadAbs(c.modo), std::abs(c.delta.value_or(0)));
    QCOMPARE(l.esValida(c.modo), c.valida);
    QCOMPARE(l.quedaNegativo(c.modo), c.negativa);
}

// The moc include after this line is required because a Q_OBJECT class declared in a .cpp needs
// its meta-object code compiled in the same file.
ORVANE_TEST(TestAjusteModelos)
#include "tst_ajuste_modelos.moc"
