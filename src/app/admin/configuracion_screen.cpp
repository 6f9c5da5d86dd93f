/*
 * Shows the settings screen and opens the dialogs that change what it shows. On the first show it
 * reads the business and its settings map, keeps both as optionals next to the last read failure,
 * and builds a column of groups from them. Rows are never updated in place: a change in that
 * state, in the logo, sites, preferences, permissions or mode leads to reconstruir(), which
 * replaces the whole body. Clicking a row opens a dialog, and a saved settings map comes back
 * through alGuardarConfig(), which stores it and rebuilds. Code that resumes after a server answer
 * first checks that the screen or dialog still exists.
 */
#include "admin/configuracion_screen.h"

#include "admin/ajustes_negocio.h"
#include "admin/config_negocio_modal.h"
#include "commerce/logo_negocio_provider.h"
#include "admin/negocio_modal.h"
#include "commerce/negocio_service.h"
#include "admin/sedes_modal.h"
#include "commerce/caja_acciones.h"
#include "commerce/sede_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/version.h"
#include "host/channel_registry.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_segmented.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/format/text_input_formatter.h"
#include "kit/glyph_tile.h"
#include "kit/layout_builder.h"
#include "kit/linea_mensaje.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"
#include "platform/platform_channels.h"
#include "session/auth_service.h"
#include "session/documento_legal_modal.h"
#include "session/preferencias_provider.h"
#include "kit/recuadro.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QScrollArea>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// The hooks to other parts of the program, shared by all instances of the screen. They are read
// twice: while rows are built, to decide whether a row gets an action, and again when the row is
// clicked. A hook that was set when its row was built therefore has to stay set while that row
// exists.
ConfiguracionScreen::Enlaces &enlaces()
{
    // Created on first use, so setEnlaces() can be called early without depending on the
    // initialization order of other globals.
    static ConfiguracionScreen::Enlaces e;
    return e;
}

const Glyph kFlecha = boldGlyph(0xE13A);    // caret right
const Glyph kCandado = regularGlyph(0xE2FA);  // lock

// One row of a group: its icon, title and one-line subtitle. A row with an action shows an arrow
// and, under the mouse, an accent bar on its left edge; one without is dimmed, shows a lock and
// ignores clicks.
class OpcionConfiguracion : public QWidget {
public:
    // An empty `accion` is what makes a row locked: it alone decides the cursor, the keyboard
    // focus, the arrow or lock icon and the opacity. Callers express a missing permission by
    // passing an empty function, not a separate flag.
    OpcionConfiguracion(Glyph icono, const QString &titulo, const QString &subtitulo, std::function<void()> accion)
        : _titulo(titulo)
        , _subtitulo(subtitulo)
        , _accion(std::move(accion))
    {
        // The object name is derived from the visible title, for example "opcion_Caja", so
        // changing a title also changes the name the row is found by.
        setObjectName(u"opcion_"_s + titulo);
        setAccessibleName(titulo);
        setCursor(_accion ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(_accion ? Qt::StrongFocus : Qt::NoFocus);
        auto *tile = new GlyphTile(icono, {.lado = 34, .radio = 9, .tamanoIcono = 17});
        auto *t = new LineaRecortada(titulo, AppType::title());
        auto *s = new LineaRecortada(subtitulo, AppType::caption());
        s->setObjectName(u"subtitulo"_s);
        auto *fin = new GlyphIcon(_accion ? kFlecha : kCandado, 14, &OrvaneColors::text3);
        Row{tile, grow(Column{t, s}.spacing(Metrics::kGapHair)), fin}
            .spacing(Metrics::kGapRow)
            .margins({Metrics::kGapBlock, Metrics::kGapRow, Metrics::kGapBlock, Metrics::kGapRow})
            .attachTo(this);
        if (!_accion)
            setOpacidad(0.55);
    }

    const QString &titulo() const { return _titulo; }
    const QString &subtitulo() const { return _subtitulo; }
    bool tieneAccion() const { return bool(_accion); }

protected:
    void enterEvent(QEnterEvent *) override { setHover(true); }
    void leaveEvent(QEvent *) override { setHover(false); }
    // Acts on release, not on press, and only if the pointer is still inside the row. Pressing,
    // dragging off the row and letting go outside cancels the click.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (_accion && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _accion();
    }
    // Gives keyboard users the same action as a click. A handled key stops here; other keys go to
    // QWidget, which leaves them for the parent to handle.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (_accion && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
            _accion();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!_accion)
            return;
        QPainter p(this);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        // _hover runs from 0 to 1 and scales the alpha of both fills: at 0.5 the background has
        // half of its theme alpha and the accent bar is half transparent. At 0 nothing is painted
        // and the group's surface shows through.
        if (_hover > 0) {
            QColor fondo = c.surface2;
            fondo.setAlphaF(fondo.alphaF() * _hover);
            p.fillRect(rect(), fondo);
            QColor barra = c.accent;
            barra.setAlphaF(_hover);
            p.fillRect(QRectF(0, 0, 3, height()), barra);
        }
    }

private:
    void setHover(bool on)
    {
        if (!_accion)
            return;
        // The animation starts from the current _hover, not from a fixed end. If the mouse leaves
        // when the fade has reached 0.6, it runs from 0.6 back to 0 without a jump.
        _anim.start(
            [this] {
                _hover = _anim.value();
                update();
            },
            _hover, on ? 1.0 : 0.0, AppMotion::of(120), QEasingCurve::OutCubic);
    }
    void setOpacidad(qreal o)
    {
        // The effect dims the row together with its child labels and icons, which a lighter colour
        // in paintEvent() could not do. The widget takes ownership of the effect.
        auto *efecto = new QGraphicsOpacityEffect(this);
        efecto->setOpacity(o);
        setGraphicsEffect(efecto);
    }

    QString _titulo;
    QString _subtitulo;
    // Fixed at construction. A change of permission cannot unlock an existing row; it takes a
    // rebuild that creates a new one.
    std::function<void()> _accion;
    qreal _hover = 0;
    Anim _anim{this};
};

