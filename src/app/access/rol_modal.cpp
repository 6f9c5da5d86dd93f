/*
 * Builds the role dialog from the catalogue and turns what the user picks into a create or update
 * request. The role's permissions become a selection held in a state object shared by the dialog's
 * callbacks; pressing a chip changes the selection first, and then the chips are redrawn from it,
 * so the selection is the source of truth and the chips only mirror it. Saving reads the text
 * fields and the selection at that moment, builds the body and hands the request to the common
 * save routine. The grouping, chip and body rules are static functions that need no widgets.
 */
#include "rol_modal.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "access/guardado_acceso.h"
#include "access/rol_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/flow_layout.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kGuardarRol = boldGlyph(0xE182);     // check
const Glyph kNombreRol = regularGlyph(0xE40A);   // shield
const Glyph kChipActivo = boldGlyph(0xE182);     // check
const Glyph kChipInactivo = boldGlyph(0xE3D4);   // plus

// The order here is the order of the chips in a row, whatever order the catalogue uses.
const QStringList &accionesMatriz()
{
    static const QStringList a{u"ver"_s, u"crear"_s, u"editar"_s, u"eliminar"_s};
    return a;
}

// Missing and null both read as an empty string; other values go through json::text.
QString textoRol(const Json &registro, const char *clave)
{
    const Json *v = json::find(registro, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

// One switchable action of a section: filled with accent2 and a check while on, outlined with a
// plus while off; the colours change over a short ease-out.
class AccionChip : public AbstractFlatButton {
public:
    AccionChip(QString etiqueta, bool activo, std::function<void()> alPulsar, QWidget *parent = nullptr)
        : AbstractFlatButton(parent)
        , _etiqueta(std::move(etiqueta))
        , _alPulsar(std::move(alPulsar))
        , _anim(this)
        , _activo(activo)
    {
        setObjectName(u"AccionChip"_s);
        refreshInteractivity();
        nombrarParaAsistencia();
    }

    bool activo() const { return _activo; }
    // Returns early when nothing changes, so a refresh of the whole box animates only the chips
    // whose state really differs. The new state is stored before the animation starts, because
    // painting reads both.
    void setActivo(bool activo)
    {
        if (activo == _activo)
            return;
        _activo = activo;
        nombrarParaAsistencia();
        _anim.start([this] { update(); }, activo ? 0 : 1, activo ? 1 : 0, AppMotion::of(AppMotion::kHover),
                    QEasingCurve::OutCubic);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(estilo().font());
        // With a label 30.4 wide: 10 * 2 + 11 + 5 + 30.4 = 66.4, rounded up to 66 + 1 = 67 so the
        // text isn't cut.
        return QSize(int(std::ceil(kPadding * 2 + kIcono + kHueco + fm.horizontalAdvance(_etiqueta))), kAlto);
    }

protected:
    bool isActive() const override { return true; }
    void activate() override
    {
        if (_alPulsar)
            _alPulsar();
    }
    bool keyActivates() const override { return true; }

    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        // t goes from 0 (off) to 1 (on); the colours below are mixes by t, so a chip caught
        // halfway shows a blend of both looks.
        const qreal t = _anim.value(_activo ? 1 : 0);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fondo = mixColor(c.surface2, c.accent2, t);
        if (isOver())
            fondo = mixColor(fondo, c.accent, 0.08);
        // The outline fades into the fill colour and is dropped once the chip is fully on.
        p.setPen(t < 1 ? QPen(mixColor(c.border2, c.accent2, t), Metrics::kHairline) : Qt::NoPen);
        p.setBrush(fondo);
        p.drawRoundedRect(caja, kAlto / 2.0, kAlto / 2.0);
        const QColor tinta = mixColor(c.text2, Qt::white, t);
        const QRectF icono(kPadding, (height() - kIcono) / 2.0, kIcono, kIcono);
        (_activo ? kChipActivo : kChipInactivo).paint(p, icono, kIcono, _activo ? Qt::white : mixColor(c.text3, Qt::white, t));
        p.setPen(tinta);
        p.setFont(estilo().font());
        p.drawText(QRectF(icono.right() + kHueco, 0, width() - icono.right() - kHueco, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, _etiqueta);
        if (isFocused()) {
            p.setPen(QPen(c.accent, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(caja.adjusted(-0.5, -0.5, 0.5, 0.5), kAlto / 2.0, kAlto / 2.0);
        }
    }

private:
    static constexpr int kAlto = 26;
    static constexpr qreal kPadding = 10;
    static constexpr qreal kIcono = 11;
    static constexpr qreal kHueco = 5;

    static TextStyle estilo() { return AppType::caption().withSize(11.5).withWeight(600); }
    // The state is otherwise told only by colour and glyph, so it goes into the accessible name,
    // as in "Ver activado". It has to be called again after each change of state.
    void nombrarParaAsistencia()
    {
        setAccessibleName(_etiqueta + (_activo ? u" activado"_s : u" desactivado"_s));
    }

    QString _etiqueta;
    std::function<void()> _alPulsar;
    Anim _anim;
    bool _activo;
};

// The band that opens a group of sections.
class BandaGrupo : public QWidget {
public:
    BandaGrupo(const QString &nombre, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"GrupoPermisos"_s);
        TextStyle st = AppType::labelMuted();
        st.letterSpacing = 0.8;
        auto *texto = new OrvaneLabel(nombre, st, this);
        texto->setObjectName(u"nombreGrupo"_s);
        Row{texto}.margins(QMargins(14, 7, 14, 7)).attachTo(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), OrvaneColorsX::c(this).surface2);
    }
};

// A section of the box: its name, then its chips; a hairline under it.
class SeccionRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(OrvaneColorsX::c(this).border, 0.5));
        // A pen 0.5 wide centred 0.25 above the bottom edge covers exactly the last half point: in
        // a row 40 high, from 39.5 to 40.
        p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
    }
};

