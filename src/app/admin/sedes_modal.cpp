/*
 * Builds the modal that lists a business's sites and lets the user add, edit, activate or
 * deactivate them. CuerpoSedes draws one FilaSede per site from the SedeNotifier state and redraws
 * when that notifier signals a change. Writes go through SedeService; after a successful one the
 * notifier loads again, so rows are not patched by hand. FormularioSede opens in a further modal
 * and reports back through a callback that it runs after closing itself. Widgets can be destroyed
 * while a request is in flight, so the coroutines check a QPointer before touching their widget
 * again.
 */
#include "admin/sedes_modal.h"

#include "commerce/sede_provider.h"
#include "commerce/sede_service.h"
#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_status_badge.h"
#include "kit/app_text_field.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/vista_error.h"
#include "kit/vistas_estado.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kGlifoSedePrincipal = regularGlyph(0xE470);  // storefront
const Glyph kGlifoSede = regularGlyph(0xE102);           // buildings

// One site of the list: its icon, name and marks, its address, and its actions.
class FilaSede : public QWidget {
public:
    // `ocupado` means a write is running: the row then gets empty callbacks in place of `editar`
    // and `alternar`. A row does not change after it is built, so a new state needs a new row.
    FilaSede(const Json &sede, bool ocupado, std::function<void()> editar, std::function<void()> alternar)
    {
        const bool activa = json::isTrue(sede, "activo");
        const bool principal = json::isTrue(sede, "es_principal");
        const QString nombre = json::str(sede, "nombre", u"-"_s);
        setObjectName(u"sede_"_s + json::str(sede, "id_sede"));
        // The shape tells the main site from the others, the colour an active site from an
        // inactive one.
        auto *icono = new GlyphIcon(principal ? kGlifoSedePrincipal : kGlifoSede, 20,
                                    activa ? &OrvaneColors::accent : &OrvaneColors::text3);
        auto *titulo = new OrvaneLabel(nombre, AppType::title().withWeight(700));
        auto fila = Row{titulo};
        fila.spacing(Metrics::kGapInline);
        if (principal)
            fila.add(AppStatusBadge::ofKind(AppStatusBadge::Kind::accent, u"PRINCIPAL"_s));
        if (!activa) {
            // The light tone is re-inked for the dark theme.
            auto *inactiva = new OrvaneLabel(
                u"INACTIVA"_s, AppType::label().withWeight(700).withRole(&OrvaneColors::danger));
            inactiva->setObjectName(u"inactiva"_s);
            fila.add(inactiva);
        }
        fila.add(st);
        auto datos = Column{fila};
        datos.spacing(Metrics::kGapHair);
        const QString direccion = json::str(sede, "direccion");
        if (!direccion.isEmpty())
            datos.add(new OrvaneLabel(direccion, AppType::caption()));
        auto *editarBoton = new AppRowActionButton(regularGlyph(0xE34C), &OrvaneColors::text2, u"Editar"_s,
                                                   ocupado ? std::function<void()>() : std::move(editar));
        editarBoton->setAccessibleName(u"Editar sede "_s + nombre);
        auto acciones = Row{editarBoton};
        acciones.spacing(Metrics::kGapTight);
        // The main site gets no such button, so it cannot be deactivated from this list. For the
        // others the button offers the opposite of the current state: an active site shows
        // "Desactivar", an inactive one "Reactivar".
        if (!principal) {
            auto *estado = new AppRowActionButton(activa ? regularGlyph(0xE4F6) : regularGlyph(0xE1A0),
                                                  activa ? &OrvaneColors::danger : &OrvaneColors::success,
                                                  activa ? u"Desactivar"_s : u"Reactivar"_s,
                                                  ocupado ? std::function<void()>() : std::move(alternar));
            estado->setAccessibleName((activa ? u"Desactivar sede "_s : u"Reactivar sede "_s) + nombre);
            acciones.add(estado);
        }
        Row{align(icono, Qt::AlignTop), grow(datos), align(acciones, Qt::AlignVCenter)}
            .spacing(Metrics::kGapRow)
            .margins({Metrics::kGapRow, Metrics::kGapInline + 2, Metrics::kGapInline, Metrics::kGapInline + 2})
            .attachTo(this);
    }

protected:
    // The colours are looked up at each paint rather than stored in the row.
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c.border, c.surface, Metrics::kRadiusControl);
    }
};

