#pragma once
// The console's dialogs, opened over the console screen: the password reset of one of a
// tenant's accounts (account list, confirmation with the operator's own password, temporary
// password shown once), the operator-account dialog, the access-word dialog, and the
// business-type dialog with its picker. Also the pieces every console page shares: the violet
// outside the palette, the dark theme the console always wears, and the error line.
#include "app_export.h"

#include "core/json.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
class LineaMensaje;

namespace Consola {

// The console's violet (its icons, tiles and the impersonation band of the shell).
inline const QColor kVioleta = QColor(0x6D, 0x28, 0xD9);

// Makes `root` and everything below it wear the dark theme, whatever the theme mode.
ORVANE_APP_EXPORT void vestirTemaOscuro(QWidget *root);

} // namespace Consola

// One error message: a small icon and the text, both in the danger colour, semi-bold, aligned
// to the top. Hidden while the message is empty (conservarLugar keeps its room in a dialog).
class ORVANE_APP_EXPORT ErrorLinea : public QWidget {
    Q_OBJECT
public:
    explicit ErrorLinea(QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString message() const;

private:
    LineaMensaje *_label;
};

class ORVANE_APP_EXPORT SuperConsoleDialogs {
public:
    SuperConsoleDialogs() = delete;

    // The password reset of one of the tenant's accounts: loads the tenant's detail, lists its
    // accounts, confirms with the operator's own password and shows the temporary password
    // once. `context` is the console page; nothing more happens once it is gone.
    static QCoro::Task<> resetearPasswordNegocio(QWidget *context, Json negocio);
    // Creates an operator account (none) or edits the given one.
    static QCoro::Task<> abrirDialogoSuperusuario(QWidget *context, AppState *state, std::optional<Json> superusuario);
    // Replaces the console access word.
    static QCoro::Task<> abrirDialogoClaveAcceso(QWidget *context, AppState *state);
    // Shows and changes a tenant's business mode.
    static QCoro::Task<> gestionarTipoNegocio(QWidget *context, AppState *state, Json negocio);
    // The business-mode picker; the chosen key, or none when closed without confirming.
    static QCoro::Task<std::optional<QString>> elegirModoNegocio(QWidget *context, QString inicial);
};
