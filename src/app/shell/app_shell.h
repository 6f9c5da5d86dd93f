#pragma once
// The frame of every section of the signed-in root: a dark sidebar with the business's name, the
// menu of the sections this user may enter in this business mode and the user's block, and the
// current section's screen on the right.
#include "app_export.h"

#include "shell/menu_lateral.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class AppState;
class Navigator;
class QScrollArea;

// The shell. `contenido` is the view right of the sidebar (it becomes the shell's child);
// `seccionActual` the key of the current section; `onSeleccionar` receives the key the user picks.
class ORVANE_APP_EXPORT AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoSidebar = 260;
    // Below this width the whole shell is laid out this wide and scrolls sideways.
    static constexpr int kAnchoMinimo = 1140;

    AppShell(AppState &state, Navigator *navigator, QWidget *contenido, QString seccionActual,
             std::function<void(const QString &)> onSeleccionar, QWidget *parent = nullptr);
    ~AppShell() override;

    void setSeccionActual(const QString &seccion);
    const QString &seccionActual() const { return _seccion; }
    QWidget *contenido() const { return _contenido; }

    // Whether the shell scrolls sideways now (its width is below kAnchoMinimo).
    bool scrollsHorizontally() const;
    QScrollArea *scrollArea() const { return _scroll; }
    // The impersonation band, null when the session is not a console operator's.
    QWidget *banda() const;
    // What the band says ("Modo superusuario · Operando en " and the business's name).
    QString textoBanda() const;
    QWidget *sidebar() const;

    // Signs out without confirmation: tokens and session gone, the business's state reset, the
    // sign-in form as the only page.
    QCoro::Task<> logout();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Marco;
    void reconstruir();
    void ajustarAncho();
    void cargarSedes();

    AppState &_state;
    Navigator *_navigator;
    QWidget *_contenido;
    QString _seccion;
    std::function<void(const QString &)> _onSeleccionar;
    QScrollArea *_scroll;
    Marco *_marco;
    bool _sedesPedidas = false;
};