// A row of the appearance group: title and subtitle on the left, a control on the right.
QWidget *filaControl(const QString &titulo, const QString &subtitulo, QWidget *control)
{
    // The row is returned without a parent; CajaGrupo's layout adopts it. It is named after its
    // title, for example "control_Tema".
    auto *t = new LineaRecortada(titulo, AppType::title());
    auto *s = new LineaRecortada(subtitulo, AppType::caption());
    auto *w = Row{grow(Column{t, s}.spacing(Metrics::kGapHair)), align(control, Qt::AlignVCenter)}
                  .spacing(Metrics::kGapBlock)
                  .margins({Metrics::kGapBlock, Metrics::kGapRow, Metrics::kGapBlock, Metrics::kGapRow})
                  .emerge();
    w->setObjectName(u"control_"_s + titulo);
    return w;
}

// A rounded, bordered box of rows separated by hairlines.
class CajaGrupo : public QWidget {
public:
    explicit CajaGrupo(const QList<QWidget *> &filas)
    {
        auto *col = new QVBoxLayout(this);
        // The one-pixel margin keeps the rows off the outermost pixel, so a row's hover fill does
        // not cover the border that paintEvent() draws on the box itself.
        col->setContentsMargins(1, 1, 1, 1);
        col->setSpacing(0);
        for (int i = 0; i < filas.size(); ++i) {
            // The separator goes before each row except the first, so three rows get two lines and
            // a single row gets none.
            if (i > 0)
                col->addWidget(new Divider);
            col->addWidget(filas[i]);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c.border, c.surface, Metrics::kRadiusCard);
    }
};

// Puts the caption above a CajaGrupo and `pie`, an optional note, below it; `pie` is null for
// groups without a note. The group is named after its caption, for example "grupo_NEGOCIO".
QWidget *grupo(const QString &titulo, const QList<QWidget *> &filas, QWidget *pie = nullptr)
{
    auto *caption = new OrvaneLabel(titulo, AppType::labelMuted());
    auto *caja = new CajaGrupo(filas);
    auto *w = Column{caption, caja, pie}.spacing(Metrics::kGapInline).emerge();
    w->setObjectName(u"grupo_"_s + titulo);
    return w;
}

} // namespace

// Replaces the whole set, so the caller passes all its hooks in one call. A screen that is already
// built keeps its rows until its next rebuild; set the hooks before creating it.
void ConfiguracionScreen::setEnlaces(Enlaces e)
{
    enlaces() = std::move(e);
}

// Builds the fixed frame once, header and scroll area, and leaves the groups to reconstruir(),
// which swaps the body inside _columna. That layout must exist before the first reconstruir() at
// the end.
ConfiguracionScreen::ConfiguracionScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"configuracion"_s);
    AppPageHeader::Options o;
    o.subtitle = u"Ajustes del negocio, documentos y caja"_s;
    auto *encabezado = new AppPageHeader(u"Configuración"_s, o);
    _contenido = new QWidget;
    _columna = new QVBoxLayout(_contenido);
    _columna->setContentsMargins(Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapPage);
    _columna->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"desplazamientoConfiguracion"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(_contenido);
    scroll->viewport()->setAutoFillBackground(false);
    _contenido->setAutoFillBackground(false);
    Column{encabezado, grow(scroll)}.spacing(0).attachTo(this);

    // The rows follow the logo, the sites, the preferences, the permissions and the mode.
    const auto rehacer = [this] {
        // During a load the body is just the loader, and cargar() rebuilds when it ends, reading
        // the providers' state at that moment. Changes announced meanwhile are picked up there, so
        // rebuilding here would only restart the loader.
        if (!_cargando)
            reconstruir();
    };
    // Passing `this` as the context object drops these connections when the screen is destroyed;
    // otherwise a provider that outlives it would call into a deleted screen.
    connect(&_state.read<LogoNegocioNotifier>(), &LogoNegocioNotifier::terminado, this, rehacer);
    connect(&_state.read<LogoNegocioNotifier>(), &Provider::changed, this, rehacer);
    connect(&_state.read<SedeNotifier>(), &Provider::changed, this, rehacer);
    connect(&_state.read<PreferenciasNotifier>(), &Provider::changed, this, rehacer);
    connect(&_state.read<PuedeProvider>(), &Provider::changed, this, rehacer);
    connect(&_state.read<ModoNegocioProvider>(), &Provider::changed, this, rehacer);
    reconstruir();
}

ConfiguracionScreen::~ConfiguracionScreen() = default;

void ConfiguracionScreen::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show loads. Hiding the screen and showing it again keeps the data it has.
    if (_iniciada)
        return;
    _iniciada = true;
    // Waits for the next turn of the event loop, so the show event finishes before cargar() starts
    // replacing the body. With `this` as context the call is dropped if the screen is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { QCoro::connect(cargar(), this, [] {}); });
}

// Decides, at each rebuild, which rows of the business group get an action and whether the system
// group appears at all. Either role is enough.
bool ConfiguracionScreen::puedeEditar() const
{
    return _state.read<EsAdminProvider>().value() || _state.read<EsSuperProvider>().value();
}

// Returns a copy, so a dialog can work on it while _config is replaced. Without a stored map it is
// an empty object, in which each reader finds no keys and falls back to its defaults;
// grupoNegocio() therefore checks _fallo before it offers rows that use it.
Json ConfiguracionScreen::configActual() const
{
    return _config.value_or(Json::object());
}

