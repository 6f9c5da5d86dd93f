/*
 * Reads the pay periods of a business, paints them as a list of cards and runs the dialogs that
 * open from them. cargar fetches the periods and mostrarPeriodos gives the list their count; its
 * painter and press handler then look rows up in _periodos by index. A press leads to verDetalle,
 * which shows one period's payslips in a DetallePeriodoVista. Closing or deleting a draft passes
 * through a confirmation and ends in terminarAccion, which closes the dialog and reloads on
 * success. The work runs in coroutines, so code after a wait checks a QPointer before touching
 * widgets that may have gone meanwhile.
 */
#include "nomina_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/sesion.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_status_badge.h"
#include "kit/app_text_field.h"
#include "core/tareas.h"
#include "kit/area_carga.h"
#include "kit/aviso_modal.h"
#include "kit/divider.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/glyph_tile.h"
#include "kit/layout_builder.h"
#include "kit/lista_filas.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vistas_estado.h"
#include "kit/documento/guardar_archivo.h"
#include "payroll/comprobante_nomina_pdf.h"
#include "payroll/liquidacion_nomina_wizard.h"
#include "payroll/lista_comprobantes.h"
#include "platform/platform_channels.h"

#include "host/channel_registry.h"

#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A label in a palette colour (the label re-inks it for the palette shown).
OrvaneLabel *enTono(OrvaneLabel *l, OrvaneColors::Slot color)
{
    l->setStyle(l->textStyle().withRole(color));
    return l;
}

const Glyph kIconoNomina = regularGlyph(0xEE42);
const Glyph kIconoChevron = boldGlyph(0xE13A);     // caret right
const Glyph kIconoImprimir = regularGlyph(0xE3DC); // printer

// A period's card in the painted list: the card, and the gap under it.
constexpr int kAltoTarjetaPeriodo = 64;
// The gap belongs to the row: pintarPeriodo fills only the top kAltoTarjetaPeriodo pixels of it,
// and the rest stays bare to separate the cards.
constexpr int kAltoFilaPeriodo = kAltoTarjetaPeriodo + Metrics::kGapInline;

// Draws one line of text, cut with an ellipsis at the box's width. The metrics come from the same
// font that is set on the painter, so the cut matches what is drawn.
void lineaPintada(QPainter &p, const QRectF &caja, const TextStyle &estilo, const QColor &color, const QString &texto,
                  Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter)
{
    const QFont f = estilo.font();
    p.setFont(f);
    p.setPen(color);
    p.drawText(caja, alineacion, QFontMetricsF(f).elidedText(texto, Qt::ElideRight, caja.width()));
}

QString conteoEmpleados(qint64 n)
{
    return cantidad::conteo(n, u"empleado"_s);
}

// Shared by the painted row and the dialog's subtitle, so both word a period alike.
QString resumenPeriodo(qint64 empleados, Dinero neto)
{
    return conteoEmpleados(empleados) + u" · Neto "_s + moneda::formatoMoneda(neto);
}

// One line: the label at the left, the amount at the right.
QWidget *lineaMonto(const QString &etiqueta, Dinero valor, bool fuerte = false, OrvaneColors::Slot color = nullptr)
{
    auto *izq = new OrvaneLabel(etiqueta, fuerte ? AppType::body().withWeight(700) : AppType::body());
    // The label takes the spare width and wraps, so a long concept grows downwards instead of
    // squeezing the amount.
    izq->setWordWrap(true);
    TextStyle estilo = fuerte ? AppType::body().withWeight(700) : AppType::body();
    auto *der = new OrvaneLabel(moneda::formatoMoneda(valor), estilo);
    // A null slot leaves the amount in the colour of its text style.
    if (color)
        enTono(der, color);
    der->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    using namespace Layouting;
    return Row{grow(izq), der}.spacing(Metrics::kGapInline).emerge();
}

// Lines under an upper-case heading.
QWidget *grupoLineas(const QString &titulo, const QList<QWidget *> &lineas)
{
    // The layout makes w the parent of the heading and of the lines, so the lines must come
    // without another owner and go when w goes.
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapTight);
    col->addWidget(new OrvaneLabel(titulo.toUpper(), AppType::label()));
    for (QWidget *l : lineas)
        col->addWidget(l);
    return w;
}

// One row of the deductions group: clave is the key looked up in the payslip's "deducciones"
// object, etiqueta the UTF-8 text shown, and siempre keeps the row even when its amount is zero.
struct LineaDeduccion {
    const char *clave;
    const char *etiqueta;
    bool siempre;
};
// The order here is the order on screen.
const LineaDeduccion kDeducciones[] = {
    {"salud", "Salud (4%)", true},
    {"pension", "Pensión (4%)", true},
    {"fsp", "Fondo solidaridad", false},
    {"retencion_fuente", "Retención en la fuente", false},
    {"prestamos", "Préstamos", false},
    {"otras_deducciones", "Otros descuentos", false},
};

