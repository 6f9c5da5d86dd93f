#pragma once
// The dialog that turns a catalogue item into a cart line, or edits a line already in a cart:
// whole units or a fraction of one unit (as 1/n or as a decimal), the line total, the margin over
// the cost and the stock warnings. Every document built line by line opens it (the point of sale,
// quotes, service orders, contracts); they differ only in two texts and in the catalogue list
// they pass.
//
//   const std::optional<Json> linea = co_await LineaDocumentoModal::show(this, false, item, pagina, state);
//
// It completes with the new cart line, or nothing when the user cancels. Whether negative stock
// is allowed is read from the session each time the dialog redraws.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppButton;
class AppState;
class AppTextField;
class EdicionLinea;
class LineaRecortada;
class OrvaneLabel;

struct ORVANE_APP_EXPORT OpcionesLineaDocumento {
    QString tituloAgregar = QStringLiteral("Agregar al carrito");
    QString etiquetaTotal = QStringLiteral("TOTAL A COBRAR");
};

class ORVANE_APP_EXPORT LineaDocumentoModal : public QWidget {
    Q_OBJECT
public:
    // `editando`: `linea` is a cart line; else the catalogue item picked. `catalogo`: the list
    // (JSON array) where the item's current catalogue data is looked up.
    static QCoro::Task<std::optional<Json>> show(QWidget *context, bool editando, Json linea, Json catalogo,
                                                 AppState &ref, OpcionesLineaDocumento opciones = {});

    // The body alone, for tests and galleries; `show` puts it in a dialog.
    LineaDocumentoModal(bool editando, const Json &linea, const Json &catalogo, AppState &ref,
                        OpcionesLineaDocumento opciones, QWidget *parent = nullptr);
    ~LineaDocumentoModal() override;

    QString titulo() const;
    const EdicionLinea &edicion() const { return *_edicion; }
    // The primary action ("Agregar" or "Actualizar") and "Cancelar".
    AppButton *botonConfirmar() const { return _confirmar; }
    AppButton *botonCancelar() const { return _cancelar; }

private:
    class SelectorModo;
    class CampoTono;
    class BotonPaso;
    class Chip;
    class PuntoStock;

    // The parts of the dialog, built in this order by the constructor.
    QWidget *filaStock();
    void construirSelectorModo();
    void construirCantidad();
    void construirTotalYMargen();

    bool negativoPermitido() const;
    void refrescar();
    void confirmar();

    AppState &_ref;
    OpcionesLineaDocumento _opciones;
    std::unique_ptr<EdicionLinea> _edicion;

    PuntoStock *_punto = nullptr;
    LineaRecortada *_stock = nullptr;
    OrvaneLabel *_aviso = nullptr;
    SelectorModo *_selector = nullptr;
    OrvaneLabel *_etiquetaCantidad = nullptr;
    QWidget *_filaEntera = nullptr;
    QWidget *_filaFraccion = nullptr;
    QWidget *_filaDecimal = nullptr;
    CampoTono *_cantidad = nullptr;
    CampoTono *_denominador = nullptr;
    CampoTono *_decimal = nullptr;
    AppTextField *_total = nullptr;
    AppTextField *_margen = nullptr;
    QPointer<AppButton> _confirmar;
    QPointer<AppButton> _cancelar;
};
