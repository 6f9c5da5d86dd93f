/*
 * Draws the modifier groups of one dish as a column of tiles with their options, and lets the user
 * create, edit and deactivate both and give an option its own recipe. The section keeps the groups
 * as Json and redraws itself whole from it; the tiles' buttons carry a copy of their record into a
 * dialog. A dialog checks its input, builds a body and sends it through escribirDesde, which on
 * success closes the dialog and has the section fetch and redraw. Deactivation asks first and then
 * sends from the section itself. Dialogs and requests suspend, so the section is held through
 * QPointer and checked before it is used again.
 */
#include "servicio_modal_modificadores.h"

#include "catalog/costo_receta.h"
#include "commerce/modificadores.h"
#include "catalog/servicio_modal_partes.h"
#include "commerce/servicio_service.h"
#include "core/tareas.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;
using namespace servicio_modal;

namespace {

const Glyph kAgregarModificador = regularGlyph(0xE3D4);
const Glyph kEditar = regularGlyph(0xE3B4);
const Glyph kReceta = regularGlyph(0xE198);
const Glyph kDesactivar = regularGlyph(0xE3DE);
constexpr qreal kOpacidadInactivo = 0.55;

// The QPointer comes by value, so it lives in the coroutine's own frame. A section destroyed while
// the write was under way makes this complete without a request.
QCoro::Task<> recargarSeccion(QPointer<SeccionModificadores> seccion)
{
    if (seccion)
        co_await seccion->recargar();
}

// A write of this section's dialogs: the error toast keeps the dialog; a success closes it and
// reloads the section (no toast: the tiles show the change).
QCoro::Task<> escribirDesde(QWidget *dialogo, QCoro::Task<Resultado<Json>> escritura,
                            QPointer<SeccionModificadores> seccion)
{
    solicitud::Opciones opciones;
    // The lambda holds the QPointer and not a bare pointer: it runs after the answer has arrived,
    // when the section may be gone.
    opciones.cerrando(dialogo).sinAvisoDeExito().recargando([seccion] { return recargarSeccion(seccion); });
    co_await solicitud::enviar(dialogo, std::move(escritura), std::move(opciones));
}

// Closes with no result value, which suits these dialogs: the methods that open them ignore what
// the modal returns. A null widget, or one outside a modal, is left alone.
void cerrarDialogoDe(QWidget *w)
{
    if (AppModal *m = w ? AppModal::of(w) : nullptr)
        m->close();
}

// Dims the widget together with its children but disables nothing, so an inactive group or option
// can still be opened and reactivated. There is no way back to full opacity here: a reload builds
// new widgets instead.
void atenuar(QWidget *w, bool inactivo)
{
    if (!inactivo)
        return;
    // setGraphicsEffect hands the effect to the widget, which deletes it; nothing else has to keep
    // it.
    auto *efecto = new QGraphicsOpacityEffect(w);
    efecto->setOpacity(kOpacidadInactivo);
    w->setGraphicsEffect(efecto);
}

// The body of a small dialog with two equal buttons at its foot, ghost "Cancelar" and the primary
// one, which the dialog holds in sight under it (AppModalOptions::botonesDelCuerpo).
class CuerpoConPie : public QWidget {
public:
    // The foot is not laid out inside the body, so the body's destruction has to deal with it
    // separately. The QPointer reads null if the foot has already been destroyed.
    ~CuerpoConPie() override { deleteUnclaimedActions(_pie); }
    QWidget *pie() const { return _pie; }

protected:
    // A derived constructor must call this before it ends, because the methods that open the
    // dialogs read pie() straight after construction to fill botonesDelCuerpo. The action runs as
    // a coroutine started by the primary button.
    void ponerPie(const QString &primario, std::function<QCoro::Task<>()> accion)
    {
        // The foot is shown apart from the body, so Cancelar finds the modal through the body and
        // checks that the body still exists.
        QPointer<QWidget> d(this);
        auto *cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [d] { cerrarDialogoDe(d); }});
        auto *ok = AppButton::primary(primario, {.onPressedAsync = std::move(accion)});
        ok->setObjectName(u"primarioDialogo"_s);
        // The expanding width policy, together with grow() below, is what lets both buttons share
        // the width instead of keeping the size of their texts.
        for (AppButton *b : {cancelar, ok})
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        _pie = Row{grow(cancelar), grow(ok)}.spacing(Metrics::kGapIcon).emerge();
    }