// Takes both arguments by value because the coroutine goes on after its caller has returned. An
// address that is not accepted ends it silently; a launch that answers false or throws ends in the
// error toast, provided the context widget still exists.
QCoro::Task<> abrirPdf(QPointer<QWidget> contexto, QString direccion)
{
    // Strict parsing makes a malformed address invalid, where the tolerant mode would try to
    // repair it.
    const QUrl url(direccion, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // Only a web address is handed on: a file or another scheme from the server is never opened.
    if (!url.isValid() || (esquema != u"http"_s && esquema != u"https"_s))
        co_return;
    bool abierto = false;
    try {
        QVariantMap argumentos;
        argumentos.insert(u"url"_s, direccion);
        abierto = (co_await PlatformChannels::invoke(QString::fromLatin1(host::channels::kUrlLauncher), u"launch"_s,
                                                     argumentos))
                      .toBool();
    } catch (const std::exception &) {
        // A throwing channel counts as a launch that did not happen, so both cases share the toast
        // below.
        abierto = false;
    }
    if (!abierto && contexto)
        OrvaneToast::error(contexto, u"No se pudo abrir el PDF"_s);
}

} // namespace

// The body of a period's detail: its payslips as painted cards, each opening its detail. A
// refresh replaces the payslips; the period as read when the dialog opened stays what the PDF
// writer is given.
class DetallePeriodoVista : public QWidget {
public:
    // The initializers lean on each other: detalle is moved into _detalle first, so _cerrado and
    // _comprobantes must read the member, not the parameter. The payslips are then moved out of
    // _detalle, and from there on _comprobantes is the list to use.
    DetallePeriodoVista(NominaScreen *screen, DetallePeriodoNomina detalle)
        : _screen(screen)
        , _detalle(std::move(detalle))
        , _cerrado(_detalle.periodo.estado == u"liquidada"_s)
        , _comprobantes(std::move(_detalle.comprobantes))
    {
        setObjectName(u"detallePeriodoNomina"_s);
        // Must exist before construir, which fills it.
        _lista = new ListaComprobantes;
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(_lista);
        // Takes up the height left over, so that a short list stays at the top of the dialog.
        col->addStretch(1);
        construir();
    }

    bool cerrado() const { return _cerrado; }
    ListaComprobantes *lista() const { return _lista; }

    // Reads the period again and rebuilds the cards, which also closes those that were open. A
    // period without an id, or a read that fails, leaves the payslips on show as they were. Only
    // the payslips are replaced: _cerrado and the rest of _detalle keep their first values.
    QCoro::Task<> refrescar()
    {
        if (!_detalle.periodo.idPeriodo)
            co_return;
        QPointer<DetallePeriodoVista> self(this);
        Resultado<DetallePeriodoNomina> r = co_await NominaService::detallePeriodo(*_detalle.periodo.idPeriodo);
        if (!self || !r)
            co_return;
        // The payslips go in before construir, since the cards and the function that builds their
        // details both take them by index.
        self->_comprobantes = std::move(r.valor().comprobantes);
        self->construir();
    }

private:
    // Makes one card per payslip in the same order, so a card's row is also its index in
    // _comprobantes. Whoever replaces that list must call this again, or the cards would open the
    // detail of another payslip.
    void construir()
    {
        QList<ListaComprobantes::Tarjeta> tarjetas;
        tarjetas.reserve(_comprobantes.size());
        for (const ComprobanteNomina &c : std::as_const(_comprobantes))
            tarjetas.append({c.empleadoNombre, c.empleadoCargo + u" · Neto "_s + moneda::formatoMoneda(c.netoPagar)});
        // A payslip's detail is built the first time it is opened: a period of many employees
        // paints one header each, and builds no lines, badges and buttons unseen.
        QPointer<DetallePeriodoVista> self(this);
        // The list keeps this function for later presses, hence the weak pointer and the lookup by
        // row at the time of the call, not a copy of the payslips.
        _lista->setTarjetas(std::move(tarjetas), [self](int fila) -> QWidget * {
            // A row without a payslip gets an empty widget, so the list receives a widget in this
            // case too and not null.
            if (!self || fila < 0 || fila >= self->_comprobantes.size())
                return new QWidget;
            return self->cuerpo(self->_comprobantes.at(fila));
        });
    }

