/*
 * Keeps a list and at most one open form in a stacked layout and switches which of them is
 * current. montar() has to run before a form opens or closes, because both steps use the list or
 * the factory it stores.
 */
#include "seccion_con_formulario.h"

#include "commerce/lista_tipada.h"

#include <QtWidgets/QStackedLayout>

SeccionConFormulario::SeccionConFormulario(QWidget *parent)
    : QWidget(parent)
    , _pila(new QStackedLayout(this))
{
    _pila->setContentsMargins(0, 0, 0, 0);
}

void SeccionConFormulario::montar(ListaTipadaBase *lista, CrearFormulario crear, Reapertura reapertura)
{
    _lista = lista;
    _crear = std::move(crear);
    _reapertura = reapertura;
    _pila->addWidget(lista);
}

void SeccionConFormulario::abrirFormulario(std::optional<Json> documento)
{
    if (_form) {
        if (_reapertura == Reapertura::ignora)
            return;
        // Reached under `reemplaza` alone: the old form leaves the stack before its successor is
        // added, and its deletion waits for the event loop.
        _pila->removeWidget(_form);
        _form->deleteLater();
    }
    // The form keeps this callback, so a call that comes after the section is gone must do
    // nothing.
    QPointer<SeccionConFormulario> self(this);
    _form = _crear(std::move(documento), [self](bool recargar) {
        if (self)
            self->cerrarFormulario(recargar);
    });
    _pila->addWidget(_form);
    _pila->setCurrentWidget(_form);
}

void SeccionConFormulario::cerrarFormulario(bool recargar)
{
    if (_form) {
        _pila->removeWidget(_form);
        _form->hide();
        // The form may be inside its own save when it closes.
        _form->deleteLater();
        _form = nullptr;
    }
    _pila->setCurrentWidget(_lista);
    if (recargar)
        _lista->recargar();
}