private:
    // Guarded because the foot is handed to the modal, which may destroy it before the body.
    QPointer<QWidget> _pie;
};

// ---- group dialog --------------------------------------------------------------------------------

class DialogoGrupo : public CuerpoConPie {
    Q_OBJECT
public:
    // Without `grupo` the dialog creates a group in `idServicio`; with one it edits that group and
    // `idServicio` goes unused. The switches write straight into the fields below, and guardar()
    // reads them from there.
    DialogoGrupo(QPointer<SeccionModificadores> seccion, std::optional<qint64> idServicio, std::optional<Json> grupo)
        : _seccion(std::move(seccion))
        , _idServicio(idServicio)
        , _grupo(std::move(grupo))
    {
        setObjectName(u"dialogoGrupo"_s);
        if (_grupo) {
            _obligatorio = modificadores::esObligatorio(*_grupo);
            // The record speaks of single selection and the switch of multiple, so the value is
            // inverted here and inverted back in guardar(): a single-choice group gives _multiple
            // = false, and is sent as !false = true.
            _multiple = !modificadores::esSeleccionUnica(*_grupo);
            _activo = modificadores::estaActivo(*_grupo);
        }
        _nombre = new AppTextField(u"NOMBRE"_s,
                                   {.hint = u"Ej. Término de la carne, Extras..."_s,
                                    .autofocus = true,
                                    .text = _grupo ? json::str(*_grupo, "nombre") : QString()});
        _nombre->setObjectName(u"nombreGrupo"_s);
        auto *explicacion = notaChica(QString());
        // Captures the label's pointer by value, since the switch keeps a copy of this lambda
        // after the constructor has returned. Both the label and the switch belong to this
        // dialog's body.
        const auto explicar = [explicacion](bool multiple) {
            explicacion->setText(multiple ? u"El mesero puede marcar las opciones que quiera, sin límite."_s
                                          : u"Las opciones son excluyentes: el mesero elige una sola (radio)."_s);
        };
        // The label was created empty; this gives it the text for the starting value, before the
        // switch is ever touched.
        explicar(_multiple);
        QPointer<DialogoGrupo> self(this);
        Column{
            _nombre,
            _grupo ? filaInterruptor(u"Obligatorio (el mesero debe responderlo)"_s, _obligatorio,
                                     [this](bool v) { _obligatorio = v; })
                   : notaChica(u"Para que sea obligatorio, agrégale sus opciones y luego edita el grupo con el "
                               u"lápiz."_s),
            filaInterruptor(u"Selección múltiple (checkboxes, sin tope)"_s, _multiple,
                            [this, explicar](bool v) {
                                _multiple = v;
                                explicar(v);
                            }),
            explicacion,
            _grupo ? filaInterruptor(u"Activo"_s, _activo, [this](bool v) { _activo = v; }) : nullptr,
        }
            .attachTo(this);
        // The button may outlive the body for a moment, as it sits in the foot. A press then gets
        // a finished task instead of a call on a destroyed dialog.
        ponerPie(_grupo ? u"Guardar"_s : u"Crear"_s, [self] { return self ? self->guardar() : tareaTerminada(); });
    }

