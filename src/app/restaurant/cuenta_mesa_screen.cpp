/*
 * Shows one restaurant account and lets the user act on it and on its lines. cargar() reads the
 * account into _cuenta, and the tables into _mesas when none are held; mostrar() then replaces the
 * whole page widget with one built from that state. A button press starts a coroutine that may ask
 * in a dialog, calls SalonService and hands the answer to procesar(), which shows a toast and, on
 * success, loads again. The screen can be destroyed during any co_await, so the coroutines here
 * test a QPointer before touching members again. _generacion lets only the newest read change the
 * page.
 */
#include "cuenta_mesa_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/iso8601.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_skeleton.h"
#include "kit/app_status_badge.h"
#include "kit/app_text_field.h"
#include "kit/campo_motivo.h"
#include "kit/divider.h"
#include "kit/flow_layout.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"
#include "restaurant/casilla_linea.h"
#include "restaurant/cocina_estados.h"
#include "restaurant/etiqueta_mesa.h"
#include "restaurant/salon_service.h"
#include "restaurant/tanda_modales.h"
#include "kit/vistas_estado.h"
#include "commerce/facturacion_electronica_service.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoAgregar = boldGlyph(0xE3D4);   // plus
const Glyph kIconoCocinaCuenta = regularGlyph(0xE262);  // fork and knife
const Glyph kIconoServir = boldGlyph(0xE182);    // check
const Glyph kIconoMerma = regularGlyph(0xE4E0);  // warning
const Glyph kIconoComensales = regularGlyph(0xE4D6);  // users
const Glyph kIconoHora = regularGlyph(0xE19A);   // clock
const Glyph kIconoEntrega = regularGlyph(0xE390);  // package
const Glyph kIconoPersona = regularGlyph(0xE0EE);  // briefcase
const Glyph kIconoTexto = regularGlyph(0xE1CA);  // copy

// Module key given to puede() with the actions editar, crear and eliminar. Charging is checked
// under VENTAS instead.
const QString kCuentasMesa = u"CUENTAS_MESA"_s;

// A pill in the tone of a palette slot, read each time it paints.
class InsigniaCuenta final : public QWidget {
public:
    // tono names a palette entry, not a color. The color is looked up in paintEvent, so nothing in
    // the widget goes stale when the palette changes.
    InsigniaCuenta(const QString &texto, OrvaneColors::Slot tono, QWidget *parent = nullptr)
        : QWidget(parent)
        , _texto(texto)
        , _tono(tono)
    {
        setObjectName(u"insignia"_s);
        setAccessibleName(texto);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(&ThemeController::app(), &ThemeController::changed, this, qOverload<>(&QWidget::update));
    }
    QString texto() const { return _texto; }
    // toSize() rounds to the nearest integer, so a natural width of 61.4 would become 61 and the
    // pill would be short of its text. The extra pixel makes it 62.
    QSize sizeHint() const override { return AppStatusBadge::naturalSize(_texto).toSize() + QSize(1, 0); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = OrvaneColorsX::c(this)[_tono];
        AppStatusBadge::paint(p, QRectF(rect()), _texto, color, withAlpha(color, 0.14));
    }

private:
    QString _texto;
    OrvaneColors::Slot _tono;
};

// A line without a state, or with one that is none of the four tested, takes the muted text3 tone,
// so an unknown state still draws.
OrvaneColors::Slot tonoEstadoLinea(const std::optional<QString> &estado)
{
    const QString e = estado.value_or(QString());
    if (e == cocina_estados::kEnPreparacion)
        return &OrvaneColors::warning;
    if (e == cocina_estados::kLista)
        return &OrvaneColors::info;
    if (e == cocina_estados::kServida)
        return &OrvaneColors::success;
    if (e == cocina_estados::kAnulada)
        return &OrvaneColors::danger;
    return &OrvaneColors::text3;
}

// An unknown state is shown as the raw text received, in a muted tone, rather than hidden.
QPair<QString, OrvaneColors::Slot> insigniaEstadoCuenta(const QString &estado)
{
    if (estado == u"abierta"_s)
        return {u"Abierta"_s, &OrvaneColors::warning};
    if (estado == u"cerrada"_s)
        return {u"Cerrada"_s, &OrvaneColors::success};
    if (estado == u"anulada"_s)
        return {u"Anulada"_s, &OrvaneColors::danger};
    if (estado == u"unida"_s)
        return {u"Unida a otra cuenta"_s, &OrvaneColors::info};
    return {estado, &OrvaneColors::text3};
}

// Anything other than llevar or domicilio is labelled as a table order.
QPair<QString, OrvaneColors::Slot> insigniaTipo(const QString &tipo)
{
    if (tipo == u"llevar"_s)
        return {u"Para llevar"_s, &OrvaneColors::info};
    if (tipo == u"domicilio"_s)
        return {u"Domicilio"_s, &OrvaneColors::accent};
    return {u"Mesa"_s, &OrvaneColors::text2};
}

// "dd/MM/yyyy HH:mm" in local time; the text as sent when it is not a date-time.
QString fechaHoraCuenta(const Json &cuenta, std::string_view clave)
{
    const QString texto = json::str(cuenta, clave);
    return iso8601::mostrar(texto, u"dd/MM/yyyy HH:mm"_s).value_or(texto);
}

// True only when the key exists and its value is not null. A zero or an empty text still counts as
// present, unlike the isEmpty() tests used for the contact texts.
bool presente(const Json &registro, std::string_view clave)
{
    const Json *v = json::find(registro, clave);
    return v && !v->is_null();
}

