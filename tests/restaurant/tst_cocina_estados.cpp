// The order-line vocabulary: the whole transition table (every source, every target), the
// predicates the account screens ask, the state labels, and the table and diners labels.
#include "restaurant/cocina_estados.h"
#include "restaurant/etiqueta_mesa.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace cocina_estados;
using Estado = cocina_estados::Estado;

// Checks the rules that decide how an order line may move, what may be done with it, and how it,
// its table and its diners are worded. Each check is a pair: Qt Test runs the `_data` slot first
// to build a table of named rows, then runs the slot of the same name once per row, which fetches
// the columns by name and compares them with a function's result. The rows share no state, so one
// can be added or dropped alone, but column names and types must match the `QFETCH` calls.
Q_DECLARE_METATYPE(Estado)

class TestCocinaEstados : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void transiciones_data();
    void transiciones();
    void predicados_data();
    void predicados();
    void etiquetas_data();
    void etiquetas();
    void etiquetaMesa_data();
    void etiquetaMesa();
    void comensales_data();
    void comensales();
};

void TestCocinaEstados::transiciones_data()
{
    QTest::addColumn<Estado>("desde");
    QTest::addColumn<QStringList>("permitidos");
    QTest::newRow("pedida") << Estado(kPedida) << QStringList{kEnPreparacion, kAnulada};
    QTest::newRow("en_preparacion") << Estado(kEnPreparacion) << QStringList{kLista, kServida, kAnulada};
    // A ready dish may go back to preparation, the one backward move in the table.
    QTest::newRow("lista") << Estado(kLista) << QStringList{kServida, kEnPreparacion, kAnulada};
    QTest::newRow("servida") << Estado(kServida) << QStringList{kAnulada};
    QTest::newRow("anulada") << Estado(kAnulada) << QStringList{};
    QTest::newRow("desconocido") << Estado(u"cocinando"_s) << QStringList{};
    // State names are matched case-sensitively: a capitalised "Pedida" is as unknown as
    // "cocinando" and may move nowhere.
    QTest::newRow("mayusculas") << Estado(u"Pedida"_s) << QStringList{};
    QTest::newRow("vacio") << Estado(QString()) << QStringList{};
    QTest::newRow("ausente") << Estado() << QStringList{};
}

// Compares both ways, so an extra permitted move fails just like a missing one. For "servida",
// `kAnulada` must give true and the other five targets false. `QVERIFY2` leaves the slot at the
// first mismatch, and its message names the pair.
void TestCocinaEstados::transiciones()
{
    QFETCH(Estado, desde);
    QFETCH(QStringList, permitidos);
    // Every target, the unknown one too: exactly the listed moves are allowed, never to itself.
    for (const QString &destino : {kPedida, kEnPreparacion, kLista, kServida, kAnulada, u"otro"_s})
        QVERIFY2(transicionLineaValida(desde, destino) == permitidos.contains(destino),
                 qPrintable(desde.value_or(u"(ausente)"_s) + u" → "_s + destino));
}

void TestCocinaEstados::predicados_data()
{
    QTest::addColumn<Estado>("estado");
    QTest::addColumn<bool>("servir");
    QTest::addColumn<bool>("enviar");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("fueACocina");
    QTest::newRow("pedida") << Estado(kPedida) << false << true << true << false;
    // `servir` is true for exactly the states whose transition row lists `kServida`: this one and
    // "lista". `enviar` can't be read off that table the same way, since "lista" may also move to
    // `kEnPreparacion` yet is not sendable.
    QTest::newRow("en_preparacion") << Estado(kEnPreparacion) << true << false << false << true;
    QTest::newRow("lista") << Estado(kLista) << true << false << false << true;
    QTest::newRow("servida") << Estado(kServida) << false << false << false << true;
    // A cancelled line reports false for `fueACocina`, whatever state it was cancelled from.
    QTest::newRow("anulada") << Estado(kAnulada) << false << false << false << false;
    // An absent state may be edited as an ordered line, but is not offered to the kitchen.
    QTest::newRow("ausente") << Estado() << false << false << true << false;
    QTest::newRow("desconocido") << Estado(u"x"_s) << false << false << false << false;
}