    // Checks the name, builds the body, picks the record to address and sends. An early return
    // leaves the dialog open with what was typed.
    QCoro::Task<> guardar()
    {
        // Spaces at the ends are dropped before the check, so "  Extras " is sent as "Extras" and
        // a name of spaces alone counts as empty.
        const QString nombre = _nombre->text().trimmed();
        if (nombre.isEmpty()) {
            OrvaneToast::warning(this, u"El nombre del grupo es obligatorio"_s);
            co_return;
        }
        // A new group is never mandatory: it has no options yet.
        Json body = modificadores::cuerpoGrupo(nombre, _grupo && _obligatorio, !_multiple,
                                               _grupo ? std::optional<bool>(_activo) : std::nullopt);
        // Copied out of the dialog before the wait: a successful write closes this dialog, and the
        // reload that follows must not depend on its members.
        const QPointer<SeccionModificadores> seccion = _seccion;
        // Only a whole-number id addresses a group (or the dish a new one belongs to).
        const std::optional<qint64> id =
            _grupo ? json::intId(*_grupo, "id_modificador_grupo") : _idServicio;
        // Reached without an id when the edited group carries none that can be read, or when a new
        // group has no dish to belong to. Nothing is sent in either case.
        if (!id) {
            OrvaneToast::error(this, u"No se pudo guardar el grupo"_s);
            co_return;
        }
        // The same `id` means two things: the group's own id when editing, the dish's id when
        // creating. The conditions here and above must stay the same, or a dish's id would address
        // a group.
        QCoro::Task<Resultado<Json>> escritura = _grupo ? ServicioService::actualizarGrupoModificador(*id, std::move(body))
                                                        : ServicioService::crearGrupoModificador(*id, std::move(body));
        co_await escribirDesde(this, std::move(escritura), seccion);
    }

private:
    QPointer<SeccionModificadores> _seccion;
    // Read when creating; an edited group is addressed by the id inside _grupo.
    std::optional<qint64> _idServicio;
    std::optional<Json> _grupo;
    // Stays false for a new group, which is offered no switch for it.
    bool _obligatorio = false;
    bool _multiple = false;
    // The starting value for a new group is not sent: guardar() passes nullopt in its place, and
    // the switch appears on editing.
    bool _activo = true;
    AppTextField *_nombre;
};

// ---- option dialog -------------------------------------------------------------------------------

class DialogoOpcion : public CuerpoConPie {
    Q_OBJECT
public:
    // Without `opcion` the dialog creates an option in the group `idGrupo`; with one it edits that
    // option and `idGrupo` goes unused.
    DialogoOpcion(QPointer<SeccionModificadores> seccion, std::optional<qint64> idGrupo, std::optional<Json> opcion)
        : _seccion(std::move(seccion))
        , _idGrupo(idGrupo)
        , _opcion(std::move(opcion))
    {
        setObjectName(u"dialogoOpcion"_s);
        if (_opcion) {
            // The sign of the stored delta sets the switch: -2000 starts with Restar on, while 0
            // and 1500 start with it off.
            _restar = Dinero::de(*_opcion, "delta_precio") < 0;
            _activa = modificadores::estaActivo(*_opcion);
        }
        _nombre = new AppTextField(u"NOMBRE"_s,
                                   {.hint = u"Ej. Término medio, Extra queso, Sin cebolla..."_s,
                                    .autofocus = true,
                                    .text = _opcion ? json::str(*_opcion, "nombre") : QString()});
        _nombre->setObjectName(u"nombreOpcion"_s);
        _delta = new AppTextField(u"DELTA DE PRECIO"_s,
                                  {.hint = u"0 — \"sin cebolla\" no cuesta"_s,
                                   .keyboardType = AppKeyboard::number,
                                   .inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()},
                                   .text = _opcion ? modificadores::textoDelta(*_opcion) : QString()});
        _delta->setObjectName(u"deltaOpcion"_s);
        QPointer<DialogoOpcion> self(this);
        Column{
            _nombre,
            _delta,
            filaInterruptor(u"Restar (descuento, ej. \"Sin proteína\")"_s, _restar, [this](bool v) { _restar = v; }),
            _opcion ? filaInterruptor(u"Activa"_s, _activa, [this](bool v) { _activa = v; }) : nullptr,
        }
            .attachTo(this);
        ponerPie(_opcion ? u"Guardar"_s : u"Crear"_s, [self] { return self ? self->guardar() : tareaTerminada(); });
    }

    // Follows the same path as the group dialog's guardar(): name, body, id, then the write that
    // closes the dialog and reloads the section. The name is the one field checked here; an empty
    // price does not stop the save.
    QCoro::Task<> guardar()
    {
        const QString nombre = _nombre->text().trimmed();
        if (nombre.isEmpty()) {
            OrvaneToast::warning(this, u"El nombre de la opción es obligatorio"_s);
            co_return;
        }
        // The price goes in as the text of the field and its direction as a separate flag;
        // cuerpoOpcion receives both and makes the body. The active state is passed when editing
        // and left out for a new option.
        Json body = modificadores::cuerpoOpcion(nombre, _delta->text(), _restar,
                                                _opcion ? std::optional<bool>(_activa) : std::nullopt);
        const QPointer<SeccionModificadores> seccion = _seccion;
        // The option's own id when editing, the id of its group when creating, matching the two
        // calls below.
        const std::optional<qint64> id = _opcion ? json::intId(*_opcion, "id_modificador") : _idGrupo;
        if (!id) {
            OrvaneToast::error(this, u"No se pudo guardar la opción"_s);
            co_return;
        }
        QCoro::Task<Resultado<Json>> escritura = _opcion ? ServicioService::actualizarOpcionModificador(*id, std::move(body))
                                                         : ServicioService::crearOpcionModificador(*id, std::move(body));
        co_await escribirDesde(this, std::move(escritura), seccion);
    }