    QWidget *cuerpo(const ComprobanteNomina &c);
    // These take the payslip by value: they run across waits, and refrescar may replace
    // _comprobantes in the meantime, which would leave a reference dangling.
    QCoro::Task<> reintentar(ComprobanteNomina c);
    QCoro::Task<> anular(ComprobanteNomina c);
    QCoro::Task<> exportar(ComprobanteNomina c);
    QCoro::Task<> imprimir(ComprobanteNomina c);

    // Weak, and tested before use: the toasts, the session and the business id come from the
    // screen, which may go while a request is under way.
    QPointer<NominaScreen> _screen;
    // The declaration order of _detalle, _cerrado and _comprobantes matters: members are
    // initialised in this order, and the last two are taken from _detalle.
    DetallePeriodoNomina _detalle;
    // Fixed when the dialog opens; it decides whether the retry button is offered and whether
    // verDetalle adds the draft's actions.
    bool _cerrado;
    QList<ComprobanteNomina> _comprobantes;
    ListaComprobantes *_lista;
};

// Builds the detail under a card from top to bottom: DIAN state, earnings, deductions, net pay and
// buttons. The button handlers capture a copy of c, since the widget outlives this call and the
// reference may not; they also hold the view weakly and return a finished task when it has gone.
QWidget *DetallePeriodoVista::cuerpo(const ComprobanteNomina &c)
{
    auto *w = new QWidget;
    w->setObjectName(u"detalleComprobante"_s);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(12, 0, 12, 12);
    col->setSpacing(Metrics::kGapRow);
    QPointer<DetallePeriodoVista> self(this);

    // A missing or unrecognised state gives no badge, and with it no document number and no PDF
    // button, as both sit inside this branch.
    if (const auto insignia = NominaScreen::insigniaDian(c.estadoDian)) {
        using T = NominaScreen::InsigniaDian::Tono;
        AppStatusBadge *badge = nullptr;
        switch (insignia->tono) {
        case T::exito: badge = AppStatusBadge::success(insignia->texto); break;
        case T::peligro: badge = AppStatusBadge::error(insignia->texto); break;
        case T::aviso: badge = AppStatusBadge::warning(insignia->texto); break;
        case T::apagado: badge = AppStatusBadge::ofKind(AppStatusBadge::Kind::neutral, insignia->texto); break;
        }
        auto *fila = new QHBoxLayout;
        fila->addWidget(badge);
        fila->addStretch(1);
        col->addLayout(fila);
        if (c.numeroDian) {
            auto *numero = new OrvaneLabel(u"N° "_s + *c.numeroDian + u"  ·  CUNE: "_s + c.cune.value_or(u"—"_s),
                                           AppType::caption());
            numero->setWordWrap(true);
            col->addWidget(numero);
        }
        if (c.pdfUrl) {
            // The lambda is not a coroutine itself: it returns the task of abrirPdf, which has its
            // own copy of the address. The screen is the toast's context, or null when this view
            // has gone.
            auto *ver = AppButton::ghost(u"Ver PDF"_s, {.onPressedAsync = [self, url = *c.pdfUrl]() -> QCoro::Task<> {
                                                           return abrirPdf(self ? QPointer<QWidget>(self->_screen.data()) : nullptr, url);
                                                       },
                                                       .small = true});
            ver->setObjectName(u"verPdfDian"_s);
            col->addWidget(ver, 0, Qt::AlignLeft);
        }
    }
    // Outside the badge's branch, so a message from the DIAN shows whatever the state is.
    if (c.dianMensaje) {
        auto *m = enTono(new OrvaneLabel(*c.dianMensaje, AppType::caption()), &OrvaneColors::danger);
        m->setWordWrap(true);
        col->addWidget(m);
    }

    // Held in a local because mapa below is a pointer obtained from it and is read throughout the
    // deductions loop.
    const Json registro = c.registro();
    QList<QWidget *> devengados;
    for (const FilaConcepto &f : ComprobanteNominaPdf::filasDevengados(registro))
        devengados.append(lineaMonto(f.etiqueta, f.valor));
    // The totals are the payslip's own fields, not a sum of the lines above them, so a concept
    // that is not listed does not alter them.
    devengados.append(lineaMonto(u"Total devengado"_s, c.totalDevengado, true));
    col->addWidget(grupoLineas(u"Devengados · "_s + QString::number(c.dias) + u" días"_s, devengados));

    QList<QWidget *> deducciones;
    const Json *mapa = json::find(registro, "deducciones");
    for (const LineaDeduccion &d : kDeducciones) {
        // Without a "deducciones" object each amount is the default Dinero. Salud and Pensión
        // still appear with it, while the other four are left out, because a default amount is not
        // greater than itself.
        const Dinero valor = mapa && mapa->is_object() ? Dinero::de(*mapa, d.clave) : Dinero();
        if (d.siempre || valor > Dinero())
            deducciones.append(lineaMonto(QString::fromUtf8(d.etiqueta), valor));
    }
    deducciones.append(lineaMonto(u"Total deducido"_s, c.totalDeducido, true));
    col->addWidget(grupoLineas(u"Deducciones"_s, deducciones));
    col->addWidget(new Divider);
    col->addWidget(lineaMonto(u"NETO A PAGAR"_s, c.netoPagar, true, &OrvaneColors::accent));

    auto *imprimirBoton = AppButton::ghost(
        u"Imprimir"_s, {.icon = kIconoImprimir, .onPressedAsync = [self, c] { return self ? self->imprimir(c) : tareaTerminada(); }, .small = true});
    imprimirBoton->setObjectName(u"imprimirComprobante"_s);
    auto *exportarBoton = AppButton::secondary(
        u"Exportar PDF"_s, {.onPressedAsync = [self, c] { return self ? self->exportar(c) : tareaTerminada(); }, .small = true});
    exportarBoton->setObjectName(u"exportarComprobante"_s);
    auto *botones = new QHBoxLayout;
    botones->setSpacing(Metrics::kGapInline);
    botones->addStretch(1);
    botones->addWidget(imprimirBoton);
    botones->addWidget(exportarBoton);
    col->addLayout(botones);

    const QString estado = c.estadoDian.value_or(QString());
    // Only an issued document can be annulled. The id is tested here because anular dereferences
    // it without asking again.
    if (estado == u"emitida"_s && c.idComprobante) {
        auto *anularBoton = AppButton::ghost(
            u"Anular ante la DIAN"_s, {.onPressedAsync = [self, c] { return self ? self->anular(c) : tareaTerminada(); }, .small = true});
        anularBoton->setObjectName(u"anularDian"_s);
        col->addWidget(anularBoton, 0, Qt::AlignRight);
    }
    // Retrying needs a closed period and a document that was rejected or is still queued. The
    // states differ from the one tested above, so at most one of the two buttons appears.
    // reintentar relies on the id tested here.
    if (_cerrado && (estado == u"rechazada"_s || estado == u"pendiente"_s) && c.idComprobante) {
        auto *reintentarBoton = AppButton::secondary(
            u"Reintentar emisión"_s, {.icon = glifo::reintentar, .onPressedAsync = [self, c] { return self ? self->reintentar(c) : tareaTerminada(); }, .small = true});
        reintentarBoton->setObjectName(u"reintentarEmisionNomina"_s);
        col->addWidget(reintentarBoton, 0, Qt::AlignRight);
    }
    return w;
}