void TestCocinaEstados::predicados()
{
    QFETCH(Estado, estado);
    QFETCH(bool, servir);
    QFETCH(bool, enviar);
    QFETCH(bool, editable);
    QFETCH(bool, fueACocina);
    QCOMPARE(puedeServirse(estado), servir);
    QCOMPARE(puedeEnviarse(estado), enviar);
    QCOMPARE(esEditable(estado), editable);
    QCOMPARE(yaFueACocina(estado), fueACocina);
}

void TestCocinaEstados::etiquetas_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("etiqueta");
    QTest::newRow("pedida") << kPedida << u"Pedida"_s;
    QTest::newRow("en_preparacion") << kEnPreparacion << u"En preparación"_s;
    QTest::newRow("lista") << kLista << u"Lista"_s;
    QTest::newRow("servida") << kServida << u"Servida"_s;
    QTest::newRow("anulada") << kAnulada << u"Anulada"_s;
    // An unknown state is shown as its raw text, while an empty one becomes a dash.
    QTest::newRow("desconocido") << u"en_camino"_s << u"en_camino"_s;
    QTest::newRow("vacio") << QString() << u"—"_s;
}

void TestCocinaEstados::etiquetas()
{
    QFETCH(QString, estado);
    QFETCH(QString, etiqueta);
    QCOMPARE(etiquetaEstadoLinea(estado), etiqueta);
}

// The name is trimmed, then gets "Mesa " in front unless it holds three letters in a row, which
// marks it as a word that stands alone. "AB3" has a run of two and becomes "Mesa AB3";
// "12-Terraza" has a longer run and stays as it is.
void TestCocinaEstados::etiquetaMesa_data()
{
    QTest::addColumn<Json>("nombre");
    QTest::addColumn<QString>("etiqueta");
    QTest::newRow("numero") << Json("4") << u"Mesa 4"_s;
    QTest::newRow("numero_json") << Json(12) << u"Mesa 12"_s;
    QTest::newRow("letra_y_digitos") << Json("B12") << u"Mesa B12"_s;
    QTest::newRow("dos_letras") << Json("AB3") << u"Mesa AB3"_s;
    QTest::newRow("recortada") << Json("  7 ") << u"Mesa 7"_s;
    QTest::newRow("blancos") << Json("   ") << u"Mesa"_s;
    QTest::newRow("ausente") << Json() << u"Mesa"_s;
    QTest::newRow("palabra") << Json(" Barra ") << u"Barra"_s;
    // The run of letters in "Mesa" itself keeps the prefix from being doubled.
    QTest::newRow("ya_dice_mesa") << Json("Mesa 7") << u"Mesa 7"_s;
    QTest::newRow("palabra_al_final") << Json("12-Terraza") << u"12-Terraza"_s;
    QTest::newRow("acentos") << Json("Jardín") << u"Jardín"_s;
    // "ñño" reaches three only if "ñ" counts as a letter.
    QTest::newRow("ene_en_trio") << Json("1ñño") << u"1ñño"_s;
    // Only the listed accented letters count: "ç" breaks the run.
    QTest::newRow("otra_letra_acentuada") << Json("açb") << u"Mesa açb"_s;
    QTest::newRow("guion") << Json("—") << u"Mesa —"_s;
}

void TestCocinaEstados::etiquetaMesa()
{
    QFETCH(Json, nombre);
    QFETCH(QString, etiqueta);
    QCOMPARE(etiqueta_mesa::etiquetaMesa(nombre), etiqueta);
}

void TestCocinaEstados::comensales_data()
{
    QTest::addColumn<Json>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("uno") << Json(1) << u"1 comensal"_s;
    // The singular must be chosen for the text "1" as well as for the number.
    QTest::newRow("uno_texto") << Json("1") << u"1 comensal"_s;
    QTest::newRow("cuatro") << Json(4) << u"4 comensales"_s;
    QTest::newRow("cero") << Json(0) << u"0 comensales"_s;
    QTest::newRow("ausente") << Json() << u"— comensales"_s;
    // Text that is not a number is kept and takes the plural.
    QTest::newRow("no_numero") << Json("varios") << u"varios comensales"_s;
}

void TestCocinaEstados::comensales()
{
    QFETCH(Json, valor);
    QFETCH(QString, texto);
    QCOMPARE(etiqueta_mesa::textoComensales(valor), texto);
}

ORVANE_TEST(TestCocinaEstados)
#include "tst_cocina_estados.moc"