private:
    QPointer<SeccionModificadores> _seccion;
    std::optional<qint64> _idGrupo;
    std::optional<Json> _opcion;
    bool _restar = false;
    bool _activa = true;
    AppTextField *_nombre;
    AppTextField *_delta;
};

// ---- option recipe dialog ------------------------------------------------------------------------

class DialogoRecetaOpcion : public CuerpoConPie {
    Q_OBJECT
public:
    // Takes the option and the products by value, so the dialog works on its own copies and a
    // reload of the section does not change what is being edited.
    DialogoRecetaOpcion(QPointer<SeccionModificadores> seccion, Json opcion, ProductosReceta productos)
        : _seccion(std::move(seccion))
        , _opcion(std::move(opcion))
    {
        setObjectName(u"dialogoRecetaOpcion"_s);
        // The option's lines as the last reload brought them; nothing is asked of the server.
        _editor = new EditorReceta(costo_receta::lineasDe(_opcion), std::move(productos),
                                   u"Esta opción todavía no tiene insumos propios."_s);
        QPointer<DialogoRecetaOpcion> self(this);
        Column{_editor}.spacing(Metrics::kGapLabel).attachTo(this);
        ponerPie(u"Guardar receta"_s, [self] { return self ? self->guardar() : tareaTerminada(); });
    }

    QCoro::Task<> guardar()
    {
        // A snapshot of the editor's lines: the list that is checked is the same one that is sent.
        const QList<InsumoDraft> lineas = _editor->lineas();
        // An error text means that some quantity was not accepted. It is shown as it comes and the
        // dialog stays open with the lines untouched.
        if (const auto error = costo_receta::errorCantidades(lineas)) {
            OrvaneToast::warning(this, *error);
            co_return;
        }
        const QPointer<SeccionModificadores> seccion = _seccion;
        // The id comes from the copy of the option given at opening, which is also where the
        // editor's first lines were read.
        const std::optional<qint64> id = json::intId(_opcion, "id_modificador");
        if (!id) {
            OrvaneToast::error(this, u"No se pudo guardar la receta"_s);
            co_return;
        }
        // An empty list clears the option's recipe.
        co_await escribirDesde(this, ServicioService::saveInsumosOpcion(*id, costo_receta::entradas(lineas)), seccion);
    }

private:
    QPointer<SeccionModificadores> _seccion;
    Json _opcion;
    EditorReceta *_editor;
};

} // namespace

