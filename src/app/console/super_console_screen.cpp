/*
 * Builds the console page once in the constructor and then refills its changing parts from the
 * SuperAdminNotifier state. Every changed signal leads to rebuild(), which sets the three totals,
 * picks the spinner or the content, and refills the operator chips, the access-word chip and the
 * tenant cards; typing in the search refills the cards alone. The first show queues the load, so
 * the page is first built with whatever state the notifier already holds. Chips and row buttons
 * start dialog coroutines tied to this widget, while entering a tenant and signing out go through
 * the navigator.
 */
#include "super_console_screen.h"

#include "console/super_admin_provider.h"
#include "console/super_console_modales.h"
#include "core/auth_provider.h"
#include "core/paginas.h"
#include "core/app_state.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/app_search_bar.h"
#include "kit/flow_layout.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"
#include "kit/vaciar_capa.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

const Glyph kPlus = boldGlyph(0xE3D4);
const Glyph kSalir = regularGlyph(0xE42A);     // sign out
const Glyph kEntrar = boldGlyph(0xE428);       // sign in
const Glyph kNegocios = regularGlyph(0xE102);  // buildings
const Glyph kUsuarios = regularGlyph(0xE4D6);  // users
const Glyph kEmpleados = regularGlyph(0xE0EE); // briefcase
const Glyph kSuperusuario = fillGlyph(0xE40C); // shield check
const Glyph kLlave = regularGlyph(0xE2D6);     // key
const Glyph kTipo = regularGlyph(0xE470);      // storefront
const Glyph kFlecha = boldGlyph(0xE13A);       // caret right

// The tenant search: the kit's search input without the band it draws above a list, so it sits
// in the title row on the page's own background.
class BusquedaNegocios : public AppSearchBar {
public:
    using AppSearchBar::AppSearchBar;

protected:
    // An empty handler drops only what this widget would draw itself; its child widgets get paint
    // events of their own and still appear.
    void paintEvent(QPaintEvent *) override {}
};

// A section title: upper-cased, bold, widely spaced, in a muted tone.
OrvaneLabel *tituloSeccion(const QString &text, QWidget *parent)
{
    // A local copy of the shared style, so the weight and spacing set below stay with this label.
    TextStyle s = AppType::labelMuted();
    s.weight = 700;
    s.letterSpacing = 1.4;
    auto *label = new OrvaneLabel(text.toUpper(), s, parent);
    label->setObjectName(u"TituloSeccion"_s);
    return label;
}