// A small fact of the header card: an icon and a text.
QWidget *dato(Glyph icono, const QString &texto)
{
    using namespace Layouting;
    auto *label = new OrvaneLabel(texto, AppType::bodyMuted());
    label->setTextFormat(Qt::PlainText);
    QWidget *w = Row{new GlyphIcon(icono, 15, &OrvaneColors::text3), label}.spacing(Metrics::kGapTight).emerge();
    w->setObjectName(u"dato"_s);
    return w;
}

QWidget *cabeceraCuenta(const Json &cuenta)
{
    const QString tipo = cuenta_mesa::tipoPedido(cuenta);
    // Without a state the header treats the account as open.
    const QString estado = json::str(cuenta, "estado", u"abierta"_s);
    auto *contenido = new QWidget;
    auto *flujo = new FlowLayout(contenido, Metrics::kGapRow, Qt::AlignLeft);
    flujo->setContentsMargins(0, 0, 0, 0);
    const auto [textoTipo, tonoTipo] = insigniaTipo(tipo);
    flujo->addWidget(new InsigniaCuenta(textoTipo, tonoTipo));
    const auto [textoEstado, tonoEstado] = insigniaEstadoCuenta(estado);
    flujo->addWidget(new InsigniaCuenta(textoEstado, tonoEstado));
    // The presence test has to come first: the value is read by index right after, and a missing
    // or null count must not reach that read.
    if (presente(cuenta, "comensales"))
        flujo->addWidget(dato(kIconoComensales, etiqueta_mesa::textoComensales(cuenta["comensales"])));
    // Recipient and phone belong to orders without a table. The address and the delivery person
    // are narrower still and appear only for domicilio.
    if (tipo != u"mesa"_s) {
        if (const QString r = json::str(cuenta, "nombre_receptor"); !r.isEmpty())
            flujo->addWidget(dato(kIconoPersona, r));
        if (const QString t = json::str(cuenta, "telefono_contacto"); !t.isEmpty())
            flujo->addWidget(dato(kIconoTexto, t));
    }
    if (tipo == u"domicilio"_s) {
        if (const QString d = json::str(cuenta, "direccion_entrega"); !d.isEmpty())
            flujo->addWidget(dato(kIconoEntrega, d));
        if (const QString r = json::str(cuenta, "nombre_empleado_repartidor"); !r.isEmpty())
            flujo->addWidget(dato(kIconoPersona, u"Repartidor: "_s + r));
    }
    if (presente(cuenta, "abierta_en"))
        flujo->addWidget(dato(kIconoHora, u"Abierta "_s + fechaHoraCuenta(cuenta, "abierta_en")));
    // cerrada_en holds the end time of a cancelled account as well as of a closed one, so the
    // state decides which word goes before it.
    if (presente(cuenta, "cerrada_en"))
        flujo->addWidget(dato(kIconoHora, (estado == u"anulada"_s ? u"Anulada "_s : u"Cerrada "_s)
                                              + fechaHoraCuenta(cuenta, "cerrada_en")));
    if (estado == u"anulada"_s)
        if (const QString m = json::str(cuenta, "motivo_anulacion"); !m.isEmpty())
            flujo->addWidget(dato(kIconoMerma, u"Motivo: "_s + m));
    if (tipo == u"mesa"_s && presente(cuenta, "nombre_empleado_mesero"))
        flujo->addWidget(dato(kIconoPersona, json::str(cuenta, "nombre_empleado_mesero")));
    auto *card = new AppCard(contenido, Metrics::kCardPadding);
    card->setObjectName(u"cabeceraCuenta"_s);
    return card;
}

// The painted text of an order line: name, state and batch badges, quantity × price, modifiers,
// note, and the amount at the right.
class TextoLinea final : public QWidget {
public:
    // Copies every text out of the JSON once, so painting and measuring need no access to the
    // line. The texts never change afterwards: a changed line gets a new widget when mostrar()
    // rebuilds the page.
    explicit TextoLinea(const Json &linea, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        const auto estado = cuenta_mesa::estadoLinea(linea);
        // An absent state compares unequal to any value, so a line with no state is not drawn as
        // cancelled.
        _anulada = estado == cocina_estados::kAnulada;
        _nombre = cuenta_mesa::nombreItem(linea);
        _estado = cocina_estados::etiquetaEstadoLinea(estado.value_or(QString()));
        _tono = tonoEstadoLinea(estado);
        // _tanda stays empty when the line has no batch number, and paintEvent skips empty badges.
        if (presente(linea, "numero_tanda"))
            _tanda = u"Tanda "_s + json::str(linea, "numero_tanda");
        _detalle = cantidad::formatearCantidad(json::num(linea, "cantidad")) + u" × "_s
                   + moneda::formatoMoneda(Dinero::de(linea, "precio_unitario"));
        _modificadores = cuenta_mesa::textoModificadores(linea);
        _nota = json::str(linea, "nota_libre");
        _importe = moneda::formatoMoneda(cuenta_mesa::importeLinea(linea));
        setObjectName(u"textoLinea"_s);
        setAccessibleName(_nombre);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(&ThemeController::app(), &ThemeController::changed, this, qOverload<>(&QWidget::update));
    }

