// The messages that name a document by the code its answer may or may not carry ("Contrato CTR-7
// guardado"): for every kind that says so, with a code, without one and with a blank one, the
// words keep one space between them.
#include "commerce/documento_comercial.h"
#include "quotes/cotizaciones_screen.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <functional>

using namespace Qt::StringLiterals;

using Mensaje = std::function<QString(const QString &codigo)>;
Q_DECLARE_METATYPE(Mensaje)

class TestDocumentoConCodigo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mensajes_data();
    void mensajes();
};

void TestDocumentoConCodigo::mensajes_data()
{
    QTest::addColumn<Mensaje>("mensaje");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("esperado");

    struct Tipo {
        const char *nombre;
        Mensaje mensaje;
        QString conCodigo, sinCodigo;
    };
    const QList<Tipo> tipos{
        {"cotizacion", [](const QString &c) { return CotizacionesScreen::textoGuardada(c, false); },
         u"Cotización DOC-7 guardada"_s, u"Cotización guardada"_s},
        {"cotizacion_enviada", [](const QString &c) { return CotizacionesScreen::textoGuardada(c, true); },
         u"Cotización DOC-7 guardada y enviada"_s, u"Cotización guardada y enviada"_s},
        {"orden", [](const QString &c) { return documentoConCodigo(u"Orden"_s, c, u"guardada"_s); },
         u"Orden DOC-7 guardada"_s, u"Orden guardada"_s},
        {"contrato", [](const QString &c) { return documentoConCodigo(u"Contrato"_s, c, u"guardado"_s); },
         u"Contrato DOC-7 guardado"_s, u"Contrato guardado"_s},
        {"ajuste", [](const QString &c) { return documentoConCodigo(u"Ajuste"_s, c, u"registrado · 1 producto"_s); },
         u"Ajuste DOC-7 registrado · 1 producto"_s, u"Ajuste registrado · 1 producto"_s},
        // Named with nothing done to it (the receipt question after charging a table).
        {"venta", [](const QString &c) { return documentoConCodigo(u"Venta"_s, c); }, u"Venta DOC-7"_s, u"Venta"_s},
    };
    for (const Tipo &t : tipos) {
        QTest::addRow("%s_con_codigo", t.nombre) << t.mensaje << u"DOC-7"_s << t.conCodigo;
        // Blanks around a code are not words of the message.
        QTest::addRow("%s_codigo_con_blancos", t.nombre) << t.mensaje << u" DOC-7 "_s << t.conCodigo;
        QTest::addRow("%s_sin_codigo", t.nombre) << t.mensaje << QString() << t.sinCodigo;
        QTest::addRow("%s_codigo_en_blanco", t.nombre) << t.mensaje << u"  "_s << t.sinCodigo;
    }
}

void TestDocumentoConCodigo::mensajes()
{
    QFETCH(Mensaje, mensaje);
    QFETCH(QString, codigo);
    QFETCH(QString, esperado);
    QCOMPARE(mensaje(codigo), esperado);
}

ORVANE_TEST(TestDocumentoConCodigo)
#include "tst_documento_con_codigo.moc"
