// The service-order state machine: one row per state, the unknown and the empty text included.
#include "orders/ordenes_servicio_estados.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the rules that decide what an order in a given state may do, along with its label and
// colour. tabla_data() writes one of these rows per state, and tabla() runs it through the state
// functions, first against the row's own values and then against two rules that hold for the whole
// table. The expected values are written out by hand, so a new state needs a row of its own.
struct FilaEstadoOrdenPrueba {
    QString estado;
    QString siguiente;  // empty: none
    bool facturar;
    bool anular;
    bool editar;
    QString etiqueta;
    OrvaneColors::Slot color;
};

} // namespace

Q_DECLARE_METATYPE(FilaEstadoOrdenPrueba)

class TestOrdenesEstados : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tabla_data()
    {
        QTest::addColumn<FilaEstadoOrdenPrueba>("f");
        // A colour is held as a pointer to a member of OrvaneColors, so the test compares which
        // slot is chosen and not the shade found in it.
        const auto gris = &OrvaneColors::text3;
        QTest::newRow("borrador") << FilaEstadoOrdenPrueba{u"borrador"_s, u"programada"_s, false, true, true, u"Borrador"_s, gris};
        QTest::newRow("programada") << FilaEstadoOrdenPrueba{u"programada"_s, u"en_proceso"_s, false, true, true,
                                                             u"Programada"_s, &OrvaneColors::info};
        QTest::newRow("en_proceso") << FilaEstadoOrdenPrueba{u"en_proceso"_s, u"ejecutada"_s, false, true, true,
                                                             u"En proceso"_s, &OrvaneColors::warning};
        QTest::newRow("ejecutada") << FilaEstadoOrdenPrueba{u"ejecutada"_s, {}, true, true, true, u"Ejecutada"_s,
                                                            &OrvaneColors::success};
        QTest::newRow("facturada") << FilaEstadoOrdenPrueba{u"facturada"_s, {}, false, false, false, u"Facturada"_s,
                                                            &OrvaneColors::accent};
        QTest::newRow("anulada") << FilaEstadoOrdenPrueba{u"anulada"_s, {}, false, false, false, u"Anulada"_s, gris};
        // Comparison is exact: a capitalised state is unknown, shown as written, editable, frozen.
        QTest::newRow("desconocido") << FilaEstadoOrdenPrueba{u"Ejecutada"_s, {}, false, false, true, u"Ejecutada"_s, gris};
        QTest::newRow("vacio") << FilaEstadoOrdenPrueba{{}, {}, false, false, true, u"—"_s, gris};
    }
    void tabla()
    {
        QFETCH(FilaEstadoOrdenPrueba, f);
        using namespace ordenes_estados;
        // No next state becomes an empty string, so that it can be compared with the rows that
        // leave siguiente empty.
        QCOMPARE(siguienteEstado(f.estado).value_or(QString()), f.siguiente);
        QCOMPARE(puedeFacturar(f.estado), f.facturar);
        QCOMPARE(puedeAnular(f.estado), f.anular);
        QCOMPARE(puedeEditarContenido(f.estado), f.editar);
        QCOMPARE(etiquetaEstadoOrden(f.estado), f.etiqueta);
        const EstadoOrden badge = estadoOrdenServicio(f.estado);
        QCOMPARE(badge.etiqueta, f.etiqueta);
        QVERIFY(badge.color == f.color);
        // Manual steps never reach the two states that have requests of their own.
        for (const QString &destino : {u"facturada"_s, u"anulada"_s})
            QVERIFY(siguienteEstado(f.estado) != destino);
        // Only the known states move at all.
        bool algunDestino = false;
        for (const QString &destino : estados())
            algunDestino |= transicionValida(f.estado, destino);
        // Here editar tells the closed states apart: facturada is known but may not move,
        // Ejecutada may be edited but is not known. An order in ejecutada has no next step, yet
        // some target must still be valid for it.
        QCOMPARE(algunDestino, estados().contains(f.estado) && f.editar);
    }
};

ORVANE_TEST(TestOrdenesEstados)
#include "tst_ordenes_estados.moc"
