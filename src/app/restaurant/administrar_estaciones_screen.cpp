/*
 * Shows the kitchen stations in a table and runs the flows that create, edit, deactivate and
 * reactivate them. PaginaAdministrar is configured through the constructor's options and supplies
 * the permission check; the overrides here give it the request to run, pass the rows in _registros
 * to the table and open an empty form. A row action starts a coroutine on the page, which asks in
 * a dialog where needed, prepares the data and ends by awaiting guardar with a SalonService task
 * and a failure text. The page may be destroyed while a dialog is open, so the flows with a dialog
 * hold a QPointer and test it before touching the page again.
 */
#include "administrar_estaciones_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_skeleton.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/tabla_lista.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "restaurant/casilla_inactivas.h"
#include "restaurant/salon_service.h"
#include "kit/vistas_estado.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStackedLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoEstacion = regularGlyph(0xE262);  // fork and knife

QString nombreDe(const Json &estacion)
{
    return json::str(estacion, "nombre");
}

// A station without an order reads as 0, so it is listed as "Orden 0" and its form starts at 0.
qint64 ordenDe(const Json &estacion)
{
    return json::integer(estacion, "orden", 0);
}

} // namespace

AdministrarEstacionesScreen::AdministrarEstacionesScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : PaginaAdministrar(state, navigator,
                        {.modulo = u"COCINA"_s,
                         .titulo = u"Administrar estaciones"_s,
                         .subtitulo = u"Los puestos de la cocina — se arman una vez y casi no se vuelven a tocar"_s,
                         .nueva = u"Nueva estación"_s,
                         .nombreNueva = u"nuevaEstacion"_s,
                         .casilla = u"Ver estaciones inactivas"_s,
                         .tituloFallo = u"No se pudieron cargar las estaciones"_s,
                         .nombreFallo = u"errorEstaciones"_s,
                         .nombreReintentar = u"reintentarEstaciones"_s,
                         .falloConMensaje = true},
                        parent)
{
    setObjectName(u"administrarEstaciones"_s);
    // The action callbacks capture this pointer rather than a raw this: once the page is gone it
    // reads null and they do nothing.
    QPointer<AdministrarEstacionesScreen> self(this);

    _tabla = new tabla::TablaLista({}, {});
    _tabla->setObjectName(u"tablaEstaciones"_s);
    _tabla->setAtenuada([](const Json &e) { return !activa(e); });
    _tabla->setColumnas({
        {.titulo = u"ESTACIÓN"_s, .peso = 5,
         .celda = [](const Json &e) { return tabla::Celda::linea(nombreDe(e), AppType::title()); }},
        {.titulo = u"ESTADO"_s, .peso = 2,
         .celda = [](const Json &e) {
             // An active station gets an empty cell, so the badge stands out on inactive ones. The
             // cell width below is the badge's natural width cut to an integer plus 1: 61.4 would
             // give 62, so a fraction never clips the text.
             return activa(e) ? tabla::Celda::linea({}, AppType::body())
                              : tabla::Celda::insignia(AppStatusBadge::Kind::error, u"Inactivo"_s);
         },
         .anchoCelda = int(AppStatusBadge::naturalSize(u"Inactivo"_s).width()) + 1},
        {.titulo = u"ORDEN"_s, .peso = 2,
         .celda = [](const Json &e) {
             return tabla::Celda::linea(u"Orden "_s + QString::number(ordenDe(e)), AppType::bodyMuted());
         }},
        {.titulo = u""_s, .peso = 2, .alineacion = Qt::AlignRight},
    });
    // Turns a member coroutine into a row callback. The page is the connection's context, and the
    // continuation is empty because the coroutine does its own follow-up.
    const auto abrir = [self](auto metodo) {
        return [self, metodo](const Json &e) {
            if (self)
                QCoro::connect(((*self).*metodo)(e), self.data(), [] {});
        };
    };
    // The conditions split the rows by state: an active station offers edit and delete, an
    // inactive one only reactivate. Reactivating is an update, so it asks for the "editar"
    // permission: a user with that one alone sees Editar on active rows and Reactivar on inactive
    // ones, never Eliminar.
    _tabla->setAcciones({
        {u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s,
         [self](const Json &e) {
             if (self)
                 QCoro::connect(self->formulario(e), self.data(), [] {});
         },
         [self](const Json &e) { return self && activa(e) && self->puede(u"editar"_s); }},
        {u"eliminar"_s, glifo::eliminar, &OrvaneColors::danger, u"Eliminar"_s, abrir(&AdministrarEstacionesScreen::eliminar),
         [self](const Json &e) { return self && activa(e) && self->puede(u"eliminar"_s); }},
        {u"reactivar"_s, glifo::reactivar, &OrvaneColors::info, u"Reactivar"_s,
         abrir(&AdministrarEstacionesScreen::reactivar),
         [self](const Json &e) { return self && !activa(e) && self->puede(u"editar"_s); }},
    });

    QWidget *vacio = vistas_estado::vacia(kIconoEstacion, u"Sin estaciones todavía"_s);
    vacio->setObjectName(u"sinEstaciones"_s);
    using namespace Layouting;
    montar(vacio, Column{_tabla, st}.emerge());
}

AdministrarEstacionesScreen::~AdministrarEstacionesScreen() = default;