    bool hasHeightForWidth() const override { return true; }
    // Adds up the same blocks that paintEvent draws, in the same order and with the same fonts:
    // first row, detail, modifiers, note. A change in one of the two methods needs the same change
    // in the other, or text gets cut off or leaves a gap. The width used is the column left of the
    // amount, not the whole widget.
    int heightForWidth(int w) const override
    {
        const qreal ancho = anchoTexto(w);
        qreal alto = std::max<qreal>(AppType::title().lineHeight(), AppStatusBadge::naturalSize(_estado).height());
        alto += Metrics::kGapHair + AppType::bodyMuted().lineHeight();
        if (!_modificadores.isEmpty())
            alto += TextBlock::height(_modificadores, AppType::caption(), ancho);
        if (!_nota.isEmpty())
            alto += altoNota(ancho);
        // Rounds up before adding the top and bottom padding, so a content height of 61.2 counts
        // as 62 and the last text line keeps its full height.
        return int(std::ceil(alto)) + 2 * Metrics::kGapLabel;
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
    QSize minimumSizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        // The opacity stays on the painter for everything drawn below, so the badges, modifiers
        // and note of a cancelled line fade too, not only the struck-out name and amount.
        if (_anulada)
            p.setOpacity(0.55);
        const qreal ancho = anchoTexto(width());
        qreal y = Metrics::kGapLabel;

        // The amount, at the right of the first line.
        TextStyle estiloImporte = AppType::title().withWeight(800);
        QFont fImporte = estiloImporte.font();
        fImporte.setStrikeOut(_anulada);
        p.setFont(fImporte);
        p.setPen(_anulada ? c.text4 : c.text);
        p.drawText(QRectF(width() - anchoImporte(), y, anchoImporte(), AppType::title().lineHeight() + 4),
                   Qt::AlignRight | Qt::AlignVCenter, _importe);

        // The name, then its badges.
        QFont fNombre = AppType::title().withWeight(700).font();
        fNombre.setStrikeOut(_anulada);
        const QFontMetricsF mf(fNombre);
        const qreal altoPrimera = std::max<qreal>(AppType::title().lineHeight(),
                                                  AppStatusBadge::naturalSize(_estado).height());
        // The name may take 55% of the text column, but never less than 40, which leaves room for
        // the badges. A column of 300 gives it 165; one of 60 would give 33, so it is raised to
        // 40. A longer name ends in an ellipsis.
        const QString nombre = mf.elidedText(_nombre, Qt::ElideRight, std::max<qreal>(40, ancho * 0.55));
        p.setFont(fNombre);
        p.setPen(c.text);
        p.drawText(QRectF(0, y, mf.horizontalAdvance(nombre) + 2, altoPrimera), Qt::AlignLeft | Qt::AlignVCenter,
                   nombre);
        qreal x = mf.horizontalAdvance(nombre) + Metrics::kGapInline;
        // The state goes before the batch so that it gets the free space first on a narrow line.
        for (const auto &[texto, tono] : {QPair<QString, OrvaneColors::Slot>{_estado, _tono},
                                          QPair<QString, OrvaneColors::Slot>{_tanda, &OrvaneColors::text3}}) {
            if (texto.isEmpty())
                continue;
            const QSizeF t = AppStatusBadge::naturalSize(texto);
            // A badge is narrowed to the space that is left, and below 24 the loop ends. With a
            // column of 300 and x at 280 only 20 remain, so this badge and any after it are
            // dropped. Clamping at zero keeps the width from going negative when the name already
            // fills the column.
            const qreal w = std::min(t.width(), std::max<qreal>(0, ancho - x));
            if (w < 24)
                break;
            const QColor color = c[tono];
            AppStatusBadge::paint(p, QRectF(x, y + (altoPrimera - t.height()) / 2, w, t.height()), texto, color,
                                  withAlpha(color, 0.14));
            x += w + Metrics::kGapTight;
        }
        y += altoPrimera + Metrics::kGapHair;

        p.setFont(AppType::bodyMuted().font());
        p.setPen(c.text2);
        p.drawText(QRectF(0, y, ancho, AppType::bodyMuted().lineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                   _detalle);
        y += AppType::bodyMuted().lineHeight();
        // paint() returns the height it used, which moves y down so that the note starts below the
        // last wrapped line of modifiers. The rectangle's height is just a generous limit.
        if (!_modificadores.isEmpty())
            y += TextBlock::paint(p, QRectF(0, y, ancho, height()), _modificadores, AppType::caption(), c.accent);
        if (!_nota.isEmpty()) {
            p.setFont(fuenteNota());
            p.setPen(c.text3);
            p.drawText(QRectF(0, y, ancho, altoNota(ancho)), Qt::TextWordWrap | Qt::AlignLeft, _nota);
        }
    }

private:
    // The note for the kitchen, in italics.
    static QFont fuenteNota()
    {
        QFont f = AppType::caption().withSize(12).font();
        f.setItalic(true);
        return f;
    }
    // Measures with the same font and word wrap that paintEvent uses. The height of 1e6 is in
    // effect unlimited, so only the width decides where lines break.
    qreal altoNota(qreal ancho) const
    {
        return QFontMetricsF(fuenteNota()).boundingRect(QRectF(0, 0, ancho, 1e6), Qt::TextWordWrap, _nota).height();
    }
    // Width of the right-hand column, with 4 units of slack over the bare text. anchoTexto()
    // subtracts it, so a longer amount leaves the name and note less room.
    qreal anchoImporte() const
    {
        return QFontMetricsF(AppType::title().withWeight(800).font()).horizontalAdvance(_importe) + 4;
    }
    // Width of the left column, once the amount and the gap are taken off. If they use 150 of 200,
    // the 50 left is raised to 60, so wrapping never gets a zero or negative width.
    qreal anchoTexto(int w) const { return std::max<qreal>(60, w - anchoImporte() - Metrics::kGapBlock); }

    bool _anulada = false;
    QString _nombre, _estado, _tanda, _detalle, _modificadores, _nota, _importe;
    OrvaneColors::Slot _tono = &OrvaneColors::text3;
};

// A one-line total: label at the left, amount at the right.
QWidget *filaTotal(const QString &etiqueta, Dinero monto, bool principal)
{
    using namespace Layouting;
    auto *l = new OrvaneLabel(etiqueta, principal ? AppType::title() : AppType::bodyMuted());
    auto *m = new OrvaneLabel(moneda::formatoMoneda(monto),
                              principal ? AppType::headline().withWeight(800).withRole(&OrvaneColors::accent)
                                        : AppType::body());
    // The object name is built from the visible label, for example "total_Envío", so renaming a
    // label also changes the name its row can be found by. The main total has a fixed name.
    m->setObjectName(principal ? u"totalParcial"_s : u"total_"_s + etiqueta);
    return Row{l, st, m}.emerge();
}

// Adds a batch; a refusal is told here, while the batch dialog stays open.
QCoro::Task<Resultado<Json>> enviarLineas(QPointer<CuentaMesaScreen> pagina, qint64 idCuenta, Json items)
{
    // The parameters are taken by value because the coroutine frame must own them across this
    // wait; references could dangle by then. The result is returned whether or not the page still
    // exists, since the dialog that called needs it to decide if it closes.
    Resultado<Json> r = co_await SalonService::agregarLineas(idCuenta, items);
    if (!r.ok() && pagina)
        OrvaneToast::error(pagina, r.mensajeO(u"No se pudo completar la operación"_s));
    co_return r;
}

// The body of "Anular línea": the waste warning for a dish that went to the kitchen, then the
// reason.
QWidget *cuerpoAnularLinea(bool merma, AppTextField *motivo)
{
    using namespace Layouting;
    Column col(std::initializer_list<Item>{});
    col.spacing(Metrics::kGapRowLoose);
    if (merma) {
        auto *aviso = new OrvaneLabel(u"Este plato ya salió hacia la cocina: anularlo es MERMA, el insumo ya se gastó."_s,
                                      AppType::body().withRole(&OrvaneColors::warning));
        aviso->setWordWrap(true);
        auto *caja = new AppCard(aviso, Metrics::kTilePadding);
        caja->setObjectName(u"avisoMerma"_s);
        col.add(caja);
    }
    col.add(motivo);
    return col.emerge();
}

// A function taking the pointer by value keeps it in the coroutine frame for the whole charge.
// Were the button's lambda itself the coroutine, its captures would live in the lambda object and
// not in the frame. If the screen is already gone, the task finishes at once.
QCoro::Task<> cobrarSiSigue(QPointer<CuentaMesaScreen> pagina)
{
    if (pagina)
        co_await pagina->cobrar();
}

} // namespace

