#include "password_toggle.h"

#include "kit/app_text_field.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {
const Glyph kOjo = regularGlyph(0xE220);        // eye
const Glyph kOjoTachado = regularGlyph(0xE224); // eye-slash
} // namespace

PasswordToggle::PasswordToggle(QWidget *parent)
    : OrvanePressable(nullptr, {.borderRadius = Metrics::kRadiusSmall, .hoverSlot = &OrvaneColors::text2}, parent)
{
    setObjectName(u"PasswordToggle"_s);
    // The eye takes the height the text leaves it: a compact theme's line is shorter than the
    // eye's own hint, and the password box must stay as tall as the boxes beside it. It paints
    // itself centred in whatever height it gets.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    setOnTap([this] { toggle(); });
    sync();
}

void PasswordToggle::attach(AppTextField *field)
{
    _fields.append(field);
    sync();
}

bool PasswordToggle::isObscured() const
{
    return _fields.isEmpty() || !_fields.first() || _fields.first()->isObscured();
}

void PasswordToggle::toggle()
{
    const bool ocultar = !isObscured();
    for (const QPointer<AppTextField> &field : std::as_const(_fields))
        if (field)
            field->setObscured(ocultar);
    sync();
}

void PasswordToggle::sync()
{
    const QString tip = isObscured() ? u"Mostrar contraseña"_s : u"Ocultar contraseña"_s;
    setToolTip(tip);
    setAccessibleName(tip);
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
    return {26, 26};  // the 18-point eye with 4 points around it, so the field keeps its height
}