// Reads the business and then its settings map, one after the other, showing the loader meanwhile.
// It serves both the first show and the "Reintentar" button.
QCoro::Task<> ConfiguracionScreen::cargar()
{
    const qint64 id = _state.read<AuthNotifier>().idNegocio().value_or(0);
    // Without a business in the session there is nothing to request. _cargando still has to be
    // cleared, or the loader would stay.
    if (id == 0) {
        _cargando = false;
        reconstruir();
        co_return;
    }
    // The screen can be destroyed while a request is pending. `this` must not be touched after a
    // co_await until this pointer has been checked, which is why the check follows each of the two
    // reads.
    QPointer<ConfiguracionScreen> self(this);
    _cargando = true;
    // Forgets the previous failure before rebuilding, so that a retry replaces the error block
    // with the loader and a success does not end on the old error.
    _fallo.reset();
    reconstruir();
    // Not awaited: the logo arrives through the notifier's own signals, and a slow or failed logo
    // does not hold back the settings.
    _state.read<LogoNegocioNotifier>().cargar();
    const Resultado<Json> negocio = co_await NegocioService::fetchNegocio(id);
    if (!self)
        co_return;
    const Resultado<Json> config = co_await NegocioService::fetchConfig(id);
    if (!self)
        co_return;
    // Both results are stored only after both answers are in. A failed read clears its old value
    // instead of leaving stale data. If both fail, the failure kept for the error block is that of
    // the business; the one of the settings map is used only when the business was read.
    _negocio = negocio ? std::optional<Json>(negocio.valor()) : std::nullopt;
    _config = config ? std::optional<Json>(config.valor()) : std::nullopt;
    if (!negocio)
        _fallo = FalloLectura::de(negocio);
    else if (!config)
        _fallo = FalloLectura::de(config);
    // Must come before the rebuild, because reconstruir() draws the loader while this is set.
    _cargando = false;
    reconstruir();
}

// Reads just the settings map, without the loader, so the rows stay visible meanwhile. If the read
// fails, _fallo makes the rebuild replace the business rows with the error block, so no dialog is
// opened on a map that may be out of date.
QCoro::Task<> ConfiguracionScreen::recargarConfig()
{
    QPointer<ConfiguracionScreen> self(this);
    const Resultado<Json> config = co_await NegocioService::fetchConfig(_state.read<AuthNotifier>().idNegocio().value_or(0));
    if (!self)
        co_return;
    if (config)
        _config = config.valor();
    else
        _fallo = FalloLectura::de(config);
    reconstruir();
}

// Where the settings dialogs deliver their saved map. A readable map is taken as the new state
// without another request; no map, or one that configLegible() rejects, leads to a fresh read.
void ConfiguracionScreen::alGuardarConfig(std::optional<Json> config)
{
    if (config && NegocioService::configLegible(*config)) {
        // The answer replaces the old map and is not merged into it, so it has to be the whole map
        // and not just the keys that were sent.
        _config = std::move(*config);
        reconstruir();
    } else {
        // A success that did not send back a map it can show: read it again.
        QCoro::connect(recargarConfig(), this, [] {});
    }
}

// Throws away the body and builds a new one from the current state. Row texts, permissions and
// actions are fixed when a row is created, so whoever changes any of them has to call this
// afterwards.
void ConfiguracionScreen::reconstruir()
{
    // The old body is hidden at once, so that two bodies are not seen together and the layout
    // gives the old one no room. It is deleted later, not here, because the call can come from a
    // widget inside it: pressing "Reintentar" runs cargar(), which rebuilds while that button is
    // still handling its click.
    if (_cuerpo) {
        _cuerpo->hide();
        _cuerpo->deleteLater();
    }
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapPage);
    if (_cargando) {
        auto *loader = new AppLoader(24, std::nullopt, 150);
        col->addWidget(loader, 0, Qt::AlignHCenter);
    } else {
        col->addWidget(grupoNegocio());
        // Needs both the right to edit and the migration hook. grupoSistema() relies on this test
        // and calls the hook without checking it again.
        if (puedeEditar() && enlaces().abrirMigracion)
            col->addWidget(grupoSistema());
        col->addWidget(grupoApariencia());
        col->addWidget(grupoCuenta());
        col->addWidget(grupoLegal());
        col->addWidget(grupoInformacion());
    }
    // Takes up the free height, so a short body keeps its groups at the top instead of spreading
    // them out.
    col->addStretch(1);
    // The layout gives the body its parent. _cuerpo remembers it for the next rebuild and for
    // filas().
    _columna->addWidget(cuerpo);
    _cuerpo = cuerpo;
}

