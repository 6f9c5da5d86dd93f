// The rules both support-document screens share, as tables over the document's states: its
// actions and badge, its payment, concept and tooltip texts, the withholding estimate and the
// expense type a concept suggests; and what makes a record or a catalogue unreadable.
#include "support/test_registry.h"
#include "support_docs/documento_soporte.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Any record that does not read ends the run through qFatal, so the tables below can take the
// document by value. Records that are meant to fail go straight to DocumentoSoporte::leer, as in
// lectura.
DocumentoSoporte documento(const Json &registro)
{
    const std::optional<DocumentoSoporte> d = DocumentoSoporte::leer(registro);
    if (!d)
        qFatal("registro ilegible");
    return *d;
}

// Keeps only the codes, in the order the actions come, so comparing two lists checks the order as
// well as which actions are offered.
QStringList codigos(const QList<AccionSoporte> &acciones)
{
    QStringList c;
    for (const AccionSoporte &a : acciones)
        c.append(a.codigo);
    return c;
}

// The result is dereferenced without a check, so the JSON given here must be one that
// ConceptoRetencionSoporte::leer accepts.
ConceptoRetencionSoporte concepto(const Json &c)
{
    return *ConceptoRetencionSoporte::leer(c);
}

} // namespace

class TestReglasDocumentoSoporte : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void estados_data();
    void estados();
    void textos();
    void estimado();
    void tipoGasto();
    void lectura();
};

// Each row gives a record with the badge text, badge kind and action codes expected for it. Fields
// a row leaves out are part of the case: they show what the rules do when the key is missing.
void TestReglasDocumentoSoporte::estados_data()
{
    QTest::addColumn<QByteArray>("registro");
    QTest::addColumn<QString>("insignia");
    // The kind travels as an int, which Qt Test already knows how to store and print; fila casts
    // it on the way in and estados casts the badge's kind to match.
    QTest::addColumn<int>("clase");
    QTest::addColumn<QStringList>("acciones");
    using K = AppStatusBadge::Kind;
    // The badge text goes through fromUtf8 because some labels hold characters outside ASCII, such
    // as the middle dot in "Anulado · nota emitida".
    const auto fila = [](const char *nombre, const char *registro, const char *insignia, K clase, QStringList acciones) {
        QTest::newRow(nombre) << QByteArray(registro) << QString::fromUtf8(insignia) << int(clase) << acciones;
    };
    // Without saldo_pendiente there is nothing to pay, so abonar is missing. The next row adds a
    // balance of 50000 and gains it.
    fila("pendiente_sin_saldo", R"({"estado":"activo","estado_dian":"pendiente"})", "En cola DIAN", K::warning,
         {u"reintentar"_s});
    fila("pendiente_con_saldo", R"({"estado_dian":"pendiente","saldo_pendiente":50000})", "En cola DIAN", K::warning,
         {u"reintentar"_s, u"abonar"_s});
    fila("emitida_sin_saldo", R"({"estado_dian":"emitida","saldo_pendiente":0})", "Emitida DIAN", K::success,
         {u"anular"_s});
    // Half a peso is still a balance: were 0.5 cut to whole pesos, this row would lose abonar and
    // look like the one above.
    fila("emitida_con_saldo", R"({"estado_dian":"emitida","saldo_pendiente":0.5})", "Emitida DIAN", K::success,
         {u"abonar"_s, u"anular"_s});
    // A rejected document with a balance is the case that offers all three actions, in the order
    // reintentar, abonar, anular.
    fila("rechazada", R"({"estado_dian":"rechazada","saldo_pendiente":10})", "Rechazada DIAN", K::error,
         {u"reintentar"_s, u"abonar"_s, u"anular"_s});
    // An unknown DIAN state borrows the badge of a pending one but not its actions: it can be
    // annulled, while pendiente cannot. A missing state, in the next row, behaves the same way.
    fila("estado_desconocido", R"({"estado_dian":"en_proceso"})", "En cola DIAN", K::warning,
         {u"reintentar"_s, u"anular"_s});
    fila("sin_estado_dian", R"({})", "En cola DIAN", K::warning, {u"reintentar"_s, u"anular"_s});
    // An annulled document owes nothing even when its balance was never cleared.
    fila("anulado_sin_nota", R"({"estado":"anulado","estado_dian":"rechazada","saldo_pendiente":9})", "Anulado",
         K::neutral, {});
    // The note exists but carries no state, so the badge stays the plain neutral one while the
    // nota action is still offered.
    fila("anulado_nota_sin_estado", R"({"estado":"anulado","nota_ajuste":{"id_nota_ajuste":3}})", "Anulado",
         K::neutral, {u"nota"_s});
    // Once the note is issued nothing is left to do, and nota disappears. In the two rows below,
    // rejected or queued, it stays.
    fila("anulado_nota_emitida", R"({"estado":"anulado","nota_ajuste":{"estado_dian":"emitida"}})",
         "Anulado · nota emitida", K::neutral, {});
    fila("anulado_nota_rechazada", R"({"estado":"anulado","nota_ajuste":{"estado_dian":"rechazada"}})",
         "Anulado · nota rechazada", K::error, {u"nota"_s});
    fila("anulado_nota_en_cola", R"({"estado":"anulado","nota_ajuste":{"estado_dian":"pendiente"}})",
         "Anulado · nota en cola", K::warning, {u"nota"_s});
}

