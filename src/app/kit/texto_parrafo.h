#pragma once
// A paragraph of plain text that wraps to its width (between words, or inside a word longer than
// a line) and asks its layout for the height its lines take, so no line is cut. It grows up to
// its maximum width before it wraps. Font and colour come from a type-scale style, read when it
// paints, so a theme switch or a new text scale reaches it.
#include "app_export.h"

#include "kit/theme/app_theme.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class ORVANE_APP_EXPORT TextoParrafo : public QWidget {
    Q_OBJECT
public:
    TextoParrafo(QString texto, TextStyle estilo, Qt::Alignment alineacion = Qt::AlignLeft, QWidget *parent = nullptr);

    const QString &texto() const { return _texto; }
    void setTexto(QString texto);
    const TextStyle &estilo() const { return _estilo; }
    // The lines as they stand at the current width.
    QStringList lineas() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    // The text as laid out: its line breaks kept as line breaks.
    QString enLineas() const;
    int anchoNatural() const;

    QString _texto;
    TextStyle _estilo;
    Qt::Alignment _alineacion;
};
