#pragma once
// The body of a dialog that rebuilds what it shows from its state: a column of rows that
// vaciar() empties, a wait while it reads, a read that failed said in place with its
// "Reintentar", and the band under the body (resumen()) for a total that stays in sight however
// far the body scrolls.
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
    // Named `nombre`; its rows one under the other, a row's gap apart.
    explicit CuerpoModal(const QString &nombre, QWidget *parent = nullptr);

    // The band to hand to AppModalOptions::resumen.
    QWidget *resumen() const { return _resumen.widget(); }

    // An async press that runs `accion` on the body `cuerpo` points to once it is set, and
    // nothing once the body is gone: the buttons of a dialog are made before its body.
    template <typename C>
    static std::function<QCoro::Task<>()> enCuerpo(std::shared_ptr<QPointer<C>> cuerpo, QCoro::Task<> (C::*accion)())
    {
        return [cuerpo, accion]() -> QCoro::Task<> {
            return [](QPointer<C> c, QCoro::Task<> (C::*a)()) -> QCoro::Task<> {
                if (c)
                    co_await (c.data()->*a)();
            }(*cuerpo, accion);
        };
    }

    // "Cancelar", named `nombre` when one is given: closes its dialog with false, unless
    // `enviando` says the body's request is under way.
    static AppButton *botonCancelar(std::function<bool()> enviando, const QString &nombre = {});

    // Opens `cuerpo` in a dialog with "Cancelar" and `principal` in its footer and the body's
    // band in sight under it. While `enviando` says so, neither "Cancelar", the close control,
    // the barrier nor Escape closes it, so the request's outcome reaches the user. True when the
    // body closed it with true (its request done), false after "Cancelar", nothing when dismissed.
    static QCoro::Task<std::optional<bool>> abrir(CuerpoModal *cuerpo, QWidget *context, QString titulo,
                                                  QString subtitulo, qreal ancho, AppButton *cancelar,
                                                  AppButton *principal, std::function<bool()> enviando);

    // "Observación (opcional)" over two lines, holding `texto`, with `pista` while empty.
    static AppTextField *campoObservacion(const QString &pista, const QString &texto,
                                          std::function<void(const QString &)> alCambiar, const QString &nombre);

protected:
    QVBoxLayout *contenido() const { return _contenido; }
    QVBoxLayout *filasResumen() const { return _resumen.filas(); }

    // Takes every row out (see vaciarCapa), and the band's rows with them.
    void vaciar();
    // A spinner of `tamano` in the middle of a short body.
    void mostrarEspera(qreal tamano);
    // A read that failed: `titulo`, the hint that fits the failure and "Reintentar" (named
    // `nombreBoton`), which calls `reintentar`.
    void mostrarFallo(const QString &titulo, const FalloLectura &fallo, const QString &nombreBoton,
                      std::function<void()> reintentar);
    // One paragraph named `nombre`.
    void mostrarTexto(const QString &texto, const QString &nombre);
    // The band's row of the total: `rotulo` and the amount, both in `tono`; the amount's label,
    // named `nombre`, is returned for its text. The band shows with mostrarResumen().
    OrvaneLabel *agregarTotal(const QString &rotulo, OrvaneColors::Slot tono, const TextStyle &estiloMonto,
                              const QString &nombre);
    void mostrarResumen() { _resumen.mostrar(); }

private:
    QVBoxLayout *_contenido;
    ResumenModal _resumen;
};