// Runs once per row and checks badge and actions on the same document, so the two cannot drift
// apart for a given state.
void TestReglasDocumentoSoporte::estados()
{
    QFETCH(QByteArray, registro);
    QFETCH(QString, insignia);
    QFETCH(int, clase);
    QFETCH(QStringList, acciones);
    const DocumentoSoporte d = documento(Json::parse(registro.toStdString()));
    const listas::Insignia b = badgeDocumentoSoporte(d);
    QCOMPARE(b.etiqueta, insignia);
    QCOMPARE(int(b.clase), clase);
    QCOMPARE(codigos(accionesDocumentoSoporte(d)), acciones);
}

void TestReglasDocumentoSoporte::textos()
{
    // Payment label: the register wins over the method.
    const QList<std::pair<const char *, QString>> pagos{
        {R"({"pagado_con_caja":true,"metodo_pago":"credito"})", u"Caja"_s},
        {R"({"pagado_con_caja":1,"metodo_pago":"efectivo"})", u"Efectivo"_s},
        {R"({"metodo_pago":"credito"})", u"Crédito"_s},
        {R"({"metodo_pago":"transferencia"})", u"Transferencia"_s},
        {R"({})", u"Transferencia"_s}};
    // The second row holds the number 1 instead of true: that does not count as paid from the
    // register, so the method decides and gives Efectivo. With no method at all the label is
    // Transferencia.
    for (const auto &[registro, esperado] : pagos)
        QCOMPARE(pagoDocumentoSoporte(documento(Json::parse(registro))), esperado);

    // The observation wins over the lines. When it is empty the descriptions are joined with a
    // comma, and with both null the text is empty rather than an error.
    const QList<std::pair<const char *, QString>> conceptos{
        {R"({"observacion":"Arriendo diciembre","detalles":[{"descripcion":"x"}]})", u"Arriendo diciembre"_s},
        {R"({"observacion":"","detalles":[{"descripcion":"Honorarios"},{"descripcion":"Viáticos"}]})",
         u"Honorarios, Viáticos"_s},
        {R"({"observacion":null,"detalles":null})", QString()}};
    for (const auto &[registro, esperado] : conceptos)
        QCOMPARE(conceptoDocumentoSoporte(documento(Json::parse(registro))), esperado);

    // The parts come in a fixed order, one per line: the annulment with its reason, the adjustment
    // note's message, then the document's own. Without a reason "Anulado:" ends at the colon with
    // no trailing space, and blanks around the DIAN message are cut.
    const QList<std::pair<const char *, QString>> mensajes{
        {R"({"estado":"anulado"})", u"Anulado:"_s},
        {R"({"estado":"anulado","motivo_anulacion":"Valor errado","nota_ajuste":{"dian_mensaje":"Aceptada"},)"
         R"("dian_mensaje":"Documento validado"})",
         u"Anulado: Valor errado\nNota de ajuste: Aceptada\nDocumento validado"_s},
        {R"({"estado":"activo","dian_mensaje":"  Rechazo FAJ43  "})", u"Rechazo FAJ43"_s},
        {R"({"estado":"activo","dian_mensaje":null})", QString()}};
    for (const auto &[registro, esperado] : mensajes)
        QCOMPARE(mensajeDocumentoSoporte(documento(Json::parse(registro))), esperado);
}

