// The two certificate requests over real HTTP against the stand-in: the path and query each one
// sends (periods with either bound left open) and what each kind of answer gives. Anything but a
// 200 whose body reads as a certificate gives none.
#include "commerce/reporte_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// A certificate written out whole, or null when there is none.
Json resumenCertificado(const std::optional<CertificadoRetencion> &c)
{
    // Null sets a missing certificate apart from one whose fields are all empty.
    if (!c)
        return nullptr;
    // Each entry becomes a plain list of kind, concept, base, rate and amount, with null for an
    // absent concept, so one comparison covers them all.
    Json desglose = Json::array();
    for (const RetencionAplicada &r : c->desglose)
        desglose.push_back({json::toStd(r.tipo), r.concepto ? Json(json::toStd(*r.concepto)) : Json(), r.base.aJson(),
                            r.tarifaPct, r.valor.aJson()});
    // Pairs in a list and not keys of an object, so that the order of the totals takes part in the
    // comparison.
    Json totales = Json::array();
    for (const TotalPorTipo &t : c->totalesPorTipo)
        totales.push_back({json::toStd(t.tipo), t.total.aJson()});
    // An absent text becomes null and not "", so the two cannot be confused in a comparison.
    const auto texto = [](const std::optional<QString> &t) { return t ? Json(json::toStd(*t)) : Json(); };
    return Json{{"codigo", texto(c->codigo)},
                {"retenedor", {texto(c->retenedorNombre), texto(c->retenedorNit), texto(c->retenedorDv)}},
                {"retenido", {texto(c->retenidoNombre), texto(c->retenidoIdentificacion)}},
                {"desglose", desglose},
                {"totales", totales},
                {"total", c->totalRetenido.aJson()}};
}

// It mixes forms that the reader has to accept: numbers where text is wanted (`codigo`, `nit`), an
// entry with neither `tipo` nor `concepto`, a base with half a peso, and a key, `firma`, that the
// summary does not show. The total matches the entries: 9660 + 25000 = 34660.
Json certificadoServidor()
{
    return Json::parse(R"({"codigo": 7, "retenedor": {"nombre": "Ferretería El Tornillo", "nit": 900123456, "dv": "7"},
        "retenido": {"nombre": "Constructora Los Pinos", "identificacion": "800555111"},
        "desglose": [{"tipo": "ica", "concepto": "Actividad 4663", "base": 1000000, "tarifa_pct": 0.966, "valor": 9660},
                     {"base": 1000000.5, "tarifa_pct": 2.5, "valor": 25000}],
        "totales_por_tipo": {"ica": 9660, "fuente": 25000}, "total_retenido": 34660, "firma": "x"})");
}

// Gives the complete certificate with one top-level key changed, so a rejected answer can be put
// down to that key alone.
Json certificadoCon(const char *clave, Json valor)
{
    Json c = certificadoServidor();
    // A discarded value asks for the key to be removed. Null could not carry that meaning, because
    // it is a value that a reply can really hold.
    if (valor.is_discarded())
        c.erase(clave);
    else
        c[clave] = std::move(valor);
    return c;
}

// Marker for certificadoCon only; it is never placed in a certificate, as the key is erased
// instead.
const Json kSinClave = Json(Json::value_t::discarded);

} // namespace

class TestCertificadoService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    // QtTest pairs a data function with its test by name, so these two names must keep matching
    // the tests that the base class brings.
    void peticiones_data();
    void respuestas_data();
};

void TestCertificadoService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    const auto documento = [](DocumentoConRetencion tipo, qint64 id) {
        // The inner lambda runs later, when its row is tested, so it copies `tipo` and `id`:
        // references to these parameters would be dangling by then.
        return [=] { awaitTask(ReporteService::certificadoRetencion(tipo, id)); };
    };
    const auto proveedor = [](std::optional<QDate> desde, std::optional<QDate> hasta) {
        return [=] { awaitTask(ReporteService::certificadoProveedor(4, 31, {desde, hasta})); };
    };
    // What is sent when both bounds are open. The rows below append only the dates that were
    // given, so an open bound must leave its key out and not send it empty.
    const QString base = u"/api/reportes/retenciones-practicadas/certificado?id_negocio=4&id_proveedor=31"_s;
    QTest::newRow("venta") << PeticionEsperada{documento(DocumentoConRetencion::venta, 57), "GET",
                                               u"/api/reportes/retenciones/certificado/venta/57"_s};
    QTest::newRow("cotizacion") << PeticionEsperada{documento(DocumentoConRetencion::cotizacion, 8), "GET",
                                                    u"/api/reportes/retenciones/certificado/cotizacion/8"_s};
    // The path writes this kind with an underscore, unlike the name of its enumerator.
    QTest::newRow("orden") << PeticionEsperada{documento(DocumentoConRetencion::ordenServicio, 12), "GET",
                                               u"/api/reportes/retenciones/certificado/orden_servicio/12"_s};
    QTest::newRow("proveedor_sin_fechas") << PeticionEsperada{proveedor({}, {}), "GET", base};
    QTest::newRow("proveedor_periodo")
        << PeticionEsperada{proveedor(QDate(2024, 3, 1), QDate(2024, 3, 31)), "GET",
                            base + u"&desde=2024-03-01&hasta=2024-03-31"_s};
    QTest::newRow("proveedor_solo_hasta") << PeticionEsperada{proveedor({}, QDate(2024, 3, 31)), "GET",
                                                              base + u"&hasta=2024-03-31"_s};
    QTest::newRow("proveedor_solo_desde") << PeticionEsperada{proveedor(QDate(2024, 3, 1), {}), "GET",
                                                              base + u"&desde=2024-03-01"_s};
    // An invalid QDate is a value that is present in the optional, yet it must count as an open
    // bound: only `hasta` is sent.
    QTest::newRow("fecha_invalida") << PeticionEsperada{proveedor(QDate(), QDate(2024, 12, 31)), "GET",
                                                        base + u"&hasta=2024-12-31"_s};
}

