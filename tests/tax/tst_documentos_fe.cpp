// The e-invoicing settings' range pickers: which kinds of document each business mode offers,
// which of the account's ranges may serve a kind, how a range reads, and the choices of a picker
// with the stored range (a number, a text, one the account lacks).
#include "support/test_registry.h"
#include "tax/documentos_fe.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Aborts the run on an unreadable object instead of failing one test: QVERIFY leaves with a bare
// return, which does not fit a function that has to give back a range.
RangoNumeracion rangoDe(const Json &registro)
{
    const auto r = RangoNumeracion::leer(registro);
    if (!r)
        qFatal("unreadable range in the fixture");
    return *r;
}

// Keeps the order of the list, which the case of the repeated id depends on. Since kCuentaFe goes
// through here whole, its entry without an id must also be readable; it is documentos_fe::opciones
// that has to drop it.
QList<RangoNumeracion> rangosDe(const Json &lista)
{
    QList<RangoNumeracion> out;
    for (const Json &r : lista)
        out << rangoDe(r);
    return out;
}

// Entries 0 and 1 are also taken by position in etiqueta_data, so new ones belong at the end. Id
// 12 appears twice with different details, and the spelling of the document varies in its capitals
// from entry to entry.
const Json kCuentaFe = Json::parse(R"([
    {"id": 12, "document": "Factura electrónica de Venta", "prefix": "SETP", "resolution_number": "18760000001",
     "from": 1, "to": 5000, "end_date": "2026-12-31", "current": 20},
    {"id": 13, "document": "Nota Crédito", "prefix": "NC", "current": 4},
    {"id": 14, "document": "Nota débito", "prefix": "ND", "is_active": false},
    {"id": 15, "document": "Documento Soporte", "prefix": "DS", "is_expired": false},
    {"id": "NAS-1", "document": "NOTA DE AJUSTE AL DOCUMENTO SOPORTE", "prefix": "NAS"},
    {"id": 16, "document": "Factura electrónica de venta", "prefix": "OLD", "is_expired": true},
    {"document": "Factura electrónica de venta", "prefix": "SINID"},
    {"id": 12, "document": "Factura electrónica de venta", "prefix": "SETP", "current": 21}
])");

using Items = QList<QPair<QVariant, QString>>;

// Puts each id in a QVariant that keeps its kind, number or text, so the expected lists can be
// written as plain values and compared in one go.
Items itemsDe(const QList<QPair<IdRango, QString>> &opciones)
{
    Items out;
    for (const auto &[id, texto] : opciones)
        out.append({id_rango::aVariant(id), texto});
    return out;
}

} // namespace

// Needs neither window nor server: each slot calls the functions of documentos_fe directly on the
// fixture, once per row of its _data partner.
class TestDocumentosFe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void delModo_data();
    void delModo();
    void etiqueta_data();
    void etiqueta();
    void opciones_data();
    void opciones();
};

void TestDocumentosFe::delModo_data()
{
    QTest::addColumn<std::optional<QString>>("modo");
    QTest::addColumn<bool>("conNotaAjuste");
    // With no mode, as with the unknown one below, every kind is offered; of these rows only
    // "servicios" loses one.
    QTest::newRow("sin_modo") << std::optional<QString>() << true;
    QTest::newRow("servicios") << std::optional<QString>(u"servicios"_s) << false;
    QTest::newRow("comercio") << std::optional<QString>(u"comercio"_s) << true;
    QTest::newRow("comercio_servicios") << std::optional<QString>(u"comercio_servicios"_s) << true;
    QTest::newRow("restaurante") << std::optional<QString>(u"restaurante"_s) << true;
    QTest::newRow("desconocido") << std::optional<QString>(u"taller"_s) << true;
}

void TestDocumentosFe::delModo()
{
    QFETCH(std::optional<QString>, modo);
    QFETCH(bool, conNotaAjuste);
    // Starts from the full list and takes one key out, so the comparison also holds delModo to the
    // order of kClavesRango.
    QStringList esperadas = ConfiguracionFe::kClavesRango;
    if (!conNotaAjuste)
        esperadas.removeAll(u"fe_numbering_range_nas"_s);
    QCOMPARE(documentos_fe::delModo(modo), esperadas);
}