// Sends the electronic payslip again and reports the outcome. Needs c.idComprobante to be set. The
// view and the screen are both tested after the wait, since the dialog may close before the answer
// comes.
QCoro::Task<> DetallePeriodoVista::reintentar(ComprobanteNomina c)
{
    QPointer<DetallePeriodoVista> self(this);
    if (!_screen)
        co_return;
    const ResultadoDian r = co_await NominaService::reintentarEmision(_screen->_state.read<AuthNotifier>().idNegocio().value_or(0), *c.idComprobante);
    if (!self || !self->_screen)
        co_return;
    if (r.ok)
        OrvaneToast::success(self->_screen, u"Nómina electrónica emitida correctamente"_s);
    else
        OrvaneToast::error(self->_screen, r.mensaje.value_or(u"No se pudo emitir"_s));
    // Runs after a refusal too, so that the card takes up whatever state and message the server
    // now holds. The refresh discards the detail that held the pressed button; nothing here
    // touches it afterwards.
    co_await self->refrescar();
}

// Asks for confirmation and an optional reason, then requests the annulment and refreshes the
// cards whether it succeeded or not. Needs c.idComprobante to be set.
QCoro::Task<> DetallePeriodoVista::anular(ComprobanteNomina c)
{
    QPointer<DetallePeriodoVista> self(this);
    if (!_screen)
        co_return;
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"anularNominaDian"_s);
    auto *texto = new OrvaneLabel(u"Se transmite una nómina de eliminación que deja sin efecto el documento N° "_s
                                      + c.numeroDian.value_or(u"—"_s)
                                      + u". No se puede deshacer. El desprendible interno se conserva."_s,
                                  AppType::body());
    texto->setWordWrap(true);
    auto *motivo = new AppTextField(u"MOTIVO (OPCIONAL)"_s, {.hint = u"Ej: se liquidaron mal las horas extra"_s});
    motivo->setObjectName(u"motivoAnulacion"_s);
    using namespace Layouting;
    Column{texto, motivo}.spacing(Metrics::kGapBlock).attachTo(cuerpo);
    // The handlers find the modal through its content; the weak pointer turns a press after the
    // content has gone into nothing.
    QPointer<QWidget> dialogo(cuerpo);
    AppModalOptions o;
    o.subtitle = c.empleadoNombre;
    o.width = 460;
    o.actions = {AppButton::secondary(u"Cancelar"_s, {.onPressed = [dialogo] {
                                                        if (dialogo)
                                                            AppModal::of(dialogo)->close(false);
                                                    }}),
                 AppButton::danger(u"Anular ante la DIAN"_s, {.onPressed = [dialogo] {
                                                                 if (dialogo)
                                                                     AppModal::of(dialogo)->close(true);
                                                             }})};
    // Relies on the confirming button being the last action in the list.
    o.actions.last()->setObjectName(u"confirmarAnulacion"_s);
    const QVariant si = co_await AppModal::show(cuerpo, _screen, u"¿Anular ante la DIAN?"_s, std::move(o));
    // Only the confirming button closes with true. An empty QVariant also converts to false, so a
    // result without a value cancels.
    if (!si.toBool() || !self || !self->_screen)
        co_return;
    // motivo is a child of cuerpo, so the pointer to cuerpo tells whether the field can still be
    // read; otherwise the reason goes out empty.
    const QString razon = dialogo ? motivo->text() : QString();
    const ResultadoDian r =
        co_await NominaService::anularEmision(self->_screen->_state.read<AuthNotifier>().idNegocio().value_or(0), *c.idComprobante, razon);
    if (!self || !self->_screen)
        co_return;
    if (r.ok)
        OrvaneToast::success(self->_screen, u"Nómina anulada ante la DIAN"_s);
    else
        OrvaneToast::error(self->_screen, r.mensaje.value_or(u"No se pudo anular"_s));
    co_await self->refrescar();
}

