/*
 * Shows the zones of the dining room as cards, with their tables as chips, and runs the dialogs
 * that write them. The records arrive through pedir and stay in _registros; recibir and a change
 * of permissions both rebuild the cards from there. Buttons start coroutines on a copy of the
 * record: show a dialog, send the request through SalonService, then hand the result to guardar or
 * manejarResultadoBorrado. The page can be destroyed while a flow waits, so a flow that goes on
 * using it holds a QPointer and tests it first.
 */
#include "administrar_salon_screen.h"

#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_skeleton.h"
#include "kit/app_status_badge.h"
#include "kit/app_text_field.h"
#include "kit/flow_layout.h"
#include "kit/form_fields.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/solicitud.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "restaurant/casilla_inactivas.h"
#include "restaurant/ir_a_cuenta_screen.h"
#include "restaurant/salon_service.h"
#include "kit/vistas_estado.h"
#include "kit/recuadro.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoZonas = regularGlyph(0xE464);   // squares, the plan
const Glyph kIconoNueva = boldGlyph(0xE3D4);      // plus
const Glyph kIconoGuardar = boldGlyph(0xE182);    // check
const Glyph kIconoCuenta = regularGlyph(0xE3EC);  // receipt

// Absent and null values both give an empty string, so callers can treat empty as not set:
// formularioZona turns an empty order into "0" and formularioMesa an empty capacity into "4".
QString textoZonaMesa(const Json &obj, std::string_view clave)
{
    const Json *v = json::find(obj, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

const Json &mesasDe(const Json &zona)
{
    // Static because the function returns a reference: the empty array must outlive the call. In
    // the other case the reference points into zona and lasts only as long as that record.
    static const Json vacia = Json::array();
    const Json *v = json::find(zona, "mesas");
    return v && v->is_array() ? *v : vacia;
}

// A drop-down that shows what was chosen.
AppDropdownField *desplegable(const QString &etiqueta, QVariant valor, AppDropdownItems items)
{
    // The change handler needs the field, which does not exist until its constructor returns, so
    // it captures a shared cell that is filled right after. The cell holds a QPointer, which turns
    // null if the field is destroyed, and the handler then does nothing.
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    auto *f = new AppDropdownField(etiqueta, std::move(valor), std::move(items), [campo](const QVariant &v) {
        if (*campo)
            (*campo)->setValue(v);
    });
    *campo = f;
    return f;
}

// A drop-down of records (by their id under `clave` and their name) that shows what was chosen.
template <typename Registros>
AppDropdownField *desplegableDe(const QString &etiqueta, QVariant valor, const Registros &registros, std::string_view clave)
{
    AppDropdownItems items;
    for (const Json &r : registros)
        if (const auto id = json::intId(r, clave))
            items.append({QVariant(*id), textoZonaMesa(r, "nombre")});
    return desplegable(etiqueta, std::move(valor), items);
}

// The body of a zone's or a table's dialog: its fields one under the other.
QWidget *cuerpoDialogo(const QList<QWidget *> &campos)
{
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapRow);
    for (QWidget *campo : campos)
        col->addWidget(campo);
    return cuerpo;
}

// A table of a zone card: its name and seats, the inactive badge and its actions, outlined.
class ChipMesa final : public QWidget {
public:
    ChipMesa()
    {
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c.border2, c.surface2, Metrics::kRadiusControl);
    }
};

} // namespace

