// Registering a DIAN resolution: the checks before anything is sent, the suggested prefix that
// follows the type until the user types one, and the dialog's answer to its caller.
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "kit/caja_mensaje.h"
#include "tax/resolucion_dian_modal.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// Covers registering a resolution at two levels. The table-driven tests call the pure functions
// directly: one turns the four form texts into either an error message or a record ready to send,
// the other decides which prefix remains when the document type changes. The last test then goes
// through the real dialog on a visible window, from a local rejection to a refusal by the server
// and a final success, checking that the same rules reach the widgets and the request body. Its
// steps build on each other, so their order matters.
struct ValidacionResolucionCase {
    QString tipo, prefijo, consecutivo, resolucion;
    QString mensaje;                 // empty: it registers
    // What the record should hold once the surrounding blanks are trimmed. Rows that expect a
    // message leave these unset.
    QString prefijoEnviado, consecutivoEnviado;
    // std::nullopt means the record carries no resolution at all, which is different from an empty
    // text.
    std::optional<QString> resolucionEnviada;
};
Q_DECLARE_METATYPE(ValidacionResolucionCase)

class TestResolucionDian : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // The window is really shown because Qt reports the children of a hidden window as not
    // visible, and the dialog test depends on visibility.
    void init() { prepararEntorno({.ventana = {1024, 768}, .mostrar = true}); }
    void cleanup() { soltarEntorno(); }

    void validar_data();
    void validar();
    void prefijoAlCambiar_data();
    void prefijoAlCambiar();
    void dialogo();
};

void TestResolucionDian::validar_data()
{
    QTest::addColumn<ValidacionResolucionCase>("c");
    const QString exige = u"La DIAN expide un número de resolución para este documento; es obligatorio."_s;
    // Prefix and number are valid here, so the missing resolution is the one thing left to
    // complain about.
    QTest::newRow("recien_abierto") << ValidacionResolucionCase{u"factura"_s, u"OVEK"_s, u"1"_s, {}, exige};
    // Blanks alone count as an empty prefix.
    QTest::newRow("prefijo_vacio") << ValidacionResolucionCase{u"factura"_s, u"  "_s, u"1"_s, u"187"_s,
                                                               u"El prefijo es obligatorio."_s};
    // A credit note needs no resolution, so leaving that field empty does not get in the way of
    // the number's own check.
    QTest::newRow("consecutivo_con_letra") << ValidacionResolucionCase{u"nota_credito"_s, u"ONC"_s, u"12a"_s, {},
                                                                       u"El consecutivo debe ser un número."_s};
    QTest::newRow("consecutivo_vacio") << ValidacionResolucionCase{u"nota_credito"_s, u"ONC"_s, u" "_s, {},
                                                                   u"El consecutivo debe ser un número."_s};
    // Blanks are trimmed from the three texts, but the number stays a text: " 0042 " becomes
    // "0042" and keeps its leading zeros.
    QTest::newRow("con_resolucion") << ValidacionResolucionCase{u"documento_soporte"_s, u" ODSP "_s, u" 0042 "_s,
                                                                u" 18764 "_s, {}, u"ODSP"_s, u"0042"_s, u"18764"_s};
    // A number left over from a type that has one is not sent for one that has none.
    QTest::newRow("nota_debito_sin_resolucion") << ValidacionResolucionCase{
        u"nota_debito"_s, u"OND"_s, u"5"_s, u"18760000001"_s, {}, u"OND"_s, u"5"_s, std::nullopt};
    // The service judges the prefix's length and case.
    QTest::newRow("prefijo_largo") << ValidacionResolucionCase{u"nomina"_s, u"nomPRE"_s, u"1"_s, {}, {},
                                                               u"nomPRE"_s, u"1"_s, std::nullopt};
}

void TestResolucionDian::validar()
{
    QFETCH(ValidacionResolucionCase, c);
    const auto r = resolucion_dian::validar(c.tipo, c.prefijo, c.consecutivo, c.resolucion);
    if (!c.mensaje.isEmpty()) {
        // validar() returns a variant, a message or a record. The alternative is checked first
        // because std::get throws when the other one is held.
        QVERIFY(std::holds_alternative<QString>(r));
        QCOMPARE(std::get<QString>(r), c.mensaje);
        return;
    }
    QVERIFY(std::holds_alternative<resolucion_dian::Registro>(r));
    const auto &registro = std::get<resolucion_dian::Registro>(r);
    QCOMPARE(registro.documento, c.tipo);
    QCOMPARE(registro.prefijo, c.prefijoEnviado);
    QCOMPARE(registro.consecutivo, c.consecutivoEnviado);
    // Compares optionals, so a row expecting std::nullopt fails if an empty text comes back
    // instead.
    QCOMPARE(registro.resolucion, c.resolucionEnviada);
}