CuentaMesaScreen::CuentaMesaScreen(AppState &state, Navigator *navigator, qint64 idCuenta, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
    , _idCuenta(idCuenta)
{
    setObjectName(u"cuentaMesa"_s);
    // This layout holds a single widget, the current _pagina, which mostrar() swaps.
    _raiz = new QVBoxLayout(this);
    _raiz->setContentsMargins(Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter);
    // Which buttons exist depends on the permissions, so a change in them rebuilds the page from
    // the data already held, without a new read.
    connect(&_state.read<PuedeProvider>(), &Provider::changed, this, [this] { mostrar(); });
    mostrar();
    // The task runs straight away up to its first wait, so _cargando is set and the skeleton is in
    // place before the constructor returns.
    recargar();
    // The e-invoicing configuration once the first frame is up: the charge needs it later.
    QPointer<CuentaMesaScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            QCoro::connect(self->leerFacturacion(), self.data(), [] {});
    });
}

CuentaMesaScreen::~CuentaMesaScreen() = default;

bool CuentaMesaScreen::puede(const QString &modulo, const QString &accion) const
{
    return _state.read<PuedeProvider>().puede(modulo, accion);
}

QString CuentaMesaScreen::nombreMesaDe(std::optional<qint64> idMesa) const
{
    return cuenta_mesa::nombreMesaDe(_mesas, idMesa);
}

QString CuentaMesaScreen::nombreMesa() const
{
    return _cuenta ? nombreMesaDe(cuenta_mesa::idMesa(*_cuenta)) : QString();
}

// A reload keeps the previous _cuenta until the new one arrives, so _cargando is tested as well;
// otherwise the title would name an account above a skeleton.
QString CuentaMesaScreen::titulo() const
{
    if (_cargando || !_cuenta)
        return u"Cuenta de mesa"_s;
    return cuenta_mesa::tituloCuenta(*_cuenta, _mesas);
}

// Fills two flags that tell three cases apart: the read failed (unknown and not available), it
// worked and invoicing is available, or it worked and is not. It does not redraw the page.
QCoro::Task<> CuentaMesaScreen::leerFacturacion()
{
    QPointer<CuentaMesaScreen> self(this);
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    const Resultado<ConfiguracionFe> r = co_await FacturacionElectronicaService::fetchConfig(negocio);
    if (!self)
        co_return;
    _feDesconocida = !r.ok();
    _feDisponible = r.ok() && FacturacionElectronicaService::disponible(r.valor());
}

// Starts cargar() from code that cannot wait, such as the constructor and the retry button.
// Starting it again while a read is running is fine, because the older read gives way.
void CuentaMesaScreen::recargar()
{
    QCoro::connect(cargar(), this, [] {});
}

