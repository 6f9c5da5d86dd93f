// The report requests over real HTTP against the stand-in: the path and the query of every report
// (the order of its keys, a bound left out or sent alone, the accounting books' own "?" form, a
// site or user only when given, a value from a row percent-encoded whole) and what each kind of
// answer gives. Anything but a 200 whose body is an object that reads as a report gives none.
#include "commerce/reporte_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

using Reporte = QCoro::Task<std::optional<ReporteData>>;

// The report's title, or null when there is none.
Json resumen(const std::optional<ReporteData> &r)
{
    // Only the title is kept, enough to tell a report from none: a report with an empty title
    // would give "", which is still not null.
    return r ? Json(json::toStd(r->titulo)) : Json();
}

// Both bounds set: a target built with it has desde=2024-03-01 before hasta=2024-03-31.
const PeriodoReporte kMarzo{QDate(2024, 3, 1), QDate(2024, 3, 31)};
// Neither bound is set, so neither desde nor hasta may appear in the target.
const PeriodoReporte kAbierto{};
const PeriodoReporte kSoloFin{std::nullopt, QDate(2024, 3, 31)};
const PeriodoReporte kSoloInicio{QDate(2024, 3, 1), std::nullopt};

// A fresh value on each call, so a test can spoil its own copy without touching the others. Its
// title is the text the good rows of respuestas_data expect.
Json reporteServidor()
{
    return Json::parse(R"({"titulo": "Ventas por día", "columnas": [{"clave": "dia", "etiqueta": "Día"}],
                           "filas": [{"dia": "2024-03-01"}], "totales": {}})");
}

} // namespace

// Only the data functions are declared here. Qt Test pairs a slot with the function of the same
// name plus _data, so renaming either one would cut its table off from the inherited test.
class TestReporteService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    void peticiones_data();
    void respuestas_data();
};

