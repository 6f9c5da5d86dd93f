#pragma once
// The one page a signed-in user works in. Sections are not pages: the screen keeps the key of
// the current section and shows that section's screen in the content area of the sidebar shell,
// swapping it with a short fade-and-slide. While the session says the password must be changed,
// only the forced password change is shown.
#include "app_export.h"

#include "core/secciones.h"

#include <QtWidgets/QWidget>

class AnimatedSwitcher;
class AppShell;
class AppState;
class Navigator;

class ORVANE_APP_EXPORT DashboardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCambioSeccionMs = 320;

    DashboardScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    const QString &seccionActual() const { return _seccion; }
    // Switches to a section (the menu's and the home panel's section change). The current key
    // again changes nothing.
    void seleccionar(const QString &seccion);

    AppShell *shell() const { return _shell; }
    // The forced password change while the session asks for it.
    QWidget *cambioObligatorio() const { return _cambio; }
    // The screen of the current section.
    QWidget *contenido() const;

    // The screen a section key shows; keys without a screen of their own show the home panel.
    QWidget *buildContent(const QString &seccion);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void showWelcome();

    AppState &_state;
    Navigator *_navigator;
    QString _seccion = seccion::kInicio;
    AppShell *_shell = nullptr;
    AnimatedSwitcher *_switcher = nullptr;
    QWidget *_cambio = nullptr;
    bool _saludado = false;
};