AdministrarSalonScreen::AdministrarSalonScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : PaginaAdministrar(state, navigator,
                        {.modulo = u"SALON"_s,
                         .titulo = u"Administrar zonas y mesas"_s,
                         .subtitulo = u"El plano del salón — se arma una vez y casi no se vuelve a tocar"_s,
                         .nueva = u"Nueva zona"_s,
                         .nombreNueva = u"nuevaZona"_s,
                         .casilla = u"Ver zonas y mesas inactivas"_s,
                         .tituloFallo = u"No se pudieron cargar las zonas"_s,
                         .nombreFallo = u"errorZonas"_s,
                         .nombreReintentar = u"reintentarZonas"_s},
                        parent)
{
    setObjectName(u"administrarSalon"_s);
    QWidget *vacio = vistas_estado::vacia(kIconoZonas, u"Sin zonas todavía"_s);
    vacio->setObjectName(u"sinZonas"_s);
    // Starts without content; construirTarjetas sets a new widget in it on each run. The content
    // follows the viewport's width, so it needs no horizontal bar.
    _lista = new QScrollArea;
    _lista->setObjectName(u"listaZonas"_s);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setWidgetResizable(true);
    _lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _lista->viewport()->setAutoFillBackground(false);
    montar(vacio, _lista);
}

AdministrarSalonScreen::~AdministrarSalonScreen() = default;

// A button exists only if its permission was held when the cards were built, so a change of
// permissions needs a rebuild. During a load or after a failed one the cards are left alone, since
// _registros is not then the content to show.
void AdministrarSalonScreen::seguirPermisos()
{
    PaginaAdministrar::seguirPermisos();
    if (!cargando() && !cargaFallida())
        construirTarjetas();
}

// Passing no zone selects creation. This override is not a coroutine and cannot co_await, so
// QCoro::connect ties the task to the page, with nothing left to do when it ends.
void AdministrarSalonScreen::abrirNuevo()
{
    QCoro::connect(formularioZona(), this, [] {});
}

QCoro::Task<Resultado<Json>> AdministrarSalonScreen::pedir(qint64 negocio, bool inactivas)
{
    return SalonService::fetchZonas(negocio, inactivas);
}

void AdministrarSalonScreen::recibir()
{
    construirTarjetas();
}

