#pragma once
// Shown instead of everything else while the session says the password is temporary: the user
// chooses a new one, or signs out.
#include "app_export.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppButton;
class AppState;
class AppTextField;
class PasswordToggle;
class Navigator;
class OrvanePressable;

class ORVANE_APP_EXPORT CambiarPasswordObligatorioScreen : public QWidget {
    Q_OBJECT
public:
    CambiarPasswordObligatorioScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    AppTextField *temporal() const { return _temporal; }
    AppTextField *nueva() const { return _nueva; }
    AppTextField *confirmacion() const { return _confirmacion; }
    AppButton *guardarButton() const { return _guardar; }
    OrvanePressable *cerrarSesionLink() const { return _cerrarSesion; }
    bool isSaving() const { return _saving; }

    // Validates and sends the change (the button, and Enter in the confirmation field).
    QCoro::Task<> guardar();
    // Leaves the session: the welcome screen, then sign-out.
    QCoro::Task<> cerrarSesion();
    void toggleTemporal();
    void toggleNueva();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setSaving(bool saving);

    AppState &_state;
    Navigator *_navigator;
    AppTextField *_temporal;
    AppTextField *_nueva;
    AppTextField *_confirmacion;
    PasswordToggle *_ojoTemporal;
    PasswordToggle *_ojoNueva;
    AppButton *_guardar;
    OrvanePressable *_cerrarSesion;
    bool _saving = false;
};