void TestResolucionDian::prefijoAlCambiar_data()
{
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<QString>("resultado");
    // "OVEK" is the suggestion for the previous type, so it counts as untouched and gives way to
    // "ONC", the suggestion for the new one.
    QTest::newRow("sugerido_sigue") << u"OVEK"_s << u"factura"_s << u"nota_credito"_s << u"ONC"_s;
    // The comparison with the old suggestion ignores surrounding blanks.
    QTest::newRow("sugerido_con_blancos") << u" ONC "_s << u"nota_credito"_s << u"nomina"_s << u"ONOM"_s;
    // An empty field takes the new suggestion even though it does not equal the old one.
    QTest::newRow("vacio_toma_sugerido") << u""_s << u"factura"_s << u"documento_soporte"_s << u"ODSP"_s;
    QTest::newRow("escrito_se_queda") << u"SETP"_s << u"factura"_s << u"nota_credito"_s << u"SETP"_s;
    // The suggestion of another type is what the user typed, as far as this type goes.
    QTest::newRow("sugerido_ajeno") << u"ONC"_s << u"factura"_s << u"nota_debito"_s << u"ONC"_s;
}

void TestResolucionDian::prefijoAlCambiar()
{
    QFETCH(QString, prefijo);
    QFETCH(QString, anterior);
    QFETCH(QString, nuevo);
    QFETCH(QString, resultado);
    QCOMPARE(resolucion_dian::prefijoAlCambiar(prefijo, anterior, nuevo), resultado);
}

void TestResolucionDian::dialogo()
{
    // Stays empty until the dialog answers, which tells "still open" apart from an answer of
    // false.
    std::optional<bool> registrada;
    QCoro::connect(ResolucionDianModal::show(window.get(), 4), window.get(), [&](bool r) { registrada = r; });
    QWidget *cuerpo = nullptr;
    waitUntil([&] { return (cuerpo = hijoVisible<QWidget>(window.get(), u"resolucionDian"_s)) != nullptr; },
              "the dialog does not open");
    AppModal *modal = AppModal::of(cuerpo);
    auto *caja = cuerpo->findChild<CajaMensaje *>(u"cajaMensaje"_s);
    auto *prefijo = hijoVisible<AppTextField>(cuerpo, u"prefijoResolucion"_s);
    QCOMPARE(prefijo->text(), u"OVEK"_s);
    // The dialog opens on the invoice type, which needs a resolution number, so its field is
    // visible.
    QVERIFY(hijoVisible<AppTextField>(cuerpo, u"numeroResolucion"_s));

    // Pressing at once: the invoice needs its resolution number, and nothing is sent.
    pulsar(boton(modal, u"Registrar"_s));
    QTRY_COMPARE(caja->texto(), u"La DIAN expide un número de resolución para este documento; es obligatorio."_s);
    QCOMPARE(server->requests().size(), 0);

    // A credit note: the suggestion follows, the number hides, and the message about it goes.
    elegir(hijoVisible<AppDropdownField>(cuerpo, u"tipoResolucion"_s), u"Nota crédito"_s);
    asentar();
    QCOMPARE(prefijo->text(), u"ONC"_s);
    QVERIFY(!caja->isVisible());
    QVERIFY(!hijoVisible<AppTextField>(cuerpo, u"numeroResolucion"_s));

    server->on("POST", u"/api/facturacion-electronica/4/resoluciones"_s,
               ScriptedReply::json(409, Json{{"ok", false}, {"mensaje", "Ese prefijo ya está registrado"}}));
    escribir(hijoVisible<AppTextField>(cuerpo, u"consecutivoResolucion"_s), u"120"_s);
    pulsar(boton(modal, u"Registrar"_s));
    QTRY_COMPARE(caja->texto(), u"Ese prefijo ya está registrado"_s);
    QTRY_VERIFY(enVista(caja));
    // A refusal by the server leaves the dialog open and its caller without an answer.
    QVERIFY(!registrada);
    // Typing again retires it; the press after says what that one came to.
    escribir(prefijo, u"ONC2"_s);
    QVERIFY(!caja->isVisible());
    // Back to "ONC", so the second attempt sends the same data that was refused.
    escribir(prefijo, u"ONC"_s);

    // Registering the route again replaces the 409, so the next press succeeds.
    server->on("POST", u"/api/facturacion-electronica/4/resoluciones"_s, ScriptedReply::json(201, Json{{"ok", true}}));
    pulsar(boton(modal, u"Registrar"_s));
    waitUntil([&] { return registrada.has_value(); }, "the dialog does not close");
    QVERIFY(*registrada);
    // The refused attempt was recorded too, hence last(). The comparison is byte by byte: it fixes
    // the key order, keeps "120" as a text, and shows that "resolucion" is left out for a credit
    // note.
    QCOMPARE(server->requests().last().body, QByteArray(R"({"documento":"nota_credito","prefijo":"ONC","consecutivo":"120"})"));
}

ORVANE_TEST(TestResolucionDian)
#include "tst_resolucion_dian.moc"
