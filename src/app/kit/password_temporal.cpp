/*
 * Shows a temporary password in a dialog with a notice, a selectable value and a copy button.
 * mostrar() builds the body and the closing button, then waits for the dialog, which is presented
 * either by the function in the view settings or by AppModal.
 */
#include "password_temporal.h"

#include "kit/app_button.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kCopiarPassword = regularGlyph(0xE1CA);  // copy

// The box the password sits in: surface2, outlined in border2, rounded.
class CajaPassword : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c.border2, c.surface2, Metrics::kRadiusControl);
    }
};

} // namespace

CuerpoPasswordTemporal::CuerpoPasswordTemporal(QString password, const VistaPasswordTemporal &vista, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"PasswordTemporal"_s);
    auto *aviso = new OrvaneLabel(vista.aviso, AppType::body(), this);
    aviso->setObjectName(u"AvisoTemporal"_s);
    aviso->setWordWrap(true);

    auto *caja = new CajaPassword(this);
    TextStyle mono = AppType::mono();
    // Only the size comes from the caller's settings; weight and spacing are fixed here.
    mono.size = vista.tamanoLetra;
    mono.weight = 700;
    mono.letterSpacing = 1.2;
    _valor = new OrvaneLabel(password, mono, caja);
    password.clear();
    _valor->setObjectName(u"ValorTemporal"_s);
    _valor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Nothing but the shown label holds the password; the copy reads it from there.
    QPointer<OrvaneLabel> valor(_valor);
    // The text is read at the moment of the click, through a guarded pointer, so a label already
    // destroyed makes the click do nothing. The label also serves as the toast's context, which
    // leads to the window it is in.
    auto *copiar = new AppRowActionButton(kCopiarPassword, &OrvaneColors::accent, u"Copiar"_s, [valor] {
        if (!valor)
            return;
        QGuiApplication::clipboard()->setText(valor->text());
        OrvaneToast::success(valor, u"Copiada al portapapeles"_s);
    });
    copiar->setObjectName(u"CopiarTemporal"_s);
    copiar->setAccessibleName(u"Copiar contraseña temporal"_s);
    _copiar = copiar;

    auto *fila = new QHBoxLayout(caja);
    fila->setContentsMargins(Metrics::kGapBlock, Metrics::kGapRow, Metrics::kGapIcon, Metrics::kGapRow);
    fila->setSpacing(Metrics::kGapInline);
    // The stretch gives the value all the spare width and keeps the button at the right edge.
    fila->addWidget(_valor, 1);
    fila->addWidget(copiar, 0, Qt::AlignVCenter);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapBlock);
    col->addWidget(aviso);
    col->addWidget(caja);
}

namespace password_temporal {

// The settings are taken by value because they must last while the coroutine is suspended.
QCoro::Task<> mostrar(QWidget *context, QString password, VistaPasswordTemporal vista)
{
    auto *body = new CuerpoPasswordTemporal(std::move(password), vista);
    // A coroutine's parameters live in its frame until it ends, so the string is emptied here
    // instead of staying there while the dialog is open.
    password.clear();
    QPointer<QWidget> guardia(body);
    // The button exists before the dialog does, so the dialog is looked up from the body at the
    // time of the press. If the body is gone or no dialog is found, nothing happens.
    auto *listo = AppButton::primary(u"Listo"_s, {.onPressed = [guardia] {
                                                      if (AppModal *m = guardia ? AppModal::of(guardia) : nullptr)
                                                          m->close();
                                                  }});
    listo->setObjectName(u"ListoTemporal"_s);
    AppModalOptions o;
    o.actions = {listo};
    o.accionPrincipal = listo;
    o.barrierDismissible = false;
    o.width = vista.ancho;
    o.subtitle = vista.subtitulo;
    // A presenter in the settings takes the place of AppModal::show() and gets the same arguments.
    // Only one branch runs, so the options are moved once.
    if (vista.presentar)
        co_await vista.presentar(body, context, vista.titulo, std::move(o));
    else
        co_await AppModal::show(body, context, vista.titulo, std::move(o));
}

} // namespace password_temporal
