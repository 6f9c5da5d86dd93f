// Sending the ordered lines of an account to the kitchen as one batch, and printing the ticket
// of an earlier batch again.
#include "restaurant/cuenta_mesa_screen.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "restaurant/cocina_estados.h"
#include "restaurant/comanda_pdf.h"
#include "restaurant/casilla_linea.h"
#include "restaurant/salon_service.h"


using namespace Qt::StringLiterals;

// Goes from the sendable lines to a dialog of ticks, then sends the ticked ids as one request,
// reloads the account and prints the ticket from the batch in the answer. Without a loaded account
// the list is empty and it ends at the warning.
QCoro::Task<> CuentaMesaScreen::enviarACocina()
{
    QPointer<CuentaMesaScreen> self(this);
    QList<Json> candidatas;
    for (const Json &l : cuenta_mesa::lineas(_cuenta.value_or(Json::object())))
        if (cocina_estados::puedeEnviarse(cuenta_mesa::estadoLinea(l)))
            candidatas << l;
    if (candidatas.isEmpty()) {
        OrvaneToast::warning(this, u"No hay líneas pedidas para enviar a cocina"_s);
        co_return;
    }

    // Every candidate starts ticked; unticking keeps the line ordered for a later batch.
    auto seleccion = std::make_shared<QList<qint64>>();
    QList<CasillaLinea *> filas;
    for (const Json &l : candidatas) {
        const qint64 id = json::integer(l, "id_detalle_cuenta_mesa");
        seleccion->append(id);
        QString subtitulo = cantidad::formatearCantidad(json::num(l, "cantidad"));
        if (const QString nota = json::str(l, "nota_libre"); !nota.isEmpty())
            subtitulo += u" · "_s + nota;
        auto *fila = new CasillaLinea(cuenta_mesa::nombreItem(l), subtitulo);
        fila->setObjectName(u"lineaCocina"_s);
        fila->setChecked(true);
        // Removing before adding keeps an id in the list once at most. A line unticked and ticked
        // again moves to the end: 5, 7, 9 becomes 5, 9 and then 5, 9, 7. The list is shared with
        // the coroutine, which reads it after the dialog has ended.
        QObject::connect(fila, &QAbstractButton::toggled, fila, [seleccion, id](bool marcada) {
            seleccion->removeAll(id);
            if (marcada)
                seleccion->append(id);
        });
        filas << fila;
    }
    QWidget *lista = listaCasillas(filas, 380);
    QPointer<QWidget> guardia(lista);
    AppModalOptions o;
    o.subtitle = u"Lo que se desmarque se queda pedido para mandarlo después"_s;
    o.width = 460;
    o.maxHeight = 520;
    o.actions = accionesSiNo(guardia, AppButton::primary(u"Enviar a cocina"_s, {}));
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(lista, this, u"Enviar a cocina"_s, o);
    // Accepting with nothing ticked ends like a cancel, without a request or a message.
    if (!self || !r.toBool() || seleccion->isEmpty())
        co_return;

    // In the account's order whatever the order of the ticks, so the same lines sent again after a
    // lost answer are the same batch under the same key.
    QList<qint64> ids;
    // Walking the candidates restores their order: a selection of 5, 9, 7 is sent as 5, 7, 9.
    for (const Json &l : candidatas)
        if (const qint64 id = json::integer(l, "id_detalle_cuenta_mesa"); seleccion->contains(id))
            ids << id;
    const Resultado<Json> res = co_await SalonService::enviarACocina(_idCuenta, ids);
    if (!self)
        co_return;
    if (!res.ok()) {
        OrvaneToast::error(this, res.mensajeO(u"No se pudo enviar a cocina"_s));
        co_return;
    }
    OrvaneToast::success(this, res.mensajeO(u"Enviado a cocina"_s));
    co_await cargar();
    if (!self)
        co_return;
    // The screen already shows the lines as sent: a ticket that does not come out is printed
    // again with "Reimprimir".
    const Json *tanda = json::find(res.valor(), "tanda");
    // The pointer looks into res, which lives in this coroutine until the printing ends. An answer
    // without a batch object prints nothing and shows no further notice.
    if (tanda && tanda->is_object())
        co_await ComandaPdf::imprimirYAvisar(this, *tanda);
}

// Takes the batch numbers from the lines already loaded, but asks the server for the chosen batch,
// so the ticket is printed from the batch's own data and not from the account on screen.
QCoro::Task<> CuentaMesaScreen::reimprimirTanda()
{
    QPointer<CuentaMesaScreen> self(this);
    const QList<qint64> numeros = cuenta_mesa::numerosTanda(_cuenta.value_or(Json::object()));
    if (numeros.isEmpty()) {
        OrvaneToast::warning(this, u"Esta cuenta todavía no ha enviado ninguna tanda"_s);
        co_return;
    }
    AppDropdownItems items;
    for (qint64 n : numeros)
        items.append({QVariant::fromValue(n), u"Tanda "_s + QString::number(n)});
    // The numbers come in ascending order, so the last one is the highest: with batches 1, 2 and 3
    // the dialog opens on 3.
    auto elegida = std::make_shared<std::optional<QVariant>>(QVariant::fromValue(numeros.last()));
    auto *campo = desplegableEleccion(u"TANDA"_s, items, elegida);
    campo->setObjectName(u"tandaReimprimir"_s);
    using namespace Layouting;
    QWidget *cuerpo = Column{campo}.emerge();
    QPointer<QWidget> guardia(cuerpo);
    AppModalOptions o;
    o.width = 380;
    o.actions = accionesSiNo(guardia, AppButton::primary(u"Reimprimir"_s, {}));
    o.accionPrincipal = o.actions.last();
    const QVariant r = co_await AppModal::show(cuerpo, this, u"Reimprimir tanda"_s, o);
    // Without a chosen value there is no number to ask for; testing it here keeps the dereference
    // below valid.
    if (!self || !r.toBool() || !*elegida)
        co_return;
    const qint64 numero = (*elegida)->toLongLong();
    const Resultado<Json> tanda = co_await SalonService::fetchTanda(_idCuenta, numero);
    if (!self)
        co_return;
    if (!tanda.ok()) {
        OrvaneToast::error(this, u"No se pudo recuperar esa tanda"_s);
        co_return;
    }
    co_await ComandaPdf::imprimirYAvisar(this, tanda.valor());
}