// The surface of a chip: a rounded box with a border holding the violet icon, the label and a
// small trailing arrow.
class ChipCuerpo : public QWidget {
public:
    ChipCuerpo(Glyph icon, const QString &label, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *icono = new GlyphIcon(icon, 14, &OrvaneColors::text, this);
        // The violet is a fixed colour and not a palette slot, so it is set over the slot the
        // constructor asks for.
        icono->setColor(Consola::kVioleta);
        TextStyle s = AppType::title();
        s.weight = 700;
        auto *texto = new OrvaneLabel(label, s, this);
        // Operator user names reach this label, so plain text keeps markup characters in them from
        // being read as formatting.
        texto->setTextFormat(Qt::PlainText);
        auto *flecha = new GlyphIcon(kFlecha, 11, &OrvaneColors::text3, this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(Metrics::kGapRowLoose, 0, Metrics::kGapRow, 0);
        row->setSpacing(Metrics::kGapInline);
        row->addWidget(icono);
        row->addWidget(texto);
        row->addSpacing(2);
        row->addWidget(flecha);
        setMinimumHeight(44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.border, 1));
        p.setBrush(c.surface);
        // The half-pixel inset centres the 1 px pen on whole pixels, which keeps the border sharp
        // and inside the widget: a 100 × 44 chip is outlined from 0.5 to 99.5 across and from 0.5
        // to 43.5 down.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// A pressable chip with an icon, a label and an action; the label is also its tooltip.
OrvanePressable *chipConsola(Glyph icon, const QString &label, std::function<void()> action, QWidget *parent)
{
    // The radius given here repeats the 10 px corners that ChipCuerpo paints; change both
    // together.
    auto *chip = new OrvanePressable(new ChipCuerpo(icon, label),
                                     {.onTap = std::move(action), .borderRadius = 10, .semanticLabel = label},
                                     parent);
    chip->setObjectName(u"ChipConsola"_s);
    chip->setToolTip(label);
    return chip;
}

// A value over a label: the value in the monospaced figures font, bold; the label small and muted.
QWidget *stat(const QString &valor, const QString &etiqueta, QWidget *parent)
{
    auto *w = new QWidget(parent);
    TextStyle v = AppType::mono();
    v.weight = 700;
    v.size = 15;
    auto *valorLabel = new OrvaneLabel(valor, v, w);
    valorLabel->setAlignment(Qt::AlignHCenter);
    auto *etiquetaLabel = new OrvaneLabel(etiqueta, AppType::caption(), w);
    etiquetaLabel->setAlignment(Qt::AlignHCenter);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(1);
    col->addWidget(valorLabel);
    col->addWidget(etiquetaLabel);
    // Figures and labels narrower than this share one column width, so the numbers line up from
    // card to card.
    w->setMinimumWidth(72);
    return w;
}

// A missing key and a JSON null both give the dash; any other value goes through json::text.
QString textoOGuion(const Json &obj, std::string_view key)
{
    const Json *v = json::find(obj, key);
    return v && !v->is_null() ? json::text(*v) : u"-"_s;
}

} // namespace

// Makes everything that lasts as long as the page: header, spinner page, and the containers that
// the rebuild methods fill. These members must all be set before the rebuild() call at the end,
// which uses each of them.
SuperConsoleScreen::SuperConsoleScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"SuperConsoleScreen"_s);
    Consola::vestirTemaOscuro(this);

    auto *nuevo = AppButton::primary(u"Nuevo superusuario"_s,
                                     {.icon = kPlus, .onPressed = [this] {
                                          // QCoro::connect lets a plain callback start the
                                          // coroutine; the empty function is what would run at its
                                          // end, and only while this widget lives. Passing no
                                          // account opens the dialog to create one.
                                          QCoro::connect(SuperConsoleDialogs::abrirDialogoSuperusuario(
                                                             this, &_state, std::nullopt),
                                                         this, [] {});
                                      }});
    nuevo->setObjectName(u"NuevoSuperusuario"_s);
    auto *salirBtn = AppButton::ghost(u"Salir"_s, {.icon = kSalir, .onPressedAsync = [this] { return salir(); }});
    salirBtn->setObjectName(u"SalirConsola"_s);
    // The order of the cards must match kClaves in rebuild(), which pairs card and key by index.
    _kpis = {new AppKpiCard(u"Negocios"_s, u"—"_s, kNegocios),
             new AppKpiCard(u"Usuarios totales"_s, u"—"_s, kUsuarios),
             new AppKpiCard(u"Empleados totales"_s, u"—"_s, kEmpleados)};
    auto *header = new AppPageHeader(u"Consola de superusuario"_s,
                                     {.subtitle = u"Administración cross-negocio del sistema"_s,
                                      .actions = {nuevo, salirBtn},
                                      .metrics = {_kpis[0], _kpis[1], _kpis[2]}},
                                     this);
    // The cards' row scrolls; it shows the page behind it, whatever the theme.
    if (QScrollArea *fila = header->metricsRow(); fila && fila->widget())
        fila->widget()->setAutoFillBackground(false);

    _stack = new QStackedWidget(this);
    auto *cargando = new QWidget;
    auto *loaderBox = new QVBoxLayout(cargando);
    loaderBox->addStretch();
    loaderBox->addWidget(new AppLoader(28), 0, Qt::AlignHCenter);
    loaderBox->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The viewport must not fill itself, or it would cover the background that paintEvent draws on
    // the page.
    scroll->viewport()->setAutoFillBackground(false);
    auto *contenido = new QWidget;

    _superusuarios = new QWidget(contenido);
    // The layouts set on these containers stay for the life of the page. The rebuild methods reach
    // them again through layout() and change only what they hold.
    new FlowLayout(_superusuarios, 8);
    _clave = new QWidget(contenido);
    auto *claveRow = new QHBoxLayout(_clave);
    claveRow->setContentsMargins(0, 0, 0, 0);
    // The callback ignores its argument because rebuildNegocios() reads the text from the field.
    // The search works on the list already in the state, so typing sends no request.
    _busqueda = new BusquedaNegocios(u"Buscar negocio o NIT..."_s, [this](const QString &) { rebuildNegocios(); });
    _busqueda->layout()->setContentsMargins(0, 0, 0, 0);
    _busqueda->setFixedWidth(280);
    _negocios = new QWidget(contenido);
    auto *lista = new QVBoxLayout(_negocios);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(Metrics::kGapIcon);

    auto *negociosRow = new QHBoxLayout;
    negociosRow->addWidget(tituloSeccion(u"Negocios"_s, contenido));
    negociosRow->addStretch();
    negociosRow->addWidget(_busqueda);

    auto *col = new QVBoxLayout(contenido);
    col->setContentsMargins(Metrics::kGapPage, Metrics::kGapInline, Metrics::kGapPage, Metrics::kGapPage);
    col->setSpacing(0);
    col->addWidget(tituloSeccion(u"Superusuarios"_s, contenido));
    col->addSpacing(10);
    col->addWidget(_superusuarios);
    col->addSpacing(24);
    col->addWidget(tituloSeccion(u"Acceso secreto"_s, contenido));
    col->addSpacing(10);
    col->addWidget(_clave);
    col->addSpacing(24);
    col->addLayout(negociosRow);
    col->addSpacing(12);
    col->addWidget(_negocios);
    // Takes the spare height, so the sections stay at the top when there are few tenants.
    col->addStretch();
    scroll->setWidget(contenido);
    contenido->setAutoFillBackground(false);  // the scroll area turns it on; the page paints the background

    // The order of adding fixes the indexes that showsSpinner() and rebuild() use: 0 is the
    // spinner, 1 the content.
    _stack->addWidget(cargando);
    _stack->addWidget(scroll);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(header);
    root->addWidget(_stack, 1);

    // With the page as receiver, the connection ends when the page is destroyed. The direct
    // rebuild() below is needed because the signal tells only of later changes, while the state
    // may already be filled when the page is made.
    connect(&_state.read<SuperAdminNotifier>(), &Provider::changed, this, &SuperConsoleScreen::rebuild);
    rebuild();
}

