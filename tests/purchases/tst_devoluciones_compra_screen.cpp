// The purchase-returns list against the stand-in: the query of every keystroke, the figures (every
// return of the search, what the page adds up to) and the error view with its retry; a return's
// detail with its rows and its adjustment note by state; the note sent again from the detail.
#include "core/auth_provider.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "purchases/devoluciones_compra_screen.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "support/zona_fija.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The 5 is the business, and the same number appears in the route that sends a note again. The
// tests count requests on this path to know when the list was read.
const QString kRutaDevoluciones = u"/api/devoluciones-compra/5"_s;

// A complete return whose figures agree (31500 + 5985 = 37485). The keys in extra replace or add
// to these; a null in extra is stored as null and does not remove the key, and that is how the
// tests leave a field without a value.
Json devolucionListada(qint64 id, Json extra = Json::object())
{
    Json d{{"id_devolucion", id},
           {"codigo_comercial", "DEV-" + std::to_string(id)},
           {"fecha", "2026-12-16T20:30:00Z"},
           {"codigo_compra", "COM-0004"},
           {"nombre_proveedor", "ELÉCTRICOS DE ANTIOQUIA LTDA."},
           {"numero_factura", "EA-1187"},
           {"tipo", "parcial"},
           {"total", 37485},
           {"subtotal", 31500},
           {"iva", 5985},
           {"motivo_nombre", "Error en el pedido"},
           {"detalles", Json::array({Json{{"nombre", "Tomacorriente doble"}, {"cantidad", 5}, {"subtotal", 31500}}})}};
    for (const auto &[k, v] : extra.items())
        d[k] = v;
    return d;
}

// total is the count for the whole search and need not match the items given. There are always 2
// pages, so a test can move to the second one.
Json paginaDevoluciones(Json items, qint64 total)
{
    return Json{{"items", std::move(items)}, {"total", total}, {"page", 1}, {"total_pages", 2}};
}

// One state of the adjustment note and what the detail must show for it. An empty insignia means
// that no block is expected at all.
struct NotaCase {
    Json nota;  // null: the return has none
    QString insignia;
    bool reintentar = false;
};

} // namespace

// Lets NotaCase travel through a QVariant, as addColumn and QFETCH need. The macro specialises a
// Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(NotaCase)

class TestDevolucionesCompraScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // The zone is held for the whole class, so the hours expected in the detail do not depend on
    // the machine that runs the tests.
    void initTestCase() { _zona.emplace(); }
    void cleanupTestCase() { _zona.reset(); }
    void init() { prepararEntorno({.ventana = {1280, 800}, .mostrar = true}); }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void consultasYFiguras();
    void falloYReintentar();
    void detalle();
    void notaDeAjuste_data();
    void notaDeAjuste();
    void reintentoDeLaNota();

private:
    // The reply is scripted before the screen exists, because the screen loads by itself. It comes
    // back already loaded, so the callers can read its records and figures at once.
    DevolucionesCompraScreen *abrir(const Json &items, qint64 total)
    {
        server->on("GET", kRutaDevoluciones, ScriptedReply::json(200, paginaDevoluciones(items, total)));
        // No right is asked on this screen: a user with none sees all of it.
        state->read<AuthNotifier>().setState(sesionPrueba({.admin = false, .acciones = Json::object()}));
        // The window is the parent and owns the screen, so the tests never delete it.
        auto *s = new DevolucionesCompraScreen(*state, window.get());
        s->resize(window->size());
        s->show();
        waitUntil([&] { return !s->cargando(); }, "the list did not load");
        return s;
    }

    // Opens the detail straight from the record, without a press on the row, and returns the
    // dialog's content. The search covers open dialogs by name, so an earlier detail has to be
    // closed before another is asked for.
    QWidget *verDetalle(DevolucionesCompraScreen *s, qsizetype fila = 0)
    {
        s->verDetalle(s->registros()[fila]);
        QWidget *d = nullptr;
        waitUntil([&] { return (d = enDialogoAbierto(window.get(), u"detalleDevolucionCompra"_s)) != nullptr; },
                  "the detail did not open");
        return d;
    }

    QString kpi(QWidget *s, const QString &nombre) { return s->findChild<AppKpiCard *>(nombre)->value(); }

    std::optional<ZonaFija> _zona;
};