// Writes the payslip as a PDF and tells where it was saved. After the wait it uses only locals,
// not the view, so closing the period's dialog meanwhile does not lose the toast as long as the
// screen remains.
QCoro::Task<> DetallePeriodoVista::exportar(ComprobanteNomina c)
{
    QPointer<NominaScreen> screen = _screen;
    if (!screen)
        co_return;
    // Holds the error text until after the try block, so that success and failure go through the
    // same test that the screen still exists.
    std::optional<QString> fallo;
    QString ruta;
    try {
        ruta = co_await ComprobanteNominaPdf::exportar(c.registro(), _detalle.registro, screen->sesion());
    } catch (const std::exception &e) {
        fallo = QString::fromUtf8(e.what());
    }
    if (!screen)
        co_return;
    if (fallo)
        OrvaneToast::error(screen, u"No se pudo exportar el comprobante: "_s + *fallo);
    else
        OrvaneToast::success(screen, u"Comprobante exportado. "_s + documento::textoGuardado(ruta));
}

// Same pattern as exportar, except that success shows no toast: only a failure is reported.
QCoro::Task<> DetallePeriodoVista::imprimir(ComprobanteNomina c)
{
    QPointer<NominaScreen> screen = _screen;
    if (!screen)
        co_return;
    std::optional<QString> fallo;
    try {
        co_await ComprobanteNominaPdf::imprimir(c.registro(), _detalle.registro, screen->sesion());
    } catch (const std::exception &e) {
        fallo = QString::fromUtf8(e.what());
    }
    if (screen && fallo)
        OrvaneToast::error(screen, u"No se pudo abrir la impresión: "_s + *fallo);
}