// Reads the stack and not the load state, so it answers for what is really on show.
bool SuperConsoleScreen::showsSpinner() const
{
    return _stack->currentIndex() == 0;
}

void SuperConsoleScreen::paintEvent(QPaintEvent *)
{
    // The scroll area, its viewport and its content are all left unfilled, so this one fill is the
    // background behind them.
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg);
}

void SuperConsoleScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, for instance on coming back from a
    // page above it. The flag limits the load to the first one.
    if (_started)
        return;
    // Set before the timer is queued, so a second show event cannot queue another load. The timer
    // has the page as its context and is dropped if the page is destroyed before it fires.
    _started = true;
    // Once, after the first frame.
    QTimer::singleShot(0, this, [this] {
        QCoro::connect(_state.read<SuperAdminNotifier>().cargarConsola(), this, [] {});
    });
}

// Gives a new array and leaves the input as it is; an input that is not an array gives an empty
// one. For example, the search "  900 " is trimmed to "900" and keeps a tenant whose NIT is
// "800900-1", whatever its name.
Json SuperConsoleScreen::filtrarNegocios(const Json &negocios, const QString &busqueda)
{
    const QString q = busqueda.trimmed().toLower();
    Json out = Json::array();
    if (!negocios.is_array())
        return out;
    for (const Json &n : negocios) {
        if (q.isEmpty() || json::str(n, "nombre_negocio").toLower().contains(q)
            || json::str(n, "nit").toLower().contains(q))
            out.push_back(n);
    }
    return out;
}

void SuperConsoleScreen::rebuild()
{
    const SuperAdminState &s = _state.read<SuperAdminNotifier>().state();
    static const char *const kClaves[] = {"total_negocios", "total_usuarios", "total_empleados"};
    // The two fallbacks differ: the dash means that no totals are held yet, while "0" means that
    // totals came without this figure.
    for (int i = 0; i < 3; ++i)
        _kpis[i]->setValue(s.metricas ? json::str(*s.metricas, kClaves[i], u"0"_s) : u"—"_s);
    // The spinner needs both a running load and no totals. A reload therefore keeps the present
    // content on show, and once loading has ended the content appears even without totals, which
    // is where a load error is displayed.
    _stack->setCurrentIndex(s.isLoading && !s.metricas ? 0 : 1);
    rebuildSuperusuarios();
    rebuildClave();
    rebuildNegocios();
}