// ---- SeccionModificadores ------------------------------------------------------------------------

SeccionModificadores::SeccionModificadores(std::optional<qint64> idServicio, bool editando,
                                           servicio_modal::ProductosReceta productos, Json grupos, bool fallo,
                                           QWidget *parent)
    : QWidget(parent)
    , _idServicio(idServicio)
    , _editando(editando)
    , _productos(std::move(productos))
    , _grupos(std::move(grupos))
    , _fallo(fallo)
    , _col(new QVBoxLayout(this))
{
    setObjectName(u"seccionModificadores"_s);
    _col->setContentsMargins(0, 0, 0, 0);
    _col->setSpacing(0);
    // The first drawing uses the groups and the failure flag given by the caller. No request is
    // made here; later ones go through recargar().
    reconstruir();
}

// Keeps the objects of the "grupos" list, in their order, and drops anything else: [{...}, null,
// 7] gives one group. A missing list, or a value that is not a list, gives an empty array, which
// is drawn as a dish without groups and not as a failure.
Json SeccionModificadores::gruposDe(const Json &respuesta)
{
    Json grupos = Json::array();
    const Json *lista = json::find(respuesta, "grupos");
    if (!lista || !lista->is_array())
        return grupos;
    for (const Json &g : *lista) {
        if (g.is_object())
            grupos.push_back(g);
    }
    return grupos;
}

// Fetches the groups and redraws. It serves both the retry of the error banner and the reload
// after a write.
QCoro::Task<> SeccionModificadores::recargar()
{
    QPointer<SeccionModificadores> self(this);
    // Starts as a failed answer, so that a section with no service id ends in the failure state
    // without asking the server.
    Resultado<Json> respuesta = Resultado<Json>::ilegible();
    if (_idServicio)
        respuesta = co_await ServicioService::fetchModificadores(*_idServicio, true);
    // The section may have been destroyed during the request. From here on every line touches
    // members, so this check has to come first.
    if (!self)
        co_return;
    // On failure _grupos keeps its earlier content, but reconstruir() shows the banner in its
    // place until a later load succeeds.
    _fallo = !respuesta;
    if (respuesta)
        _grupos = gruposDe(respuesta.valor());
    reconstruir();
}

// Empties the column and draws one of three states: the note for a service not yet registered, the
// error banner, or the groups with the button for a new one. The order matters, as the first two
// return before _grupos is looked at.
void SeccionModificadores::reconstruir()
{
    // takeAt hands over the layout item but not its widget, so both are disposed of separately.
    // Spacings are items without a widget.
    while (QLayoutItem *item = _col->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion is deferred because a redraw may stem from a button inside these very
            // widgets. Hiding them at once keeps the old ones from showing beside the new until
            // the event loop deletes them.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!_editando) {
        auto *nota = notaChica(u"Los grupos de modificadores se configuran una vez registrado el servicio: guarda "
                               u"primero y vuelve a editarlo para armarlos."_s);
        nota->setParent(this);
        _col->addWidget(nota);
        return;
    }
    QPointer<SeccionModificadores> self(this);
    if (_fallo) {
        // Retrying runs recargar(), whose redraw removes this same banner, or puts a new one in
        // its place if the load fails again.
        auto *banner = bannerError(u"No se pudieron cargar los grupos de modificadores de este plato."_s,
                                   [self] { return self ? self->recargar() : tareaTerminada(); });
        banner->setParent(this);
        banner->setObjectName(u"bannerModificadores"_s);
        _col->addWidget(banner);
        return;
    }
    // There is no return here, unlike in the two states above: an empty dish still needs the
    // button that creates its first group.
    if (_grupos.empty()) {
        auto *vacio = new OrvaneLabel(u"Este plato todavía no tiene grupos de modificadores."_s,
                                      AppType::bodyMuted().withRole(&OrvaneColors::text3), this);
        _col->addWidget(vacio);
        _col->addSpacing(Metrics::kGapIcon);
    }
    for (const Json &g : _grupos) {
        _col->addWidget(tile(g));
        _col->addSpacing(Metrics::kGapIcon);
    }
    // A click handler cannot wait for a coroutine, so QCoro::connect takes the dialog's task with
    // the section as its context. The empty continuation is enough, as the dialog asks for the
    // reload itself. The tiles' buttons work the same way.
    auto *nuevo = AppButton::secondary(
        u"Nuevo grupo"_s,
        {.icon = kAgregarModificador,
         .onPressed =
             [self] {
                 if (self)
                     QCoro::connect(self->dialogoGrupo(std::nullopt), self.data(), [] {});
             },
         .small = true},
        this);
    nuevo->setObjectName(u"nuevoGrupo"_s);
    _col->addWidget(nuevo, 0, Qt::AlignLeft);
}

