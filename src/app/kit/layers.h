#pragma once
// The in-window layers above the pages: dialogs (each a barrier over the whole window with its
// card) and, above them, toasts, so toasts stay visible while dialogs open and close.
//
// The root view installs one Layers on itself; a screen reaches it with Layers::of(this) (or
// simply calls AppModal::show / OrvaneToast with itself as the context). A widget tree without
// an installed host (a test, the gallery) gets one on its window the first time it is asked.
#include "app_export.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

class ORVANE_APP_EXPORT Layers : public QObject {
    Q_OBJECT
public:
    // Installs the layers on `host`: dialogs and toasts become children of it, over its content.
    static Layers *install(QWidget *host);
    // The layers of the nearest host above `w`; installed on w's window when there is none.
    static Layers *of(QWidget *w);

    QWidget *host() const { return _host; }

    // Dialog barriers, in opening order (the last one is on top).
    void addModal(QWidget *barrier);
    void removeModal(QWidget *barrier);
    QList<QWidget *> modals() const;
    // Whether `w` lies under an open dialog: below the barrier of one that is not its own nor
    // under it (a toast is under none). What is under a dialog is not seen.
    bool covers(const QWidget *w) const;

    // Toast cards float above every dialog.
    void addToast(QWidget *card);
    void removeToast(QWidget *card);

    // Puts the layers back in order over the host's other children.
    void restack();

Q_SIGNALS:
    void hostResized();
    // A dialog opened or went away.
    void modalsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Layers(QWidget *host);
    // `w` is a toast card or inside one.
    bool enToast(const QWidget *w) const;

    QWidget *_host;
    QList<QPointer<QWidget>> _modals;
    QList<QPointer<QWidget>> _toasts;
};