QCoro::Task<> CuentaMesaScreen::cargar()
{
    QPointer<CuentaMesaScreen> self(this);
    // Each read takes its own number and goes on only while that number is the latest. If read 4
    // answers after read 5 has started, 4 differs from 5 and it leaves without touching anything,
    // not even _cargando, which read 5 will clear.
    const quint64 g = ++_generacion;
    _cargando = true;
    mostrar();
    Resultado<Json> r = co_await SalonService::fetchCuenta(_idCuenta);
    // A later read owns the page now.
    if (!self || g != _generacion)
        co_return;
    if (!r) {
        // The last good _cuenta is kept, but while _fallida is set mostrar() shows the error and
        // construirBotones() returns nothing.
        _fallida = FalloLectura::de(r);
        _cargando = false;
        mostrar();
        co_return;
    }
    // The tables are read once and reused by later reloads. They only serve for names, so a failed
    // read does not fail the page: _mesas stays empty and the next reload tries again.
    if (_mesas.isEmpty()) {
        const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
        const Resultado<Json> zonas = co_await SalonService::fetchZonas(negocio, true);
        // The second wait needs its own check, as the screen may have gone or a newer read may
        // have begun since the first one.
        if (!self || g != _generacion)
            co_return;
        if (zonas)
            _mesas = cuenta_mesa::mapaMesas(zonas.valor());
    }
    // The account is stored only after both waits. From here to mostrar() nothing suspends, so no
    // redraw can see a new account next to an old failure or loading flag.
    _cuenta = std::move(r.valor());
    _fallida.reset();
    _cargando = false;
    mostrar();
}

// Common end of the operations: an error toast on refusal, or a success toast and a reload. The
// returned bool speaks of the operation, not of the reload, so it is true even if the screen has
// gone or the new read fails; cargar() shows that failure on the page itself.
QCoro::Task<bool> CuentaMesaScreen::procesar(Resultado<Json> r)
{
    QPointer<CuentaMesaScreen> self(this);
    if (!r.ok()) {
        if (self)
            OrvaneToast::error(this, r.mensajeO(u"No se pudo completar la operación"_s));
        co_return false;
    }
    if (!self)
        co_return true;
    OrvaneToast::success(this, r.mensajeO(u"Listo"_s));
    co_await cargar();
    co_return true;
}

// Labels of the account buttons on the current page. They are recognised by the accionCuenta
// property, so the retry button is not counted.
QStringList CuentaMesaScreen::botones() const
{
    QStringList etiquetas;
    if (_pagina)
        for (AppButton *b : _pagina->findChildren<AppButton *>())
            if (b->property("accionCuenta").toBool())
                etiquetas << b->label();
    return etiquetas;
}

// Returns an empty list unless an account is loaded and no failure is pending. The buttons have no
// parent yet, so the caller must put them in a layout that takes them over, as mostrar() does.
QList<QWidget *> CuentaMesaScreen::construirBotones()
{
    QList<QWidget *> botones;
    if (_cargando || _fallida || !_cuenta)
        return botones;
    const Json &cuenta = *_cuenta;
    const bool abierta = cuenta_mesa::abierta(cuenta);
    const bool editar = puede(kCuentasMesa, u"editar"_s);
    const bool esMesa = cuenta_mesa::tipoPedido(cuenta) == u"mesa"_s;
    QPointer<CuentaMesaScreen> self(this);
    using Flujo = QCoro::Task<> (CuentaMesaScreen::*)();
    // Turns a member coroutine into a press callback. The pointer is tested at the moment of the
    // press, and the flow then runs on its own with nobody waiting for it.
    const auto accion = [self](Flujo flujo) {
        return [self, flujo] {
            if (self)
                QCoro::connect((self.data()->*flujo)(), self.data(), [] {});
        };
    };
    const auto agregar = [&botones](AppButton *b, const QString &nombre) {
        b->setObjectName(nombre);
        b->setProperty("accionCuenta", true);
        botones << b;
    };
    if (abierta && editar) {
        agregar(AppButton::secondary(u"Agregar"_s, {.icon = kIconoAgregar,
                                                   .onPressed = accion(&CuentaMesaScreen::agregarTanda),
                                                   .small = true}),
                u"botonAgregar"_s);
        agregar(AppButton::secondary(u"Enviar a cocina"_s, {.icon = kIconoCocinaCuenta,
                                                           .onPressed = accion(&CuentaMesaScreen::enviarACocina),
                                                           .small = true}),
                u"botonEnviarCocina"_s);
    }
    // Depends only on there being batches, not on the account being open or on a permission, so a
    // closed account can still be reprinted.
    if (!cuenta_mesa::numerosTanda(cuenta).isEmpty())
        agregar(AppButton::secondary(u"Reimprimir"_s,
                                     {.onPressed = accion(&CuentaMesaScreen::reimprimirTanda), .small = true}),
                u"botonReimprimir"_s);
    // Mover and Entrega exclude each other: a table order can change table, while the others have
    // delivery details to edit.
    if (abierta && editar && esMesa)
        agregar(AppButton::secondary(u"Mover"_s, {.onPressed = accion(&CuentaMesaScreen::mover), .small = true}),
                u"botonMover"_s);
    if (abierta && editar && !esMesa)
        agregar(AppButton::secondary(u"Entrega"_s,
                                     {.onPressed = accion(&CuentaMesaScreen::editarEntrega), .small = true}),
                u"botonEntrega"_s);
    if (abierta && editar)
        agregar(AppButton::secondary(u"Unir"_s, {.onPressed = accion(&CuentaMesaScreen::unir), .small = true}),
                u"botonUnir"_s);
    // From here each action asks for its own permission instead of editar, so a user without
    // editar may still divide, cancel or charge.
    if (abierta && puede(kCuentasMesa, u"crear"_s))
        agregar(AppButton::secondary(u"Dividir"_s, {.onPressed = accion(&CuentaMesaScreen::dividir), .small = true}),
                u"botonDividir"_s);
    if (abierta && puede(kCuentasMesa, u"eliminar"_s))
        agregar(AppButton::danger(u"Anular"_s, {.onPressed = accion(&CuentaMesaScreen::anular), .small = true}),
                u"botonAnular"_s);
    if (abierta && puede(u"VENTAS"_s, u"crear"_s)) {
        // The whole charge keeps the button busy: a second press while it runs does nothing.
        agregar(AppButton::primary(u"Cobrar"_s, {.onPressedAsync = [self] { return cobrarSiSigue(self); },
                                                 .small = true}),
                u"botonCobrar"_s);
    }
    return botones;
}