// Builds the box of one group: name and badges, the selection rule, its options and the button for
// a new one. The lambdas copy the record, because a reload replaces _grupos while a dialog opened
// from the old tile may still be in use.
QWidget *SeccionModificadores::tile(const Json &grupo)
{
    auto *caja = new CajaTinte(&OrvaneColors::surface2, 1, &OrvaneColors::border, 1, this);
    caja->setObjectName(u"grupoModificador"_s);
    caja->setAccessibleName(json::str(grupo, "nombre"));
    // Dims the whole box, options included; the "Inactivo" badge below states the same in words.
    atenuar(caja, !modificadores::estaActivo(grupo));
    QPointer<SeccionModificadores> self(this);

    auto *editar = new AppRowActionButton(kEditar, &OrvaneColors::text2, u"Editar grupo"_s, [self, grupo] {
        if (self)
            QCoro::connect(self->dialogoGrupo(grupo), self.data(), [] {});
    });
    auto *desactivar = new AppRowActionButton(kDesactivar, &OrvaneColors::danger, u"Desactivar grupo"_s, [self, grupo] {
        if (self)
            QCoro::connect(self->confirmarBaja(true, grupo), self.data(), [] {});
    });
    const bool activo = modificadores::estaActivo(grupo);
    Column col{
        Row{
            new OrvaneLabel(json::str(grupo, "nombre"), AppType::body().withWeight(700)),
            activo ? nullptr : badgeChico(u"Inactivo"_s, &OrvaneColors::text3),
            modificadores::esObligatorio(grupo) ? badgeChico(u"Obligatorio"_s, &OrvaneColors::warning) : nullptr,
            st,
            editar,
            desactivar,
        }.spacing(Metrics::kGapInline),
        notaChica(modificadores::esSeleccionUnica(grupo) ? u"Elige una sola opción"_s
                                                         : u"Elige las que quiera, sin tope"_s),
    };
    // May be empty. The tile is drawn all the same, and the option dialog reports the missing id
    // when a new option is saved.
    const std::optional<qint64> idGrupo = json::intId(grupo, "id_modificador_grupo");
    const Json *opciones = json::find(grupo, "opciones");
    // A missing list, a value of another type and an empty list are all shown as a group without
    // options.
    if (!opciones || !opciones->is_array() || opciones->empty()) {
        col.add(
            new OrvaneLabel(u"Sin opciones todavía."_s, AppType::bodyMuted().withRole(&OrvaneColors::text3)));
    } else {
        for (const Json &o : *opciones)
            col.add(filaOpcion(idGrupo, o));
    }
    auto *nueva = AppButton::ghost(u"Nueva opción"_s,
                                   {.icon = kAgregarModificador,
                                    .onPressed =
                                        [self, idGrupo] {
                                            if (self)
                                                QCoro::connect(self->dialogoOpcion(idGrupo, std::nullopt), self.data(), [] {});
                                        },
                                    .small = true},
                                   caja);
    nueva->setObjectName(u"nuevaOpcion"_s);
    // The column is attached last because its rows are added one by one: their number depends on
    // the options, and the new-option button must come after them.
    col.add(align(nueva, Qt::AlignLeft)).spacing(Metrics::kGapLabel).margins(Metrics::kTilePadding).attachTo(caja);
    return caja;
}