void TestDevolucionesCompraScreen::consultasYFiguras()
{
    DevolucionesCompraScreen *s = abrir(Json::array({devolucionListada(1), devolucionListada(2, {{"total", nullptr}}),
                                                     devolucionListada(3, {{"total", 12515}})}),
                                        73);
    // An empty search still sends its key, with nothing after the equals sign.
    QCOMPARE(server->requests("GET", kRutaDevoluciones).first().rawQuery, QByteArray("page=1&per_page=50&search="));
    // Every return of the search; the page's own sum (a missing total counts nothing).
    QCOMPARE(kpi(s, u"kpiTotalDevoluciones"_s), u"73"_s);
    // 37485 + 12515 = 50000, with the null total adding nothing. The 73 above comes from the
    // answer's total, although the page has 3 rows.
    QCOMPARE(kpi(s, u"kpiDevueltoPagina"_s), u"$ 50.000"_s);
    // Leaving the first page is what lets the search below prove that it goes back to page 1.
    s->irAPagina(2);
    QTRY_COMPARE(server->requests("GET", kRutaDevoluciones).last().rawQuery, QByteArray("page=2&per_page=50&search="));
    // The load of page 2 has to end before typing, so that the count of requests below is exact.
    QTRY_VERIFY(!s->cargando());
    s->busqueda()->lineEdit()->insert(u"ñ"_s);
    s->busqueda()->lineEdit()->insert(u" "_s);
    // One request on opening, one for page 2 and one for each of the two characters make 4. Were
    // the keystrokes gathered into a single request, the count would stop at 3.
    QTRY_COMPARE(server->count("GET", kRutaDevoluciones), 4);
    // The ñ goes as its two UTF-8 bytes and the trailing space is kept as %20, not trimmed.
    QCOMPARE(server->requests("GET", kRutaDevoluciones).last().rawQuery, QByteArray("page=1&per_page=50&search=%C3%B1%20"));
    QTRY_VERIFY(!s->cargando());
    // The kind: "Total" only for "total".
    QCOMPARE(devoluciones_compra::insigniaTipo(s->registros()[0]).etiqueta, u"Parcial"_s);
    QCOMPARE(devoluciones_compra::insigniaTipo(*DevolucionRegistrada::leer(devolucionListada(4, {{"tipo", "total"}}))).etiqueta,
             u"Total"_s);
    // A return without a kind is shown as partial, so that it is not taken for a full one.
    QCOMPARE(devoluciones_compra::insigniaTipo(*DevolucionRegistrada::leer(devolucionListada(4, {{"tipo", nullptr}}))).etiqueta,
             u"Parcial"_s);
}

// The screen is built here and not through abrir, which would script a good answer first.
void TestDevolucionesCompraScreen::falloYReintentar()
{
    // The connection is dropped without an answer, so there is neither a status nor a body to
    // read.
    server->on("GET", kRutaDevoluciones, ScriptedReply::dropped());
    state->read<AuthNotifier>().setState(sesionPrueba({.admin = true}));
    auto *s = new DevolucionesCompraScreen(*state, window.get());
    s->resize(window->size());
    s->show();
    waitUntil([&] { return !s->cargando(); }, "the list did not load");
    // A figure that could not be read is a dash; a 0 would say that there are no returns. The 0
    // appears only after the retry brings an empty list.
    QCOMPARE(kpi(s, u"kpiTotalDevoluciones"_s), u"—"_s);
    QCOMPARE(kpi(s, u"kpiDevueltoPagina"_s), u"—"_s);
    QVERIFY(textosDe(s).contains(u"No se pudo cargar la información"_s));
    server->on("GET", kRutaDevoluciones, ScriptedReply::json(200, paginaDevoluciones(Json::array(), 0)));
    pulsar(boton(s, u"Reintentar"_s));
    // Both conditions are needed: the error has to be gone as well as the load finished.
    QTRY_VERIFY(!s->cargando() && !s->conError());
    QVERIFY(textosDe(s).contains(u"Aún no hay devoluciones de compra"_s));
    QCOMPARE(kpi(s, u"kpiTotalDevoluciones"_s), u"0"_s);
}

