#pragma once
// The credit-note and debit-note sections: the business's notes, 50 to a page, with a search that
// asks again at every change of its text, two figures (every note that matches, and what the
// notes on the page add up to), and a note's detail, from which a note DIAN rejected is sent
// again. One implementation; what differs between the two is one table (DiferenciasNotas). Notes
// are made from the sales history's sale detail, not here.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "tax/nota_service.h"

class AppState;

// What tells the two sections apart.
struct ORVANE_APP_EXPORT DiferenciasNotas {
    ClaseNota clase;
    QString titulo, subtitulo;
    QString figuraPagina;   // "Acreditado (página)"
    QString textoVacio;
    OrvaneColors::Slot tonoTotal;      // of the TOTAL cells; null: the normal text colour
    QString tituloSinCodigo;            // of a detail whose note has no code
    QString etiquetaTotal;              // of the detail's total row
    OrvaneColors::Slot tonoTotalDetalle;
    bool conCobro = false;              // the detail shows how a debit note was collected

    static DiferenciasNotas de(ClaseNota clase);
};

namespace notas {

// The DIAN badge of a note, and how a debit note was collected.
ORVANE_APP_EXPORT listas::Insignia estadoDian(const QString &estado);
ORVANE_APP_EXPORT listas::Insignia cobro(const QString &metodo);

} // namespace notas

class ORVANE_APP_EXPORT NotasScreen : public ListaTipada<Nota> {
    Q_OBJECT
public:
    NotasScreen(AppState &state, ClaseNota clase, QWidget *parent = nullptr);

    const DiferenciasNotas &diferencias() const { return _d; }
    // Asks the server to transmit the note again; the page is read again whatever the answer.
    QCoro::Task<> reintentar(Nota nota);

private:
    static Tipo tipo(const DiferenciasNotas &d);
    DiferenciasNotas _d;
};

class ORVANE_APP_EXPORT NotasCreditoScreen : public NotasScreen {
    Q_OBJECT
public:
    explicit NotasCreditoScreen(AppState &state, QWidget *parent = nullptr);
};

class ORVANE_APP_EXPORT NotasDebitoScreen : public NotasScreen {
    Q_OBJECT
public:
    explicit NotasDebitoScreen(AppState &state, QWidget *parent = nullptr);
};
