#pragma once
// The console sign-in: the full page on which an operator of the service signs in to the
// super-administrator console. It is opened from the ordinary sign-in when the service accepts
// the user-name text as the console access word, and after the console's "Salir". A successful
// sign-in replaces it with the console; "Cerrar" pops it. It always wears the dark theme.
#include "app_export.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppButton;
class AppState;
class AppTextField;
class ErrorLinea;
class Navigator;
class PasswordToggle;

class ORVANE_APP_EXPORT SuperLoginScreen : public QWidget {
    Q_OBJECT
public:
    SuperLoginScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    AppTextField *usuarioField() const { return _usuario; }
    AppTextField *passwordField() const { return _password; }
    PasswordToggle *toggleButton() const { return _toggle; }
    AppButton *autenticarButton() const { return _autenticar; }
    AppButton *cerrarButton() const { return _cerrar; }
    // The error line's text; empty while none is shown.
    QString errorText() const;
    bool isLoading() const { return _loading; }

    // Signs in with the trimmed user name and the password as typed.
    QCoro::Task<> entrar();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setLoading(bool loading);
    void setError(const QString &message);

    AppState &_state;
    Navigator *_navigator;
    AppTextField *_usuario;
    AppTextField *_password;
    PasswordToggle *_toggle;
    ErrorLinea *_errorLine;
    AppButton *_autenticar;
    AppButton *_cerrar;
    bool _loading = false;
};