// The permission box: outlined, rounded, its content scrolling past 360 points.
class CajaPermisos : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(OrvaneColorsX::c(this).border2, Metrics::kHairline));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl, Metrics::kRadiusControl);
    }
};

// The heading with its accent bar.
QWidget *encabezadoPermisos()
{
    auto *w = new QWidget;
    auto *barra = new QWidget(w);
    barra->setFixedSize(3, 12);
    barra->setObjectName(u"barraPermisos"_s);
    barra->setAutoFillBackground(false);
    // Paints the bar from an event filter, reading the accent colour at each paint so a repaint
    // picks up the current theme. Returning true for the paint event keeps the widget's own
    // painting from running; other events pass through.
    struct Barra : QObject {
        using QObject::QObject;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                auto *w = static_cast<QWidget *>(o);
                QPainter p(w);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(OrvaneColorsX::c(w).accent);
                p.drawRoundedRect(QRectF(w->rect()), 1.5, 1.5);
                return true;
            }
            return false;
        }
    };
    // The filter is a child of the bar, so it is deleted along with it.
    barra->installEventFilter(new Barra(barra));
    TextStyle st = AppType::label().withSize(10).withWeight(700);
    st.letterSpacing = 0.5;
    auto *texto = new OrvaneLabel(u"PERMISOS POR SECCIÓN"_s, st, w);
    Row{align(barra, Qt::AlignVCenter), texto}.spacing(Metrics::kGapIcon).attachTo(w);
    return w;
}

// What the open dialog's callbacks share. The save button and the modal's result callback own it
// through shared pointers, and a running save holds it too; the chips refer to it weakly. The
// widgets belong to the dialog, hence the guarded pointers, which must be tested before use.
struct DialogoRol {
    QPointer<AppState> state;
    std::optional<Json> rol;
    SeleccionPermisos seleccion;
    RolModal::OnSaved onSaved;
    QPointer<QWidget> body;
    QPointer<AppTextField> nombre, descripcion;
    QList<QPair<QPair<QString, QString>, QPointer<AccionChip>>> chips;  // (section, action) → chip
};

// Goes over all the chips, not just the pressed one, because a toggle can change its neighbours:
// turning "ver" off also turns off "crear" in the same section.
void mostrarSeleccion(DialogoRol &d)
{
    for (const auto &[clave, chip] : std::as_const(d.chips))
        if (chip)
            chip->setActivo(d.seleccion.tiene(clave.first, clave.second));
}

