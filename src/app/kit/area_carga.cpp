/*
 * Switches one stacked layout between a wait, an empty, a content and a failure widget from two
 * pieces of state: a loading flag and an optional failed answer. empezar(), acierto() and fallo()
 * change only that state; the screen follows when mostrar() is called. A caller checks its number
 * with vigente() before reporting, since acierto() and fallo() do not check it.
 */
#include "area_carga.h"

#include "kit/vista_error.h"
#include "kit/vistas_estado.h"

#include <QtWidgets/QStackedLayout>

using namespace Qt::StringLiterals;

AreaCarga::AreaCarga(QWidget *espera, QWidget *vacio, QWidget *contenido, VistaFallo vistaFallo, QWidget *parent)
    : QWidget(parent)
    , _pila(new QStackedLayout(this))
    , _espera(espera)
    , _vacio(vacio)
    , _contenido(contenido)
    , _crearFallo(std::move(vistaFallo))
{
    // QStackedLayout makes the first widget added current, so the wait shows before any mostrar().
    _pila->addWidget(_espera);
    _pila->addWidget(_vacio);
    _pila->addWidget(_contenido);
}

AreaCarga::VistaFallo AreaCarga::falloCentrado(QString titulo, QString nombre, QString nombreBoton,
                                               std::function<void()> reintentar, bool conMensaje)
{
    return [=](const Resultado<Json> &r) {
        const QString ayuda = conMensaje && !r.errorRed() && !r.mensaje().isEmpty() ? r.mensaje() : VistaError::ayudaDe(r);
        QWidget *vista = vistas_estado::fallo(titulo, ayuda, reintentar, nombreBoton);
        vista->setObjectName(nombre);
        return vista;
    };
}

quint64 AreaCarga::empezar(bool visible)
{
    // A silent load still takes a number, so it makes earlier answers stale.
    if (visible)
        _cargando = true;
    return ++_generacion;
}

void AreaCarga::acierto()
{
    _cargando = false;
    _fallo.reset();
}

void AreaCarga::fallo(Resultado<Json> r)
{
    _cargando = false;
    _fallo = std::move(r);
}

void AreaCarga::mostrar(bool vacia)
{
    if (_vistaFallo && (_cargando || !_fallo)) {
        _pila->removeWidget(_vistaFallo);
        // Deferred because the retry that leads here can come from a button inside this very view.
        _vistaFallo->deleteLater();
    }
    if (_cargando) {
        _pila->setCurrentWidget(_espera);
    } else if (_fallo) {
        if (!_vistaFallo) {
            _vistaFallo = _crearFallo(*_fallo);
            _pila->addWidget(_vistaFallo);
        }
        _pila->setCurrentWidget(_vistaFallo);
    } else {
        _pila->setCurrentWidget(vacia ? _vacio : _contenido);
    }
}