// Builds the whole list again from _registros instead of updating cards in place. Permissions are
// read once at the top, so all the cards of one build agree on their buttons.
void AdministrarSalonScreen::construirTarjetas()
{
    QPointer<AdministrarSalonScreen> self(this);
    const bool crear = puede(u"crear"_s), editar = puede(u"editar"_s), eliminar = puede(u"eliminar"_s);
    const auto lanzar = [self](auto tarea) { QCoro::connect(std::move(tarea), self.data(), [] {}); };
    auto *contenido = new QWidget;
    auto *col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapRowLoose);
    for (const Json &zona : _registros) {
        const QString id = textoZonaMesa(zona, "id_zona");
        // Top row: the name, the inactive badge and the zone's actions.
        auto *arriba = new QHBoxLayout;
        arriba->setSpacing(Metrics::kGapInline);
        arriba->addWidget(new OrvaneLabel(textoZonaMesa(zona, "nombre"), AppType::heading()));
        if (!activa(zona))
            arriba->addWidget(AppStatusBadge::error(u"Inactivo"_s));
        arriba->addStretch(1);
        if (crear) {
            // The zone is captured by value: a later load can replace _registros while the dialog
            // opened from here is still up.
            auto *nuevaMesa = AppButton::secondary(u"Nueva mesa"_s, {.icon = kIconoNueva, .onPressed = [self, zona, lanzar] {
                                                                        if (self)
                                                                            lanzar(self->formularioMesa(zona));
                                                                    },
                                                                    .small = true});
            nuevaMesa->setObjectName(u"nuevaMesa"_s + id);
            arriba->addWidget(nuevaMesa);
        }
        if (editar) {
            auto *b = new AppRowActionButton(glifo::editar, &OrvaneColors::text2, u"Editar zona"_s, [self, zona, lanzar] {
                if (self)
                    lanzar(self->formularioZona(zona));
            });
            b->setObjectName(u"editarZona"_s + id);
            arriba->addWidget(b);
        }
        if (eliminar) {
            auto *b = new AppRowActionButton(glifo::eliminar, &OrvaneColors::danger, u"Eliminar zona"_s, [self, zona, lanzar] {
                if (self)
                    lanzar(self->eliminarZona(zona));
            });
            b->setObjectName(u"eliminarZona"_s + id);
            arriba->addWidget(b);
        }
        // The tables.
        auto *cuerpo = new QWidget;
        auto *caja = new QVBoxLayout(cuerpo);
        caja->setContentsMargins(0, 0, 0, 0);
        caja->setSpacing(Metrics::kGapRow);
        caja->addLayout(arriba);
        const Json &mesas = mesasDe(zona);
        if (mesas.empty()) {
            caja->addWidget(new OrvaneLabel(u"Sin mesas"_s, AppType::bodyMuted()));
        } else {
            auto *rejilla = new QWidget;
            auto *flujo = new FlowLayout(rejilla, 8);
            for (const Json &mesa : mesas) {
                const QString idMesa = textoZonaMesa(mesa, "id_mesa");
                auto *chip = new ChipMesa;
                chip->setObjectName(u"mesa"_s + idMesa);
                auto *fila = new QHBoxLayout(chip);
                fila->setContentsMargins(Metrics::kGapIcon, Metrics::kGapTight, Metrics::kGapTight, Metrics::kGapTight);
                fila->setSpacing(Metrics::kGapLabel);
                // A table named Mesa 1 with 4 seats reads "Mesa 1 · 4 pax"; without a capacity it
                // reads "Mesa 1 · - pax".
                const Json *capacidad = json::find(mesa, "capacidad");
                fila->addWidget(new OrvaneLabel(textoZonaMesa(mesa, "nombre") + u" · "_s
                                                    + (capacidad && !capacidad->is_null() ? json::text(*capacidad) : u"-"_s)
                                                    + u" pax"_s,
                                                AppType::title()));
                if (!activa(mesa))
                    fila->addWidget(AppStatusBadge::error(u"Inactivo"_s));
                if (editar) {
                    auto *b = new AppRowActionButton(glifo::editar, &OrvaneColors::text2, u"Editar mesa"_s,
                                                     [self, zona, mesa, lanzar] {
                                                         if (self)
                                                             lanzar(self->formularioMesa(zona, mesa));
                                                     });
                    b->setObjectName(u"editarMesa"_s + idMesa);
                    fila->addWidget(b);
                }
                if (eliminar) {
                    auto *b = new AppRowActionButton(glifo::eliminar, &OrvaneColors::danger, u"Eliminar mesa"_s,
                                                     [self, mesa, lanzar] {
                                                         if (self)
                                                             lanzar(self->eliminarMesa(mesa));
                                                     });
                    b->setObjectName(u"eliminarMesa"_s + idMesa);
                    fila->addWidget(b);
                }
                flujo->addWidget(chip);
            }
            caja->addWidget(rejilla);
        }
        auto *tarjeta = new AppCard(cuerpo, QMargins(18, 16, 18, 16));
        tarjeta->setObjectName(u"zona"_s + id);
        col->addWidget(tarjeta);
    }
    col->addStretch(1);
    // QScrollArea deletes the widget it held before, and with it the old cards and their handlers,
    // so no pointer to a card may be kept from one build to the next.
    _lista->setWidget(contenido);
    contenido->setAutoFillBackground(false);  // setWidget turns it on; the page shows through
}

namespace {

// A zone's site: the record's; a new zone of a business with one active site gets that site.
QVariant sedeDeZona(const Json &registro, const QList<Json> &activas)
{
    if (const auto id = json::intId(registro, "id_sede"))
        return *id;
    // With two active sites and no id in the record the result is an invalid QVariant: the
    // drop-down starts without a choice, and formularioZona leaves id_sede out of the body if none
    // is made.
    if (activas.size() == 1)
        if (const auto id = json::intId(activas.front(), "id_sede"))
            return *id;
    return {};
}

} // namespace

