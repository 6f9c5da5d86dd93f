#include "eliminar_dialog.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

constexpr qreal kDialogWidth = 440;
constexpr int kIcono = 40;        // the tinted square of the icon
constexpr qreal kIconoPx = 22;

// The message of a dialog: the outcome's icon on a tinted square, then the text, which wraps.
class Cuerpo : public QWidget {
public:
    Cuerpo(OrvaneColors::Slot color, Glyph icon, const QString &text) : _color(color), _icon(icon)
    {
        setObjectName(u"mensajeEliminacion"_s);
        _text = new OrvaneLabel(text, AppType::body());
        _text->setWordWrap(true);
        // Room for the painted icon square and its gap, then the text.
        Row{space(kIcono + Metrics::kGapRowLoose), grow(align(_text, Qt::AlignTop))}.spacing(0).attachTo(this);
        setMinimumHeight(kIcono);
    }
    QString text() const { return _text->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor c = OrvaneColorsX::c(this)[_color];
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF square(0, 0, kIcono, kIcono);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(c, 0.12));
        p.drawRoundedRect(square, Metrics::kRadiusControl, Metrics::kRadiusControl);
        _icon.paint(p, square, kIconoPx, c);
    }

private:
    OrvaneColors::Slot _color;
    Glyph _icon;
    OrvaneLabel *_text;
};

// A button that closes the dialog holding it with `value`.
void cierraCon(AppButton *button, QVariant value)
{
    button->setOnPressed([button, value] {
        if (AppModal *m = AppModal::of(button))
            m->close(value);
    });
}

} // namespace

QCoro::Task<bool> confirmarEliminacion(QWidget *context, OperacionEliminacion verificar, OperacionEliminacion ejecutar,
                                       QString entidad)
{
    QPointer<QWidget> ctx(context);
    const Resultado<Json> verificado = co_await verificar();
    if (!ctx)
        co_return false;
    if (!verificado) {
        const QString &m = verificado.mensaje();
        OrvaneToast::error(ctx, m.isEmpty() ? u"No se pudo verificar el registro"_s : m);
        co_return false;
    }
    const Json &check = verificado.valor();

    const QString nombre = json::str(check, "nombre");
    const bool bloqueado = json::isTrue(check, "bloqueado");
    const bool puedeEliminar = json::isTrue(check, "puede_eliminar");
    // A blank reason reads as no reason.
    const QString motivo = json::str(check, "motivo").trimmed().isEmpty() ? QString() : json::str(check, "motivo");

    if (bloqueado) {
        auto *entendido = AppButton::ghost(u"Entendido"_s);
        cierraCon(entendido, QVariant());
        AppModalOptions o;
        o.subtitle = nombre;
        o.width = kDialogWidth;
        o.actions = {entendido};
        auto *body = new Cuerpo(&OrvaneColors::danger, regularGlyph(0xE3DE),
                                motivo.isEmpty() ? u"Este registro no se puede eliminar ni desactivar."_s : motivo);
        co_await AppModal::show(body, ctx, u"Acción no disponible"_s, std::move(o));
        co_return false;
    }

    const QString citado = u"\""_s + nombre + u"\""_s;
    QString titulo;
    Cuerpo *body = nullptr;
    AppButton *confirmar = nullptr;
    if (puedeEliminar) {
        titulo = u"Eliminar "_s + entidad;
        body = new Cuerpo(&OrvaneColors::danger, fillGlyph(0xE4A8),
                          u"Vas a eliminar permanentemente a "_s + citado + u". Esta acción no se puede deshacer."_s);
        confirmar = AppButton::danger(u"Eliminar"_s, {.icon = regularGlyph(0xE4A6)});
    } else {
        titulo = u"Desactivar "_s + entidad;
        const QString razon = motivo.isEmpty() ? QString() : motivo.toLower() + u", por lo que "_s;
        body = new Cuerpo(&OrvaneColors::warning, regularGlyph(0xE224),
                          citado + u" "_s + razon
                              + u"no se puede eliminar. Se desactivará para conservar el historial y podrás "
                                u"reactivarlo más adelante."_s);
        confirmar = AppButton::primary(u"Desactivar"_s, {.icon = regularGlyph(0xE224)});
    }
    auto *cancelar = AppButton::ghost(u"Cancelar"_s);
    cierraCon(cancelar, false);
    cierraCon(confirmar, true);
    AppModalOptions o;
    o.subtitle = nombre;
    o.width = kDialogWidth;
    o.actions = {cancelar, confirmar};
    const QVariant respuesta = co_await AppModal::show(body, ctx, titulo, std::move(o));
    if (!ctx || respuesta.typeId() != QMetaType::Bool || !respuesta.toBool())
        co_return false;

    const Resultado<Json> resultado = co_await ejecutar();
    if (!ctx)
        co_return false;
    const QString &m = resultado.mensaje();
    if (resultado) {
        OrvaneToast::success(ctx, m.isEmpty() ? u"Operación realizada"_s : m);
        co_return true;
    }
    OrvaneToast::error(ctx, m.isEmpty() ? u"No se pudo completar"_s : m);
    co_return false;
}