NominaScreen::NominaScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(u"nominaScreen"_s);
    QPointer<NominaScreen> self(this);
    auto *liquidarBoton = AppButton::primary(u"Liquidar nómina"_s,
                                             {.icon = boldGlyph(0xE3D4), .onPressed = [self] {
                                                  // Starts the coroutine without waiting for it; the
                                                  // empty callback means that nothing follows from its
                                                  // end.
                                                  if (self)
                                                      QCoro::connect(self->liquidar(), self.data(), [] {});
                                              },
                                              .small = true});
    liquidarBoton->setObjectName(u"liquidarNomina"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Liquidación mensual y desprendibles de pago"_s;
    o.actions = {liquidarBoton};
    auto *encabezado = new AppPageHeader(u"Nómina"_s, o);

    // One painted row per period, drawn only while in sight: twenty thousand periods cost what a
    // screenful does.
    _lista = new ListaFilas(kAltoFilaPeriodo, 0);
    _lista->setObjectName(u"listaPeriodos"_s);
    // The gap inside each row already separates the cards.
    _lista->setDivisores(false);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setPintor([this](QPainter &p, const QRect &caja, int fila, bool sobre) { pintarPeriodo(p, caja, fila, sobre); });
    // A press counts only when the row still has a period and that period has an id; without an id
    // there is nothing to ask the service for.
    _lista->setAlPulsar([self](int fila) {
        if (self && fila >= 0 && fila < self->_periodos.size())
            if (const std::optional<qint64> id = self->_periodos.at(fila).idPeriodo)
                QCoro::connect(self->verDetalle(*id), self.data(), [] {});
    });

    QWidget *vacio = vistas_estado::vacia(kIconoNomina, u"Aún no has liquidado ninguna nómina"_s,
                                          u"Usa \"Liquidar nómina\" para calcular el primer período"_s);
    vacio->setObjectName(u"nominaVacia"_s);
    auto *espera = new QWidget;
    auto *esperaCol = new QVBoxLayout(espera);
    esperaCol->addWidget(new AppLoader(28), 0, Qt::AlignCenter);
    // The area switches between the loader, the empty notice, the list and a failure notice whose
    // retry button calls recargar.
    _area = new AreaCarga(espera, vacio, _lista,
                          AreaCarga::falloCentrado(u"No se pudo cargar la nómina"_s, u"falloNomina"_s,
                                                   u"reintentarNomina"_s,
                                                   [self] {
                                                       if (self)
                                                           self->recargar();
                                                   }),
                          this);
    using namespace Layouting;
    Column{encabezado, grow(_area)}
        .spacing(Metrics::kGapBlock)
        .margins({Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter})
        .attachTo(this);
    _area->mostrar(true);
    // Last in the constructor: cargar runs up to its first wait at once and already uses _area,
    // while its end fills _lista.
    recargar();
}

bool NominaScreen::cargando() const
{
    return _area->cargando();
}

bool NominaScreen::cargaFallida() const
{
    return _area->fallida();
}

// Gives a copy of the session's data for the PDF writer, or nothing when no session is open.
std::optional<Json> NominaScreen::sesion() const
{
    const std::optional<Sesion> &s = _state.read<AuthNotifier>().sesion();
    return s ? std::optional<Json>(s->datos) : std::nullopt;
}

// For callers that cannot wait, such as the constructor and the retry button; the coroutines here
// await cargar directly.
void NominaScreen::recargar()
{
    QCoro::connect(cargar(), this, [] {});
}

// Reads the periods and shows them, or the failure. Loads may overlap, for instance a retry during
// a reload, so the mark taken from empezar is checked after the wait and an answer that is no
// longer current is dropped without touching _periodos.
QCoro::Task<> NominaScreen::cargar()
{
    QPointer<NominaScreen> self(this);
    const quint64 carga = _area->empezar();
    // With periods already on show the area is told it is not empty while the new ones arrive.
    _area->mostrar(_periodos.isEmpty());
    Resultado<QList<PeriodoNomina>> r = co_await NominaService::listarPeriodos(_state.read<AuthNotifier>().idNegocio().value_or(0));
    if (!self || !self->_area->vigente(carga))
        co_return;
    if (r) {
        self->_periodos = std::move(r.valor());
        self->_area->acierto();
    } else {
        // A failed read drops the old periods as well, so the list holds no rows from an earlier
        // load.
        self->_periodos.clear();
        self->_area->fallo(Resultado<Json>::falloDe(r));
    }
    self->mostrarPeriodos();
}

void NominaScreen::mostrarPeriodos()
{
    // Goes through zero so that the list gets a different count even when the number of periods is
    // unchanged: 12 becomes 0 and then 12 again.
    _lista->setFilas(0);
    _lista->setFilas(int(_periodos.size()));
    _area->mostrar(_periodos.isEmpty());
}

// Gives the title, the summary and the state label, in the order that pintarPeriodo indexes them,
// or an empty list for a row out of range. A state other than "liquidada" reads as BORRADOR.
QStringList NominaScreen::textosPeriodo(int fila) const
{
    if (fila < 0 || fila >= _periodos.size())
        return {};
    const PeriodoNomina &periodo = _periodos.at(fila);
    return {periodo.titulo(), resumenPeriodo(periodo.cantidadEmpleados, periodo.totalNeto),
            periodo.estado == u"liquidada"_s ? u"LIQUIDADA"_s : u"BORRADOR"_s};
}

