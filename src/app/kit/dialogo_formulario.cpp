/*
 * Builds the "Cancelar" and save buttons of a form and opens the dialog around its body, without
 * waiting for the result.
 */
#include "kit/dialogo_formulario.h"

#include "kit/app_modal.h"

#include <QtCore/QPointer>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

void mostrarDialogoFormulario(QWidget *cuerpo, QWidget *contexto, DialogoFormulario d)
{
    QPointer<QWidget> guardia(cuerpo);
    AppButton::GhostOptions cancelar;
    cancelar.onPressed = [guardia] {
        // The press does nothing when the body is already gone or stands in no dialog.
        if (AppModal *m = guardia ? AppModal::of(guardia) : nullptr)
            m->close();
    };
    auto *botonCancelar = AppButton::ghost(u"Cancelar"_s, cancelar);
    botonCancelar->setObjectName(u"cancelar"_s + d.nombre);

    AppButton::Options guardar;
    guardar.icon = d.iconoGuardar;
    guardar.onPressedAsync = std::move(d.guardar);
    auto *botonGuardar = AppButton::primary(d.textoGuardar, guardar);
    botonGuardar->setObjectName(u"guardar"_s + d.nombre);

    AppModalOptions o;
    o.width = d.ancho;
    o.barrierDismissible = false;
    o.subtitle = d.subtitulo;
    o.actions = {botonCancelar, botonGuardar};
    // Tied to `contexto`: the result is dropped, since the form's own save does the work.
    QCoro::connect(AppModal::show(cuerpo, contexto, d.titulo, std::move(o)), contexto, [](const QVariant &) {});
}
