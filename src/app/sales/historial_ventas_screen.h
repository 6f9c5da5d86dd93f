#pragma once
// The sales history section: the business's sales, 50 to a page, newest first, with a search
// that asks the server again at every change of its text, sortable columns and three figures
// for today. A row opens the sale's detail, from which its receipt is printed again and a queued
// or rejected electronic invoice is sent to the DIAN again, and a sale not annulled is annulled by a
// credit note or charged more by a debit note.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "commerce/venta_service.h"
#include "core/dinero.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>

#include <functional>
#include <optional>

class AppState;
class TextosRepetidos;

// A sale as the history keeps it: what its columns, tooltip and today's figures read, and the
// whole sale packed until it is opened. A page may hold twenty thousand of them.
struct ORVANE_APP_EXPORT FilaVenta {
    std::optional<qint64> id;  // id_venta
    QString numero;    // its commercial code, else "#" and its id
    QString fecha;     // as the date column writes it
    QDate dia;         // its day on the local calendar; invalid when the date does not read
    QString vendedor;  // "N/A" without one
    QString cliente;   // "Consumidor final" without one
    QString metodo;    // the payment method in sentence case
    QString estado;
    Dinero total;
    Json empacado;

    // The sale as received.
    Json registro() const;
    // Nothing for a sale whose figures do not read: no row shows an invented 0.
    static std::optional<FilaVenta> leer(Json &&venta, TextosRepetidos &comunes);
};

class ORVANE_APP_EXPORT HistorialVentasScreen : public ListaTipada<FilaVenta, ResumenHoy> {
    Q_OBJECT
public:
    explicit HistorialVentasScreen(AppState &state, QWidget *parent = nullptr);

    // Today's sales: the answer's "resumen_hoy" figures, each where the server sent it, else
    // those of the page's own sales dated `hoy` on the local calendar.
    struct FigurasHoy {
        qint64 ventas = 0;
        Dinero vendido;
    };
    static FigurasHoy figurasHoy(const Json &respuesta, const QDate &hoy);
    // The same from the answer's figures and the page's sales, held apart.
    static FigurasHoy figurasHoy(const ResumenHoy &resumen, const QList<FilaVenta> &ventas, const QDate &hoy);

    // Opens the detail dialog of a sale.
    void verDetalle(Json venta);

    // The note dialogs belong to the tax area; the program wires them in at start. Each opens over
    // the window of `context` and answers true when a note was registered.
    struct EnlacesNotas {
        using Abrir = std::function<QCoro::Task<std::optional<bool>>(QWidget *context, qint64 idNegocio, Json venta)>;
        Abrir notaCredito;
        Abrir notaDebito;
    };
    static void setEnlacesNotas(EnlacesNotas enlaces);

private:
    static Tipo tipo();
    QCoro::Task<> mostrarDetalle(Json venta);
    static QCoro::Task<> reimprimir(QPointer<HistorialVentasScreen> self, Json venta);
    static QCoro::Task<> emitirNota(QPointer<HistorialVentasScreen> self, EnlacesNotas::Abrir abrir, Json venta,
                                    QPointer<QWidget> dialogo);
    static QCoro::Task<> reintentarEmision(QPointer<HistorialVentasScreen> self, Json venta,
                                           QPointer<QWidget> dialogo);
};