// Creates a zone when called without one and edits the given one otherwise. The order is fixed:
// build the fields, wait for confirmarRegistro, complete the body it returns, then pass the write
// to guardar. The zone is taken by value because it must live in the coroutine frame across the
// waits.
QCoro::Task<> AdministrarSalonScreen::formularioZona(std::optional<Json> zona)
{
    QPointer<AdministrarSalonScreen> self(this);
    const bool editando = zona.has_value();
    const Json registro = zona.value_or(Json::object());
    auto *nombre = new AppTextField(u"NOMBRE"_s, {.autofocus = true, .text = textoZonaMesa(registro, "nombre")});
    nombre->setObjectName(u"nombreZona"_s);
    const QString orden = textoZonaMesa(registro, "orden");
    auto *campoOrden = new AppTextField(u"ORDEN"_s, {.hint = u"0"_s, .keyboardType = AppKeyboard::number,
                                                     .inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()},
                                                     .text = orden.isEmpty() ? u"0"_s : orden});
    campoOrden->setObjectName(u"ordenZona"_s);
    QWidget *cuerpo = cuerpoDialogo({nombre, campoOrden});
    // A business of several sites picks the zone's site, as the sites are.
    auto campoSede = std::make_shared<QPointer<AppDropdownField>>();
    // The builder writes the drop-down it makes into the shared cell, which is how the code after
    // the dialog finds it. The cell stays null if no field was made, as in a business with a
    // single site or without active ones.
    cuerpo->layout()->addWidget(new SelectorSede(_state, [campoSede, registro](const SedeState &s) -> QWidget * {
        const QList<Json> activas = s.activas();
        if (!s.multisede || activas.isEmpty())
            return nullptr;
        *campoSede = desplegableDe(u"SEDE"_s, sedeDeZona(registro, activas), activas, "id_sede");
        (*campoSede)->setObjectName(u"sedeZona"_s);
        return campoSede->data();
    }));
    DialogoRegistro d;
    d.titulo = editando ? u"Editar zona"_s : u"Nueva zona"_s;
    d.confirmar = AppButton::primary(editando ? u"Guardar"_s : u"Crear zona"_s, {.icon = kIconoGuardar});
    d.faltaNombre = u"El nombre de la zona es obligatorio"_s;
    d.nuevo = !editando;
    std::optional<Confirmado> confirmado = co_await confirmarRegistro(cuerpo, nombre, campoOrden, std::move(d));
    if (!self || !confirmado)
        co_return;
    // Taken from the drop-down if there is one, otherwise worked out from the site state of this
    // moment. With one active site, id 3, a new zone gets id_sede 3, while an edited zone keeps
    // the id in its record.
    const QVariant sede = *campoSede ? (*campoSede)->value()
                                     : sedeDeZona(registro, _state.read<SedeNotifier>().state().activas());
    Json body = std::move(confirmado->cuerpo);
    body["nombre"] = json::toStd(confirmado->nombre);
    body["orden"] = confirmado->numero;
    if (sede.isValid())
        body["id_sede"] = sede.toLongLong();
    const auto id = json::intId(registro, "id_zona");
    // An edit needs an id to address the zone; stopping here also keeps *id below from reading an
    // empty optional.
    if (editando && !id)
        co_return;
    // Only the chosen branch is evaluated, so body is moved once and one request is made. QCoro
    // tasks start on creation, hence the write is already under way when guardar receives it.
    QCoro::Task<Resultado<Json>> escritura =
        editando ? SalonService::actualizarZona(*id, std::move(body)) : SalonService::crearZona(std::move(body));
    co_await guardar(std::move(escritura), u"No se pudo guardar la zona"_s);
}