// Builds one section's row and registers its chips in the shared state; a chip left out of that
// list would not follow changes made through its neighbours.
QWidget *filaSeccion(const std::shared_ptr<DialogoRol> &d, const Json &seccion)
{
    const QString codigo = textoRol(seccion, "codigo");
    QString label = textoRol(seccion, "label");
    // A section without a label shows its code, so the row still has a name.
    if (label.isEmpty())
        label = codigo;
    auto *fila = new SeccionRow;
    fila->setObjectName(u"SeccionRow"_s);
    auto *nombre = new OrvaneLabel(label, AppType::title().withWeight(500));
    nombre->setObjectName(u"nombreSeccion"_s);
    nombre->setWordWrap(true);
    auto *chips = new QWidget;
    auto *flujo = new FlowLayout(chips, 6);
    flujo->setContentsMargins(0, 0, 0, 0);
    const std::weak_ptr<DialogoRol> debil = d;
    for (const QString &accion : RolModal::chips(seccion)) {
        auto *chip = new AccionChip(RolModal::etiquetaAccion(accion), d->seleccion.tiene(codigo, accion), [debil, codigo, accion] {
            // The chip doesn't flip itself: it changes the selection and lets the refresh set the
            // look. If the shared state is gone, the press does nothing.
            if (const auto dd = debil.lock()) {
                dd->seleccion.toggle(codigo, accion);
                mostrarSeleccion(*dd);
            }
        });
        chip->setProperty("seccion", codigo);
        chip->setProperty("accion", accion);
        flujo->addWidget(chip);
        d->chips.append({{codigo, accion}, chip});
    }
    auto *row = new QHBoxLayout(fila);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(Metrics::kGapRow);
    // Stretch factors 4 and 8 favour the chips, which wrap to more lines when the space is short.
    row->addWidget(nombre, 4, Qt::AlignVCenter);
    row->addWidget(chips, 8);
    return fila;
}

QWidget *cajaPermisos(const std::shared_ptr<DialogoRol> &d, const Json &catalogo)
{
    auto *contenido = new QWidget;
    contenido->setObjectName(u"contenidoPermisos"_s);
    auto *col = new QVBoxLayout(contenido);
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    for (const GrupoPermisos &g : RolModal::grupos(catalogo)) {
        col->addWidget(new BandaGrupo(g.nombre));
        for (const Json &s : g.secciones)
            col->addWidget(filaSeccion(d, s));
    }
    col->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"scrollPermisos"_s);
    scroll->setWidget(contenido);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clears the scroll area's and its content's backgrounds, so the dialog's surface shows
    // through between the bands.
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    auto *caja = new CajaPermisos;
    caja->setObjectName(u"CajaPermisos"_s);
    auto *l = new QVBoxLayout(caja);
    // One point on each side keeps the scrolling content off the outline that the box paints.
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(scroll);
    // At most 360 points high; shorter when the catalogue is short.
    const int alto = std::min(360, contenido->sizeHint().height() + 2);
    // The 2 added above are the layout's top and bottom margins. Content 200 high gives 202,
    // content 900 high is held at 360 and scrolls, and an empty catalogue is raised to 40 so the
    // box doesn't collapse to a line.
    caja->setFixedHeight(std::max(alto, 40));
    return caja;
}

// Does all its checks before a request is created, so a rejected save leaves the dialog as it was.
// The shared pointer is taken by value to keep the state alive across the wait.
QCoro::Task<> guardarRol(std::shared_ptr<DialogoRol> d)
{
    QPointer<QWidget> body = d->body;
    if (!body || !d->state || !d->nombre || !d->descripcion)
        co_return;
    // Without a current business the id travels as a JSON null.
    const std::optional<qint64> idNegocio = d->state->read<AuthNotifier>().idNegocio();
    Json cuerpo = RolModal::cuerpo(idNegocio ? Json(*idNegocio) : Json(nullptr), d->nombre->text(), d->descripcion->text(),
                                   d->seleccion);
    // A null body is how the builder reports a blank name.
    if (cuerpo.is_null()) {
        OrvaneToast::warning(body, u"El nombre del rol es obligatorio"_s);
        co_return;
    }
    // A role goes into the path only by an integer id.
    const std::optional<qint64> idRol = d->rol ? json::intId(*d->rol, "id_rol") : std::nullopt;
    // An edited role whose id can't be read must stop here: further down, a missing id means
    // "create", and the edit would be saved as a second role.
    if (d->rol && !idRol) {
        OrvaneToast::error(body, u"Error al guardar"_s);
        co_return;
    }
    QCoro::Task<Resultado<Json>> envio = idRol ? RolService::actualizarRol(*idRol, std::move(cuerpo))
                                               : RolService::crearRol(std::move(cuerpo));
    // The callback is copied, not moved, because after a failure the dialog stays open and a
    // second attempt needs it again.
    co_await acceso::guardarDialogo(body, std::move(envio), d->onSaved);
}

} // namespace

