// The contract vocabulary: states with their badge and editability, periodicity labels, dates.
#include "contracts/contratos_vocabulario.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// Checks the pure text functions of the contracts area with fixed inputs, with no window or
// server. Known words are matched exactly, and the tests pin down what unknown, capitalised, empty
// and malformed input gives.
class TestContratosVocabulario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void estados()
    {
        using namespace contratos;
        struct Caso {
            QString estado;
            QString etiqueta;
            OrvaneColors::Slot color;
            bool editable;
        };
        // An unknown state keeps its own text as label, in the neutral colour, and stays editable.
        // Capitalised "Terminado" is such a state: it looks like the real one but is not locked.
        const Caso casos[] = {
            {u"borrador"_s, u"Borrador"_s, &OrvaneColors::text3, true},
            {u"activo"_s, u"Activo"_s, &OrvaneColors::success, true},
            {u"suspendido"_s, u"Suspendido"_s, &OrvaneColors::warning, true},
            {u"terminado"_s, u"Terminado"_s, &OrvaneColors::text3, false},
            {u"en_revision"_s, u"en_revision"_s, &OrvaneColors::text3, true},
            {u"Terminado"_s, u"Terminado"_s, &OrvaneColors::text3, true},
        };
        for (const Caso &c : casos) {
            const EstadoContrato badge = estadoContrato(c.estado);
            QCOMPARE(badge.etiqueta, c.etiqueta);
            // The colour is a pointer to a member, which has no useful printout, so a failure
            // names the state instead.
            QVERIFY2(badge.color == c.color, qPrintable(c.estado));
            QCOMPARE(contratoEditable(c.estado), c.editable);
        }
    }

    void periodicidades()
    {
        using contratos::etiquetaPeriodicidad;
        QCOMPARE(etiquetaPeriodicidad(u"mensual"_s), u"Mensual"_s);
        QCOMPARE(etiquetaPeriodicidad(u"bimestral"_s), u"Bimestral"_s);
        QCOMPARE(etiquetaPeriodicidad(u"trimestral"_s), u"Trimestral"_s);
        QCOMPARE(etiquetaPeriodicidad(u"semestral"_s), u"Semestral"_s);
        QCOMPARE(etiquetaPeriodicidad(u"anual"_s), u"Anual"_s);
        // Unknown, capitalised and empty values all give a dash.
        QCOMPARE(etiquetaPeriodicidad(u"quincenal"_s), u"-"_s);
        QCOMPARE(etiquetaPeriodicidad(u"Mensual"_s), u"-"_s);
        QCOMPARE(etiquetaPeriodicidad({}), u"-"_s);
    }

    void fechas()
    {
        using contratos::fechaContrato;
        QCOMPARE(fechaContrato(u"2026-03-04"_s), u"04/03/2026"_s);
        // A date-time without a zone keeps its own day, late in the evening too.
        QCOMPARE(fechaContrato(u"2026-03-04T23:30:00"_s), u"04/03/2026"_s);
        QCOMPARE(fechaContrato(u"2026-03-04T23:30:00.000"_s), u"04/03/2026"_s);
        // One with a zone is read on the local clock, as every zoned date-time of the client.
        const QDateTime utc(QDate(2026, 3, 5), QTime(3, 30), Qt::UTC);
        // The expected day is computed in the machine's own zone: at five hours behind UTC, 03:30
        // on the 5th is 22:30 on the 4th.
        QCOMPARE(fechaContrato(u"2026-03-05T03:30:00Z"_s), utc.toLocalTime().toString(u"dd/MM/yyyy"_s));
        QVERIFY(!fechaContrato({}));
        QVERIFY(!fechaContrato(u"pronto"_s));
        // Well formed, but no such day exists, so there is no date rather than a shifted one.
        QVERIFY(!fechaContrato(u"2026-02-30"_s));
    }
};

ORVANE_TEST(TestContratosVocabulario)
#include "tst_contratos_vocabulario.moc"