// One row per option: its text and the buttons for recipe, editing and deactivation. `idGrupo` is
// passed on to the editing dialog, which addresses an existing option by its own id.
QWidget *SeccionModificadores::filaOpcion(std::optional<qint64> idGrupo, const Json &opcion)
{
    // Created without a parent; it gets one when the tile's column is attached to its box.
    auto *fila = new QWidget;
    fila->setObjectName(u"opcionModificador"_s);
    fila->setAccessibleName(json::str(opcion, "nombre"));
    atenuar(fila, !modificadores::estaActivo(opcion));
    auto *texto = new OrvaneLabel(modificadores::textoFilaOpcion(opcion), AppType::body());
    // With the Ignored policy the label's text does not count towards the row's width. A long text
    // therefore cannot widen the dialog or push the three buttons out; the label takes the space
    // they leave.
    texto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texto->setObjectName(u"textoOpcion"_s);
    QPointer<SeccionModificadores> self(this);
    Row{
        grow(texto),
        new AppRowActionButton(kReceta, &OrvaneColors::text2, u"Receta de la opción"_s,
                               [self, opcion] {
                                   if (self)
                                       QCoro::connect(self->dialogoInsumosOpcion(opcion), self.data(), [] {});
                               }),
        new AppRowActionButton(kEditar, &OrvaneColors::text2, u"Editar opción"_s,
                               [self, idGrupo, opcion] {
                                   if (self)
                                       QCoro::connect(self->dialogoOpcion(idGrupo, opcion), self.data(), [] {});
                               }),
        new AppRowActionButton(kDesactivar, &OrvaneColors::danger, u"Desactivar opción"_s,
                               [self, opcion] {
                                   if (self)
                                       QCoro::connect(self->confirmarBaja(false, opcion), self.data(), [] {});
                               }),
    }
        .spacing(Metrics::kGapTight)
        .attachTo(fila);
    return fila;
}

// Completes when the dialog closes, whether saved or cancelled. The result is not looked at, since
// a successful save has already asked for the reload.
QCoro::Task<> SeccionModificadores::dialogoGrupo(std::optional<Json> grupo)
{
    const bool editando = grupo.has_value();
    auto *cuerpo = new DialogoGrupo(QPointer<SeccionModificadores>(this), _idServicio, std::move(grupo));
    AppModalOptions o;
    o.width = 420;
    // The foot exists by now because the body's constructor builds it, so the body must be created
    // before the options are filled.
    o.botonesDelCuerpo = cuerpo->pie();
    const QString titulo = editando ? u"Editar grupo"_s : u"Nuevo grupo de modificadores"_s;
    co_await AppModal::show(cuerpo, this, titulo, std::move(o));
}

// `idGrupo` is the group that receives a new option; when `opcion` is given, the record's own id
// decides.
QCoro::Task<> SeccionModificadores::dialogoOpcion(std::optional<qint64> idGrupo, std::optional<Json> opcion)
{
    const bool editando = opcion.has_value();
    auto *cuerpo = new DialogoOpcion(QPointer<SeccionModificadores>(this), idGrupo, std::move(opcion));
    AppModalOptions o;
    o.width = 420;
    o.botonesDelCuerpo = cuerpo->pie();
    const QString titulo = editando ? u"Editar opción"_s : u"Nueva opción"_s;
    co_await AppModal::show(cuerpo, this, titulo, std::move(o));
}

