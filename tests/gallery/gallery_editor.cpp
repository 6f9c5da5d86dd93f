/*
 * Builds a page around a document editor that talks to a demo service run by the gallery itself.
 * `editorPage` returns the page at once, still empty; `abrirEditor` then signs in, puts the
 * session into the page's own `AppState`, adds the editor to the layout and loads its data. The
 * service must be running and its address set before the sign-in starts. If either step fails, a
 * warning is logged and the page stays blank.
 */
#include "gallery_editor.h"

#include "commerce/editor_documento.h"
#include "commerce/fuente_catalogo.h"
#include "core/api_config.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/theme/theme_controller.h"
#include "session/auth_service.h"
#include "support/demo_business.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class PaginaEditor : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

// Members are destroyed in reverse order, so `platform` is there before the service and the state
// and outlives both.
struct DemoEditor {
    TestPlatform platform;
    StandInService service;
    AppState app;
};

QCoro::Task<> abrirEditor(DemoEditor *demo, QPointer<QWidget> pagina)
{
    const Resultado<Json> sesion = co_await AuthService::login(u"demo"_s, u"demo1234"_s);
    // The page may be closed during the sign-in, and `demo` is deleted with it, so the page is
    // checked before `demo` is touched again.
    if (!pagina || !sesion) {
        qWarning("gallery: the demo sign-in failed");
        co_return;
    }
    demo->app.read<AuthNotifier>().setState(sesion.valor());
    OpcionesEditorDocumento o;
    o.titulo = u"Nueva cotización"_s;
    o.subtitulo = u"Arma una oferta de precio con vigencia — sin caja ni descuento de stock"_s;
    o.conVolver = false;
    o.encabezado = u"COTIZACIÓN"_s;
    o.notaSinCliente = u"Sin cliente: se cotizará a CONSUMIDOR FINAL"_s;
    o.carritoVacio = u"Agrega productos del catálogo para armar la oferta."_s;
    o.etiquetaTotal = u"Total ofertado"_s;
    o.tituloAgregar = u"Agregar a la cotización"_s;
    o.etiquetaTotalLinea = u"TOTAL OFERTADO"_s;
    o.escaneoSumaUnidad = true;
    o.sufijoEscaneo = u" en la cotización"_s;
    o.stockEnFilas = true;
    o.avisoRequiereOrden = true;
    auto *editor = new EditorDocumento(demo->app, new CatalogoPaginadoServidor(demo->app), o, std::nullopt);
    // Both save buttons get a coroutine that ends at once, so pressing them stores nothing.
    const auto nada = []() -> QCoro::Task<> { co_return; };
    editor->setAccionesGuardar({AccionGuardar{u"Guardar como enviada"_s, true, nada},
                                AccionGuardar{u"Guardar borrador"_s, false, nada}});
    pagina->layout()->addWidget(editor);
    co_await editor->cargarDatos();
}

} // namespace

QWidget *editorPage()
{
    auto *pagina = new PaginaEditor;
    auto *capa = new QVBoxLayout(pagina);
    capa->setContentsMargins(0, 0, 0, 0);
    pagina->setMinimumHeight(900);
    auto *demo = new DemoEditor;
    QObject::connect(pagina, &QObject::destroyed, [demo] { delete demo; });
    QString error;
    // `start` runs only if `install` succeeded.
    if (!DemoBusiness::install(demo->service, DemoBusiness::dataDir(), &error) || !demo->service.start()) {
        qWarning("gallery: demo stand-in: %s", qPrintable(error));
        return pagina;
    }
    ApiConfig::setBaseUrlForTesting(demo->service.baseUrl());
    QCoro::connect(abrirEditor(demo, pagina), pagina, [] {});
    return pagina;
}