// The estimate is the base times the rate for the supplier's filing status, rounded to the cent,
// and zero while the base is below the concept's minimum.
void TestReglasDocumentoSoporte::estimado()
{
    const ConceptoRetencionSoporte honorarios = concepto(
        Json::parse(R"({"codigo":"honorarios","rate_declarante":10,"rate_no_declarante":11,"base_pesos":100000})"));
    // No base_pesos here, so there is no minimum and even one peso is subject to withholding.
    const ConceptoRetencionSoporte servicios =
        concepto(Json::parse(R"({"codigo":"servicios_generales","rate_declarante":2.5,"rate_no_declarante":6})"));
    // With neither rate given the estimate must come out as zero, whatever the base.
    const ConceptoRetencionSoporte sinTasa = concepto(Json::parse(R"({"codigo":"otro","base_pesos":0})"));
    // The concept is held by pointer so that nullptr can stand for a form where none is chosen
    // yet. Whole numbers are pesos; Dinero::centavos gives amounts in cents.
    struct Caso {
        const char *nombre;
        const ConceptoRetencionSoporte *c;
        bool declarante;
        Dinero base;
        Dinero esperado;
    };
    // The minimum is inclusive: 99999 gives 0, while 100000 at 10 % gives 10000. Rounding shows in
    // the small amounts: 2.5 % of one peso is 2.5 cents and goes up to 3, and 2.5 % of 33.33 is
    // 0.83325, which becomes 83 cents.
    const Caso casos[] = {
        {"sin_concepto", nullptr, true, 5000000, 0},
        {"un_peso_bajo_la_base", &honorarios, true, 99999, 0},
        {"en_la_base", &honorarios, true, 100000, 10000},
        {"no_declarante", &honorarios, false, 100000, 11000},
        {"sin_base_todo_aplica", &servicios, true, 1, Dinero::centavos(3)},
        {"tasa_decimal", &servicios, true, 200000, 5000},
        {"a_centavos", &servicios, true, Dinero::centavos(3333), Dinero::centavos(83)},
        {"sin_tasa", &sinTasa, true, 200000, 0},
    };
    // The case name is the failure message, since the loop is a single test to Qt Test; the first
    // failure leaves the function and later cases do not run.
    for (const Caso &c : casos)
        QVERIFY2(retencionEstimada(c.c, c.declarante, c.base) == c.esperado, c.nombre);
}

// Several concept codes share one expense type, both arrendamiento codes giving arriendo for
// instance. Purchases and an empty code fall to otro, so a suggestion always comes back for them.
void TestReglasDocumentoSoporte::tipoGasto()
{
    const QList<std::pair<QString, QString>> casos{
        {u"arrendamiento_inmuebles"_s, u"arriendo"_s}, {u"arrendamiento_muebles"_s, u"arriendo"_s},
        {u"honorarios"_s, u"honorarios"_s},            {u"transporte_carga"_s, u"transporte"_s},
        {u"transporte_pasajeros"_s, u"transporte"_s},  {u"servicios_generales"_s, u"servicios"_s},
        {u"vigilancia_aseo"_s, u"servicios"_s},        {u"hoteles_restaurantes"_s, u"servicios"_s},
        {u"compras"_s, u"otro"_s},                     {QString(), u"otro"_s}};
    for (const auto &[codigo, esperado] : casos)
        QCOMPARE(tipoGastoSugerido(codigo), esperado);
}

void TestReglasDocumentoSoporte::lectura()
{
    // An amount nobody could hold, a list or note of the wrong kind: the record does not read.
    for (const char *malo : {R"({"total":"caro"})", R"({"saldo_pendiente":1e20})", R"({"detalles":"x"})",
                             R"({"detalles":[3]})", R"({"nota_ajuste":[]})", R"([])"})
        QVERIFY2(!DocumentoSoporte::leer(Json::parse(malo)), malo);
    // One rate written as text makes the whole catalogue unreadable; the concept is not quietly
    // dropped.
    QVERIFY(!CatalogoRetencion::leer(Json::parse(R"({"conceptos":[{"rate_declarante":"diez"}]})")));
    QVERIFY(!CatalogoRetencion::leer(Json::parse(R"({"conceptos":{}})")));
    // A missing list is not a wrong one: an empty object reads as a catalogue with no concepts and
    // a UVT of zero, whereas the object in place of the list above is refused.
    const std::optional<CatalogoRetencion> vacio = CatalogoRetencion::leer(Json::object());
    QVERIFY(vacio && vacio->conceptos.isEmpty() && vacio->uvt.esCero());
}

ORVANE_TEST(TestReglasDocumentoSoporte)
#include "tst_reglas_documento_soporte.moc"