// The form of one site, new (no site) or edited.
class FormularioSede : public QWidget {
public:
    // Without a `sede` the form creates a site, with one it edits that site. `alGuardar` runs only
    // after a successful write and is told which of the two it was.
    FormularioSede(std::optional<Json> sede, qint64 idNegocio, std::function<QCoro::Task<>(bool nueva)> alGuardar)
        : _sede(std::move(sede))
        , _idNegocio(idNegocio)
        , _alGuardar(std::move(alGuardar))
    {
        setObjectName(u"formularioSede"_s);
        // A new site reads its fields from this empty object, so the same lookups serve both
        // cases. It is a named local because `s` may refer to it until the constructor ends.
        const Json vacio = Json::object();
        const Json &s = _sede ? *_sede : vacio;
        _nombre = new AppTextField(u"NOMBRE *"_s, {.text = json::str(s, "nombre")});
        _nombre->setObjectName(u"nombreSede"_s);
        _direccion = new AppTextField(u"DIRECCIÓN"_s, {.text = json::str(s, "direccion")});
        _direccion->setObjectName(u"direccionSede"_s);
        _telefono = new AppTextField(u"TELÉFONO"_s, {.keyboardType = AppKeyboard::phone, .text = json::str(s, "telefono")});
        _telefono->setObjectName(u"telefonoSede"_s);
        // Both buttons are made here, where their handlers can reach the form, but they are not
        // put in its layout: acciones() hands them to the modal.
        _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] {
                                                        if (AppModal *m = AppModal::of(this))
                                                            m->close();
                                                    }});
        _guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] { return guardar(); }});
        _guardar->setObjectName(u"guardarSede"_s);
        Column{_nombre, _direccion, _telefono}.spacing(Metrics::kGapRowLoose).attachTo(this);
    }
    // The form's layout does not hold the buttons, so those that no modal took are dealt with
    // here. The members are QPointers because the buttons can be gone before the form is.
    ~FormularioSede() override { deleteUnclaimedActions(_cancelar, _guardar); }

    QList<QWidget *> acciones() const { return {_cancelar.data(), _guardar.data()}; }

private:
    QCoro::Task<> guardar()
    {
        // A name of blanks trims to an empty text and sends nothing. `_guardando` drops a second
        // press while the first write is still waiting, which would otherwise create the site
        // twice.
        const QString nombre = _nombre->text().trimmed();
        if (nombre.isEmpty() || _guardando)
            co_return;
        Json cuerpo{{"nombre", json::toStd(nombre)},
                    {"direccion", json::toStd(_direccion->text().trimmed())},
                    {"telefono", json::toStd(_telefono->text().trimmed())}};
        QPointer<FormularioSede> self(this);
        _guardando = true;
        _guardar->setLabel(u"Guardando..."_s);
        Resultado<Json> r;
        // An edit names its site by the id argument and leaves the business out of the body; a
        // creation has no id yet and must say which business it belongs to.
        if (_sede) {
            r = co_await SedeService::actualizarSede(json::integer(*_sede, "id_sede"), std::move(cuerpo));
        } else {
            cuerpo["id_negocio"] = _idNegocio;
            r = co_await SedeService::crearSede(std::move(cuerpo));
        }
        if (!self)
            co_return;
        // Restored before the result is examined, so after a failure the form stays open with what
        // was typed and can be sent again.
        _guardando = false;
        _guardar->setLabel(u"Guardar"_s);
        if (!r) {
            OrvaneToast::error(this, r.mensaje());
            co_return;
        }
        const bool nueva = !_sede;
        // Closing the modal may destroy this form, so what is needed afterwards is copied to
        // locals first. The callback is itself a coroutine that reads its capture after waiting;
        // this copy keeps the captured pointer alive until it ends.
        auto alGuardar = _alGuardar;
        if (AppModal *m = AppModal::of(this))
            m->close(true);
        co_await alGuardar(nueva);
    }

    std::optional<Json> _sede;
    qint64 _idNegocio;
    std::function<QCoro::Task<>(bool)> _alGuardar;
    bool _guardando = false;
    AppTextField *_nombre;
    AppTextField *_direccion;
    AppTextField *_telefono;
    QPointer<AppButton> _cancelar, _guardar;
};

