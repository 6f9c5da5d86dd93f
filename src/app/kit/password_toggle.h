#pragma once
// The eye button at the end of a secret field: it shows or hides what was typed, with the glyph
// and the tooltip ("Mostrar contraseña" / "Ocultar contraseña") following the state. Give it to
// the field as its suffix, then attach the field.
//
//   auto *ojo = new PasswordToggle;
//   auto *campo = new AppTextField(u"Contraseña"_s, {.obscure = true, .suffix = ojo});
//   ojo->attach(campo);
#include "app_export.h"

#include "kit/orvane_pressable.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class AppTextField;

class ORVANE_APP_EXPORT PasswordToggle : public OrvanePressable {
    Q_OBJECT
public:
    explicit PasswordToggle(QWidget *parent = nullptr);

    // A field this button shows and hides; it follows the first field's current state. Fields
    // attached together (a new password and its confirmation) show and hide as one.
    void attach(AppTextField *field);
    bool isObscured() const;
    void toggle();

protected:
    void paintContent(QPainter &p) override;
    QSize sizeHint() const override;

private:
    void sync();

    QList<QPointer<AppTextField>> _fields;
};
