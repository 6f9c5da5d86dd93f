#pragma once
// One line of text cut with an ellipsis when it does not fit (names in tiles and list rows),
// painted in a type-scale style re-inked for the current palette at every paint. Plain text only.
#include "app_export.h"

#include "kit/theme/app_theme.h"

#include <QtWidgets/QWidget>

class ORVANE_APP_EXPORT LineaRecortada : public QWidget {
    Q_OBJECT
public:
    LineaRecortada(const QString &texto, TextStyle estilo, QWidget *parent = nullptr);

    QString texto() const { return _texto; }
    void setTexto(const QString &texto);
    void setEstilo(TextStyle estilo);
    // A palette slot that wins over the style's colour (read at paint time); null: the style's.
    void setTinta(OrvaneColors::Slot tinta);
    // The text as painted at the current width.
    QString textoMostrado() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString _texto;
    TextStyle _estilo;
    OrvaneColors::Slot _tinta = nullptr;
};
