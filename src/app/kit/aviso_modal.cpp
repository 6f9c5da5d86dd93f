/*
 * Asks a question in a modal and hands back which button answered it. The options become a toned
 * message and a row of buttons; a button closes the modal around the message with its position,
 * and the coroutine resumes with that number.
 */
#include "aviso_modal.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/mensaje_tono.h"

#include <QtCore/QPointer>

QCoro::Task<int> mostrarAviso(QWidget *context, OpcionesAviso o)
{
    QWidget *cuerpo = mensajeConTono(o.icono, o.tono, o.texto);
    cuerpo->setObjectName(o.nombre);
    const QPointer<QWidget> guardia(cuerpo);

    AppModalOptions m;
    m.width = o.ancho;
    m.subtitle = o.subtitulo;
    m.barrierDismissible = o.cerrarAlPulsarFuera;
    for (int i = 0; i < o.botones.size(); ++i) {
        // i is copied for each button: with two buttons, the second closes with 1 wherever the
        // loop has got to since.
        const auto cerrar = [guardia, i] {
            if (guardia)
                if (AppModal *d = AppModal::of(guardia))
                    d->close(i);
        };
        const BotonAviso &b = o.botones[i];
        switch (b.tipo) {
        case BotonAviso::Tipo::primario: m.actions.append(AppButton::primary(b.texto, {.onPressed = cerrar})); break;
        case BotonAviso::Tipo::secundario: m.actions.append(AppButton::secondary(b.texto, {.onPressed = cerrar})); break;
        case BotonAviso::Tipo::peligro: m.actions.append(AppButton::danger(b.texto, {.onPressed = cerrar})); break;
        case BotonAviso::Tipo::fantasma: m.actions.append(AppButton::ghost(b.texto, {.onPressed = cerrar})); break;
        }
    }
    // The last button is the answer the question asks for: Enter gives it.
    if (!m.actions.isEmpty())
        m.accionPrincipal = m.actions.last();
    const QVariant r = co_await AppModal::show(cuerpo, context, o.titulo, std::move(m));
    // toInt() on an invalid variant gives 0, which would read as the first button, so validity is
    // tested first.
    co_return r.isValid() ? r.toInt() : -1;
}
