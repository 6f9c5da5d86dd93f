/*
 * Carries a dialog body through its life: opened by abrir, filled with a wait, a failure or rows,
 * emptied again by vaciar and closed after one request. The derived body supplies cargar and
 * enviar; abrir starts the first and then waits for the modal's result, while the main button
 * awaits the second. The flag _enviando joins both sides: marcarEnviando sets it, and the cancel
 * button and the modal's retenido callback read it. Callbacks that may run after the body is gone
 * hold it through a QPointer.
 */
#include "cuerpo_modal.h"

#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_text_field.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/vaciar_capa.h"
#include "kit/vista_error.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;

CuerpoModal::CuerpoModal(const QString &nombre, AppButton *principal, const QString &nombreCancelar)
    : _cancelar(AppButton::secondary(u"Cancelar"_s))
    , _principal(principal)
{
    const QPointer<CuerpoModal> self(this);
    principal->setOnPressedAsync([self]() -> QCoro::Task<> {
        // The body travels as an argument: a coroutine lambda's captures die with the lambda.
        return [](QPointer<CuerpoModal> c) -> QCoro::Task<> {
            // The body may have been deleted by the time the task runs; the task then ends with
            // nothing sent.
            if (c)
                co_await c->enviar();
        }(self);
    });
    _cancelar->setOnPressed([self] {
        // marcarEnviando also disables the button, but a press that still gets here during the
        // request must not close the dialog.
        if (!self || self->_enviando)
            return;
        // The value false reaches abrir as a valid QVariant, which sets "Cancelar" apart from a
        // dismissal.
        if (AppModal *m = AppModal::of(self))
            m->close(false);
    });
    if (!nombreCancelar.isEmpty())
        _cancelar->setObjectName(nombreCancelar);
    setObjectName(nombre);
    _contenido = new QVBoxLayout(this);
    _contenido->setContentsMargins(0, 0, 0, 0);
    _contenido->setSpacing(Metrics::kGapRow);
}

AppTextField *CuerpoModal::campoObservacion(const QString &pista, const QString &texto,
                                            std::function<void(const QString &)> alCambiar, const QString &nombre)
{
    AppTextFieldOptions o;
    o.hint = pista;
    o.maxLines = 2;
    o.text = texto;
    o.onChanged = std::move(alCambiar);
    auto *campo = new AppTextField(u"Observación (opcional)"_s, o);
    campo->setObjectName(nombre);
    return campo;
}

void CuerpoModal::marcarEnviando(bool enviando)
{
    _enviando = enviando;
    if (_cancelar)
        _cancelar->setEnabled(!enviando);
}

QCoro::Task<std::optional<bool>> CuerpoModal::abrir(CuerpoModal *cuerpo, QWidget *context, QString titulo,
                                                    QString subtitulo, qreal ancho)
{
    AppModalOptions o;
    o.width = ancho;
    o.subtitle = std::move(subtitulo);
    o.actions = {cuerpo->_cancelar.data(), cuerpo->_principal.data()};
    o.resumen = cuerpo->resumen();
    const QPointer<CuerpoModal> guardia(cuerpo);
    // The flag is read at the moment of the call, so one callback serves for later requests too;
    // once the body is gone it answers false and holds nothing back.
    o.retenido = [guardia] { return guardia && guardia->_enviando; };
    // The reading is not awaited: what cargar does before its first suspension runs here, ahead of
    // the dialog, and the rest goes on while the dialog is open.
    QCoro::connect(cuerpo->cargar(), cuerpo, [] {});
    const QVariant r = co_await AppModal::show(cuerpo, context, std::move(titulo), std::move(o));
    // toBool() on an invalid QVariant would give false, the same answer as "Cancelar".
    if (!r.isValid())
        co_return std::nullopt;
    co_return r.toBool();
}

void CuerpoModal::vaciar()
{
    QString nombre;
    // Climbs from the focused widget to the nearest name that can be found again. Names starting
    // with "qt_" belong to the inner parts of Qt's widgets: focus in the "qt_spinbox_lineedit" of
    // a spin box named "dias" gives "dias".
    for (QWidget *w = QApplication::focusWidget(); w && isAncestorOf(w); w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"_s)) {
            nombre = w->objectName();
            break;
        }
    AppModal *modal = AppModal::of(this);
    if (!nombre.isEmpty() && modal) {
        // Meanwhile the dialog holds it: left on a row that goes, it would move on to the next one
        // that goes too, and on out of the dialog.
        modal->setFocus(Qt::OtherFocusReason);
        // Queued, so rows the caller builds before it returns to the event loop exist when the
        // search runs; `nombre` goes by value because its widget is emptied out below.
        QMetaObject::invokeMethod(
            this,
            [this, nombre, modal = QPointer<AppModal>(modal)] {
                // The new rows show a moment later (a widget laid into a shown one shows after the
                // event); the focus they get now is theirs as they show.
                QWidget *igual = findChild<QWidget *>(nombre);
                // If the focus has left the modal meanwhile, the user has moved on and it stays
                // where they put it.
                if (modal && QApplication::focusWidget() == modal && igual && igual->isEnabled())
                    igual->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }
    vaciarCapa(_contenido);
    _resumen.vaciar();
}

void CuerpoModal::mostrarEspera(qreal tamano)
{
    auto *espera = Column{align(new AppLoader(tamano, std::nullopt, 0), Qt::AlignCenter)}.emerge();
    espera->setMinimumHeight(96);
    _contenido->addWidget(espera);
}

void CuerpoModal::mostrarFallo(const QString &titulo, const FalloLectura &fallo, const QString &nombreBoton)
{
    const QPointer<CuerpoModal> self(this);
    const auto reintentar = [self] {
        if (self)
            QCoro::connect(self->cargar(), self.data(), [] {});
    };
    auto *t = new OrvaneLabel(titulo, AppType::heading());
    t->setWordWrap(true);
    auto *ayuda = new OrvaneLabel(VistaError::ayudaDe(fallo), AppType::bodyMuted());
    ayuda->setObjectName(u"ayudaError"_s);
    ayuda->setWordWrap(true);
    auto *boton = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = reintentar});
    boton->setObjectName(nombreBoton);
    _contenido->addWidget(t);
    _contenido->addWidget(ayuda);
    // The alignment keeps the button at its own width; without it the column would stretch it from
    // side to side.
    _contenido->addWidget(boton, 0, Qt::AlignLeft);
}

void CuerpoModal::mostrarTexto(const QString &texto, const QString &nombre)
{
    auto *l = new OrvaneLabel(texto, AppType::body());
    l->setObjectName(nombre);
    l->setWordWrap(true);
    _contenido->addWidget(l);
}

OrvaneLabel *CuerpoModal::agregarTotal(const QString &rotulo, OrvaneColors::Slot tono, const TextStyle &estiloMonto,
                                       const QString &nombre)
{
    auto *monto = new OrvaneLabel(QString(), estiloMonto.withRole(tono));
    monto->setObjectName(nombre);
    _resumen.filas()->addWidget(Row{grow(new OrvaneLabel(rotulo, AppType::label().withRole(tono))), monto}
                                    .spacing(Metrics::kGapRow)
                                    .emerge());
    return monto;
}
