#pragma once
// What the document line editor works out: a catalogue item (or a line being edited) turned into
// a cart line of whole units or of a fraction of one unit, with its total, the margin over cost
// and the stock warnings. The dialog (linea_documento_modal.h) shows these values and feeds the
// user's typing back; keeping them apart lets the rules be checked without a widget.
//
// The price is that of one whole unit, tax included. It changes only when the user types a total
// or a margin; a change of quantity works the total out again from it, in whole pesos. The line
// it closes with carries "precio_unitario" as its total ÷ its quantity, unrounded, so that the
// server's price × quantity gives the total back.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QString>

#include <optional>

class ORVANE_APP_EXPORT EdicionLinea {
public:
    // `linea`: the catalogue item picked (adding) or the cart line (editing); `catalogo`: the
    // list the item's current catalogue data is looked up in (the line itself stands in for an
    // item no longer there).
    EdicionLinea(bool editando, const Json &linea, const Json &catalogo);

    bool editando() const { return _editando; }
    bool esServicio() const { return _tipo == QStringLiteral("servicio"); }
    const QString &unidad() const { return _unidad; }
    const QString &nombre() const { return _nombre; }
    Dinero precioCatalogo() const { return _precioCatalogo; }
    Dinero precioFraccion() const { return _precioCatalogo.entre(_porEmpaque); }
    bool permiteMenudeo() const { return _permiteMenudeo; }
    double tasa() const { return _tasa; }
    Dinero costo() const { return _costo; }
    bool hayCosto() const { return _costo > 0; }
    Dinero precio() const { return _precio; }

    // ---- What the user changes -------------------------------------------------------------
    bool fraccional() const { return _fraccional; }
    bool modoDecimal() const { return _modoDecimal; }
    const QString &textoCantidad() const { return _textoCantidad; }
    const QString &textoDenominador() const { return _textoDenominador; }
    const QString &textoDecimal() const { return _textoDecimal; }
    const QString &textoTotal() const { return _textoTotal; }
    const QString &textoMargen() const { return _textoMargen; }

    // Whole units, from 1.
    void venderPorUnidad();
    // A fraction of one unit; the fraction texts keep their values.
    void venderAlMenudeo();
    void setModoDecimal(bool decimal);
    void setTextoCantidad(const QString &texto);
    void setTextoDenominador(const QString &texto);
    void setTextoDecimal(const QString &texto);
    // One unit less, never below 1; one more.
    void menos();
    void mas();
    // A typed total sets the price (total ÷ quantity); a total of 0 or none changes nothing.
    void setTextoTotal(const QString &texto);
    // A typed margin sets the price from the cost; unreadable text changes nothing.
    void setTextoMargen(const QString &texto);

    // ---- Worked out from the above ---------------------------------------------------------
    // The whole quantity; 0 when the text is not a whole number.
    int cantidadEntera() const;
    // The fraction of one unit while fractional; none when it cannot be read.
    std::optional<double> fraccion() const;
    bool fraccionValida() const;
    // Stock the line may take: whole plus loose stock while fractional, else whole stock.
    double disponible() const;
    // The quantity asked is more than the stock (products only).
    bool excede() const;
    // The dialog refuses the line: no valid fraction, or more than the stock while negative
    // stock is not allowed (products only).
    bool bloqueado(bool negativoPermitido) const;
    bool confirmable(bool negativoPermitido) const;
    // "1/3" in fraction mode, the typed decimal in decimal mode.
    QString textoFraccion() const;
    // "3 Unidades disponibles", "1 Unidad disponible".
    QString textoStock() const;

    // The margin of a price over the cost, in percent; none without a cost.
    std::optional<double> margenDe(Dinero precio) const;
    // "25,0", or "—" without a margin.
    static QString textoMargenDe(std::optional<double> margen);

    // The cart line the dialog closes with.
    Json lineaConfirmada() const;

private:
    void recalcular();
    double cantidadActual() const;

    bool _editando;
    Json _linea;
    Json _item;
    QString _tipo;
    QString _nombre;
    QString _unidad;
    Dinero _precioCatalogo;
    double _porEmpaque = 1;
    bool _permiteMenudeo = false;
    double _tasa = 0.19;
    double _stockEntero = 0;
    double _stockSuelto = 0;
    Dinero _costo;
    bool _fraccional = false;
    bool _modoDecimal = false;
    Dinero _precio;
    QString _textoCantidad;
    QString _textoDenominador = QStringLiteral("2");
    QString _textoDecimal = QStringLiteral("0,5");
    QString _textoTotal;
    QString _textoMargen;
};
