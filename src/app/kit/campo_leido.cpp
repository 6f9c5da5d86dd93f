/*
 * Keeps one place in a form that shows either a picker or the line of a failed read. mostrar and
 * mostrarFallo each swap the widgets, take over the size policy of the one shown, record the state
 * in _conFallo and finish in aplicarVisibilidad, which derives the place's own visibility from
 * that state. A picker hidden by a failure stays in _selector until mostrar replaces it.
 */
#include "campo_leido.h"

#include "kit/linea_fallo.h"

#include <QtCore/QEvent>
#include <QtWidgets/QVBoxLayout>

CampoLeido::CampoLeido(QWidget *parent)
    : QWidget(parent)
    , _capa(new QVBoxLayout(this))
{
    _capa->setContentsMargins(0, 0, 0, 0);
    _capa->setSpacing(0);
    aplicarVisibilidad();
}

void CampoLeido::mostrar(QWidget *selector)
{
    if (selector != _selector) {
        if (_selector) {
            // deleteLater acts only once control is back in the event loop, so the old picker is
            // hidden at once and never shares the place with the new one.
            _selector->hide();
            _selector->deleteLater();
        }
        _selector = selector;
        if (selector) {
            _capa->addWidget(selector);
            // Must follow addWidget, which reparents the picker and so puts it in this window's
            // focus chain.
            ponerEnOrden(selector);
            // The place lays out as the picker would on its own.
            setSizePolicy(selector->sizePolicy());
        }
    }
    if (_selector)
        _selector->show();
    if (_fallo)
        _fallo->hide();
    _conFallo = false;
    aplicarVisibilidad();
}

void CampoLeido::mostrarFallo(const QString &titulo, const FalloLectura &fallo, AppButtonOptions reintentar,
                              const QString &nombreBoton)
{
    const QString ayuda = VistaError::ayudaDe(fallo);
    if (!_fallo) {
        _fallo = new LineaFallo(titulo, ayuda, std::move(reintentar), nombreBoton, this);
        _capa->addWidget(_fallo);
        ponerEnOrden(_fallo);
    } else {
        _fallo->setAyuda(ayuda);
    }
    if (_selector)
        _selector->hide();
    _fallo->show();
    setSizePolicy(_fallo->sizePolicy());
    _conFallo = true;
    aplicarVisibilidad();
}

bool CampoLeido::event(QEvent *e)
{
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::ParentChange)
        aplicarVisibilidad();
    return r;
}

void CampoLeido::ponerEnOrden(QWidget *puesto)
{
    if (!window()->isVisible())
        return;  // laid out with the form: its order is already where it stands
    const auto tomaTab = [](QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) != 0; };
    // The last widget before this place that takes the focus from the keyboard.
    QWidget *antes = nullptr;
    for (QWidget *w = previousInFocusChain(); w && w != this; w = w->previousInFocusChain())
        if (!isAncestorOf(w) && tomaTab(w)) {
            antes = w;
            break;
        }
    if (!antes)
        return;
    QList<QWidget *> propios;
    if (tomaTab(puesto))
        propios << puesto;
    // Gathers the tab stops inside a composite widget, ending at the first widget outside it.
    for (QWidget *w = puesto->nextInFocusChain(); w && w != puesto && puesto->isAncestorOf(w); w = w->nextInFocusChain())
        if (tomaTab(w))
            propios << w;
    // Each widget is chained to the one before: with A ahead and x, y inside, the order becomes A,
    // x, y; chaining both to A would give A, y, x.
    for (QWidget *w : std::as_const(propios)) {
        QWidget::setTabOrder(antes, w);
        antes = w;
    }
}

void CampoLeido::aplicarVisibilidad()
{
    const bool ver = _selector || _conFallo;
    if (parentWidget())
        setVisible(ver);
    else if (!ver)
        hide();
    else if (isHidden())
        // Hidden only by being new: a layout that takes it shows it with its parent.
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}