// The body of the sites modal. It keeps no copy of the list: what it shows comes from
// SedeNotifier, and its own state is just whether an activation write is running.
class CuerpoSedes : public QWidget {
public:
    CuerpoSedes(AppState &state, qint64 idNegocio)
        : _state(state)
        , _idNegocio(idNegocio)
    {
        setObjectName(u"sedesNegocio"_s);
        _lista = new QWidget;
        _listaColumna = new QVBoxLayout(_lista);
        _listaColumna->setContentsMargins(0, 0, 0, 0);
        _listaColumna->setSpacing(Metrics::kGapInline);
        _scroll = new QScrollArea;
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setWidget(_lista);
        _scroll->viewport()->setAutoFillBackground(false);
        _lista->setAutoFillBackground(false);
        _vacio = new TextoParrafo(u"Este negocio aún no tiene sedes registradas."_s, AppType::bodyMuted(),
                                  Qt::AlignHCenter);
        _pie = new TextoParrafo(QString(), AppType::caption());
        _nueva = AppButton::primary(u"Nueva sede"_s, {.icon = boldGlyph(0xE3D4), .onPressed = [this] { abrirFormulario({}); }});
        _nueva->setObjectName(u"nuevaSede"_s);
        Column{_vacio, _scroll, Row{grow(_pie), _nueva}.spacing(Metrics::kGapRow)}
            .spacing(Metrics::kGapBlock)
            .attachTo(this);
        // Nothing is loaded here; the first draw shows whatever the notifier already holds. With
        // `this` as context, the connection ends when the body is destroyed.
        connect(&_state.read<SedeNotifier>(), &Provider::changed, this, [this] { reconstruir(); });
        reconstruir();
    }

private:
    void reconstruir()
    {
        const SedeState &s = _state.read<SedeNotifier>().state();
        // takeAt() hands over the layout item, which is deleted here, while its widget is only
        // hidden and deleted later: alternar() gets here from the press of a button inside one of
        // these rows, which must outlive its own handler. The stretch added at the end has no
        // widget.
        while (QLayoutItem *item = _listaColumna->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        for (const Json &sede : s.sedes) {
            // The callbacks capture a copy of the site, because the notifier may replace its list
            // while the row is still on screen.
            auto *fila = new FilaSede(sede, _ocupado, [this, sede] { abrirFormulario(sede); },
                                      [this, sede] { QCoro::connect(alternar(sede), this, [] {}); });
            _listaColumna->addWidget(fila);
            // Shown now, so the list's height below counts it.
            fila->show();
        }
        _listaColumna->addStretch(1);
        // Sites that could not be read are unknown, not none: no "no sites yet" that invites
        // creating the main one again, only the failure and its "Reintentar".
        const bool desconocidas = s.desconocidas();
        // A repeated failure replaces the earlier view instead of piling up a second one. The
        // QPointer turns null once the old view is really deleted, and a second deleteLater()
        // before then does no harm.
        if (_fallo) {
            _fallo->hide();
            _fallo->deleteLater();
        }
        // The failure is dereferenced here, so this counts on desconocidas() being true only when
        // the state holds one.
        if (desconocidas) {
            _fallo = vistas_estado::fallo(u"No se pudieron cargar las sedes"_s, VistaError::ayudaDe(*s.fallo),
                                          [this] { QCoro::connect(recargar(), this, [] {}); }, u"reintentarSedes"_s);
            if (auto *columna = qobject_cast<QBoxLayout *>(layout()))
                columna->insertWidget(0, _fallo);
        }
        // With the sites unknown, these four are hidden and the failure stands alone. With none
        // registered, the empty text shows with the footer and the button; with three, the list
        // takes the place of the text.
        _pie->setVisible(!desconocidas);
        _nueva->setVisible(!desconocidas);
        _vacio->setVisible(!desconocidas && s.sedes.isEmpty());
        _scroll->setVisible(!desconocidas && !s.sedes.isEmpty());
        // At most 340 points of sites; the rest scrolls.
        _lista->adjustSize();
        // Rows that ask for 210 give an area 210 high; rows that ask for 700 give 340 and a scroll
        // bar.
        _scroll->setFixedHeight(std::min(340, _lista->sizeHint().height()));
        _pie->setTexto(s.multisede ? u"Modo multisede: inventario y personal se gestionan por sede."_s
                                   : u"Modo clásico: una sola sede activa."_s);
        _nueva->setEnabled(!_ocupado);
    }

    void abrirFormulario(std::optional<Json> sede)
    {
        QString subtitulo;
        if (!sede)
            subtitulo = u"Al crear la segunda sede, el stock actual queda en la principal"_s;
        else if (json::isTrue(*sede, "es_principal"))
            subtitulo = u"Sede principal del negocio"_s;
        // The title and subtitle are worked out before `sede` is moved into the form; after the
        // move its contents could no longer be relied on.
        const QString titulo = sede ? u"Editar sede"_s : u"Nueva sede"_s;
        QPointer<CuerpoSedes> self(this);
        auto *form = new FormularioSede(std::move(sede), _idNegocio, [self](bool nueva) -> QCoro::Task<> {
            if (!self)
                co_return;
            const QString hecho = nueva ? QStringLiteral("Sede creada") : QStringLiteral("Sede actualizada");
            // The reload comes before the message, so the list has been asked for again by the
            // time success is announced. The body may be destroyed during that wait, hence the
            // second check.
            co_await self->recargar();
            if (self)
                OrvaneToast::success(self, hecho);
        });
        AppModalOptions o;
        o.subtitle = subtitulo;
        o.width = 440;
        o.actions = form->acciones();
        // The modal's result is ignored because the form's callback has already done the work that
        // follows a save.
        QCoro::connect(AppModal::show(form, this, titulo, std::move(o)), this, [](const QVariant &) {});
    }

    // Takes the site by value: the rebuild below discards the row whose callback started this, and
    // the id is still needed after it.
    QCoro::Task<> alternar(Json sede)
    {
        if (_ocupado)
            co_return;
        const bool activar = !json::isTrue(sede, "activo");
        QPointer<CuerpoSedes> self(this);
        // Set before the rebuild, so the new rows come without actions and "Nueva sede" is
        // disabled while the write waits.
        _ocupado = true;
        reconstruir();
        // Sends `activo` alone, so the request carries no name, address or phone that could
        // overwrite a newer edit.
        Json cambio = Json::object();
        cambio["activo"] = activar;
        const Resultado<Json> r = co_await SedeService::actualizarSede(json::integer(sede, "id_sede"), std::move(cambio));
        if (!self)
            co_return;
        // Cleared before the rebuild and before the result is checked, so the rows get their
        // actions back after a failure too.
        _ocupado = false;
        reconstruir();
        if (!r) {
            OrvaneToast::error(this, r.mensaje());
            co_return;
        }
        const QString hecho = activar ? QStringLiteral("Sede reactivada") : QStringLiteral("Sede desactivada");
        co_await recargar();
        if (self)
            OrvaneToast::success(self, hecho);
    }

    // Returns no result: the new list, or the failure to read it, is taken from the notifier's
    // state by reconstruir().
    QCoro::Task<> recargar() { co_await _state.read<SedeNotifier>().cargar(_idNegocio); }

    // Held by reference, so the state must outlive this widget.
    AppState &_state;
    qint64 _idNegocio;
    bool _ocupado = false;
    QWidget *_lista;
    QVBoxLayout *_listaColumna;
    QScrollArea *_scroll;
    TextoParrafo *_vacio;
    QPointer<QWidget> _fallo;
    TextoParrafo *_pie;
    AppButton *_nueva;
};

} // namespace

// Returns without waiting for the modal to close, and ignores its result because changes are
// written as they are made.
void SedesModal::show(QWidget *context, AppState &state, qint64 idNegocio)
{
    auto *cuerpo = new CuerpoSedes(state, idNegocio);
    AppModalOptions o;
    o.subtitle = u"Con una sola sede activa la app opera en modo clásico"_s;
    o.width = 560;
    QCoro::connect(AppModal::show(cuerpo, context, u"Sedes y sucursales"_s, std::move(o)), context,
                   [](const QVariant &) {});
}