// Rebuilds everything from _cargando, _fallida, _cuenta, _mesas and the permissions; anything held
// only by the old widgets, such as the scroll position, is lost. State must be set before calling
// it.
void CuentaMesaScreen::mostrar()
{
    if (_pagina) {
        // Out of the page at once (a press may still be running inside it), deleted later.
        _raiz->removeWidget(_pagina);
        // Hidden before it loses its parent, because a widget without a parent is a window of its
        // own.
        _pagina->hide();
        _pagina->setParent(nullptr);
        _pagina->deleteLater();
    }
    QPointer<CuentaMesaScreen> self(this);
    AppPageHeaderOptions o;
    if (!_cargando && _cuenta && !_fallida)
        o.subtitle = u"Cuenta #"_s + json::str(*_cuenta, "id_cuenta_mesa");
    o.onBack = [self] {
        if (self && self->_navigator)
            self->_navigator->pop();
    };
    auto *encabezado = new AppPageHeader(titulo(), o);
    encabezado->setObjectName(u"encabezadoCuenta"_s);

    QWidget *cuerpo = nullptr;
    // Loading is tested before failure because cargar() does not clear _fallida when it starts; a
    // retry therefore shows the skeleton and not the old error. The last branch is the only one
    // where _cuenta is sure to be set, which construirContenido() relies on.
    if (_cargando) {
        cuerpo = new TableSkeleton({1, 1, 1, 1}, 6);
        cuerpo->setObjectName(u"esperaCuenta"_s);
    } else if (_fallida || !_cuenta) {
        // With neither an account nor a recorded failure, the help text for a lost connection is
        // used.
        cuerpo = vistas_estado::fallo(u"No se pudo cargar la cuenta"_s,
                                      _fallida ? VistaError::ayudaDe(*_fallida) : VistaError::sinConexion().ayuda,
                                      [self] {
                                          if (self)
                                              self->recargar();
                                      },
                                      u"reintentarCuenta"_s);
        cuerpo->setObjectName(u"errorCuenta"_s);
    } else {
        cuerpo = construirContenido();
    }
    // The account's actions wrap under the title, so neither the title nor a button is ever cut.
    QWidget *acciones = nullptr;
    if (const QList<QWidget *> botones = construirBotones(); !botones.isEmpty()) {
        acciones = new QWidget;
        acciones->setObjectName(u"accionesCuenta"_s);
        auto *flujo = new FlowLayout(acciones, Metrics::kGapInline, Qt::AlignLeft);
        flujo->setContentsMargins(0, 0, 0, 0);
        for (QWidget *b : botones)
            flujo->addWidget(b);
    }
    using namespace Layouting;
    _pagina = Column{encabezado, acciones, grow(cuerpo)}.spacing(Metrics::kGapBlock).emerge();
    _raiz->addWidget(_pagina);
}

