#include "caja_panel.h"

using namespace Qt::StringLiterals;

namespace caja_panel {

namespace {

QString sesionesDeCaja(qint64 n)
{
    return QString::number(n) + (n == 1 ? u" sesión"_s : u" sesiones"_s) + u" de caja"_s;
}

} // namespace

QString tituloBanner(const Json &mesPendiente)
{
    return u"Cierre mensual pendiente: "_s + json::str(mesPendiente, "nombre_mes") + u" de "_s
        + json::str(mesPendiente, "anio");
}

QString lineaBanner(bool admin)
{
    return admin ? u"Cierra el mes para que los usuarios puedan abrir caja en el mes actual."_s
                 : u"Ningún usuario podrá abrir caja hasta que el administrador cierre este mes."_s;
}

QString tituloCierre(const QString &nombreMes, int anio)
{
    return u"Cierre mensual — "_s + nombreMes + u' ' + QString::number(anio);
}

QString subtituloCierre(qint64 sesiones)
{
    return sesionesDeCaja(sesiones);
}

QString notaSinArquear(qint64 sesiones)
{
    return sesionesDeCaja(sesiones) + u" se "_s + (sesiones == 1 ? u"cerró"_s : u"cerraron"_s)
        + u" automáticamente a medianoche sin que nadie contara el efectivo (el cajero no cerró su turno a "
          u"tiempo). El contado y la diferencia del mes quedan pendientes hasta resolverlas."_s;
}

QString notaCajasAbiertas(const Json &meta)
{
    const Json *cajas = json::find(meta, "cajas_sin_cerrar");
    const bool una = cajas && cajas->is_number() && cajas->get<double>() == 1;
    const QString valor = cajas && !cajas->is_null() ? json::text(*cajas) : u"0"_s;
    const QString inicio = una ? u"Hay 1 caja diaria todavía abierta"_s
                               : u"Hay "_s + valor + u" cajas diarias todavía abiertas"_s;
    return inicio + u" este mes. Deben cerrarse antes de continuar con el cierre mensual."_s;
}

bool diferenciaCuadra(const std::optional<double> &diferencia)
{
    return diferencia && *diferencia == 0;
}

} // namespace caja_panel

// =========================================================================================
// Widgets
// =========================================================================================

#include "cash/caja_acciones.h"
#include "cash/caja_provider.h"
#include "cash/caja_service.h"
#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "session/auth_provider.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

constexpr char32_t kIcAviso = 0xE4E0;  // warning

// A box tinted with a colour, with a border in it, holding `contenido`.
class CajaTintada : public QWidget {
public:
    CajaTintada(OrvaneColors::Slot color, qreal fondo, bool borde, QWidget *parent = nullptr)
        : QWidget(parent)
        , _color(color)
        , _fondo(fondo)
        , _borde(borde)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = OrvaneColorsX::c(this)[_color];
        p.setPen(_borde ? QPen(c, 1) : Qt::NoPen);
        p.setBrush(withAlpha(c, _fondo));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    OrvaneColors::Slot _color;
    qreal _fondo;
    bool _borde;
};

TextStyle conTono(TextStyle st, OrvaneColors::Slot slot)
{
    return st.withColor(OrvaneColors::light()[slot]);
}

QWidget *nota(const QString &texto, OrvaneColors::Slot color)
{
    auto *caja = new CajaTintada(color, 0.10, false);
    auto *h = new QHBoxLayout(caja);
    h->setContentsMargins(12, 10, 12, 10);
    auto *label = new OrvaneLabel(texto, conTono(AppType::caption().withSize(12), color));
    label->setWordWrap(true);
    h->addWidget(label);
    return caja;
}