// Works as formularioZona does, with the zone of the table as the extra choice. A new table goes
// to the zone of the card it was started from; an existing one can be moved to another.
QCoro::Task<> AdministrarSalonScreen::formularioMesa(Json zona, std::optional<Json> mesa)
{
    QPointer<AdministrarSalonScreen> self(this);
    const bool editando = mesa.has_value();
    const Json registro = mesa.value_or(Json::object());
    QVariant idZona;
    // The table's own id_zona wins when editing, and the card's zone fills in if it has none. A
    // table with id_zona 5 opened from the card of zone 2 starts at 5; a new table there starts at
    // 2.
    if (const auto propia = json::intId(registro, "id_zona"); propia && editando)
        idZona = *propia;
    else if (const auto deTarjeta = json::intId(zona, "id_zona"))
        idZona = *deTarjeta;

    auto *nombre = new AppTextField(u"NOMBRE"_s, {.hint = u"Mesa 1"_s, .autofocus = true,
                                                  .text = textoZonaMesa(registro, "nombre")});
    nombre->setObjectName(u"nombreMesa"_s);
    const QString capacidad = textoZonaMesa(registro, "capacidad");
    auto *campoCapacidad = new AppTextField(u"CAPACIDAD"_s, {.hint = u"4"_s, .keyboardType = AppKeyboard::number,
                                                             .inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()},
                                                             .text = capacidad.isEmpty() ? u"4"_s : capacidad});
    campoCapacidad->setObjectName(u"capacidadMesa"_s);
    QWidget *cuerpo = cuerpoDialogo({nombre, campoCapacidad});
    QPointer<AppDropdownField> campoZona;
    // Moving makes sense only for an existing table and with another zone to go to; otherwise
    // campoZona stays null and idZona keeps the value worked out above.
    if (editando && _registros.size() > 1) {
        campoZona = desplegableDe(u"ZONA"_s, idZona, _registros, "id_zona");
        campoZona->setObjectName(u"zonaMesa"_s);
        cuerpo->layout()->addWidget(campoZona);
    }
    DialogoRegistro d;
    d.titulo = editando ? u"Editar mesa"_s : u"Nueva mesa"_s;
    d.subtitulo = textoZonaMesa(zona, "nombre");
    d.confirmar = AppButton::primary(editando ? u"Guardar"_s : u"Crear mesa"_s, {.icon = kIconoGuardar});
    d.faltaNombre = u"El nombre de la mesa es obligatorio"_s;
    d.numeroPorDefecto = 4;
    d.nuevo = !editando;
    std::optional<Confirmado> confirmado = co_await confirmarRegistro(cuerpo, nombre, campoCapacidad, std::move(d));
    if (!self || !confirmado)
        co_return;
    if (campoZona)
        idZona = campoZona->value();
    Json body = std::move(confirmado->cuerpo);
    // An unknown zone is sent as an explicit null, unlike id_sede in formularioZona, which is left
    // out.
    body["id_zona"] = idZona.isValid() ? Json(idZona.toLongLong()) : Json();
    body["nombre"] = json::toStd(confirmado->nombre);
    body["capacidad"] = confirmado->numero;
    const auto id = json::intId(registro, "id_mesa");
    if (editando && !id)
        co_return;
    QCoro::Task<Resultado<Json>> escritura =
        editando ? SalonService::actualizarMesa(*id, std::move(body)) : SalonService::crearMesa(std::move(body));
    co_await guardar(std::move(escritura), u"No se pudo guardar la mesa"_s);
}

// Inserts texto in the middle of a sentence, so callers pass a lower-case clause without a final
// period. The result is true only if the dialog closes with a value that reads as true; an invalid
// QVariant gives false.
QCoro::Task<bool> AdministrarSalonScreen::confirmarEliminar(QString texto)
{
    auto *parrafo = new OrvaneLabel(u"Vas a eliminar esto: "_s + texto + u". El registro histórico se conserva."_s,
                                    AppType::body());
    parrafo->setObjectName(u"textoEliminar"_s);
    parrafo->setWordWrap(true);
    using namespace Layouting;
    QWidget *cuerpo = Column{parrafo}.emerge();
    AppModalOptions o;
    o.width = 400;
    o.actions = accionesConfirmar(cuerpo, AppButton::danger(u"Eliminar"_s, {.icon = glifo::eliminar}));
    o.accionPrincipal = o.actions.last();
    const QVariant respuesta = co_await AppModal::show(cuerpo, this, u"Confirmar borrado"_s, std::move(o));
    co_return respuesta.toBool();
}