// Builds either the error block or the rows, never both. Rows the user may not use are still
// shown, with a lock, so the current values can be read; the note under the box gives the reason.
QWidget *ConfiguracionScreen::grupoNegocio()
{
    const bool editar = puedeEditar();
    QWidget *nota = nullptr;
    if (!editar) {
        nota = new TextoParrafo(u"Solo un administrador puede modificar la configuración del negocio."_s,
                                AppType::caption());
        nota->setObjectName(u"soloAdministrador"_s);
    }
    if (_fallo) {
        // Nothing to open on: a dialog on the defaults would save them over the real settings.
        auto *icono = new GlyphIcon(glifo::error, 32, &OrvaneColors::danger);
        auto *titulo = new TextoParrafo(u"No se pudo cargar la configuración del negocio"_s, AppType::heading(),
                                        Qt::AlignHCenter);
        auto *ayuda = new TextoParrafo(VistaError::ayudaDe(*_fallo), AppType::bodyMuted(), Qt::AlignHCenter);
        auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar,
                                                                  .onPressedAsync = [this] { return cargar(); }});
        reintentar->setObjectName(u"reintentarConfiguracion"_s);
        auto *bloque = Column{align(icono, Qt::AlignHCenter), titulo, ayuda, align(reintentar, Qt::AlignHCenter)}
                           .spacing(Metrics::kGapInline)
                           .margins({Metrics::kGapBlock, Metrics::kGapGroup, Metrics::kGapBlock, Metrics::kGapGroup})
                           .emerge();
        bloque->setObjectName(u"errorConfiguracion"_s);
        return grupo(u"NEGOCIO"_s, {bloque}, nota);
    }

    // This copy serves only the summaries. The click handlers call configActual() again, so a
    // dialog starts from the map held at the moment of the click.
    const Json config = configActual();
    const ajustes_negocio::Resumenes r = ajustes_negocio::resumenes(config);
    const qint64 id = _state.read<AuthNotifier>().idNegocio().value_or(0);
    QList<QWidget *> filas;
    // Turns a permission into a row state: it passes the action through when `puede` is true and
    // otherwise returns an empty function, which OpcionConfiguracion shows as locked. With
    // `editar` false, the "Caja" row keeps its summary but cannot be opened.
    const auto accionSi = [](bool puede, std::function<void()> f) { return puede ? std::move(f) : std::function<void()>(); };

    QString identidad = u"Razón social, contacto y ubicación"_s;
    // A business named "Tienda Uno" with nit "900" gives "Tienda Uno · NIT 900"; a missing field
    // shows as "-". Without a business the general text stays.
    if (_negocio)
        identidad = json::str(*_negocio, "nombre_negocio", u"-"_s) + u" · NIT "_s + json::str(*_negocio, "nit", u"-"_s);
    // The handler dereferences _negocio when clicked, so the row gets an action only if there is a
    // value. The saved business replaces the stored one, and the rebuild brings the new name and
    // NIT to this row.
    filas << new OpcionConfiguracion(regularGlyph(0xE470), u"Información del negocio"_s, identidad,
                                     accionSi(editar && _negocio.has_value(), [this] {
                                         NegocioModal::show(this, *_negocio, [this](Json guardado) {
                                             _negocio = std::move(guardado);
                                             reconstruir();
                                         });
                                     }));

    const LogoNegocioNotifier &logo = _state.read<LogoNegocioNotifier>();
    // A logo that has not been read yet gets the same subtitle as no logo; the notifier's signals
    // rebuild the row once it is there.
    const bool conLogo = logo.listo() && !logo.logo().isEmpty();
    filas << new OpcionConfiguracion(regularGlyph(0xE2CA), u"Logo de la empresa"_s,  // image
                                     conLogo ? u"Se imprime en las facturas de tus clientes"_s
                                             : u"Sin logo · las facturas salen solo con el nombre"_s,
                                     accionSi(editar, [this, id] {
                                         // Read again at click time, since the logo may have
                                         // arrived after the row was built. An unread logo is
                                         // passed as empty bytes.
                                         const LogoNegocioNotifier &l = _state.read<LogoNegocioNotifier>();
                                         ConfigNegocioModal::logo(this, id, l.listo() ? l.logo() : QByteArray(),
                                                                  [this](const QByteArray &) {
                                                                      // The bytes handed back are not used here. The
                                                                      // shared notifier is invalidated and then read
                                                                      // again, and its signals bring the result to this
                                                                      // row.
                                                                      _state.read<LogoNegocioNotifier>().invalidate();
                                                                      _state.read<LogoNegocioNotifier>().cargar();
                                                                  });
                                     }));

    // Sites that could not be read are not one site: the row says so, and its dialog offers to
    // read them again.
    const SedeState &sedes = _state.read<SedeNotifier>().state();
    // Checked in this order: sites that could not be read, then several sites, then the
    // single-site text as the remaining case. With three active sites the row reads "3 sedes
    // activas · inventario por sede".
    QString resumenSedes = u"Una sola sede (modo clásico)"_s;
    if (sedes.desconocidas())
        resumenSedes = u"No se pudieron cargar las sedes"_s;
    else if (sedes.multisede)
        resumenSedes = moneda::formatoConteo(sedes.activas().size()) + u" sedes activas · inventario por sede"_s;
    filas << new OpcionConfiguracion(regularGlyph(0xE102), u"Sedes y sucursales"_s, resumenSedes,
                                     accionSi(editar, [this, id] { SedesModal::show(this, _state, id); }));

    // Has an action for all users, whatever `editar` says, because its dialog only explains the
    // mode and saves nothing.
    filas << new OpcionConfiguracion(regularGlyph(0xE0EE), u"Tipo de negocio"_s, r.tipoNegocio,
                                     [this] { ConfigNegocioModal::modoNegocio(configActual(), this); });

    // Makes the click handler for the section dialogs that share this signature and need nothing
    // beyond alGuardarConfig(). Inventory also updates the session, and delivery is a coroutine
    // that has to be connected, so those two are written out below.
    const auto seccion = [this, id](void (*abrir)(const Json &, QWidget *, qint64, ConfigNegocioModal::AlGuardar)) {
        return [this, id, abrir] {
            abrir(configActual(), this, id, [this](std::optional<Json> c) { alGuardarConfig(std::move(c)); });
        };
    };
    // Without a delivery summary the row is left out altogether, not shown as locked.
    if (r.domicilio)
        filas << new OpcionConfiguracion(regularGlyph(0xE4B4), u"Servicio de domicilio"_s, *r.domicilio,
                                         accionSi(editar, [this, id] {
                                             QCoro::connect(ConfigNegocioModal::domicilio(
                                                                configActual(), this, id,
                                                                [this](std::optional<Json> c) { alGuardarConfig(std::move(c)); }),
                                                            this, [] {});
                                         }));
    filas << new OpcionConfiguracion(regularGlyph(0xE41E), u"Ventas e impuestos"_s, r.ventas,
                                     accionSi(editar, seccion(&ConfigNegocioModal::ventas)));
    filas << new OpcionConfiguracion(regularGlyph(0xE0B4), u"Retenciones (ReteIVA / ReteICA)"_s, r.retenciones,
                                     accionSi(editar, seccion(&ConfigNegocioModal::retenciones)));
    // Follows its own permission, "ver" on TARIFAS_ICA, and not `editar`: a user who is not an
    // administrator can open it if that permission is granted and the hook is set.
    filas << new OpcionConfiguracion(regularGlyph(0xE316), u"Tarifas de ICA"_s,
                                     u"Maestro de tarifas por municipio y actividad económica"_s,
                                     accionSi(_state.read<PuedeProvider>().puede(u"TARIFAS_ICA"_s, u"ver"_s)
                                                  && bool(enlaces().tarifasIca),
                                              [this, id] { enlaces().tarifasIca(this, id); }));
    filas << new OpcionConfiguracion(regularGlyph(0xE582), u"Cotizaciones"_s, r.cotizaciones,
                                     accionSi(editar, [this] { editarCotizaciones(); }));
    filas << new OpcionConfiguracion(regularGlyph(0xE23A), u"Impresión y documentos"_s, r.impresion,
                                     accionSi(editar, seccion(&ConfigNegocioModal::impresion)));
    filas << new OpcionConfiguracion(
        regularGlyph(0xECD4), u"Inventario"_s, r.inventario, accionSi(editar, [this, id] {
            // The session is updated before the map is handed on, because `c` is moved into
            // alGuardarConfig() and cannot be read after that. Without a map there is no value to
            // copy, and the session is left as it is.
            ConfigNegocioModal::inventario(configActual(), this, id, [this](std::optional<Json> c) {
                // The point of sale reads the session's copy: it follows at once.
                if (c)
                    _state.read<AuthNotifier>().actualizarAjusteOperativo(json::isTrue(*c, "inventario_permitir_negativo"));
                alGuardarConfig(std::move(c));
            });
        }));
    filas << new OpcionConfiguracion(regularGlyph(0xED80), u"Caja"_s, r.caja,
                                     accionSi(editar, seccion(&ConfigNegocioModal::caja)));
    // Needs the right to edit and also the hook; without either the row is locked. The business
    // mode is read at the click, so the dialog gets the current one.
    filas << new OpcionConfiguracion(regularGlyph(0xE3EC), u"Facturación electrónica"_s,
                                     u"Emisión de facturas ante la DIAN con el proveedor que elijas"_s,
                                     accionSi(editar && bool(enlaces().facturacion), [this, id] {
                                         enlaces().facturacion(this, id, _state.read<ModoNegocioProvider>().value());
                                     }));
    return grupo(u"NEGOCIO"_s, filas, nota);
}

