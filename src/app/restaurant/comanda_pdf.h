#pragma once
// The kitchen tickets of one batch sent to the kitchen, on an 80 mm roll: one ticket, and one
// print job, per station that has dishes in the batch, so that each station gets only its own.
// A ticket heads with the station ("SIN ESTACIÓN" for dishes of no station), the table or order
// and the batch number, the zone, send time, diners and waiter; then one block per dish (the
// quantity, the dish, its modifiers and the note for the kitchen) and the count of dishes.
//
// Nothing is written to disk. The tickets print one after another; when one fails the rest of
// the batch is not printed, and the caller is told which stations were left so the waiter can
// print the batch again with "Reimprimir".
#include "app_export.h"

#include "core/json.h"
#include "kit/documento/documento.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

class ORVANE_APP_EXPORT ComandaPdf {
public:
    ComandaPdf() = delete;

    struct Ticket {
        QString estacion;       // the group's "nombre_estacion", "Sin estación" when absent
        QString nombreTrabajo;  // "Comanda " + table + " T" + batch + " " + station, trimmed
        documento::Maquetado documento;
    };

    // One ticket per station group with dishes, in the batch's order.
    static QList<Ticket> construir(const Json &tanda);

    // What became of printing a batch.
    struct Impresion {
        QStringList impresas;     // stations whose ticket went to the printer
        QStringList pendientes;   // stations left unprinted after a failure (the failed one first)
        QString error;            // the failure, when one happened
        bool completa() const { return pendientes.isEmpty(); }
        // The warning for the waiter: what failed, the stations left and the hint to use
        // "Reimprimir"; empty when everything printed.
        QString aviso() const;
    };

    // Prints the tickets one after another, each waiting for the one before; stops at the
    // first failure. A batch without dishes prints nothing.
    static QCoro::Task<Impresion> imprimir(Json tanda);
    // The same, and a warning toast over `contexto` when a ticket did not come out.
    static QCoro::Task<Impresion> imprimirYAvisar(QWidget *contexto, Json tanda);

    // A quantity as the ticket writes it: whole numbers without decimals, others with up to two
    // ("2", "1,5", "0,25", "1,33"); text that does not read as a number is 0.
    static QString textoCantidad(const Json &cantidad);
};