void SuperConsoleScreen::rebuildSuperusuarios()
{
    // The container is emptied first; otherwise every state change would add the same chips again.
    vaciarCapa(_superusuarios->layout());
    const SuperAdminState &s = _state.read<SuperAdminNotifier>().state();
    for (const Json &su : s.superusuarios) {
        _superusuarios->layout()->addWidget(chipConsola(
            kSuperusuario, u"@"_s + json::str(su, "username"),
            [this, su] {
                QCoro::connect(SuperConsoleDialogs::abrirDialogoSuperusuario(this, &_state, su), this, [] {});
            },
            _superusuarios));
    }
}

void SuperConsoleScreen::rebuildClave()
{
    vaciarCapa(_clave->layout());
    const bool configurada = _state.read<SuperAdminNotifier>().state().claveAccesoSuperConfigurada;
    auto *chip = chipConsola(kLlave,
                             configurada ? u"Palabra clave configurada"_s
                                         : u"Palabra clave sin configurar (ver logs del servidor)"_s,
                             [this] {
                                 QCoro::connect(SuperConsoleDialogs::abrirDialogoClaveAcceso(this, &_state), this,
                                                [] {});
                             },
                             _clave);
    // The casts hold because the constructor gave this container a QHBoxLayout, and they are
    // needed because addStretch is not part of QLayout. The stretch keeps the chip at its natural
    // width on the left.
    static_cast<QHBoxLayout *>(_clave->layout())->addWidget(chip);
    static_cast<QHBoxLayout *>(_clave->layout())->addStretch();
}

// Shows exactly one of three things: the load error, the empty text, or a card for each tenant
// that passes the search. The error comes first, so while it stands neither the list nor the
// search text has a say.
void SuperConsoleScreen::rebuildNegocios()
{
    vaciarCapa(_negocios->layout());
    const SuperAdminState &s = _state.read<SuperAdminNotifier>().state();
    // A load that failed is told as such, never as a console without tenants.
    if (s.errorCarga) {
        _negocios->layout()->addWidget(errorDeCarga(*s.errorCarga, s.isLoading));
        return;
    }
    const Json visibles = filtrarNegocios(s.negocios, _busqueda->text());
    // Covers both a list without tenants and a search that matches none of them.
    if (visibles.empty()) {
        auto *vacio = new OrvaneLabel(u"Sin negocios registrados"_s, AppType::bodyMuted(), _negocios);
        vacio->setObjectName(u"SinNegocios"_s);
        vacio->setAlignment(Qt::AlignHCenter);
        vacio->setContentsMargins(0, 32, 0, 32);
        _negocios->layout()->addWidget(vacio);
        return;
    }
    for (const Json &n : visibles)
        _negocios->layout()->addWidget(negocioCard(n));
}

// Called only by rebuildNegocios(), so the block lasts until the next refill. The button is not
// updated in place: while the error stands, each state change builds the block anew with the
// current `cargando`.
QWidget *SuperConsoleScreen::errorDeCarga(const FalloLectura &fallo, bool cargando)
{
    auto *w = new QWidget(_negocios);
    w->setObjectName(u"ErrorConsola"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 32, 0, 32);
    col->setSpacing(Metrics::kGapIcon);
    col->addWidget(new GlyphIcon(glifo::error, 48, &OrvaneColors::text3, w), 0, Qt::AlignHCenter);
    auto *titulo = new OrvaneLabel(u"No se pudo cargar la información"_s, AppType::heading(), w);
    col->addWidget(titulo, 0, Qt::AlignHCenter);
    auto *pista = new OrvaneLabel(VistaError::ayudaDe(fallo), AppType::bodyMuted(), w);
    pista->setObjectName(u"ayudaError"_s);
    col->addWidget(pista, 0, Qt::AlignHCenter);
    auto *reintentar = AppButton::secondary(
        u"Reintentar"_s, {.icon = glifo::reintentar,
                          .isLoading = cargando,
                          .onPressedAsync = [this] { return _state.read<SuperAdminNotifier>().cargarConsola(); }});
    reintentar->setObjectName(u"ReintentarConsola"_s);
    col->addWidget(reintentar, 0, Qt::AlignHCenter);
    return w;
}