// Requires _cuenta to hold a value, since it is dereferenced without a test.
QWidget *CuentaMesaScreen::construirContenido()
{
    const Json &cuenta = *_cuenta;
    const bool abierta = cuenta_mesa::abierta(cuenta);
    const bool editar = puede(kCuentasMesa, u"editar"_s);
    const bool eliminar = puede(kCuentasMesa, u"eliminar"_s);
    QPointer<CuentaMesaScreen> self(this);
    using namespace Layouting;

    QWidget *lista = nullptr;
    const Json lineas = cuenta_mesa::lineas(cuenta);
    if (lineas.empty()) {
        lista = vistas_estado::vacia(kIconoCocinaCuenta, u"Todavía no hay líneas en esta cuenta"_s);
        lista->setObjectName(u"sinLineas"_s);
    } else {
        Column filas(std::initializer_list<Item>{});
        filas.spacing(0);
        bool primera = true;
        using Accion = QCoro::Task<> (CuentaMesaScreen::*)(Json);
        for (const Json &linea : lineas) {
            // Dividers go between rows only: three lines get two.
            if (!primera)
                filas.add(new Divider);
            primera = false;
            const auto estado = cuenta_mesa::estadoLinea(linea);
            Row fila{grow(new TextoLinea(linea))};
            fila.spacing(Metrics::kGapTight);
            // The helper refers to fila, which is fine because it is called only within this turn
            // of the loop. The press callback outlives it, so that one copies self and linea. An
            // action therefore works on the line as it was when the page was built, until a reload
            // makes new rows.
            const auto boton = [&fila, self, linea](Glyph icono, OrvaneColors::Slot tono, const QString &ayuda,
                                                    Accion accion) {
                auto *b = new AppRowActionButton(icono, tono, ayuda, [self, linea, accion] {
                    if (self)
                        QCoro::connect((self.data()->*accion)(linea), self.data(), [] {});
                });
                b->setObjectName(ayuda);
                // Kept at the top so the buttons stay level with the name when modifiers or a note
                // make the row taller.
                fila.add(align(b, Qt::AlignTop));
            };
            if (abierta) {
                // Only a line that is still editable can be changed or removed without a reason.
                // Both flows repeat this check when they start.
                if (editar && cocina_estados::esEditable(estado)) {
                    boton(glifo::editar, &OrvaneColors::text2, u"Editar línea"_s, &CuentaMesaScreen::editarLinea);
                    boton(glifo::eliminar, &OrvaneColors::danger, u"Quitar línea"_s, &CuentaMesaScreen::eliminarLinea);
                }
                if (editar && cocina_estados::puedeServirse(estado))
                    boton(kIconoServir, &OrvaneColors::success, u"Marcar servida"_s, &CuentaMesaScreen::servirLinea);
                // Asks for eliminar, not editar, so a user with only that permission sees this
                // button alone.
                if (eliminar && cocina_estados::yaFueACocina(estado))
                    boton(kIconoMerma, &OrvaneColors::danger, u"Anular (merma)"_s, &CuentaMesaScreen::anularLinea);
            }
            QWidget *w = fila.margins({Metrics::kGapRow, Metrics::kGapTight, Metrics::kGapInline, Metrics::kGapTight})
                             .emerge();
            w->setObjectName(u"filaLinea"_s);
            // The same id the line operations send to the service, kept on the row so that a row
            // can be matched to its line.
            w->setProperty("idLinea", QVariant::fromValue(json::integer(linea, "id_detalle_cuenta_mesa")));
            filas.add(w);
        }
        // The scroll area stretches its content to the viewport height; this takes up the spare
        // space so that a few rows stay together at the top.
        filas.add(st);
        auto *contenido = filas.emerge();
        auto *scroll = new QScrollArea;
        scroll->setObjectName(u"lineasCuenta"_s);
        scroll->setFrameShape(QFrame::NoFrame);
        // The content follows the viewport's width, so the lines wrap their text instead of
        // needing the horizontal bar turned off below.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(contenido);
        contenido->setAutoFillBackground(false);  // setWidget turns it on; the card shows through
        lista = new AppCard(scroll, QMargins(0, Metrics::kGapTight, 0, Metrics::kGapTight));
    }

    Column totales(std::initializer_list<Item>{});
    const Dinero envio = cuenta_mesa::cargoEnvio(cuenta);
    // The breakdown appears only with a positive delivery charge. Without one, the total stands
    // alone.
    if (envio.esPositivo()) {
        totales.add(filaTotal(u"Consumo"_s, cuenta_mesa::consumoLineas(cuenta), false));
        totales.add(filaTotal(u"Envío"_s, envio, false));
        totales.add(new Divider);
    }
    totales.add(filaTotal(u"TOTAL PARCIAL"_s, cuenta_mesa::totalParcial(cuenta), true));
    auto *cajaTotales = new AppCard(totales.emerge(), Metrics::kCardPadding);
    cajaTotales->setObjectName(u"totalesCuenta"_s);

    // The list takes the free height and scrolls inside it, so the totals stay in view however
    // many lines there are.
    return Column{cabeceraCuenta(cuenta), grow(lista), cajaTotales}.spacing(Metrics::kGapBlock).emerge();
}

QCoro::Task<> CuentaMesaScreen::agregarTanda()
{
    QPointer<CuentaMesaScreen> self(this);
    const qint64 id = _idCuenta;
    // The dialog posts the batch itself and stays open on a refusal, so the waiter keeps every
    // line typed; only an accepted batch comes back here, for its toast and the reload.
    const tanda_dialogos::EnviarTanda enviar = [self, id](Json items) { return enviarLineas(self, id, items); };
    std::optional<Resultado<Json>> r = co_await tanda_dialogos::agregarTanda(this, _state, nombreMesa(), enviar);
    // An empty result means the dialog ended without an accepted batch, so there is nothing to
    // report or reload.
    if (self && r)
        co_await procesar(std::move(*r));
}

// Line actions ---------------------------------------------------------------------------------

QCoro::Task<> CuentaMesaScreen::servirLinea(Json linea)
{
    QPointer<CuentaMesaScreen> self(this);
    // The service takes a list of lines; here it always carries exactly one.
    const QList<qint64> ids{json::integer(linea, "id_detalle_cuenta_mesa")};
    Resultado<Json> r = co_await SalonService::servir(_idCuenta, ids);
    if (self)
        co_await procesar(std::move(r));
}