void TestDevolucionesCompraScreen::detalle()
{
    // The first return has deductions, a freight of 0 and an explanation of the motive. The second
    // has nulls where the title and the subtitle take their texts, and a time without a zone.
    DevolucionesCompraScreen *s = abrir(
        Json::array({devolucionListada(1, {{"descuento", 1500}, {"flete", 0}, {"retencion_fuente", 700}, {"motivo_descripcion", "Llegaron rotos"}}),
                     devolucionListada(2, {{"codigo_comercial", nullptr}, {"codigo_compra", nullptr}, {"motivo_nombre", nullptr},
                                    {"fecha", "2026-12-16T09:15:00"}})}),
        2);
    QWidget *d = verDetalle(s, 0);
    AppModal *m = AppModal::of(d);
    QCOMPARE(m->options().subtitle, u"Sobre COM-0004 · Error en el pedido"_s);
    // 20:30 in UTC is 15:30 in Bogotá, five hours behind. The discount and the withholding are
    // shown with a minus sign, since they lower the total.
    const QStringList t = textosDe(d);
    // The time of a zoned moment is the local clock's (Bogotá here), like every date-time shown.
    for (const QString &e : {u"16/12/2026 15:30"_s, u"Proveedor: ELÉCTRICOS DE ANTIOQUIA LTDA."_s, u"Factura: EA-1187"_s,
                             u"Llegaron rotos"_s, u"Tomacorriente doble  x5"_s, u"Base"_s, u"IVA"_s, u"Descuento"_s,
                             u"- $ 1.500"_s, u"Ret. Fuente"_s, u"- $ 700"_s, u"$ 37.485"_s})
        QVERIFY2(t.contains(e), qPrintable(e + u" in "_s + t.join(u" | "_s)));
    // Rows of nothing are left out; no note, no block.
    QVERIFY(!t.contains(u"Flete"_s));
    QVERIFY(!d->findChild<QWidget *>(u"bloqueNotaAjuste"_s));
    // The first detail must be gone before the second opens: both have the same name, and
    // verDetalle could otherwise return the old one.
    m->close();
    waitUntil([&] { return !enDialogoAbierto(window.get(), u"detalleDevolucionCompra"_s); }, "the detail did not close");

    d = verDetalle(s, 1);
    QVERIFY(textosDe(AppModal::of(d)).contains(u"Devolución"_s));
    // Without a purchase code the subtitle says just "compra", and the separator stays even with
    // no motive after it.
    QCOMPARE(AppModal::of(d)->options().subtitle, u"Sobre compra · "_s);
    // A time without a zone is shown as sent.
    QVERIFY(textosDe(d).contains(u"16/12/2026 09:15"_s));
}

// Only a rejected or a queued note offers the retry. A record with no state, or with one the
// screen does not know, is shown as internal and cannot be sent again.
void TestDevolucionesCompraScreen::notaDeAjuste_data()
{
    QTest::addColumn<NotaCase>("c");
    QTest::newRow("emitida") << NotaCase{Json{{"estado_dian", "emitida"}, {"codigo_comercial", "NAS-1"}},
                                         u"Nota de ajuste emitida DIAN"_s, false};
    QTest::newRow("rechazada") << NotaCase{Json{{"estado_dian", "rechazada"}, {"dian_mensaje", "CUDE inválido"}},
                                           u"Nota de ajuste rechazada DIAN"_s, true};
    QTest::newRow("pendiente") << NotaCase{Json{{"estado_dian", "pendiente"}}, u"Nota de ajuste en cola DIAN"_s, true};
    QTest::newRow("sin_estado") << NotaCase{Json::object(), u"Nota de ajuste (registro interno)"_s, false};
    QTest::newRow("otro_estado") << NotaCase{Json{{"estado_dian", "anulada"}}, u"Nota de ajuste (registro interno)"_s, false};
    // Only a note sent as a record is one.
    QTest::newRow("no_es_registro") << NotaCase{Json("pendiente"), {}, false};
}

