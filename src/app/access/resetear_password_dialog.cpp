/*
 * Runs the reset as one coroutine in two dialogs: a question, then the password on show. The
 * buttons close the question with true or false, and that value comes back from the awaited modal
 * to decide whether the request is made at all. The caller's widget can disappear during a wait,
 * so it is held weakly and tested after the question and after the request, before it is used
 * again.
 */
#include "resetear_password_dialog.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/password_temporal.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/theme_controller.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kLlaveReset = regularGlyph(0xE2D6);  // key

// The 40-point tile with the key, tinted with the warning colour.
class BaldosaLlave : public QWidget {
public:
    explicit BaldosaLlave(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor tono = OrvaneColorsX::c(this).warning;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tono, 0.12));
        p.drawRoundedRect(QRectF(rect()), Metrics::kRadiusControl, Metrics::kRadiusControl);
        // The 20-point glyph sits centred in the 40-point tile: (40 - 20) / 2 = 10 on each side.
        kLlaveReset.paint(p, QRectF(10, 10, 20, 20), 20, tono);
    }
};

// Does nothing when the body is gone or sits in no modal, so a late press is harmless.
void cerrarConfirmacion(const QPointer<QWidget> &dentro, bool valor)
{
    if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
        m->close(valor);
}

} // namespace

QCoro::Task<bool> confirmarResetearPassword(QWidget *context, QString etiqueta, OperacionResetPassword resetear)
{
    const QPointer<QWidget> ctx(context);
    auto *body = new QWidget;
    body->setObjectName(u"confirmarReset"_s);
    auto *texto = new OrvaneLabel(u"Se generará una contraseña temporal para \""_s + etiqueta
                                      + u"\". La contraseña actual dejará de funcionar de inmediato y deberá "
                                        u"cambiarla al iniciar sesión."_s,
                                  AppType::body());
    texto->setWordWrap(true);
    Row{align(new BaldosaLlave, Qt::AlignTop), grow(texto)}.spacing(Metrics::kGapRow).attachTo(body);

    // The button callbacks hold the body weakly, since they don't own it and may outlive it.
    QPointer<QWidget> guardia(body);
    AppButton::GhostOptions cancelar;
    cancelar.onPressed = [guardia] { cerrarConfirmacion(guardia, false); };
    AppButton::Options restablecer;
    restablecer.icon = kLlaveReset;
    restablecer.onPressed = [guardia] { cerrarConfirmacion(guardia, true); };
    auto *botonRestablecer = AppButton::primary(u"Restablecer"_s, restablecer);
    botonRestablecer->setObjectName(u"confirmarRestablecer"_s);
    AppModalOptions o;
    o.width = 440;
    o.subtitle = etiqueta;
    o.actions = {AppButton::ghost(u"Cancelar"_s, cancelar), botonRestablecer};
    o.accionPrincipal = botonRestablecer;
    const QVariant respuesta = co_await AppModal::show(body, context, u"Restablecer contraseña"_s, std::move(o));
    // A dialog that ends without a value gives an invalid variant, which counts as a refusal just
    // like false.
    if (!ctx || !(respuesta.isValid() && respuesta.toBool()))
        co_return false;

    Resultado<QString> r = co_await resetear();
    // The request may already have succeeded here; without a context there is nowhere to show the
    // password, so the outcome is false.
    if (!ctx)
        co_return false;
    if (!r) {
        OrvaneToast::error(ctx, r.mensajeO(u"No se pudo restablecer la contraseña"_s));
        co_return false;
    }
    // The password leaves the result for the dialog; nothing here keeps a copy.
    QString temporal = std::move(r.valor());
    // This coroutine stays suspended while the next dialog is open, and its locals live as long;
    // the moved-from result is therefore replaced now.
    r = Resultado<QString>();
    VistaPasswordTemporal vista;
    vista.titulo = u"Contraseña temporal generada"_s;
    vista.subtitulo = etiqueta;
    vista.aviso = u"Compártela con el usuario por un canal seguro (no queda guardada en ningún lado; esta es la "
                  u"única vez que se muestra)."_s;
    vista.ancho = 460;
    vista.tamanoLetra = 18;
    co_await password_temporal::mostrar(ctx, std::move(temporal), std::move(vista));
    co_return true;
}