// Call only when enlaces().abrirMigracion is set, as reconstruir() checks. The text hook is
// optional and names what can be imported for the current business mode.
QWidget *ConfiguracionScreen::grupoSistema()
{
    const QString modo = _state.read<ModoNegocioProvider>().value();
    const QString entidades = enlaces().textoMigracion ? enlaces().textoMigracion(modo) : QString();
    auto *migracion = new OpcionConfiguracion(regularGlyph(0xE1DE), u"Migración de datos"_s,
                                              u"Importa "_s + entidades + u" desde un Excel de otro software"_s,
                                              [this] { enlaces().abrirMigracion(_state, _navigator); });
    // Replaces the title-based name that the constructor gave the row.
    migracion->setObjectName(u"filaMigracion"_s);
    return grupo(u"SISTEMA"_s, {migracion});
}

// These controls have no save step: each change goes straight to the preferences notifier. When it
// announces a change, the screen is rebuilt and the controls are created again from the stored
// values.
QWidget *ConfiguracionScreen::grupoApariencia()
{
    PreferenciasNotifier &prefs = _state.read<PreferenciasNotifier>();
    const PreferenciasState &p = prefs.state();
    // The handlers capture this guarded pointer and not `p`, which is a reference meant only for
    // building the controls. If the notifier is gone, a change does nothing.
    QPointer<PreferenciasNotifier> pn(&prefs);

    // Each segment carries the integer of its TemaModo, and the handler casts it back. A new theme
    // mode needs a segment here to be selectable.
    auto *tema = new AppSegmented({{int(TemaModo::Light), u"Claro"_s, {}},
                                   {int(TemaModo::Dark), u"Oscuro"_s, {}},
                                   {int(TemaModo::System), u"Sistema"_s, {}}},
                                  int(p.temaModo), [pn](const QVariant &v) {
                                      if (pn)
                                          QCoro::connect(pn->setTemaModo(TemaModo(v.toInt())), pn.data(), [] {});
                                  });
    tema->setObjectName(u"temaModo"_s);
    tema->setFixedWidth(312);

    // A stored scale other than the three offered selects none.
    QVariant escala;
    // Compares with a tolerance, since a stored scale can differ from the literal in its last
    // digits, and then selects the literal itself so that it equals the segment's value. A stored
    // 1.2 matches none and leaves `escala` invalid.
    for (const double e : {0.9, 1.0, 1.15})
        if (qFuzzyCompare(p.escalaFuente, e))
            escala = e;
    auto *escalaControl = new AppSegmented({{0.9, u"Pequeña"_s, {}}, {1.0, u"Normal"_s, {}}, {1.15, u"Grande"_s, {}}},
                                           escala, [pn](const QVariant &v) {
                                               if (pn)
                                                   QCoro::connect(pn->setEscalaFuente(v.toDouble()), pn.data(), [] {});
                                           });
    escalaControl->setObjectName(u"escalaFuente"_s);
    escalaControl->setFixedWidth(312);

    auto *compactas = new AppSwitch(p.tablasCompactas, [pn](bool on) {
        if (pn)
            QCoro::connect(pn->setTablasCompactas(on), pn.data(), [] {});
    });
    compactas->setObjectName(u"tablasCompactas"_s);
    compactas->setAccessibleName(u"Tablas y formularios compactos"_s);

    auto controlesCarpeta = Row{};
    controlesCarpeta.spacing(Metrics::kGapInline);
    // The reset button exists only while a folder is chosen. It stores no folder, and the row then
    // shows the default text again.
    if (p.carpetaDescargas) {
        auto *restablecer = new AppRowActionButton(glifo::reactivar, &OrvaneColors::text2, u"Restablecer"_s, [pn] {
            if (pn)
                QCoro::connect(pn->setCarpetaDescargas(std::nullopt), pn.data(), [] {});
        });
        restablecer->setObjectName(u"restablecerCarpeta"_s);
        restablecer->setAccessibleName(u"Restablecer carpeta de descargas"_s);
        controlesCarpeta.add(restablecer);
    }
    auto *elegir = AppButton::ghost(u"Elegir..."_s, {.icon = regularGlyph(0xE24A),  // folder
                                                     .onPressedAsync = [this] { return elegirCarpetaDescargas(); }});
    elegir->setObjectName(u"elegirCarpeta"_s);
    controlesCarpeta.add(elegir);

    return grupo(u"APARIENCIA"_s,
                 {filaControl(u"Tema"_s, u"Claro, oscuro o según el sistema operativo"_s, tema),
                  filaControl(u"Escala de fuente"_s, u"Tamaño del texto en toda la app"_s, escalaControl),
                  filaControl(u"Tablas y formularios compactos"_s,
                              u"Reduce el espaciado para ver más información en pantalla"_s, compactas),
                  filaControl(u"Carpeta de descargas"_s,
                              p.carpetaDescargas.value_or(u"Por defecto (carpeta de Documentos)"_s),
                              controlesCarpeta.emerge())});
}

