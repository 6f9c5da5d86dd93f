#pragma once
// The sign-in form of the pre-sign-in screen: user name and password, password help, the way
// back to the welcome options, the way to business registration and the legal documents. Before
// every sign-in the user-name text goes to the console-access check of the service.
#include "app_export.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class AppButton;
class AppState;
class AppTextField;
class Navigator;

class ORVANE_APP_EXPORT LoginForm : public QWidget {
    Q_OBJECT
public:
    LoginForm(AppState &state, Navigator *navigator, std::function<void()> onRegistro, std::function<void()> onBack,
              QWidget *parent = nullptr);

    AppTextField *usuario() const { return _usuario; }
    AppTextField *password() const { return _password; }
    AppButton *ingresar() const { return _ingresar; }
    // From the access check to the answer of the sign-in: "INGRESAR" is busy.
    bool isLoading() const { return _loading; }
    bool passwordHidden() const;

    // The submit action ("INGRESAR" and Enter in either field). Ignored while one runs.
    QCoro::Task<> handleLogin();
    void toggleHidden();

    // The password-help dialog.
    static QCoro::Task<> mostrarAyudaPassword(QWidget *context);

private:
    void setLoading(bool loading);

    AppState &_state;
    Navigator *_navigator;
    AppTextField *_usuario;
    AppTextField *_password;
    AppButton *_ingresar;
    class PasswordToggle *_toggle;
    bool _loading = false;
};