// Anything but an object gives an empty selection. Repeated actions are kept once: {"a": ["ver",
// "ver", "crear"], "b": null} becomes "a" with "ver" and "crear", and "b" with no actions.
SeleccionPermisos SeleccionPermisos::de(const Json &permisos)
{
    SeleccionPermisos s;
    if (!permisos.is_object())
        return s;
    for (const auto &[codigo, acciones] : permisos.items()) {
        QStringList lista;
        if (acciones.is_array())
            for (const Json &a : acciones)
                if (const QString t = json::text(a); !lista.contains(t))
                    lista.append(t);
        s._secciones.append({QString::fromStdString(codigo), lista});
    }
    return s;
}

// A section that isn't held counts as having no actions.
bool SeleccionPermisos::tiene(const QString &codigo, const QString &accion) const
{
    for (const auto &[c, acciones] : _secciones)
        if (c == codigo)
            return acciones.contains(accion);
    return false;
}

// Traced from an empty section: pressing "crear" adds the section with "crear" and then "ver";
// pressing "crear" again leaves "ver"; pressing "ver" empties the list and the section goes.
void SeleccionPermisos::toggle(const QString &codigo, const QString &accion)
{
    auto it = std::find_if(_secciones.begin(), _secciones.end(), [&](const auto &s) { return s.first == codigo; });
    if (it == _secciones.end()) {
        _secciones.append({codigo, {}});
        // Appending may move the list's storage, so the iterator is taken again afterwards.
        it = std::prev(_secciones.end());
    }
    QStringList &set = it->second;
    const QString ver = u"ver"_s;
    if (accion == ver) {
        if (set.contains(ver))
            set.clear();
        else
            set.append(ver);
    } else if (set.contains(accion)) {
        set.removeAll(accion);
    } else {
        set.append(accion);
        if (!set.contains(ver))
            set.append(ver);
    }
    // Erasing comes last, since the reference used above points into this entry.
    if (set.isEmpty())
        _secciones.erase(it);
}

Json SeleccionPermisos::permisos() const
{
    Json out = Json::object();
    for (const auto &[codigo, acciones] : _secciones) {
        // Sections loaded with an empty or null list are still held, and are left out of the
        // request here.
        if (acciones.isEmpty())
            continue;
        Json lista = Json::array();
        for (const QString &a : acciones)
            lista.push_back(json::toStd(a));
        out[json::toStd(codigo)] = lista;
    }
    return out;
}

// Entries that aren't objects are skipped. Sections of one group are joined even when they are
// apart: groups A, B, A give A with the first and third sections, then B with the second.
QList<GrupoPermisos> RolModal::grupos(const Json &catalogo)
{
    QList<GrupoPermisos> out;
    if (!catalogo.is_array())
        return out;
    for (const Json &s : catalogo) {
        if (!s.is_object())
            continue;
        QString grupo = textoRol(s, "grupo");
        // Only a missing or null group falls back; an empty string stays a group of its own with
        // an empty name.
        if (!json::find(s, "grupo") || json::find(s, "grupo")->is_null())
            grupo = u"OTROS"_s;
        auto it = std::find_if(out.begin(), out.end(), [&](const GrupoPermisos &g) { return g.nombre == grupo; });
        if (it == out.end())
            out.append({grupo, {s}});
        else
            it->secciones.append(s);
    }
    return out;
}