// Asks the platform for a folder, then for an access bookmark to it, and stores the two together.
// The preference is written only at the end, so leaving earlier changes nothing.
QCoro::Task<> ConfiguracionScreen::elegirCarpetaDescargas()
{
    QPointer<ConfiguracionScreen> self(this);
    QString carpeta;
    try {
        const QVariant elegida = co_await PlatformChannels::invoke(QString::fromLatin1(host::channels::kFilePicker),
                                                                   u"chooseFolder"_s);
        carpeta = elegida.toString();
    } catch (...) {
        co_return;  // the picker failed: the folder stays as it was
    }
    // An empty answer means that no folder was chosen, and the stored one is kept.
    if (carpeta.isEmpty() || !self)
        co_return;
    // Stays empty if the call throws and also if it answers with an empty token. In both cases the
    // chosen folder is still stored, just without a bookmark.
    std::optional<QString> marcador;
    try {
        QVariantMap args;
        args.insert(u"path"_s, carpeta);
        const QVariant token =
            co_await PlatformChannels::invoke(QString::fromLatin1(host::channels::kBookmarks), u"create"_s, args);
        if (!token.toString().isEmpty())
            marcador = token.toString();
    } catch (...) {
        // Kept without access bookmark: saving there asks to choose it again.
    }
    if (!self)
        co_return;
    // Awaited so that the task given to the "Elegir..." button ends only once the preference call
    // has finished.
    co_await _state.read<PreferenciasNotifier>().setCarpetaDescargas(carpeta, marcador);
}

// Open to all users, since it concerns their own password and not the settings of the business.
QWidget *ConfiguracionScreen::grupoCuenta()
{
    return grupo(u"CUENTA"_s, {new OpcionConfiguracion(regularGlyph(0xE2D6), u"Cambiar contraseña"_s,
                                                        u"Actualiza tu clave de acceso"_s, [this] { cambiarPassword(); })});
}

QWidget *ConfiguracionScreen::grupoLegal()
{
    // One legal document: how its row looks, and the slug that tells DocumentoLegalModal which
    // document to show.
    struct Legal {
        Glyph icono;
        QString titulo, subtitulo, slug;
    };
    const QList<Legal> legales{
        {regularGlyph(0xE23A), u"Términos y Condiciones"_s, u"Contrato de uso del servicio"_s, u"terminos"_s},
        {kCandado, u"Política de Privacidad"_s, u"Tratamiento de datos personales (Ley 1581/2012)"_s, u"privacidad"_s},
        {regularGlyph(0xE2CE), u"Aviso de Privacidad"_s, u"Resumen del tratamiento de tus datos"_s, u"aviso"_s},
        {regularGlyph(0xE68E), u"Acuerdo de Tratamiento de Datos"_s,
         u"Tu negocio como responsable; Orvane como encargado"_s, u"encargo"_s},
        {regularGlyph(0xE1DE), u"Política de Cookies"_s, u"Almacenamiento local y tecnologías de sesión"_s, u"cookies"_s},
    };
    QList<QWidget *> filas;
    // The slug is copied into the handler because `legales` is a local list that no longer exists
    // when the row is clicked.
    for (const Legal &l : legales)
        filas << new OpcionConfiguracion(l.icono, l.titulo, l.subtitulo, [this, slug = l.slug] {
            QCoro::connect(DocumentoLegalModal::mostrar(this, slug), this, [] {});
        });
    return grupo(u"LEGAL"_s, filas);
}

