#pragma once
// A strip over a view that says something about all of it ("what you see is not current"): a
// rounded band tinted with a tone, its icon and a plain text that wraps. The tone is read at paint
// time, so a theme switch re-inks it.
#include "app_export.h"

#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtWidgets/QWidget>

class OrvaneLabel;

class ORVANE_APP_EXPORT FranjaAviso : public QWidget {
    Q_OBJECT
public:
    FranjaAviso(Glyph icono, OrvaneColors::Slot tono, QWidget *parent = nullptr);

    void setText(const QString &texto);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    OrvaneColors::Slot _tono;
    OrvaneLabel *_texto;
};