void TestDocumentosFe::etiqueta_data()
{
    QTest::addColumn<Json>("rango");
    QTest::addColumn<QString>("texto");
    // This entry also has a current number, 20, and the text leaves it out; the rows that show the
    // counter have no resolution, interval or end date.
    QTest::newRow("completo") << kCuentaFe[0] << u"SETP · Res. 18760000001 · 1-5000 · vence 2026-12-31"_s;
    QTest::newRow("prefijo_y_consecutivo") << kCuentaFe[1] << u"NC · consecutivo actual 4"_s;
    // A prefix of blanks counts as none and "from" without "to" makes no interval, so nothing is
    // left but the id.
    QTest::newRow("nada") << Json{{"id", 7}, {"prefix", "  "}, {"from", 1}} << u"Resolución 7"_s;
    // Zero is a real counter, not a missing one, so it is shown and the fallback to the id is not
    // used.
    QTest::newRow("solo_consecutivo") << Json{{"id", 7}, {"current", 0}} << u"consecutivo actual 0"_s;
    // From and to count when both are there, however they read.
    QTest::newRow("rango_texto") << Json{{"id", 7}, {"from", "0001"}, {"to", "0999"}, {"prefix", "FE"}}
                                 << u"FE · 0001-0999"_s;
}

void TestDocumentosFe::etiqueta()
{
    QFETCH(Json, rango);
    QFETCH(QString, texto);
    QCOMPARE(documentos_fe::etiqueta(rangoDe(rango)), texto);
}

void TestDocumentosFe::opciones_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QVariant>("guardado");  // invalid: none
    QTest::addColumn<Items>("items");
    // The later range with the same id replaces the earlier one, in its place; expired and
    // id-less ranges are not offered.
    const QString facturaRepetida = u"SETP · consecutivo actual 21"_s;
    // Of the four sales invoice entries one item remains: 16 is expired, SINID has no id, and the
    // second 12 gives its text, with counter 21, to the first.
    QTest::newRow("factura_sin_guardado") << u"fe_numbering_range_id"_s << QVariant()
                                          << Items{{qlonglong(12), facturaRepetida}};
    // A stored range that the account lists adds no second item.
    QTest::newRow("factura_guardada") << u"fe_numbering_range_id"_s << QVariant(qlonglong(12))
                                      << Items{{qlonglong(12), facturaRepetida}};
    // The text "12" does not match the number 12, so it gets an item of its own after the
    // account's.
    QTest::newRow("guardada_como_texto") << u"fe_numbering_range_id"_s << QVariant(u"12"_s)
                                         << Items{{qlonglong(12), facturaRepetida},
                                                  {u"12"_s, u"Resolución 12 (no está en tu cuenta)"_s}};
    QTest::newRow("desconocida") << u"fe_numbering_range_id"_s << QVariant(qlonglong(99))
                                 << Items{{qlonglong(12), facturaRepetida},
                                          {qlonglong(99), u"Resolución 99 (no está en tu cuenta)"_s}};
    // The fixture writes "Nota Crédito" with a capital C; the match must not depend on case.
    QTest::newRow("nota_credito_mayusculas") << u"fe_numbering_range_nc"_s << QVariant()
                                             << Items{{qlonglong(13), u"NC · consecutivo actual 4"_s}};
    // The only debit note range has is_active false, and with nothing stored the list ends up
    // empty.
    QTest::newRow("nota_debito_apagada") << u"fe_numbering_range_nd"_s << QVariant() << Items{};
    // The adjustment note names the support document too: it goes under its own kind only.
    QTest::newRow("documento_soporte") << u"fe_numbering_range_ds"_s << QVariant()
                                       << Items{{qlonglong(15), u"DS"_s}};
    // A text id that the account lists matches the stored text, so no "no está en tu cuenta" item
    // is added.
    QTest::newRow("nota_ajuste") << u"fe_numbering_range_nas"_s << QVariant(u"NAS-1"_s)
                                 << Items{{u"NAS-1"_s, u"NAS"_s}};
    QTest::newRow("nomina_en_otra_lista") << u"fe_numbering_range_nomina"_s << QVariant() << Items{};
}

void TestDocumentosFe::opciones()
{
    QFETCH(QString, clave);
    QFETCH(QVariant, guardado);
    QFETCH(Items, items);
    // A pointer that is null for an unknown key, hence the check before it is dereferenced below.
    const DocumentoFE *d = documentos_fe::porClave(clave);
    QVERIFY(d);
    const Items obtenidos =
        itemsDe(documentos_fe::opciones(*d, rangosDe(kCuentaFe), id_rango::deVariant(guardado)));
    QCOMPARE(obtenidos, items);
    // Kinds are told apart as well as values: a text id never stands for the number.
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(obtenidos[i].first.metaType(), items[i].first.metaType());
}

ORVANE_TEST(TestDocumentosFe)
#include "tst_documentos_fe.moc"