QWidget *ConfiguracionScreen::grupoInformacion()
{
    return grupo(u"INFORMACIÓN"_s,
                 {new OpcionConfiguracion(regularGlyph(0xE2CE), u"Acerca de"_s,
                                          u"Orvane Vek · versión "_s + kVersionCliente, [this] { acercaDe(); })});
}

// Collects the title and subtitle of each option row from the current body, so it reports what is
// built right now: nothing while the loader is shown, and no appearance rows, which are not
// OpcionConfiguracion.
QList<QPair<QString, QString>> ConfiguracionScreen::filas() const
{
    QList<QPair<QString, QString>> out;
    if (_cuerpo)
        for (QWidget *w : _cuerpo->findChildren<QWidget *>())
            if (const auto *o = dynamic_cast<const OpcionConfiguracion *>(w))
                out.append({o->titulo(), o->subtitulo()});
    return out;
}

namespace {

// The message line under a dialog's fields.
LineaMensaje *lineaError()
{
    auto *t = new LineaMensaje;
    t->setObjectName(u"mensajeDialogo"_s);
    return t;
}

} // namespace

// Builds the dialog and leaves all the work to the handler of its main button, which checks the
// fields, sends the change and closes the dialog only on success. The result of the dialog itself
// is ignored.
void ConfiguracionScreen::cambiarPassword()
{
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"cambiarPassword"_s);
    auto *actual = new AppTextField(u"CONTRASEÑA ACTUAL"_s, {.icon = kCandado, .obscure = true});
    actual->setObjectName(u"passwordActual"_s);
    auto *nueva = new AppTextField(u"NUEVA CONTRASEÑA"_s, {.icon = kCandado, .obscure = true});
    nueva->setObjectName(u"passwordNueva"_s);
    auto *confirmar = new AppTextField(u"CONFIRMAR NUEVA CONTRASEÑA"_s, {.icon = kCandado, .obscure = true});
    confirmar->setObjectName(u"passwordConfirmar"_s);
    auto *mensaje = lineaError();
    Column{actual, nueva, confirmar, mensaje}.spacing(Metrics::kGapRowLoose).attachTo(cuerpo);

    // Guards the dialog's fields and message line too: they are children of this widget, so the
    // plain pointers the handler captures are valid only while `c` is.
    QPointer<QWidget> c(cuerpo);
    QPointer<ConfiguracionScreen> pantalla(this);
    auto *cambiar = AppButton::primary(u"Cambiar"_s);
    cambiar->setObjectName(u"cambiarPasswordBoton"_s);
    QPointer<AppButton> boton(cambiar);
    cambiar->setOnPressedAsync([c, actual, nueva, confirmar, mensaje, boton, pantalla]() -> QCoro::Task<> {
        if (!c)
            co_return;
        // Taken as typed, without trimming, because spaces can be part of a password. The current
        // password is not checked here; a wrong one comes back as a failed answer.
        const QString n = nueva->text();
        if (n.isEmpty()) {
            mensaje->mostrar(u"La nueva contraseña es obligatoria"_s);
            co_return;
        }
        if (confirmar->text() != n) {
            mensaje->mostrar(u"Las contraseñas no coinciden"_s);
            co_return;
        }
        // Removes the message of an earlier attempt, so that an old error is not shown while the
        // new request runs.
        mensaje->mostrar({});
        boton->setLabel(u"Guardando..."_s);
        const Resultado<Json> r = co_await AuthService::cambiarPassword(actual->text(), n);
        if (r) {
            // Told even when the dialog was closed meanwhile.
            if (pantalla)
                OrvaneToast::success(pantalla, u"Contraseña actualizada correctamente"_s);
            // The dialog may have been closed during the request, so it is looked up again before
            // closing it.
            if (AppModal *m = c ? AppModal::of(c) : nullptr)
                m->close(true);
            co_return;
        }
        // A failure has nowhere to be shown once the dialog is gone. If it is still open, the
        // button gets its label back and the fields keep their text for another attempt.
        if (!c)
            co_return;
        boton->setLabel(u"Cambiar"_s);
        mensaje->mostrar(r.mensaje());
    });
    AppModalOptions o;
    o.subtitle = u"Confirma tu contraseña actual para continuar"_s;
    o.width = 420;
    // The modal is found through its content when the button is pressed, because it does not exist
    // yet while the buttons are created; AppModal::show() below makes it.
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [c] {
                                                     if (AppModal *m = c ? AppModal::of(c) : nullptr)
                                                         m->close();
                                                 }}),
                 cambiar};
    QCoro::connect(AppModal::show(cuerpo, this, u"Cambiar contraseña"_s, std::move(o)), this, [](const QVariant &) {});
}

