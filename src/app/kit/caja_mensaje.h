#pragma once
// The message line of a dialog that reports what its last action came to, success or failure
// alike: a rounded box of the secondary surface with the text in the secondary text colour,
// wrapped whole. Hidden while there is no message, its room kept, so the buttons under it stay
// where the user is about to press them as a message comes and goes. The text is plain (the
// server may have written it). A new message on a dialog already shown is scrolled into view: the user is
// looking at the buttons, not at the end of a long body.
#include "app_export.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class TextoParrafo;

// Scrolls every scroll area that holds `w` so that `w` shows, once the layout has placed it (a
// message just shown, a field just marked in error). Nothing when `w` is gone by then.
ORVANE_APP_EXPORT void llevarAVista(QWidget *w);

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
