#pragma once
// The message line of a dialog that reports what its last action came to, success or failure
// alike: a rounded box of the secondary surface with the text in the secondary text colour,
// wrapped whole. Hidden while there is no message. The text is plain (the server may have
// written it).
#include "app_export.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class TextoParrafo;

class ORVANE_APP_EXPORT CajaMensaje : public QWidget {
    Q_OBJECT
public:
    explicit CajaMensaje(QWidget *parent = nullptr);

    // An empty text hides the box.
    void setTexto(const QString &texto);
    QString texto() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TextoParrafo *_texto;
};
