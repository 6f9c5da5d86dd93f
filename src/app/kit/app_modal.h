#pragma once
// The frame of nearly every dialog: a rounded card over a dimmed window with a title, an optional
// subtitle, a close button, a scrolling body and a footer band of actions.
//
//   AppModalOptions o;
//   o.actions = {AppButton::secondary(u"Cancelar"_s, {.onPressed = ...}), ...};
//   const QVariant result = co_await AppModal::show(body, this, u"Nuevo producto"_s, o);
//
// The dialog is an in-window layer (no separate window, no nested event loop). `show` completes
// with the value the dialog was closed with: an action closes it through
// AppModal::of(widget)->close(value); the barrier (only when barrierDismissible) and the close
// button close it with no value (an invalid QVariant).
//
// Where it stands: the card is as tall as its content (up to its largest height) and follows it
// both ways. Until the user first acts in it (a press, a key, the wheel) it is still opening, and
// content that arrives then (a body that loads) centres it afresh. From then on its top edge
// stays where the user saw it, so the next click lands where it was aimed: the card grows and
// shrinks at its bottom; grown past the window's bottom edge, it is centred afresh.
//
// The keyboard (a body with neither footer nor a row of buttons of its own in `botonesDelCuerpo`
// carries its buttons inside, and they count as the footer's): the dialog's first input takes the
// focus when it opens (or when it first shows, for a body that loads), scrolled into sight; Enter
// in a one-line input presses the primary action (the last primary or danger button of the footer,
// or of the body's own row of buttons) when it is enabled, and so does Enter on a dialog with no
// input that names its primary action (the answer of a question or a notice); Escape presses
// "Cancelar" when the dialog has one, else closes as the barrier (a dismissible dialog) or the
// close button would. Neither does anything while a request runs (one of those buttons busy, or
// `retenido`). Tab goes round the card's controls in the order they show (the close control, the
// body top to bottom, what is under it), rows the body builds anew included, from its last back
// to its first; its scrollers and the card itself are no stops. A drop-down counts as an input
// for Enter, and takes the focus as the dialog opens when the body has no other input.
#include "app_export.h"

#include "kit/theme/app_motion.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppButton;
class AppModalResult;
class OrvaneLabel;
class OrvanePressable;
class QScrollArea;
class QVBoxLayout;
class SurfaceEffect;

struct ORVANE_APP_EXPORT AppModalOptions {
    QList<QWidget *> actions;                       // footer buttons, in order
    bool barrierDismissible = true;                 // a click outside (or Escape) closes
    // Asked before the close button closes; false (or an error) keeps the dialog open.
    std::function<QCoro::Task<bool>()> confirmarCierre;
    // While it says true, neither the close button, the barrier nor Escape closes the dialog (a
    // request whose outcome the dialog must show is running); only an action's close() does.
    std::function<bool()> retenido;
    bool envolverAcciones = false;                  // wrap the actions onto lines
    std::optional<qreal> maxHeight;                 // also never above 90 % of the window
    QString subtitle;                               // empty: none
    qreal width = 520;                              // largest width of the card
    // The button Enter presses; null: the last primary or danger button of `actions` and
    // `botonesDelCuerpo`. Named, it also takes Enter while no input holds the focus: the answer of
    // a question or a notice.
    QWidget *accionPrincipal = nullptr;
    // A band between the body and the footer that never scrolls out of sight (the total a form
    // adds up), with the body's side margins; shown while the widget is not hidden. Like the
    // actions, it belongs to the dialog once shown.
    QWidget *resumen = nullptr;
    // The row of buttons of a body that has them as its own, without the footer band: held under
    // the body in the same way, so however long the body grows they stay in sight. Enter and
    // Escape find its buttons as they find the actions'.
    QWidget *botonesDelCuerpo = nullptr;
};