void AdministrarEstacionesScreen::seguirPermisos()
{
    PaginaAdministrar::seguirPermisos();
    // The actions' conditions depend on puede(), so the table is refreshed, after the base class
    // has handled the change.
    _tabla->refrescar();
}

void AdministrarEstacionesScreen::abrirNuevo()
{
    QCoro::connect(formulario(), this, [] {});
}

QCoro::Task<Resultado<Json>> AdministrarEstacionesScreen::pedir(qint64 negocio, bool inactivas)
{
    return SalonService::fetchEstaciones(negocio, inactivas);
}

void AdministrarEstacionesScreen::recibir()
{
    _tabla->setRegistros(_registros);
}

// Edits the given station, or creates one when there is none. The station is taken by value
// because the coroutine reads it again after the dialog, when the caller's row may no longer
// exist.
QCoro::Task<> AdministrarEstacionesScreen::formulario(std::optional<Json> estacion)
{
    QPointer<AdministrarEstacionesScreen> self(this);
    const bool editando = estacion.has_value();
    auto *nombre = new AppTextField(u"NOMBRE"_s, {.hint = u"Parrilla, Fría, Barra..."_s, .autofocus = true,
                                                  .text = editando ? nombreDe(*estacion) : QString()});
    nombre->setObjectName(u"nombreEstacion"_s);
    // The formatter lets through digits only, so a minus sign cannot be typed. An edited station
    // with order 3 starts at "3", a new one at "0".
    auto *orden = new AppTextField(u"ORDEN"_s, {.hint = u"0"_s, .keyboardType = AppKeyboard::number,
                                                .inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()},
                                                .text = QString::number(editando ? ordenDe(*estacion) : 0)});
    orden->setObjectName(u"ordenEstacion"_s);
    using namespace Layouting;
    QWidget *cuerpo = Column{nombre, orden}.emerge();

    DialogoRegistro d;
    d.titulo = editando ? u"Editar estación"_s : u"Nueva estación"_s;
    d.confirmar = AppButton::primary(editando ? u"Guardar"_s : u"Crear estación"_s);
    d.faltaNombre = u"El nombre de la estación es obligatorio"_s;
    d.nuevo = !editando;
    std::optional<Confirmado> confirmado = co_await confirmarRegistro(cuerpo, nombre, orden, std::move(d));
    // self goes first: the page may have died during the dialog. An empty result means nothing was
    // confirmed, and nothing is sent.
    if (!self || !confirmado)
        co_return;
    // Only cuerpo is moved out; nombre and numero are separate members and stay readable for the
    // next two lines.
    Json body = std::move(confirmado->cuerpo);
    body["nombre"] = json::toStd(confirmado->nombre);
    body["orden"] = confirmado->numero;

    // Creating leaves id empty and never reads it. Editing needs one, so a station without a
    // usable id stops here, before *id is dereferenced.
    const std::optional<qint64> id = editando ? json::intId(*estacion, "id_estacion") : std::nullopt;
    if (editando && !id)
        co_return;
    // Just one branch of the conditional runs, so body is moved once even though both name it.
    QCoro::Task<Resultado<Json>> escritura =
        editando ? SalonService::actualizarEstacion(*id, std::move(body)) : SalonService::crearEstacion(std::move(body));
    co_await guardar(std::move(escritura), u"No se pudo guardar la estación"_s);
}

// Checks the id before asking, so nobody confirms a deletion that could not be sent. The station
// comes by value, as in formulario.
QCoro::Task<> AdministrarEstacionesScreen::eliminar(Json estacion)
{
    QPointer<AdministrarEstacionesScreen> self(this);
    const auto id = json::intId(estacion, "id_estacion");
    if (!id)
        co_return;
    auto *texto = new OrvaneLabel(u"Vas a dar de baja \""_s + nombreDe(estacion)
                                      + u"\". Los platos que la tengan asignada no se pierden: aparecen en el balde "
                                        "\"Sin estación\" de la pantalla de cocina hasta que la reactives."_s,
                                  AppType::body());
    texto->setObjectName(u"textoBajaEstacion"_s);
    texto->setWordWrap(true);
    using namespace Layouting;
    QWidget *cuerpo = Column{texto}.emerge();
    AppModalOptions o;
    o.width = 420;
    o.actions = accionesConfirmar(cuerpo, AppButton::danger(u"Eliminar"_s));
    // Takes whichever button accionesConfirmar put last, so that order matters here. It must be
    // set before o is moved into show.
    o.accionPrincipal = o.actions.last();
    const QVariant respuesta = co_await AppModal::show(cuerpo, this, u"Confirmar borrado"_s, std::move(o));
    // An invalid QVariant converts to false, so a dialog closed without an answer counts as a no.
    if (!self || !respuesta.toBool())
        co_return;
    co_await guardar(SalonService::eliminarEstacion(*id), u"No se pudo eliminar"_s);
}

// Runs without a confirmation, unlike eliminar; the same row can be deactivated again from the
// table.
QCoro::Task<> AdministrarEstacionesScreen::reactivar(Json estacion)
{
    QPointer<AdministrarEstacionesScreen> self(this);
    const auto id = json::intId(estacion, "id_estacion");
    if (!id)
        co_return;
    // Only the active flag is sent; the name and order are left out of the update.
    Json body{{"activa", true}};
    // The page's own text, whatever the server says on success.
    co_await guardar(SalonService::actualizarEstacion(*id, std::move(body)), u"No se pudo reactivar"_s,
                     u"Estación reactivada"_s);
}