// Lays the card out from both ends: icon at the left, caret at the right, the state pill before
// the caret, and the two text lines in what remains. For a row at 0,0 that is 400 wide, the inner
// box runs from 14.5 to 385.5 with its centre at y 32, so the icon spans y 14 to 50 and the caret
// x 371.5 to 385.5.
void NominaScreen::pintarPeriodo(QPainter &p, const QRect &caja, int fila, bool sobre) const
{
    const QStringList textos = textosPeriodo(fila);
    if (textos.isEmpty())
        return;
    const OrvaneColors &c = OrvaneColorsX::c(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the one pixel border on pixel middles, which keeps its straight
    // edges sharp and inside the row.
    const QRectF tarjeta = QRectF(caja.left(), caja.top(), caja.width(), kAltoTarjetaPeriodo).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.border, 1));
    p.setBrush(sobre ? c.surface2 : c.surface);
    p.drawRoundedRect(tarjeta, 13.5, 13.5);

    const QRectF dentro = tarjeta.adjusted(14, 12, -14, -12);
    const QRectF icono(dentro.left(), dentro.center().y() - 18, 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accentSoft);
    p.drawRoundedRect(icono, 10, 10);
    kIconoNomina.paint(p, icono, 18, c.accent);

    const QRectF chevron(dentro.right() - 14, dentro.center().y() - 7, 14, 14);
    kIconoChevron.paint(p, chevron, 14, c.text3);
    // Compares with the label made by textosPeriodo, so the two spellings must change together.
    const bool liquidada = textos.at(2) == u"LIQUIDADA"_s;
    const QSizeF tamPill = AppStatusBadge::naturalSize(textos.at(2));
    const QRectF pill(chevron.left() - Metrics::kGapRow - tamPill.width(), dentro.center().y() - tamPill.height() / 2,
                      tamPill.width(), tamPill.height());
    const QColor tono = AppStatusBadge::kindColor(liquidada ? AppStatusBadge::Kind::success : AppStatusBadge::Kind::warning, c);
    AppStatusBadge::paint(p, pill, textos.at(2), tono, withAlpha(tono, 0.12));

    const qreal x = icono.right() + Metrics::kGapRow;
    // In a narrow list the pill can reach past the start of the text; the width then stays at 0
    // instead of going negative.
    const qreal ancho = std::max<qreal>(0, pill.left() - Metrics::kGapRow - x);
    // With the centre at y 32 the title takes y 13 to 33, and the summary starts kGapHair below
    // it.
    const qreal arriba = dentro.center().y() - 19;
    lineaPintada(p, QRectF(x, arriba, ancho, 20), AppType::body().withWeight(700), c.text, textos.at(0));
    lineaPintada(p, QRectF(x, arriba + 20 + Metrics::kGapHair, ancho, 16), AppType::caption(), c.text3, textos.at(1));
}

// Reads the period first and opens the dialog only when the answer is good and the screen is still
// showing; otherwise the press has no visible effect.
QCoro::Task<> NominaScreen::verDetalle(qint64 idPeriodo)
{
    QPointer<NominaScreen> self(this);
    Resultado<DetallePeriodoNomina> r = co_await NominaService::detallePeriodo(idPeriodo);
    if (!sigueEnPantalla(self) || !r)
        co_return;
    // Moved, not copied: a period may hold thousands of payslips.
    const PeriodoNomina periodo = r.valor().periodo;
    AppModalOptions o;
    o.width = 640;
    o.maxHeight = 560;
    // The payslips must be counted here, before the next statement moves them into the view.
    o.subtitle = resumenPeriodo(r.valor().comprobantes.size(), periodo.totalNeto);
    auto *vista = new DetallePeriodoVista(this, std::move(r.valor()));
    // The view stands for its dialog: terminarAccion finds the modal to close through it.
    QPointer<QWidget> dialogo(vista);
    // Only a period not yet closed can be deleted or closed; a closed one opens without these
    // actions.
    if (!vista->cerrado()) {
        auto *eliminar = AppButton::danger(u"Eliminar borrador"_s, {.onPressedAsync = [self, idPeriodo, periodo, dialogo]() -> QCoro::Task<> {
                                                                        if (self)
                                                                            co_await self->eliminarBorrador(idPeriodo, periodo, dialogo);
                                                                    }});
        eliminar->setObjectName(u"eliminarBorrador"_s);
        auto *cerrar = AppButton::primary(u"Cerrar período"_s, {.onPressedAsync = [self, idPeriodo, dialogo]() -> QCoro::Task<> {
                                                                   if (self)
                                                                       co_await self->cerrarPeriodo(idPeriodo, dialogo);
                                                               }});
        cerrar->setObjectName(u"cerrarPeriodo"_s);
        o.actions = {eliminar, cerrar};
    }
    co_await AppModal::show(vista, this, u"Nómina "_s + periodo.titulo(), std::move(o));
}

