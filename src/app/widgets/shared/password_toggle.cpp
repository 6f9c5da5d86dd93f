/*
 * An eye button that flips whether an attached text field hides its text. The field holds that
 * state and the button keeps no copy, so tip and glyph are both derived by asking the field.
 * Attaching and toggling end in sync, which refreshes them.
 */
#include "password_toggle.h"

#include "theme/theme_controller.h"
#include "widgets/shared/app_text_field.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {
const Glyph kOjo = regularGlyph(0xE220);        // eye
const Glyph kOjoTachado = regularGlyph(0xE224); // eye-slash
} // namespace

PasswordToggle::PasswordToggle(QWidget *parent)
    : OrvanePressable(nullptr, {.borderRadius = 8, .hoverSlot = &OrvaneColors::text2, .minSize = true}, parent)
{
    setObjectName(u"PasswordToggle"_s);
    setOnTap([this] { toggle(); });
    sync();
}

void PasswordToggle::attach(AppTextField *field)
{
    _field = field;
    sync();
}

bool PasswordToggle::isObscured() const
{
    // Without a field the button reads as obscured, so the constructor can call sync before
    // attach.
    return !_field || _field->isObscured();
}

void PasswordToggle::toggle()
{
    if (!_field)
        return;
    _field->setObscured(!_field->isObscured());
    sync();
}

void PasswordToggle::sync()
{
    const QString tip = isObscured() ? u"Mostrar contraseña"_s : u"Ocultar contraseña"_s;
    setToolTip(tip);
    setAccessibleName(tip);
    // The glyph is chosen while painting, so a repaint has to be requested here.
    update();
}

void PasswordToggle::paintContent(QPainter &p)
{
    // An open eye offers to show the text; a crossed one, to hide it again.
    const Glyph glyph = isObscured() ? kOjo : kOjoTachado;
    glyph.paint(p, QRectF(rect()), 18, OrvaneColorsX::c(this).text3);
}

QSize PasswordToggle::sizeHint() const
{
    return {32, 32};
}