// Builds one tenant's card: name and detail on the left, then the two counts and the three
// actions.
QWidget *SuperConsoleScreen::negocioCard(const Json &negocio)
{
    auto *fila = new QWidget;
    TextStyle nombreStyle = AppType::title();
    nombreStyle.weight = 700;
    nombreStyle.size = 14;
    // Server text, cut with an ellipsis; the whole of it in the tooltip.
    auto *nombre = new LineaRecortada(json::str(negocio, "nombre_negocio"), nombreStyle, fila);
    // The line height is rounded up and given 2 px more, so a height of 18.2 would become 19 + 2 =
    // 21.
    nombre->setFixedHeight(int(std::ceil(nombreStyle.lineHeight())) + 2);
    nombre->setToolTip(nombre->texto());
    nombre->setObjectName(u"NombreNegocio"_s);
    // A tenant with neither NIT nor city reads "NIT - · -", so the line keeps its shape.
    auto *detalle = new LineaRecortada(u"NIT "_s + textoOGuion(negocio, "nit") + u" · "_s + textoOGuion(negocio, "ciudad"),
                                       AppType::caption(), fila);
    detalle->setFixedHeight(int(std::ceil(AppType::caption().lineHeight())) + 2);
    detalle->setToolTip(detalle->texto());
    detalle->setObjectName(u"DetalleNegocio"_s);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(3);
    textos->addWidget(nombre);
    textos->addWidget(detalle);

    // Each action captures the tenant by value. The parameter refers to an entry of the filtered
    // list in rebuildNegocios(), which is gone long before a button is pressed.
    auto *tipo = new AppRowActionButton(kTipo, Consola::kVioleta, u"Tipo de negocio"_s, [this, negocio] {
        QCoro::connect(SuperConsoleDialogs::gestionarTipoNegocio(this, &_state, negocio), this, [] {});
    });
    tipo->setObjectName(u"TipoNegocio"_s);
    auto *reset = new AppRowActionButton(kLlave, &OrvaneColors::warning, u"Restablecer contraseña de una cuenta del negocio"_s,
                                         [this, negocio] {
                                             QCoro::connect(SuperConsoleDialogs::resetearPasswordNegocio(this, negocio),
                                                            this, [] {});
                                         });
    reset->setObjectName(u"ResetPassword"_s);
    auto *entrar = AppButton::primary(u"Entrar"_s, {.icon = kEntrar,
                                                    .onPressed = [this, negocio] { entrarNegocio(negocio); },
                                                    .small = true});
    entrar->setObjectName(u"EntrarNegocio"_s);

    auto *row = new QHBoxLayout(fila);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::kGapRow);
    // The texts take all the spare width, which pushes counts and buttons to the right edge; a
    // long name is cut there instead of pushing them out.
    row->addLayout(textos, 1);
    row->addWidget(stat(json::str(negocio, "usuarios", u"0"_s), u"Usuarios"_s, fila));
    row->addWidget(stat(json::str(negocio, "empleados", u"0"_s), u"Empleados"_s, fila));
    row->addSpacing(4);
    row->addWidget(tipo);
    row->addWidget(reset);
    row->addWidget(entrar);

    auto *card = new AppCard(fila, QMargins(18, 14, 14, 14), _negocios);
    card->setObjectName(u"NegocioCard"_s);
    // Stored as a property so that the card's tenant can be read without a widget class of its
    // own; -1 is the fallback when there is no id.
    card->setProperty("id_negocio", QVariant::fromValue(json::integer(negocio, "id_negocio", -1)));
    return card;
}

void SuperConsoleScreen::entrarNegocio(const Json &negocio)
{
    // The session is set before the panel is created, so that page is built with the impersonation
    // session already in the shared state. Pushing leaves the console below it.
    _state.read<AuthNotifier>().setState(contextoImpersonacion(negocio));
    _navigator->push(Paginas::crear(Pagina::Panel, _state, _navigator));
}

QCoro::Task<> SuperConsoleScreen::salir()
{
    // The page may be destroyed while the sign-out is awaited. The QPointer then turns null, and
    // the coroutine must end without touching _state or _navigator, which are members of the page.
    QPointer<SuperConsoleScreen> self(this);
    co_await _state.read<SuperAdminNotifier>().salir();
    if (!self)
        co_return;
    // Replaces instead of pushing, so the signed-out console is not left underneath to go back to.
    _navigator->replace(Paginas::crear(Pagina::LoginConsola, _state, _navigator));
}
