// A dialog's send through solicitud::enviar against the stand-in, in the order the user sees it:
// the busy state, the caller's own telling of a success while the dialog still stands, the close
// with the dialog's value, and a refusal kept in the open dialog with the fixed text where the
// server gave none. Without the dialog's own options a closing dialog keeps its inputs busy.
#include "core/api_client.h"
#include "core/resultado.h"
#include "kit/app_modal.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kRutaEnvio = u"/api/pruebas/enviar"_s;

QCoro::Task<Resultado<Json>> enviarPrueba()
{
    Json cuerpo = Json::object();
    cuerpo["a"] = 1;
    const ApiResponse r = co_await ApiClient::postDocumento(kRutaEnvio, std::move(cuerpo));
    resultado::Regla regla;
    regla.clavesMensaje = {"mensaje"};
    co_return resultado::escritura(r, regla);
}

struct CasoEnvio {
    ScriptedReply reply;
    bool propias = true;       // the dialog's own options: released before the close, its own telling
    QStringList sucesos;       // in order
    QStringList toasts;
    bool sigueAbierto = false;
};

} // namespace

Q_DECLARE_METATYPE(CasoEnvio)

class TestSolicitud : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.ventana = {1024, 768}, .mostrar = true}); }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }
    void envioDesdeDialogo_data();
    void envioDesdeDialogo();
};

void TestSolicitud::envioDesdeDialogo_data()
{
    QTest::addColumn<CasoEnvio>("c");
    QTest::newRow("exito_propio") << CasoEnvio{ScriptedReply::json(201, Json{{"mensaje", "Hecho"}}), true,
                                               {u"ocupado 1"_s, u"ocupado 0"_s, u"aviso Hecho abierto"_s,
                                                u"cierre true"_s},
                                               {u"Hecho · dicho"_s}};
    QTest::newRow("rechazo_sin_texto") << CasoEnvio{ScriptedReply::json(422, Json::object()), true,
                                                    {u"ocupado 1"_s, u"ocupado 0"_s}, {u"No se pudo"_s}, true};
    QTest::newRow("rechazo_con_texto") << CasoEnvio{ScriptedReply::json(422, Json{{"mensaje", "Sin líneas"}}), true,
                                                    {u"ocupado 1"_s, u"ocupado 0"_s}, {u"Sin líneas"_s}, true};
    // The options the other writes use: the closing dialog's inputs stay busy, the result's own
    // text is the toast.
    QTest::newRow("exito_comun") << CasoEnvio{ScriptedReply::json(200, Json{{"mensaje", "Hecho"}}), false,
                                              {u"ocupado 1"_s, u"cierre invalid"_s}, {u"Hecho"_s}};
}

void TestSolicitud::envioDesdeDialogo()
{
    QFETCH(CasoEnvio, c);
    server->on("POST", kRutaEnvio, c.reply);
    auto *cuerpo = new QWidget;
    QCoro::connect(AppModal::show(cuerpo, window.get(), u"Prueba"_s), window.get(), [](const QVariant &) {});
    AppModal *modal = AppModal::of(cuerpo);
    QVERIFY(modal);
    QStringList sucesos;
    QObject::connect(modal, &AppModal::finished, modal, [&sucesos](const QVariant &v) {
        sucesos << u"cierre "_s + (v.isValid() ? v.toString() : u"invalid"_s);
    });
    const QPointer<AppModal> guardia(modal);
    solicitud::Opciones o;
    o.conTextoFallo(u"No se pudo"_s);
    const auto ocupado = [&sucesos](bool b) { sucesos << u"ocupado "_s + QString::number(int(b)); };
    if (c.propias) {
        o.cerrando(cuerpo, solicitud::Cierre::AlAcertar, true)
            .conOcupado(ocupado, true)
            .avisandoExitoCon([&sucesos, cuerpo, guardia](const QString &mensaje, const Json &) {
                sucesos << u"aviso "_s + mensaje + (guardia && !guardia->isClosing() ? u" abierto"_s : u" cerrando"_s);
                OrvaneToast::success(cuerpo, mensaje + u" · dicho"_s);
            });
    } else {
        o.cerrando(cuerpo).conOcupado(ocupado);
    }
    const auto r = awaitTask(solicitud::enviar(cuerpo, enviarPrueba(), std::move(o)));
    QVERIFY(r.has_value());
    QCOMPARE(sucesos, c.sucesos);
    QCOMPARE(mensajesToast(), c.toasts);
    QCOMPARE(bool(guardia) && !guardia->isClosing(), c.sigueAbierto);
}

ORVANE_TEST(TestSolicitud)
#include "tst_solicitud.moc"
