/*
 * Builds a two-way choice whose callback tells the owner first and then sets the control to the
 * chosen value.
 */
#include "commerce/selector_tipo_persona.h"

#include "kit/app_segmented.h"

#include <QtCore/QPointer>

#include <memory>

using namespace Qt::StringLiterals;

AppSegmented *selectorTipoPersona(const QString &inicial, std::function<void(const QString &)> alElegir)
{
    // The callback is made before the control exists, so it shares a pointer filled in afterwards.
    // The QPointer covers an `alElegir` that destroys the control.
    auto guardia = std::make_shared<QPointer<AppSegmented>>();
    auto *tipo = new AppSegmented({{u"juridica"_s, u"Jurídica"_s, {}}, {u"natural"_s, u"Natural"_s, {}}}, inicial,
                                  [guardia, alElegir = std::move(alElegir)](const QVariant &v) {
                                      alElegir(v.toString());
                                      if (*guardia)
                                          (*guardia)->setValue(v);
                                  });
    *guardia = tipo;
    tipo->setObjectName(u"tipoPersona"_s);
    return tipo;
}