// Edits the two quotation defaults in a dialog built here rather than in ConfigNegocioModal. It is
// filled from the current map and delivers its result through alGuardarConfig(), like the other
// sections.
void ConfiguracionScreen::editarCotizaciones()
{
    const Json config = configActual();
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"cotizacionesPorDefecto"_s);
    // Accepts digits only, so neither a sign nor a decimal point can be typed. If the map has no
    // validity, the field starts with the default number of days.
    auto *vigencia = new AppTextField(
        u"VIGENCIA POR DEFECTO (DÍAS)"_s,
        {.hint = u"15"_s,
         .keyboardType = AppKeyboard::number,
         .inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()},
         .text = QString::number(json::integer(config, "cotizacion_validez_dias",
                                               ajustes_negocio::kValidezCotizacionPorDefecto))});
    vigencia->setObjectName(u"vigenciaCotizacion"_s);
    auto *notas = new AppTextField(u"CONDICIONES COMERCIALES POR DEFECTO"_s,
                                   {.hint = u"Forma de pago, tiempos de entrega, garantías..."_s,
                                    .maxLines = 5,
                                    .text = json::str(config, "cotizacion_notas_default")});
    notas->setObjectName(u"notasCotizacion"_s);
    auto *mensaje = lineaError();
    Column{Column{vigencia, new TextoParrafo(u"Días que la cotización queda vigente desde que se crea. Con 0 vence el "
                                             u"mismo día."_s,
                                             AppType::caption())}
               .spacing(Metrics::kGapLabel),
           Column{notas, new TextoParrafo(u"Se precarga como nota de condiciones en cada cotización nueva; se puede "
                                          u"editar o borrar ahí sin afectar este valor por defecto."_s,
                                          AppType::caption())}
               .spacing(Metrics::kGapLabel),
           mensaje}
        .spacing(Metrics::kGapRowLoose)
        .attachTo(cuerpo);

    QPointer<QWidget> c(cuerpo);
    QPointer<ConfiguracionScreen> pantalla(this);
    auto *guardar = AppButton::primary(u"Guardar"_s);
    guardar->setObjectName(u"guardarCotizaciones"_s);
    QPointer<AppButton> boton(guardar);
    // Taken when the dialog opens, so the save goes to the business whose values were shown, even
    // if the session changes meanwhile.
    const qint64 id = _state.read<AuthNotifier>().idNegocio().value_or(0);
    guardar->setOnPressedAsync([c, vigencia, notas, mensaje, boton, pantalla, id]() -> QCoro::Task<> {
        if (!c)
            co_return;
        const QString dias = vigencia->text().trimmed();
        // Carries just the two keys this dialog edits; the other settings are not sent.
        Json cuerpoPeticion = Json::object();
        // An empty field means the default, not zero: "" sends kValidezCotizacionPorDefecto, "0"
        // sends 0, which expires on the same day, and "30" sends 30.
        cuerpoPeticion["cotizacion_validez_dias"] =
            dias.isEmpty() ? ajustes_negocio::kValidezCotizacionPorDefecto : dias.toLongLong();
        // A cleared field is sent as an empty string and not left out, so that the stored
        // conditions can be removed.
        cuerpoPeticion["cotizacion_notas_default"] = json::toStd(notas->text().trimmed());
        mensaje->mostrar({});
        boton->setLabel(u"Guardando..."_s);
        const Resultado<Json> r = co_await NegocioService::actualizarConfig(id, std::move(cuerpoPeticion));
        if (r) {
            // Saved defaults reach the screen even when the dialog was closed meanwhile.
            if (pantalla) {
                // `config` points into `r`, so a copy is passed on. A missing or non-object
                // "config" becomes nothing, which makes alGuardarConfig() read the map again.
                const Json *config = json::find(r.valor(), "config");
                pantalla->alGuardarConfig(config && config->is_object() ? std::optional<Json>(*config) : std::nullopt);
            }
            if (AppModal *m = c ? AppModal::of(c) : nullptr)
                m->close(true);
            co_return;
        }
        if (!c)
            co_return;
        // Restores the label for another attempt and shows the server's message, or the general
        // text if it gave none.
        boton->setLabel(u"Guardar"_s);
        mensaje->mostrar(r.mensajeO(u"No se pudo guardar"_s));
    });
    AppModalOptions o;
    o.subtitle = u"Valores por defecto al crear una cotización nueva"_s;
    o.width = 460;
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [c] {
                                                     if (AppModal *m = c ? AppModal::of(c) : nullptr)
                                                         m->close();
                                                 }}),
                 guardar};
    QCoro::connect(AppModal::show(cuerpo, this, u"Cotizaciones"_s, std::move(o)), this, [](const QVariant &) {});
}

namespace {

// The desktop the program was built for and runs on.
QString plataformaEscritorio()
{
#if defined(Q_OS_MACOS)
    return u"Escritorio (macOS)"_s;
#elif defined(Q_OS_WIN)
    return u"Escritorio (Windows)"_s;
#else
    return u"Escritorio (Linux)"_s;
#endif
}

} // namespace

// Shows only values built into the program, so it opens without a request and also works when the
// settings could not be read.
void ConfiguracionScreen::acercaDe()
{
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"acercaDe"_s);
    const auto linea = [](const QString &etiqueta, const QString &valor) {
        return Row{new OrvaneLabel(etiqueta, AppType::bodyMuted()), st,
                   new OrvaneLabel(valor, AppType::body().withWeight(600))}
            .emerge();
    };
    Column{new TextoParrafo(u"Orvane Vek es un software de gestión empresarial (inventario, ventas, compras, cartera, "
                            u"caja, nómina y facturación electrónica) para pequeños y medianos negocios en Colombia."_s,
                            AppType::body()),
           linea(u"Versión"_s, kVersionCliente), linea(u"Plataforma"_s, plataformaEscritorio()),
           new TextoParrafo(u"Los documentos legales que rigen el uso del servicio están disponibles en la sección "
                            u"LEGAL de esta pantalla."_s,
                            AppType::caption())}
        .spacing(Metrics::kGapRow)
        .attachTo(cuerpo);
    QPointer<QWidget> c(cuerpo);
    AppModalOptions o;
    o.subtitle = u"Versión "_s + kVersionCliente;
    o.width = 440;
    o.actions = {AppButton::primary(u"Cerrar"_s, {.onPressed = [c] {
                                                      if (AppModal *m = c ? AppModal::of(c) : nullptr)
                                                          m->close();
                                                  }})};
    // Takes the button from the list, so it must come after the line that fills `actions`; first()
    // on an empty list is not allowed.
    o.accionPrincipal = o.actions.first();
    QCoro::connect(AppModal::show(cuerpo, this, u"Acerca de Orvane Vek"_s, std::move(o)), this, [](const QVariant &) {});
}