// The id is read before asking, so a zone that cannot be addressed opens no dialog at all. After
// the request self is tested again, because manejarResultadoBorrado is a member and shows its
// messages on this page.
QCoro::Task<> AdministrarSalonScreen::eliminarZona(Json zona)
{
    QPointer<AdministrarSalonScreen> self(this);
    const auto id = json::intId(zona, "id_zona");
    if (!id)
        co_return;
    const bool confirmado = co_await confirmarEliminar(u"esta zona y sus mesas quedarán inactivas"_s);
    if (!self || !confirmado)
        co_return;
    Resultado<Json> r = co_await SalonService::eliminarZona(*id);
    if (self)
        co_await manejarResultadoBorrado(std::move(r), u"zona"_s);
}

QCoro::Task<> AdministrarSalonScreen::eliminarMesa(Json mesa)
{
    QPointer<AdministrarSalonScreen> self(this);
    const auto id = json::intId(mesa, "id_mesa");
    if (!id)
        co_return;
    // For a table named Mesa 1 the middle of the sentence reads: la mesa "Mesa 1" quedará
    // inactiva.
    const bool confirmado =
        co_await confirmarEliminar(u"la mesa \""_s + textoZonaMesa(mesa, "nombre") + u"\" quedará inactiva"_s);
    if (!self || !confirmado)
        co_return;
    Resultado<Json> r = co_await SalonService::eliminarMesa(*id);
    if (self)
        co_await manejarResultadoBorrado(std::move(r), u"mesa"_s);
}

// Sorts the answer to a removal into three outcomes: success reloads the list, a refusal whose
// body names an open account offers to open it, and another failure shows a toast. entidad is the
// bare noun used in the fallback messages, such as "mesa eliminada".
QCoro::Task<> AdministrarSalonScreen::manejarResultadoBorrado(Resultado<Json> r, QString entidad)
{
    QPointer<AdministrarSalonScreen> self(this);
    if (r) {
        OrvaneToast::success(this, r.mensajeO(entidad + u" eliminada"_s));
        co_await cargar();
        co_return;
    }
    // The presence of id_cuenta_mesa in the failure's body is what tells an open account from
    // other failures.
    const auto cuenta = json::intId(r.cuerpo(), "id_cuenta_mesa");
    if (!cuenta) {
        OrvaneToast::error(this, r.mensajeO(u"No se pudo eliminar"_s));
        co_return;
    }
    // The offer opens only on this page: not over where the user went while the removal ran.
    if (!sigueEnPantalla(this))
        co_return;
    // An account is still open there: offer it.
    auto *parrafo = new OrvaneLabel(r.mensajeO(u"Esta "_s + entidad + u" tiene una cuenta abierta."_s),
                                    AppType::body());
    parrafo->setObjectName(u"textoNoSePuede"_s);
    parrafo->setWordWrap(true);
    using namespace Layouting;
    QWidget *cuerpo = Column{parrafo}.emerge();
    AppModalOptions o;
    o.width = 420;
    auto *ver = AppButton::primary(u"Ver esa cuenta"_s, {.icon = kIconoCuenta});
    ver->setObjectName(u"verEsaCuenta"_s);
    o.actions = accionesConfirmar(cuerpo, ver);
    o.accionPrincipal = ver;
    // The first action is the dismissing button; there is nothing to cancel here, so it reads
    // "Cerrar". The cast depends on that action being an AppButton.
    qobject_cast<AppButton *>(o.actions.first())->setLabel(u"Cerrar"_s);
    const QVariant respuesta = co_await AppModal::show(cuerpo, this, u"No se puede eliminar"_s, std::move(o));
    if (!self || !respuesta.toBool())
        co_return;
    irAPaginaCuenta(_state, _navigator, *cuenta);
}