void TestDevolucionesCompraScreen::notaDeAjuste()
{
    QFETCH(NotaCase, c);
    DevolucionesCompraScreen *s = abrir(Json::array({devolucionListada(1, {{"nota_ajuste_soporte", c.nota}})}), 1);
    QWidget *d = verDetalle(s);
    asentar();
    QWidget *bloque = hijoVisible(d, u"bloqueNotaAjuste"_s);
    // Both sides are reduced to yes or no, so one line checks that the block appears when a badge
    // is expected and that it is absent when none is.
    QCOMPARE(bloque != nullptr, !c.insignia.isEmpty());
    // The row without a block ends here; the checks below all need it.
    if (!bloque)
        return;
    QVERIFY2(textosDe(bloque).contains(c.insignia), qPrintable(textosDe(bloque).join(u" | "_s)));
    QCOMPARE(hijoVisible(bloque, u"reintentarNotaAjuste"_s) != nullptr, c.reintentar);
    // The code and the message are looked for only in the rows whose note sends them, one row for
    // each, which is why their texts can be written out here.
    if (c.nota.contains("codigo_comercial"))
        QCOMPARE(textoDe(bloque, u"codigoNotaAjuste"_s), u"NAS-1"_s);
    if (c.nota.contains("dian_mensaje"))
        QCOMPARE(textoDe(bloque, u"mensajeNotaAjuste"_s), u"CUDE inválido"_s);
}

void TestDevolucionesCompraScreen::reintentoDeLaNota()
{
    DevolucionesCompraScreen *s =
        abrir(Json::array({devolucionListada(9, {{"nota_ajuste_soporte", {{"estado_dian", "rechazada"}}}})}), 1);
    // The route has the business first and then the return, so the 9 must match the id given to
    // devolucionListada.
    const QString ruta = u"/api/devoluciones-compra/5/emitir-ajuste/9"_s;
    // The status is 200 and the refusal is in ok alone, so the screen must go by that field to
    // show the error.
    server->on("POST", ruta, ScriptedReply::json(200, Json{{"ok", false}, {"error", "Sin resolución vigente"}}));
    QWidget *d = verDetalle(s);
    asentar();
    // Taken once the list and the detail are open, so any later difference is a read caused by the
    // retry.
    int antes = server->count("GET", kRutaDevoluciones);
    pulsar(hijoVisible(d, u"reintentarNotaAjuste"_s));
    QVERIFY(esperarToast(u"Sin resolución vigente"_s));
    QVERIFY(ultimoToastEsError());
    QCOMPARE(server->requests("POST", ruta).last().body, QByteArray("{}"));
    // A refusal keeps the detail open and reads nothing again.
    QVERIFY(enDialogoAbierto(window.get(), u"detalleDevolucionCompra"_s));
    QCOMPARE(server->count("GET", kRutaDevoluciones), antes);
    // Clears the refusal's message, so that the next wait starts with none on show.
    soltarToasts();

    // The same route now accepts. The message awaited is the screen's own and not the "Aceptada"
    // of the answer.
    server->on("POST", ruta, ScriptedReply::json(200, Json{{"ok", true}, {"resultado", {{"mensaje", "Aceptada"}}}}));
    // The same button in the same detail is pressed again, so a refusal has to leave it usable.
    pulsar(hijoVisible(d, u"reintentarNotaAjuste"_s));
    QVERIFY(esperarToast(u"Nota de ajuste emitida ante la DIAN"_s));
    // An accepted note reads the list again exactly once, which brings its new state, and closes
    // the detail.
    QTRY_COMPARE(server->count("GET", kRutaDevoluciones), antes + 1);
    QTRY_VERIFY(!enDialogoAbierto(window.get(), u"detalleDevolucionCompra"_s));
}

ORVANE_TEST(TestDevolucionesCompraScreen)
#include "tst_devoluciones_compra_screen.moc"