// Walks the fixed action list rather than the section's, which sets the order and drops unknown or
// repeated entries: ["eliminar", "otra", "ver"] gives "ver", "eliminar". Without a list there are
// no chips.
QStringList RolModal::chips(const Json &seccion)
{
    QStringList ofrecidas;
    if (const Json *a = json::find(seccion, "acciones"); a && a->is_array())
        for (const Json &x : *a)
            ofrecidas.append(json::text(x));
    QStringList out;
    for (const QString &accion : accionesMatriz())
        if (ofrecidas.contains(accion))
            out.append(accion);
    return out;
}

QString RolModal::etiquetaAccion(const QString &accion)
{
    // Taking the first character of an empty string isn't allowed, so it is returned as it is.
    if (accion.isEmpty())
        return accion;
    return accion.at(0).toUpper() + accion.mid(1);
}

Json RolModal::cuerpo(const Json &idNegocio, const QString &nombre, const QString &descripcion,
                      const SeleccionPermisos &seleccion)
{
    const QString limpio = nombre.trimmed();
    // The test comes after trimming, so a name of spaces alone counts as blank, while "  Caja " is
    // sent as "Caja".
    if (limpio.isEmpty())
        return nullptr;
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["nombre"] = json::toStd(limpio);
    b["descripcion"] = json::toStd(descripcion.trimmed());
    b["permisos"] = seleccion.permisos();
    return b;
}

void RolModal::show(Json catalogo, QWidget *context, OnSaved onSaved, AppState &state, std::optional<Json> rol)
{
    auto d = std::make_shared<DialogoRol>();
    d->state = &state;
    // A role that isn't an object is ignored and the dialog opens to create one; the titles and
    // the request follow this same field.
    if (rol && rol->is_object())
        d->rol = rol;
    d->onSaved = std::move(onSaved);
    // The selection must be ready before the box is built, as each chip takes its first state from
    // it.
    d->seleccion = SeleccionPermisos::de(d->rol ? d->rol->value("permisos", Json::object()) : Json::object());
    const bool editando = d->rol.has_value();

    auto *body = new QWidget;
    body->setObjectName(u"rolModal"_s);
    d->body = body;
    d->nombre = new AppTextField(u"NOMBRE DEL ROL"_s, {.hint = u"Nombre del rol"_s, .icon = kNombreRol,
                                                       .text = d->rol ? textoRol(*d->rol, "nombre") : QString()});
    d->nombre->setObjectName(u"nombreRol"_s);
    d->descripcion = new AppTextField(u"DESCRIPCIÓN (opcional)"_s,
                                      {.hint = u"Para qué sirve este rol"_s,
                                       .text = d->rol ? textoRol(*d->rol, "descripcion") : QString()});
    d->descripcion->setObjectName(u"descripcionRol"_s);
    auto *campos = new QWidget;
    auto *fila = new QHBoxLayout(campos);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(12);
    fila->addWidget(d->nombre, 5);
    fila->addWidget(d->descripcion, 7);

    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(campos);
    col->addSpacing(18);
    col->addWidget(encabezadoPermisos());
    col->addSpacing(10);
    col->addWidget(cajaPermisos(d, catalogo));

    QPointer<QWidget> guardia(body);
    AppButton::GhostOptions cancelar;
    cancelar.onPressed = [guardia] {
        if (AppModal *m = guardia ? AppModal::of(guardia) : nullptr)
            m->close();
    };
    auto *botonCancelar = AppButton::ghost(u"Cancelar"_s, cancelar);
    AppButton::Options guardar;
    guardar.icon = kGuardarRol;
    // This callback owns the shared state, so the state lasts at least as long as the button's
    // options do.
    guardar.onPressedAsync = [d] { return guardarRol(d); };
    auto *botonGuardar = AppButton::primary(editando ? u"Guardar"_s : u"Crear rol"_s, guardar);
    botonGuardar->setObjectName(u"guardarRol"_s);

    AppModalOptions o;
    o.width = 660;
    o.subtitle = editando ? u"Define qué puede ver y hacer este rol"_s : u"Crea un rol y asígnale permisos por sección"_s;
    o.actions = {botonCancelar, botonGuardar};
    // The callback has nothing to do with the result; its capture keeps the shared state alive
    // while the dialog is open. With the body as context, it isn't called after the body is
    // destroyed.
    QCoro::connect(AppModal::show(body, context, editando ? u"Editar rol"_s : u"Nuevo rol"_s, std::move(o)), body,
                   [d](const QVariant &) {});
}
