#pragma once
// The area of a screen that shows one load: the wait, the failure, nothing to show yet,
// or the content, one at a time. Loads overlap (a tick, a button, a change of filter): each one
// takes a number when it starts and only the answer of the newest one started is shown.
//
// The failure view is built when a failure is shown (from the failed answer, so it can tell the
// server's text) and dropped as soon as another load starts or one succeeds.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

class ORVANE_APP_EXPORT AreaCarga final : public QWidget {
public:
    using VistaFallo = std::function<QWidget *(const Resultado<Json> &)>;

    AreaCarga(QWidget *espera, QWidget *vacio, QWidget *contenido, VistaFallo vistaFallo, QWidget *parent = nullptr);

    // The centred failure of vistas_estado with "Reintentar": `titulo`, the hint (the server's text
    // when `conMensaje` and the server answered, else the hint of VistaError::ayudaDe), and the
    // object names of the view and of its button.
    static VistaFallo falloCentrado(QString titulo, QString nombre, QString nombreBoton, std::function<void()> reintentar,
                                   bool conMensaje = false);

    bool cargando() const { return _cargando; }
    bool fallida() const { return _fallo.has_value(); }

    // A load starts: the number its answer must still carry (see vigente). A visible load shows
    // the wait at the next mostrar(); a silent one leaves what is shown.
    quint64 empezar(bool visible = true);
    bool vigente(quint64 carga) const { return carga == _generacion; }
    // What the newest load answered.
    void acierto();
    void fallo(Resultado<Json> r);

    // Shows what the state says; `vacia`: the loaded content has nothing to show.
    void mostrar(bool vacia);

private:
    QStackedLayout *_pila;
    QWidget *_espera;
    QWidget *_vacio;
    QWidget *_contenido;
    VistaFallo _crearFallo;
    QPointer<QWidget> _vistaFallo;
    bool _cargando = true;
    std::optional<Resultado<Json>> _fallo;
    quint64 _generacion = 0;
};