void TestCertificadoService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    // The answer is reduced to Json here, so an expected null means that no certificate came back.
    const auto venta = [] { return resumenCertificado(awaitTask(ReporteService::certificadoRetencion(DocumentoConRetencion::venta, 57))); };
    const auto proveedor = [] { return resumenCertificado(awaitTask(ReporteService::certificadoProveedor(4, 31, {}))); };
    // Numbers read as text where text is wanted (7 gives "7"), the entry without `tipo` becomes
    // "fuente", and the half peso in 1000000.5 survives. The inner lists are built with
    // Json::array because a braced list of pairs that begin with a string would turn into an
    // object.
    const Json leido{{"codigo", "7"},
                     {"retenedor", {"Ferretería El Tornillo", "900123456", "7"}},
                     {"retenido", {"Constructora Los Pinos", "800555111"}},
                     {"desglose", Json::array({Json::array({"ica", "Actividad 4663", 1000000, 0.966, 9660}),
                                               Json::array({"fuente", nullptr, 1000000.5, 2.5, 25000})})},
                     {"totales", Json::array({Json::array({"ica", 9660}), Json::array({"fuente", 25000})})},
                     {"total", 34660}};
    // Starts from the full reading and empties all but the total, which stays at 34660.
    Json minimo = leido;
    minimo["codigo"] = nullptr;
    minimo["retenedor"] = {nullptr, nullptr, nullptr};
    minimo["retenido"] = {nullptr, nullptr};
    minimo["desglose"] = Json::array();
    minimo["totales"] = Json::array();
    // One bad value rejects the whole certificate, not just its entry: an amount sent as text, a
    // list that is an object, or a number as large as 1e20. The 500 row carries a well-formed
    // certificate, so there the status alone decides.
    agregarFilas({
        {"certificado", venta, ScriptedReply::json(200, certificadoServidor()), leido},
        {"del_proveedor", proveedor, ScriptedReply::json(200, certificadoServidor()), leido},
        // Without its lists and parties a certificate is still whole: only its total is required.
        {"solo_total", venta, ScriptedReply::json(200, Json{{"total_retenido", 34660}, {"desglose", nullptr}}), minimo},
        {"sin_total", venta, ScriptedReply::json(200, certificadoCon("total_retenido", kSinClave)), nullptr},
        {"total_texto", venta, ScriptedReply::json(200, certificadoCon("total_retenido", "34660")), nullptr},
        {"total_enorme", venta, ScriptedReply::json(200, certificadoCon("total_retenido", 1e20)), nullptr},
        {"valor_texto", venta,
         ScriptedReply::json(200, certificadoCon("desglose", Json::parse(R"([{"tipo": "iva", "valor": "28500"}])"))), nullptr},
        {"desglose_objeto", venta, ScriptedReply::json(200, certificadoCon("desglose", Json::object())), nullptr},
        {"entrada_texto", venta, ScriptedReply::json(200, certificadoCon("desglose", Json::array({"fuente"}))), nullptr},
        {"total_tipo_texto", venta, ScriptedReply::json(200, certificadoCon("totales_por_tipo", Json{{"iva", "1"}})), nullptr},
        {"retenedor_texto", venta, ScriptedReply::json(200, certificadoCon("retenedor", "Ferretería")), nullptr},
        {"lista", venta, ScriptedReply::json(200, Json::array({certificadoServidor()})), nullptr},
        {"no_json", venta, paginaHtml(200), nullptr},
        {"vacio_204", venta, ScriptedReply::empty(204), nullptr},
        {"no_existe", venta, ScriptedReply::json(404, Json{{"error", "Venta sin retenciones"}}), nullptr},
        {"fallo_500", proveedor, ScriptedReply::json(500, certificadoServidor()), nullptr},
        {"sin_conexion", proveedor, ScriptedReply::empty(0), nullptr},
    });
}

ORVANE_TEST(TestCertificadoService)
#include "tst_certificado_service.moc"