// Confirms, closes the period on the server and leaves the outcome to terminarAccion. The dialog
// is passed on weakly, since the user may have shut it before the answer arrives.
QCoro::Task<> NominaScreen::cerrarPeriodo(qint64 idPeriodo, QPointer<QWidget> dialogo)
{
    QPointer<NominaScreen> self(this);
    OpcionesAviso aviso;
    aviso.titulo = u"¿Cerrar este período?"_s;
    aviso.texto = u"Ya no podrás recalcularlo. Si la facturación electrónica está activa, se encolará la "
                  "transmisión de la nómina electrónica a la DIAN."_s;
    aviso.icono = kIconoNomina;
    aviso.botones.append(BotonAviso{u"Cancelar"_s, BotonAviso::Tipo::secundario});
    aviso.botones.append(BotonAviso{u"Cerrar período"_s, BotonAviso::Tipo::primario});
    aviso.ancho = 420;
    aviso.nombre = u"confirmarCierrePeriodo"_s;
    const int eleccion = co_await mostrarAviso(this, std::move(aviso));
    // 1 is the second button appended above, counting from 0. Reordering the buttons without
    // changing this would make Cancelar the one that closes the period.
    if (eleccion != 1 || !self)
        co_return;
    Resultado<Json> r = co_await NominaService::cerrarPeriodo(idPeriodo);
    if (self)
        co_await self->terminarAccion(std::move(r), dialogo);
}

// Follows the same steps as cerrarPeriodo; the period comes by value and serves only to name the
// month in the question.
QCoro::Task<> NominaScreen::eliminarBorrador(qint64 idPeriodo, PeriodoNomina periodo, QPointer<QWidget> dialogo)
{
    QPointer<NominaScreen> self(this);
    OpcionesAviso aviso;
    aviso.titulo = u"¿Eliminar este borrador?"_s;
    aviso.texto = u"Se borra la liquidación de "_s + periodo.titulo()
                  + u" con sus desprendibles y las novedades reportadas. Puedes volver a liquidar el mes "
                    "cuando quieras."_s;
    aviso.icono = glifo::eliminar;
    aviso.tono = &OrvaneColors::danger;
    aviso.botones.append(BotonAviso{u"Cancelar"_s, BotonAviso::Tipo::secundario});
    aviso.botones.append(BotonAviso{u"Eliminar"_s, BotonAviso::Tipo::peligro});
    aviso.ancho = 420;
    aviso.nombre = u"confirmarEliminarBorrador"_s;
    const int eleccion = co_await mostrarAviso(this, std::move(aviso));
    // As in cerrarPeriodo, 1 is the second button, here Eliminar.
    if (eleccion != 1 || !self)
        co_return;
    Resultado<Json> r = co_await NominaService::eliminarPeriodo(idPeriodo);
    if (self)
        co_await self->terminarAccion(std::move(r), dialogo);
}

// Common end of closing and deleting. The period's dialog closes on failure as well, and the
// message shown is the one in the result. Callers make sure the screen exists before calling;
// there is no wait in here before cargar, which makes its own check.
QCoro::Task<> NominaScreen::terminarAccion(Resultado<Json> r, QPointer<QWidget> dialogo)
{
    if (dialogo)
        if (AppModal *modal = AppModal::of(dialogo))
            modal->close();
    if (r)
        OrvaneToast::success(this, r.mensaje());
    else
        OrvaneToast::error(this, r.mensaje());
    // After a failure the list stays as it is, with no new read.
    if (r)
        co_await cargar();
}

// The wizard is given the known periods. Only a run that reports a settled payroll reloads the
// list; leaving the wizard otherwise costs no request.
QCoro::Task<> NominaScreen::liquidar()
{
    QPointer<NominaScreen> self(this);
    const bool liquidado = co_await LiquidacionNominaWizard::abrir(this, _state, _periodos);
    if (self && liquidado)
        co_await self->cargar();
}

// Maps the DIAN state to the badge's text and tone. The match is exact, case included, and cuerpo
// compares the same words to choose its buttons, so a state renamed here must be renamed there.
std::optional<NominaScreen::InsigniaDian> NominaScreen::insigniaDian(const std::optional<QString> &estado)
{
    using T = InsigniaDian::Tono;
    if (!estado)
        return std::nullopt;
    if (*estado == u"emitida"_s)
        return InsigniaDian{u"Emitida DIAN"_s, T::exito};
    if (*estado == u"rechazada"_s)
        return InsigniaDian{u"Rechazada"_s, T::peligro};
    if (*estado == u"pendiente"_s)
        return InsigniaDian{u"En cola DIAN"_s, T::aviso};
    if (*estado == u"anulada"_s)
        return InsigniaDian{u"Anulada DIAN"_s, T::apagado};
    // A state not known here is treated like a missing one.
    return std::nullopt;
}