class ORVANE_APP_EXPORT AppModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTransitionMs = AppMotion::kDialog;

    // Opens the dialog over the window of `context` and completes when it closes.
    static QCoro::Task<QVariant> show(QWidget *body, QWidget *context, QString title, AppModalOptions options = {});
    // The dialog that holds `w`, or null.
    static AppModal *of(QWidget *w);

    ~AppModal() override;

    // Closes the dialog with `value` (the result of show). Later calls do nothing.
    void close(QVariant value = {});
    bool isClosing() const { return _closing; }
    // What options().retenido says now.
    bool retenido() const;
    // A request runs: `retenido`, or one of its buttons is busy.
    bool ocupado() const;
    // The button Enter presses, enabled or not: the one the options name, else the last primary or
    // danger button; null when the dialog has none.
    AppButton *accionPrincipal() const;
    // The dialog's own buttons: its footer's, or those of a body that carries its actions itself.
    QList<AppButton *> botones() const;

    QWidget *barrier() const;
    QWidget *body() const { return _body; }
    QScrollArea *bodyScroll() const { return _bodyScroll; }
    QScrollArea *actionsScroll() const { return _actionsScroll; }
    OrvanePressable *closeButton() const { return _closeButton; }
    // The band of the title and the close button, down to the divider under it, in the
    // coordinates of the window's layers.
    QRect zonaCabecera() const;
    // The user acted in the dialog: its top edge stays from now on.
    bool tocado() const { return _tocado; }
    const AppModalOptions &options() const { return _o; }

Q_SIGNALS:
    void finished(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Barrier;
    class Footer;
    AppModal(QWidget *body, const QString &title, AppModalOptions options);

    void place();
    void animate(bool in);
    void applyTransition(qreal a, bool in);
    void onCloseButton();
    QCoro::Task<> confirmAndClose();
    void finishClose();
    void enfocarPrimeraEntrada();
    void mostrarEnfocada(QWidget *entrada);
    // The height of the title band down to the divider under it, for a card `ancho` wide.
    int altoCabecera(int ancho) const;
    void alEscape();
    // A band under the body for `contenido` (see resumen), or null without one.
    QWidget *banda(QWidget *contenido, const QMargins &margenes, const char *nombre);
    AppModalOptions _o;
    Barrier *_barrier = nullptr;
    QWidget *_body;
    OrvaneLabel *_title = nullptr;
    OrvaneLabel *_subtitle = nullptr;
    OrvanePressable *_closeButton = nullptr;
    QWidget *_header = nullptr;
    QScrollArea *_bodyScroll = nullptr;
    QWidget *_resumen = nullptr;  // the frame of options().resumen
    QWidget *_botonesCuerpo = nullptr;  // the frame of options().botonesDelCuerpo
    QScrollArea *_actionsScroll = nullptr;
    Footer *_footer = nullptr;
    SurfaceEffect *_effect = nullptr;
    Anim _transition{this};
    std::optional<int> _top;  // the card's top edge where it was last placed
    bool _tocado = false;     // the user pressed, typed or scrolled in it
    bool _closing = false;
    bool _confirming = false;
    bool _entradaEnfocada = false;  // the first input took the focus (or the user moved it)
    QPointer<AppModalResult> _result;
};

// A body that builds its own footer buttons hands them to AppModalOptions::actions; until a
// dialog takes them they belong to no widget. A body destroyed without ever being shown in a
// dialog (built on its own in a preview or a test) frees the ones no one took. Held as QPointers
// because inside a dialog the buttons may be destroyed before the body.
template <typename... Buttons>
void deleteUnclaimedActions(const QPointer<Buttons> &...buttons)
{
    const auto deleteIfUnclaimed = [](QObject *button) {
        if (button && !button->parent())
            delete button;
    };
    (deleteIfUnclaimed(buttons.data()), ...);
}

// The band of AppModalOptions::resumen for a body that rebuilds what it shows: vaciar() takes its
// rows out and hides it, rows go into filas(), mostrar() shows it with the body's new rows once a
// dialog holds it (a widget without a parent would open a window of its own). Freed with its
// owner when no dialog took it.
class ORVANE_APP_EXPORT ResumenModal {
public:
    ResumenModal();
    ~ResumenModal();
    ResumenModal(const ResumenModal &) = delete;
    ResumenModal &operator=(const ResumenModal &) = delete;

    QWidget *widget() const { return _widget; }
    QVBoxLayout *filas() const { return _filas; }
    void vaciar();
    void mostrar();

private:
    QPointer<QWidget> _widget;
    QVBoxLayout *_filas;
};