void TestReporteService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    // Adds one row that expects a GET. The call is captured by value because it runs after this
    // function has returned; nothing is sent while the table is being filled.
    const auto fila = [](const char *nombre, std::function<Reporte()> llamada, const QString &target) {
        QTest::newRow(nombre) << PeticionEsperada{[llamada] { awaitTask(llamada()); }, "GET", target};
    };
    using RS = ReporteService;
    // The row lambdas copy these two with [=], since they outlive the locals.
    const std::optional<qint64> sinSede;
    const std::optional<qint64> sede = 3;

    fila("ventas", [=] { return RS::ventas(5, u"producto"_s, kMarzo, sede); },
         u"/api/reportes/ventas?id_negocio=5&agrupar=producto&desde=2024-03-01&hasta=2024-03-31&id_sede=3"_s);
    fila("ventas_sin_periodo_ni_sede", [=] { return RS::ventas(5, u"periodo"_s, kAbierto, sinSede); },
         u"/api/reportes/ventas?id_negocio=5&agrupar=periodo"_s);
    fila("ventas_solo_fin", [=] { return RS::ventas(5, u"periodo"_s, kSoloFin, sinSede); },
         u"/api/reportes/ventas?id_negocio=5&agrupar=periodo&hasta=2024-03-31"_s);
    // A payment method from a row travels as one UTF-8 value, a blank as %20, an "&" inside it
    // escaped so it cannot start a parameter of its own.
    fila("ventas_detalle_metodo", [=] { return RS::ventasDetalle(5, u"metodo"_s, u"Datáfono"_s, kMarzo, sede); },
         u"/api/reportes/ventas/detalle?id_negocio=5&desde=2024-03-01&hasta=2024-03-31&metodo=Dat%C3%A1fono&id_sede=3"_s);
    // The first text argument becomes the key and the second its value. The "=" inside the value
    // is escaped too, as %3D, so the whole text stays the value of metodo.
    fila("ventas_detalle_valor_con_separadores",
         [=] { return RS::ventasDetalle(5, u"metodo"_s, u"Bono & regalo=1"_s, kAbierto, sinSede); },
         u"/api/reportes/ventas/detalle?id_negocio=5&metodo=Bono%20%26%20regalo%3D1"_s);
    fila("compras", [=] { return RS::compras(5, u"proveedor"_s, kSoloInicio, sinSede); },
         u"/api/reportes/compras?id_negocio=5&agrupar=proveedor&desde=2024-03-01"_s);
    // In the detail requests the filter follows the dates, while in the grouped ones agrupar comes
    // before them.
    fila("compras_detalle", [=] { return RS::comprasDetalle(5, u"id_proveedor"_s, u"31"_s, kMarzo, sinSede); },
         u"/api/reportes/compras/detalle?id_negocio=5&desde=2024-03-01&hasta=2024-03-31&id_proveedor=31"_s);
    // Different numbers, 9 for the user and 3 for the site, so that swapping the two arguments
    // would show in the target.
    fila("caja_usuario_antes_que_sede", [=] { return RS::caja(5, kMarzo, 9, sede); },
         u"/api/reportes/caja?id_negocio=5&desde=2024-03-01&hasta=2024-03-31&id_usuario=9&id_sede=3"_s);
    fila("caja_sin_usuario_ni_sede", [=] { return RS::caja(5, kMarzo, std::nullopt, sinSede); },
         u"/api/reportes/caja?id_negocio=5&desde=2024-03-01&hasta=2024-03-31"_s);
    fila("inventario", [=] { return RS::inventario(5, u"bajo_stock"_s, sede); },
         u"/api/reportes/inventario?id_negocio=5&tipo=bajo_stock&id_sede=3"_s);
    fila("cartera", [=] { return RS::cartera(5, u"cxp"_s); }, u"/api/reportes/cartera?id_negocio=5&tipo=cxp"_s);
    // The call passes no type: tipo=iva is added by the service itself.
    fila("impuestos_siempre_iva", [=] { return RS::impuestos(5, kMarzo); },
         u"/api/reportes/impuestos?id_negocio=5&tipo=iva&desde=2024-03-01&hasta=2024-03-31"_s);
    fila("retenciones", [=] { return RS::retenciones(5, u"tercero"_s, kMarzo); },
         u"/api/reportes/retenciones?id_negocio=5&agrupar=tercero&desde=2024-03-01&hasta=2024-03-31"_s);
    fila("documentos_soporte", [=] { return RS::documentosSoporte(5, u"tipo"_s, kAbierto); },
         u"/api/reportes/documentos-soporte?id_negocio=5&agrupar=tipo"_s);
    fila("retenciones_practicadas", [=] { return RS::retencionesPracticadas(5, u"proveedor"_s, kSoloFin); },
         u"/api/reportes/retenciones-practicadas?id_negocio=5&agrupar=proveedor&hasta=2024-03-31"_s);
    // The business goes in the path here, not as id_negocio, so the first bound present has to
    // open the query.
    fila("libro_auxiliar", [=] { return RS::libroAuxiliar(5, kMarzo); },
         u"/api/contabilidad/5/libro-auxiliar?desde=2024-03-01&hasta=2024-03-31"_s);
    // With no bound to send, the target ends at the path, without a dangling "?".
    fila("libro_auxiliar_sin_periodo", [=] { return RS::libroAuxiliar(5, kAbierto); },
         u"/api/contabilidad/5/libro-auxiliar"_s);
    fila("comprobante_diario_solo_inicio", [=] { return RS::comprobanteDiario(5, kSoloInicio); },
         u"/api/contabilidad/5/comprobante-diario?desde=2024-03-01"_s);
}

void TestReporteService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    const auto ventas = [] { return resumen(awaitTask(ReporteService::ventas(5, u"periodo"_s, kMarzo, std::nullopt))); };
    const auto libro = [] { return resumen(awaitTask(ReporteService::libroAuxiliar(5, kMarzo))); };
    // Still a valid JSON object with its title; only the row, a string where an object belongs,
    // makes it unreadable.
    Json conFilaIlegible = reporteServidor();
    conFilaIlegible["filas"] = Json::array({"no es una fila"});
    // A good report inside an array: the content would read, but the body is not an object.
    Json lista = Json::array({reporteServidor()});
    // The 500 carries a complete report, so its null can only come from the status. nullptr
    // becomes the null Json that resumen gives for no report.
    agregarFilas({
        {"reporte", ventas, ScriptedReply::json(200, reporteServidor()), "Ventas por día"},
        {"libro", libro, ScriptedReply::json(200, reporteServidor()), "Ventas por día"},
        {"lista", ventas, ScriptedReply::json(200, lista), nullptr},
        {"no_json", ventas, paginaHtml(200), nullptr},
        {"sin_contenido", ventas, ScriptedReply::empty(204), nullptr},
        {"error_servidor", ventas, ScriptedReply::json(500, reporteServidor()), nullptr},
        {"no_encontrado", libro, ScriptedReply::json(404, Json{{"error", "x"}}), nullptr},
        {"reporte_ilegible", ventas, ScriptedReply::json(200, conFilaIlegible), nullptr},
        {"sin_conexion", ventas, ScriptedReply{.status = 0}, nullptr},
    });
}

// The class has Q_OBJECT and is defined in a .cpp, so its moc output must be included after the
// definition.
ORVANE_TEST(TestReporteService)
#include "tst_reporte_service.moc"