QCoro::Task<> CuentaMesaScreen::anularLinea(Json linea)
{
    QPointer<CuentaMesaScreen> self(this);
    // Created before the field because campoMotivo() receives it, and passed on to the dialog's
    // actions as well.
    auto *confirmar = AppButton::danger(u"Anular línea"_s, {});
    // The field lives in the dialog's body and may be deleted with it, so it is watched and tested
    // again after the dialog.
    QPointer<AppTextField> motivo = campoMotivo(u"Se cayó, el cliente cambió de idea..."_s, confirmar);
    QWidget *cuerpo = cuerpoAnularLinea(cocina_estados::yaFueACocina(cuenta_mesa::estadoLinea(linea)), motivo);
    AppModalOptions o;
    o.subtitle = cuenta_mesa::nombreItem(linea);
    o.width = 420;
    o.actions = accionesSiNo(cuerpo, confirmar);
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Anular línea"_s, o);
    // A dialog closed without an answer gives an invalid QVariant, which converts to false just
    // like a refusal.
    if (!self || !r.toBool())
        co_return;
    // Spaces alone trim to nothing, and a field that is gone counts as empty. In both cases the
    // user is warned and no call is made.
    const QString texto = motivo ? motivo->text().trimmed() : QString();
    if (texto.isEmpty()) {
        OrvaneToast::warning(this, u"El motivo es obligatorio"_s);
        co_return;
    }
    Resultado<Json> res = co_await SalonService::anularLinea(json::integer(linea, "id_detalle_cuenta_mesa"), texto);
    if (self)
        co_await procesar(std::move(res));
}

QCoro::Task<> CuentaMesaScreen::eliminarLinea(Json linea)
{
    QPointer<CuentaMesaScreen> self(this);
    // Tests the copy of the line taken when its row was built, not a fresh read.
    if (!cocina_estados::esEditable(cuenta_mesa::estadoLinea(linea))) {
        OrvaneToast::warning(this, u"Esta línea ya se envió a cocina: se anula con motivo, no se quita"_s);
        co_return;
    }
    auto *texto = new OrvaneLabel(u"¿Quitar \""_s + cuenta_mesa::nombreItem(linea, u"este ítem"_s)
                                      + u"\" de la cuenta?"_s,
                                  AppType::body());
    texto->setWordWrap(true);
    AppModalOptions o;
    o.width = 380;
    o.actions = accionesSiNo(texto, AppButton::danger(u"Quitar"_s, {}));
    // Relies on accionesSiNo() returning a non-empty list with the confirm button at its end;
    // last() must not be called on an empty list.
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(texto, this, u"Quitar línea"_s, o);
    if (!self || !r.toBool())
        co_return;
    Resultado<Json> res = co_await SalonService::eliminarLinea(json::integer(linea, "id_detalle_cuenta_mesa"));
    if (self)
        co_await procesar(std::move(res));
}

QCoro::Task<> CuentaMesaScreen::editarLinea(Json linea)
{
    QPointer<CuentaMesaScreen> self(this);
    if (!cocina_estados::esEditable(cuenta_mesa::estadoLinea(linea))) {
        OrvaneToast::warning(this, u"Esta línea ya se envió a cocina: se anula con motivo, no se edita"_s);
        co_return;
    }
    // A missing or null quantity starts the field at 1, while a stored 0 is shown as it is.
    const double actual = presente(linea, "cantidad") ? json::num(linea, "cantidad") : 1.0;
    auto *cantidadCampo = new AppTextField(
        u"CANTIDAD"_s, {.keyboardType = AppKeyboard::decimal,
                        .inputFormatters = {std::make_shared<const cantidad::CantidadInputFormatter>()},
                        .text = cantidad::formatearCantidad(actual)});
    auto *nota = new AppTextField(u"NOTA"_s, {.hint = u"Sin cebolla..."_s, .maxLines = 2,
                                              .text = json::str(linea, "nota_libre")});
    using namespace Layouting;
    QWidget *cuerpo = Column{cantidadCampo, nota}.spacing(Metrics::kGapRowLoose).emerge();
    // Both fields are plain pointers to children of this body, so watching the body covers them:
    // if it has been deleted, neither field may be read.
    QPointer<QWidget> guardia(cuerpo);
    AppModalOptions o;
    o.subtitle = cuenta_mesa::nombreItem(linea);
    o.width = 380;
    o.actions = accionesSiNo(cuerpo, AppButton::primary(u"Guardar"_s, {}));
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Editar línea"_s, o);
    if (!self || !r.toBool() || !guardia)
        co_return;
    // The variable shares its name with the namespace. That compiles because a name followed by ::
    // is looked up only among namespaces and types.
    const double cantidad = cantidad::parseCantidadOCero(cantidadCampo->text());
    // Written as a negation so that NaN is refused too, since every ordered comparison with it is
    // false. 0 and -1 stop here; 0.5 passes.
    if (!(cantidad > 0)) {
        OrvaneToast::warning(this, u"La cantidad debe ser mayor que cero"_s);
        co_return;
    }
    // Both values are sent even when only one was changed, and a cleared note goes as an empty
    // text, not as a missing key.
    const Json cuerpoLinea{{"cantidad", cantidad}, {"nota_libre", json::toStd(nota->text().trimmed())}};
    Resultado<Json> res =
        co_await SalonService::actualizarLinea(json::integer(linea, "id_detalle_cuenta_mesa"), cuerpoLinea);
    if (self)
        co_await procesar(std::move(res));
}

// Returns null, and creates nothing, when there is no navigator. The returned pointer is not
// tracked, so a caller that keeps it must watch for the page's destruction.
CuentaMesaScreen *abrirCuentaMesa(AppState &state, Navigator *navigator, qint64 idCuenta, std::function<void()> alVolver)
{
    if (!navigator)
        return nullptr;
    auto *pagina = new CuentaMesaScreen(state, navigator, idCuenta);
    // Tied to the page's destruction, so the callback runs however the page goes away, not just on
    // the back button. By then the page is no longer usable, so the callback must not touch it.
    // With the navigator as context, the callback is dropped once the navigator is gone.
    if (alVolver)
        QObject::connect(pagina, &QObject::destroyed, navigator, [alVolver] { alVolver(); });
    navigator->push(pagina);
    return pagina;
}