std::optional<double> total(const Json &totales, std::string_view key)
{
    const Json *v = json::find(totales, key);
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

QCoro::Task<> recargarCaja(QPointer<AppState> state, qint64 idNegocio)
{
    if (state)
        co_await state->read<CajaNotifier>().cargar(idNegocio);
}

QCoro::Task<> confirmarCierreMensual(QPointer<QWidget> context, QPointer<QWidget> body, QPointer<AppState> state,
                                     qint64 idNegocio, int anio, int mes, QPointer<AppTextField> notas)
{
    const QString texto = notas ? notas->text() : QString();
    solicitud::Opciones opciones;
    opciones.cerrando(body, solicitud::Cierre::Siempre)
        .conTextoExito(u"Mes cerrado correctamente"_s)
        .recargando([state, idNegocio] { return recargarCaja(state, idNegocio); });
    co_await solicitud::enviar(context, CajaService::cerrarMes(idNegocio, anio, mes, texto), std::move(opciones));
}

QCoro::Task<> cierreMensualImpl(QPointer<QWidget> context, QPointer<AppState> state, int anio, int mes,
                                QString nombreMes)
{
    if (!context || !state)
        co_return;
    const qint64 idNegocio = idNegocioDe(*state);
    const Resultado<ReporteData> preview = co_await CajaService::previewCierreMensual(idNegocio, anio, mes);
    if (!context || !state)
        co_return;
    if (!preview) {
        mostrarSnackCaja(context, preview.mensaje(), false);
        co_return;
    }
    const Json &meta = preview.valor().meta;
    const Json &totales = preview.valor().totales;
    const bool puedeCerrar = json::isTrue(meta, "puede_cerrar");
    const qint64 sinArquear = json::integer(meta, "sesiones_sin_arquear");
    const qint64 sesiones = json::integer(meta, "cantidad_sesiones");

    auto *body = new QWidget;
    body->setObjectName(u"cierreMensual"_s);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new ResumenLineaCaja(u"Base inicial total"_s, total(totales, "base"), &OrvaneColors::text2));
    col->addWidget(new ResumenLineaCaja(u"Entradas totales"_s, total(totales, "entradas"), &OrvaneColors::success));
    col->addWidget(new ResumenLineaCaja(u"Salidas totales"_s, total(totales, "salidas"), &OrvaneColors::danger));
    col->addWidget(new ResumenLineaCaja(u"Esperado total"_s, total(totales, "esperado"), &OrvaneColors::accent));
    col->addWidget(new ResumenLineaCaja(u"Contado total"_s, total(totales, "contado"), &OrvaneColors::text2));
    const auto diferencia = total(totales, "diferencia");
    col->addWidget(new ResumenLineaCaja(u"Diferencia total"_s, diferencia,
                                        caja_panel::diferenciaCuadra(diferencia) ? &OrvaneColors::success
                                                                                 : &OrvaneColors::warning));
    if (sinArquear > 0)
        col->addWidget(nota(caja_panel::notaSinArquear(sinArquear), &OrvaneColors::warning));
    if (!puedeCerrar)
        col->addWidget(nota(caja_panel::notaCajasAbiertas(meta), &OrvaneColors::danger));
    col->addSpacing(6);
    AppTextField::Options o;
    o.hint = u"Observaciones del cierre mensual"_s;
    auto *notas = new AppTextField(u"NOTAS (opcional)"_s, o);
    notas->setObjectName(u"notas"_s);
    col->addWidget(notas);

    AppButton::Options cancelar;
    cancelar.onPressed = [body] {
        if (AppModal *modal = AppModal::of(body))
            modal->close();
    };
    AppButton::Options confirmar;
    if (puedeCerrar) {
        QPointer<QWidget> bodyGuard(body);
        QPointer<AppTextField> notasGuard(notas);
        confirmar.onPressedAsync = [context, bodyGuard, state, idNegocio, anio, mes, notasGuard] {
            return confirmarCierreMensual(context, bodyGuard, state, idNegocio, anio, mes, notasGuard);
        };
    }
    AppModalOptions opciones;
    opciones.subtitle = caja_panel::subtituloCierre(sesiones);
    opciones.width = 480;
    opciones.actions = {AppButton::secondary(u"Cancelar"_s, cancelar),
                        AppButton::primary(u"Confirmar cierre"_s, confirmar)};
    co_await AppModal::show(body, context, caja_panel::tituloCierre(nombreMes, anio), opciones);
}

} // namespace

QCoro::Task<> cierreMensualDialog(QWidget *context, AppState &state, int anio, int mes, QString nombreMes)
{
    return cierreMensualImpl(QPointer<QWidget>(context), QPointer<AppState>(&state), anio, mes, std::move(nombreMes));
}

BannerMesPendiente::BannerMesPendiente(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _layout(new QVBoxLayout(this))
{
    setObjectName(u"bannerMesPendiente"_s);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    construir();
    for (Provider *p : std::initializer_list<Provider *>{&state.read<CajaNotifier>(), &state.read<EsAdminProvider>(),
                                                         &state.read<EsSuperProvider>()})
        connect(p, &Provider::changed, this, [this] { construir(); });
}

void BannerMesPendiente::paintEvent(QPaintEvent *)
{
}

void BannerMesPendiente::construir()
{
    if (_contenido) {
        _layout->removeWidget(_contenido);
        _contenido->deleteLater();
        _contenido = nullptr;
    }
    const std::optional<Json> mes = _state.read<CajaNotifier>().state().mesPendiente;
    _vacio = !mes;
    if (!mes) {
        _layout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    const bool admin = _state.read<EsAdminProvider>().value() || _state.read<EsSuperProvider>().value();
    _layout->setContentsMargins(0, 0, 0, 12);

    auto *caja = new CajaTintada(&OrvaneColors::warning, 0.10, true);
    auto *h = new QHBoxLayout(caja);
    h->setContentsMargins(16, 12, 14, 12);
    h->setSpacing(12);
    h->addWidget(new GlyphIcon(regularGlyph(kIcAviso), 22, &OrvaneColors::warning), 0, Qt::AlignVCenter);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto *titulo = new OrvaneLabel(caja_panel::tituloBanner(*mes), AppType::title());
    titulo->setObjectName(u"bannerTitulo"_s);
    textos->addWidget(titulo);
    auto *linea = new OrvaneLabel(caja_panel::lineaBanner(admin), AppType::caption().withSize(12));
    linea->setObjectName(u"bannerLinea"_s);
    linea->setWordWrap(true);
    textos->addWidget(linea);
    h->addLayout(textos, 1);
    if (admin) {
        const int anio = int(json::integer(*mes, "anio"));
        const int numero = int(json::integer(*mes, "mes"));
        const QString nombre = json::str(*mes, "nombre_mes");
        AppButton::Options o;
        o.small = true;
        o.onPressed = [this, anio, numero, nombre] {
            QCoro::connect(cierreMensualDialog(this, _state, anio, numero, nombre), this, [] {});
        };
        auto *boton = AppButton::primary(u"Cerrar mes"_s, o);
        boton->setObjectName(u"cerrarMes"_s);
        h->addWidget(boton, 0, Qt::AlignVCenter);
    }
    _contenido = caja;
    _layout->addWidget(caja);
}
