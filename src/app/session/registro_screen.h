#pragma once
// Business registration: a three-step wizard (the business, its owner, the owner's access) in one
// card, which checks each step before the next one opens and sends everything in one request.
// Its values and checks live in registro_datos, the steps' fields in registro_pasos, and the side
// panel that marks the current step in registro_branding.
#include "app_export.h"

#include "session/registro_datos.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppButton;
class OrvaneLabel;
class QScrollArea;
class QVBoxLayout;

// The wizard card. The host shows the sign-in form on `registrado`, returns to the welcome
// options on `cancelado`, and keeps the step for the side panel from `pasoCambiado` (sent after
// the first frame and on every change). Hosts delete the form with deleteLater.
class ORVANE_APP_EXPORT RegistroForm : public QWidget {
    Q_OBJECT
public:
    explicit RegistroForm(QWidget *parent = nullptr);

    int paso() const { return _paso; }
    bool enviando() const { return _enviando; }
    const RegistroValores &valores() const { return _v; }
    AppButton *botonIzquierdo() const { return _izquierdo; }
    AppButton *botonDerecho() const { return _derecho; }
    // The content of the step shown now.
    QWidget *contenido() const { return _contenido; }
    // The card scrolls when the window is short; each step opens at its top.
    QScrollArea *scrollArea() const { return _scroll; }

Q_SIGNALS:
    void cancelado();
    void registrado();
    void pasoCambiado(int paso);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setPaso(int paso);
    void siguiente();
    QCoro::Task<> handleRegistro();
    void reconstruir(bool animar = false);
    void elegido();
    void actualizarBotones();

    RegistroValores _v;
    int _paso = 0;
    bool _enviando = false;
    bool _claveOculta = true;
    bool _primerFrame = true;
    bool _reconstruccionPendiente = false;
    OrvaneLabel *_titulo;
    OrvaneLabel *_subtitulo;
    QScrollArea *_scroll;
    QWidget *_host;
    QVBoxLayout *_hostLayout;
    QWidget *_contenido = nullptr;
    AppButton *_izquierdo;
    AppButton *_derecho;
};
