/*
 * Builds the reason field and ties a confirming button to it, disabled at first and then
 * re-evaluated on each change of the text.
 */
#include "campo_motivo.h"

#include "kit/app_button.h"
#include "kit/app_text_field.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

AppTextField *campoMotivo(const QString &pista, AppButton *confirmar, int lineas)
{
    // The callback lives in the field, which may outlive the button; the guarded pointer then
    // reads null.
    QPointer<AppButton> boton(confirmar);
    confirmar->setEnabled(false);
    return new AppTextField(u"MOTIVO"_s, {.hint = pista,
                                          .onChanged =
                                              [boton](const QString &t) {
                                                  if (boton)
                                                      boton->setEnabled(!t.trimmed().isEmpty());
                                              },
                                          .maxLines = lineas});
}
