// The pieces services decode answers with: the record reader that refuses a figure or a list of
// the wrong kind, the parse that hands a long list over record by record, and the work moved off
// the window's thread.
#include "core/lectura_por_partes.h"
#include "core/lector_registro.h"
#include "core/segundo_plano.h"
#include "support/test_registry.h"

#include <QtCore/QThread>
#include <QtTest/QtTest>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

// Checks strict decoding of JSON records, a parse that hands over nested values as it goes, and
// work run on another thread. Linea and Cuenta, with their two readers, are the sample records: a
// reader pulls each field through one LectorRegistro and asks legible() only at the end, so one
// bad field refuses the whole record. leerCuenta passes leerLinea down for its list, which carries
// a bad line up to the account.
struct Linea {
    qint64 cantidad = 0;
    QString nombre;
};

std::optional<Linea> leerLinea(const Json &j)
{
    LectorRegistro l(j);
    // Braced initialisers are evaluated in order, so both reads are finished before legible() is
    // asked about them.
    Linea linea{l.entero("cantidad"), l.texto("nombre", u"—"_s)};
    return l.legible() ? std::optional(linea) : std::nullopt;
}

struct Cuenta {
    double total = 0;
    QList<Linea> lineas;
    QStringList notas;
};

std::optional<Cuenta> leerCuenta(const Json &j)
{
    LectorRegistro l(j);
    Cuenta c{l.cifra("total"), l.registros<Linea>("lineas", leerLinea), l.textos("notas")};
    return l.legible() ? std::optional(c) : std::nullopt;
}

} // namespace

class TestLecturaRegistros : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registroEstricto_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("legible");
        QTest::newRow("completo") << QByteArray(R"({"total": 12.5, "lineas": [{"cantidad": 2}], "notas": ["a"]})") << true;
        // Missing and null keys are readable and take defaults; only a value of the wrong kind or
        // out of range is refused.
        QTest::newRow("faltan_y_nulos") << QByteArray(R"({"total": null})") << true;
        QTest::newRow("no_es_registro") << QByteArray(R"([{"total": 1}])") << false;
        QTest::newRow("total_texto") << QByteArray(R"({"total": "12"})") << false;
        // A well-formed, finite number can still be refused for its size.
        QTest::newRow("total_1e20") << QByteArray(R"({"total": 1e20})") << false;
        QTest::newRow("total_registro") << QByteArray(R"({"total": {"v": 1}})") << false;
        QTest::newRow("lineas_registro") << QByteArray(R"({"lineas": {"cantidad": 2}})") << false;
        QTest::newRow("linea_lista") << QByteArray(R"({"lineas": [[2]]})") << false;
        QTest::newRow("linea_texto") << QByteArray(R"({"lineas": ["2 × pan"]})") << false;
        // A fraction is refused here, where the lenient json::integer would cut it to 2.
        QTest::newRow("cantidad_real") << QByteArray(R"({"lineas": [{"cantidad": 2.5}]})") << false;
        QTest::newRow("notas_texto") << QByteArray(R"({"notas": "a"})") << false;
    }
    void registroEstricto()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, legible);
        QCOMPARE(leerCuenta(*json::parse(cuerpo)).has_value(), legible);
    }

    void valoresPorDefecto()
    {
        const auto c = leerCuenta(*json::parse(R"({"lineas": [{}, {"cantidad": 3, "nombre": 7}]})"));
        QVERIFY(c);
        QCOMPARE(c->total, 0.0);
        QCOMPARE(c->lineas.size(), 2);
        QCOMPARE(c->lineas[0].nombre, u"—"_s);
        QCOMPARE(c->lineas[1].nombre, u"7"_s);  // texts are read as they come
        // One element that is no record refuses the list; the good ones are not returned without
        // it.
        QVERIFY(!leerRegistros<Linea>(*json::parse(R"([{}, 3])"), leerLinea));
        QCOMPARE(leerRegistros<Linea>(*json::parse(R"([{}, {}])"), leerLinea)->size(), 2);
    }

    void porPartes()
    {
        const QByteArray cuerpo = R"({"total": 3, "estaciones": [
            {"nombre": "Parrilla", "lineas": [{"id": 1}, {"id": 2}]},
            {"nombre": "Postres", "lineas": [{"id": 3}]}], "pie": [1, 2]})";
        QList<std::pair<qint64, qint64>> platos;  // (station, dish id)
        QStringList estaciones;
        qint64 estacionActual = -1;
        // The callback sees a value once it is complete, so inner values come before the one that
        // holds them. Returning false drops the value from the resulting tree, true keeps it.
        const auto resto = json::parsePorPartes(cuerpo, [&](const json::RutaJson &ruta, Json &valor) {
            if (ruta.es({"estaciones", "*", "lineas", "*"})) {
                // The station has not been handed over yet, hence the + 1: dishes 1 and 2 arrive
                // while estacionActual is -1 and go under 0; the first station then sets it to 0,
                // and dish 3 goes under 1.
                platos.append({estacionActual + 1, json::integer(valor, "id")});
                return false;
            }
            if (ruta.es({"estaciones", "*"})) {
                estacionActual = ruta.indice();
                estaciones << json::str(valor, "nombre");
                // Its dishes were taken as they came: the station holds none any more.
                return !json::find(valor, "lineas")->empty();
            }
            return true;
        });
        QVERIFY(resto);
        QCOMPARE(estaciones, QStringList({u"Parrilla"_s, u"Postres"_s}));
        QCOMPARE(platos, (QList<std::pair<qint64, qint64>>{{0, 1}, {0, 2}, {1, 3}}));
        QCOMPARE(*resto, *json::parse(R"({"total": 3, "estaciones": [], "pie": [1, 2]})"));
        // Text cut short gives an empty result even if the callback kept everything, so the result
        // has to be checked.
        QVERIFY(!json::parsePorPartes("{\"a\": [1,", [](const json::RutaJson &, Json &) { return true; }));
    }

    void trabajoFueraDelHiloDeLaVentana()
    {
        // Taken before the work is handed over; inside the lambda currentThread() is whichever
        // thread runs it.
        QThread *ventana = QThread::currentThread();
        auto trabajo = [ventana] { return std::pair(QThread::currentThread() != ventana, 40 + 2); };
        // waitFor keeps an event loop running until the task ends, so a result that comes back
        // through this thread can still be delivered.
        const auto r = QCoro::waitFor(enSegundoPlano(std::move(trabajo)));
        QVERIFY(r.first);
        QCOMPARE(r.second, 42);
    }
};

ORVANE_TEST(TestLecturaRegistros)
#include "tst_lectura_registros.moc"
