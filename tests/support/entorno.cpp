/*
 * Builds what a test runs on and takes it apart again, in an order that keeps the process-wide
 * caches in step with the objects alive. Preparing first releases what an earlier call left, then
 * fills the keychain, starts the server and points the client at it before the state exists. The
 * demo helpers add routes to that server, so installing the demo needs a prepared environment.
 */
#include "support/entorno.h"

#include "commerce/config_service.h"
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/clock.h"
#include "core/token_service.h"
#include "purchases/borrador_compra.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"

#include <QtTest/QtTest>

namespace {

void reiniciarCaches()
{
    TokenService::resetForTesting();
    ApiClient::resetForTesting();
    ConfigService::resetForTesting();
    Clock::resetForTesting();
    BorradorCompra::olvidarTodos();
}

} // namespace

void EntornoPrueba::prepararEntorno(const OpcionesEntorno &opciones)
{
    soltarEntorno();
    platform = std::make_unique<TestPlatform>();
    if (opciones.token)
        platform->keychain.entries.insert(TokenService::kAccessKey, *opciones.token);
    if (!opciones.refresh.isEmpty())
        platform->keychain.entries.insert(TokenService::kRefreshKey, opciones.refresh);
    server = std::make_unique<StandInService>();
    if (!server->start())
        QTest::qFail("the stand-in does not listen", __FILE__, __LINE__);
    ApiConfig::setBaseUrlForTesting(server->baseUrl());
    // The caches are emptied before AppState is built, so the state cannot start from a token or
    // configuration left by earlier code.
    reiniciarCaches();
    state = std::make_unique<AppState>();
    if (opciones.ventana.isValid()) {
        window = std::make_unique<QWidget>();
        window->resize(opciones.ventana);
        if (opciones.mostrar)
            window->show();
    }
}

void EntornoPrueba::soltarEntorno()
{
    if (!platform && !server && !state && !window)
        return;
    // Widgets may hold a reference to the state, as screens built with *state do, so the window is
    // destroyed first.
    window.reset();
    state.reset();
    reiniciarCaches();
    server.reset();
    platform.reset();
}

void EntornoPrueba::responderSiempre(const ScriptedReply &reply)
{
    for (const char *m : {"GET", "POST", "PUT", "DELETE"})
        server->on(m, QStringLiteral("/**"), reply);
}

void EntornoPrueba::instalarDemo(DemoEnlaces &enlaces, UsuarioDemo usuario)
{
    // The routes outlive this call, so the lambda keeps its own copy of the header value.
    const QByteArray portador = "Bearer " + kTokenDemo.toUtf8();
    const auto autorizado = [portador](const RecordedRequest &r) { return r.header("Authorization") == portador; };
    QString error;
    if (!DemoBusiness::installNegocios(*server, DemoBusiness::dataDir(), {autorizado, std::move(usuario)}, enlaces, &error))
        QTest::qFail(qPrintable(QStringLiteral("the demo does not install: ") + error), __FILE__, __LINE__);
}

void EntornoPrueba::prepararDemo(DemoEnlaces &enlaces, UsuarioDemo usuario)
{
    prepararEntorno({.token = kTokenDemo});
    enlaces = {};
    instalarDemo(enlaces, std::move(usuario));
}

void EntornoPrueba::prepararDemo(DemoEnlaces &enlaces, const qint64 &negocio)
{
    prepararEntorno({.token = kTokenDemo});
    enlaces = {};
    instalarDemo(enlaces, negocio);
}

void EntornoPrueba::instalarDemo(DemoEnlaces &enlaces, const qint64 &negocio)
{
    // The address is kept and read at each request: if the caller's variable goes from 5 to 7, the
    // next request is made by a user of business 7.
    const qint64 *actual = &negocio;
    instalarDemo(enlaces, [actual](const RecordedRequest &) -> std::optional<Json> { return Json{{"id_negocio", *actual}}; });
}
