#pragma once
// The one view of a temporary password, for every password reset of the client (an account of
// the business, an account of a tenant from the console): a dialog that cannot be clicked away,
// with a notice, the password in a box as selectable monospaced text with a copy button, and one
// "Listo" that closes it.
//
// The password is shown once: it lives in the dialog's label and, when copied, on the clipboard.
// Nothing here keeps it, logs it or writes it anywhere; it goes with the dialog.
#include "app_export.h"

#include "kit/app_modal.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class OrvaneLabel;

// How one caller frames the view: the texts and sizes its dialog has.
struct ORVANE_APP_EXPORT VistaPasswordTemporal {
    QString titulo;
    QString subtitulo;      // empty: none
    QString aviso;          // the notice above the password
    qreal ancho = 460;
    qreal tamanoLetra = 18; // of the password
    // Opens the dialog (AppModal::show when none): a caller that dresses its dialogs its own way
    // (the console's dark theme) passes its own.
    std::function<QCoro::Task<QVariant>(QWidget *body, QWidget *context, QString title, AppModalOptions options)>
        presentar;
};

// The body of the dialog: the notice, and the box with the password and its copy button. Copying
// puts exactly the password on the clipboard and says so in a toast.
class ORVANE_APP_EXPORT CuerpoPasswordTemporal : public QWidget {
    Q_OBJECT
public:
    CuerpoPasswordTemporal(QString password, const VistaPasswordTemporal &vista, QWidget *parent = nullptr);

    // The label that shows the password ("ValorTemporal") and the copy button ("CopiarTemporal").
    OrvaneLabel *valor() const { return _valor; }
    QWidget *copiar() const { return _copiar; }

private:
    OrvaneLabel *_valor;
    QWidget *_copiar;
};

namespace password_temporal {

// Shows `password` over `context` and completes when "Listo" closes the dialog. The caller's own
// copy is taken (moved in) and dropped at once.
ORVANE_APP_EXPORT QCoro::Task<> mostrar(QWidget *context, QString password, VistaPasswordTemporal vista);

} // namespace password_temporal
