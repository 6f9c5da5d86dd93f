#pragma once
// The body of a dialog that reads what it needs (cargar), rebuilds what it shows from its state
// and ends in one request (enviar, the main button's): a column of rows that vaciar() empties, a
// wait while it reads, a read that failed said in place with its "Reintentar", the band under the body (resumen()) for a total that stays in sight
// however far the body scrolls, and the footer's "Cancelar" and main button. While the request
// runs (marcarEnviando) "Cancelar" is off and nothing closes the dialog, so its outcome reaches
// the user.
#include "app_export.h"

#include "core/resultado.h"
#include "kit/app_modal.h"
#include "kit/theme/app_theme.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppTextField;
class OrvaneLabel;
class QVBoxLayout;

class ORVANE_APP_EXPORT CuerpoModal : public QWidget {
public:
    // Named `nombre`; its rows one under the other, a row's gap apart. `principal` sends the
    // body's request; it goes beside "Cancelar" (named `nombreCancelar` when one is given), which
    // closes the dialog with false.
    CuerpoModal(const QString &nombre, AppButton *principal, const QString &nombreCancelar = {});

    // The band to hand to AppModalOptions::resumen.
    QWidget *resumen() const { return _resumen.widget(); }

    // Opens `cuerpo` in a dialog with its buttons in the footer and its band in sight under it,
    // and starts its reading.
    // While its request runs, neither "Cancelar", the close control, the barrier nor Escape
    // closes it. True when the body closed it with true (its request done), false after
    // "Cancelar", nothing when dismissed.
    static QCoro::Task<std::optional<bool>> abrir(CuerpoModal *cuerpo, QWidget *context, QString titulo,
                                                  QString subtitulo, qreal ancho);

    // "Observación (opcional)" over two lines, holding `texto`, with `pista` while empty.
    static AppTextField *campoObservacion(const QString &pista, const QString &texto,
                                          std::function<void(const QString &)> alCambiar, const QString &nombre);

protected:
    // What the body reads before it can be used; "Reintentar" reads it again.
    virtual QCoro::Task<> cargar() = 0;
    // The main button's request.
    virtual QCoro::Task<> enviar() = 0;

    AppButton *cancelar() const { return _cancelar; }
    AppButton *principal() const { return _principal; }
    bool enviando() const { return _enviando; }
    void marcarEnviando(bool enviando);

    QVBoxLayout *contenido() const { return _contenido; }
    QVBoxLayout *filasResumen() const { return _resumen.filas(); }

    // Takes every row out (see vaciarCapa), and the band's rows with them. The control that held
    // the focus hands it to its namesake among the new rows, once they are built: a chip chosen
    // with Space keeps the keyboard.
    void vaciar();
    // Takes the band's rows out alone, for a body that shows its new figures without building
    // its rows again.
    void vaciarResumen() { _resumen.vaciar(); }
    // A spinner of `tamano` in the middle of a short body.
    void mostrarEspera(qreal tamano);
    // A read that failed: `titulo`, the hint that fits the failure and "Reintentar" (named
    // `nombreBoton`), which reads again.
    void mostrarFallo(const QString &titulo, const FalloLectura &fallo, const QString &nombreBoton);
    // One paragraph named `nombre`.
    void mostrarTexto(const QString &texto, const QString &nombre);
    // The band's row of the total: `rotulo` and the amount, both in `tono`; the amount's label,
    // named `nombre`, is returned for its text. The band shows with mostrarResumen().
    OrvaneLabel *agregarTotal(const QString &rotulo, OrvaneColors::Slot tono, const TextStyle &estiloMonto,
                              const QString &nombre);
    void mostrarResumen() { _resumen.mostrar(); }

private:
    QPointer<AppButton> _cancelar;
    QPointer<AppButton> _principal;
    bool _enviando = false;
    QVBoxLayout *_contenido;
    ResumenModal _resumen;
};