// Asks for confirmation and then sends the request, for a group or an option. `esGrupo` picks the
// texts, the id's key and the service call, so `registro` must be of the matching kind.
QCoro::Task<> SeccionModificadores::confirmarBaja(bool esGrupo, Json registro)
{
    QPointer<SeccionModificadores> self(this);
    const QString nombre = json::str(registro, "nombre");
    const QString mensaje = esGrupo
        ? u"¿Desactivar \""_s + nombre + u"\"? Sus opciones dejan de ofrecerse al pedir; se puede reactivar editándolo."_s
        : u"¿Desactivar \""_s + nombre + u"\"? Deja de ofrecerse al pedir; se puede reactivar editándola."_s;
    auto *cuerpo = new OrvaneLabel(mensaje, AppType::body(), nullptr);
    cuerpo->setWordWrap(true);
    cuerpo->setObjectName(u"mensajeBaja"_s);
    // The buttons reach their modal through the message label, the one widget here known to be
    // inside it.
    QPointer<QWidget> d(cuerpo);
    AppModalOptions o;
    o.width = 400;
    auto *si = AppButton::danger(u"Desactivar"_s, {.icon = kDesactivar, .onPressed = [d] {
                                                       // The value given to close() is what the awaited
                                                       // show() returns below: true from this button, false
                                                       // from Cancelar.
                                                       if (AppModal *m = d ? AppModal::of(d) : nullptr)
                                                           m->close(true);
                                                   }});
    si->setObjectName(u"confirmarBaja"_s);
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed =
                                                      [d] {
                                                          if (AppModal *m = d ? AppModal::of(d) : nullptr)
                                                              m->close(false);
                                                      }}),
                 si};
    o.accionPrincipal = si;
    const QString titulo = esGrupo ? u"Desactivar grupo"_s : u"Desactivar opción"_s;
    const QVariant respuesta = co_await AppModal::show(cuerpo, this, titulo, std::move(o));
    // The section may have gone while the question was open. An answer without a value, as from a
    // modal closed by other means, counts as a refusal.
    if (!self || !(respuesta.isValid() && respuesta.toBool()))
        co_return;
    const std::optional<qint64> id = json::intId(registro, esGrupo ? "id_modificador_grupo" : "id_modificador");
    if (!id) {
        OrvaneToast::error(this, u"No se pudo completar la operación"_s);
        co_return;
    }
    // No dialog is named to be closed, unlike in escribirDesde: the confirmation has already
    // closed, and the section itself is the context of the request.
    solicitud::Opciones opciones;
    opciones.sinAvisoDeExito().recargando([self] { return recargarSeccion(self); });
    QCoro::Task<Resultado<Json>> baja = esGrupo ? ServicioService::eliminarGrupoModificador(*id)
                                                : ServicioService::eliminarOpcionModificador(*id);
    co_await solicitud::enviar(this, std::move(baja), std::move(opciones));
}

QCoro::Task<> SeccionModificadores::dialogoInsumosOpcion(Json opcion)
{
    // The title is built first because the next line moves `opcion` into the body, after which its
    // name can no longer be read from here.
    const QString titulo = u"Receta de \""_s + json::str(opcion, "nombre") + u"\""_s;
    // _productos is passed without a move: the section keeps it for the next option whose recipe
    // is opened.
    auto *cuerpo = new DialogoRecetaOpcion(QPointer<SeccionModificadores>(this), std::move(opcion), _productos);
    AppModalOptions o;
    o.width = 460;
    // A recipe grows with its lines, so this dialog gets a height limit, while the group and
    // option dialogs set just a width.
    o.maxHeight = 580;
    o.subtitle = u"Insumos propios de esta opción, aparte de la receta del plato"_s;
    o.botonesDelCuerpo = cuerpo->pie();
    co_await AppModal::show(cuerpo, this, titulo, std::move(o));
}

#include "servicio_modal_modificadores.moc"
