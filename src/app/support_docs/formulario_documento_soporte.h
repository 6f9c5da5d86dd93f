#pragma once
// The support-document generation form, shown in its dialog: whom the business paid (its
// suppliers not obliged to invoice electronically, created or edited on the spot), what it paid
// for, the withholding concept and whether the payee files income-tax returns, the expense type,
// and how it paid (out of the open register, by transfer, cash kept apart or on credit). It shows
// the estimated withholding and what is left to pay, warns when the register lacks the cash or a
// cash payment passes 100 UVT, and closes its dialog with true once the server generated it.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "support_docs/documento_soporte.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppButton;
class AppDropdownField;
class AppSegmented;
class AppState;
class AppSwitch;
class AppTextField;
class OrvaneLabel;
class QVBoxLayout;
class TextoParrafo;

// One line of what was paid: the texts as typed and what they read as.
struct ORVANE_APP_EXPORT LineaSoporte {
    QString descripcion;
    QString cantidad = QStringLiteral("1");
    QString valor;

    // The quantity with "," read as the decimal mark; 0 when unreadable.
    double cant() const;
    Dinero val() const;
    Dinero subtotal() const;
    // Sent: a description or a value above 0.
    bool seEnvia() const;
};

// What the form holds, and the request it sends.
struct ORVANE_APP_EXPORT DatosDocumentoSoporte {
    qint64 idNegocio = 0;
    std::optional<qint64> idProveedor;
    QList<LineaSoporte> lineas{LineaSoporte{}};
    QString observacion;
    QString concepto;  // empty: "Sin retención"
    bool declarante = true;
    QString tipoGasto = QStringLiteral("otro");
    bool tipoGastoManual = false;
    bool conCaja = false;
    QString metodo = QStringLiteral("transferencia");
    QString plazo = QStringLiteral("30");

    Dinero total() const;
    Json solicitud() const;
    // A concept chosen in its drop-down: the expense type follows it until chosen by hand.
    void elegirConcepto(const QString &codigo);
    void elegirTipoGasto(const QString &tipo);
};

class ORVANE_APP_EXPORT FormularioDocumentoSoporte : public QWidget {
    Q_OBJECT
public:
    explicit FormularioDocumentoSoporte(AppState &state, QWidget *parent = nullptr);
    ~FormularioDocumentoSoporte() override;

    // "Cancelar" and "Generar documento soporte", under the form once it has loaded: for
    // AppModalOptions::botonesDelCuerpo.
    QWidget *botones() const { return _botones; }

    const DatosDocumentoSoporte &datos() const { return _d; }
    const QList<Json> &proveedores() const { return _proveedores; }

    QCoro::Task<> cargar(std::optional<QString> seleccionarNit = std::nullopt);
    QCoro::Task<> generar();

private:
    void construir();
    void construirLineas();
    void actualizar();
    const ConceptoRetencionSoporte *conceptoElegido() const;
    std::optional<Dinero> efectivoEnCaja() const;
    void nuevoProveedor();
    void editarProveedor();
    void mostrarBotones(bool mostrar);

    AppState &_state;
    DatosDocumentoSoporte _d;
    QList<Json> _proveedores;
    std::optional<CatalogoRetencion> _catalogo;
    bool _cargando = true;
    bool _fallo = false;

    QVBoxLayout *_raiz;
    QWidget *_contenido = nullptr;
    QPointer<AppDropdownField> _proveedor;
    QPointer<AppButton> _editar;
    QPointer<QVBoxLayout> _lineasCol;
    QPointer<AppSwitch> _declara;
    QPointer<AppDropdownField> _tipoGasto;
    QPointer<AppSwitch> _caja;
    QPointer<TextoParrafo> _textoCaja;
    QPointer<QWidget> _cajaMarco;
    QPointer<AppSegmented> _metodo;
    QPointer<QWidget> _credito;
    QPointer<OrvaneLabel> _total;
    QPointer<QWidget> _filaRetencion;
    QPointer<OrvaneLabel> _retencion;
    QPointer<OrvaneLabel> _etiquetaPagar;
    QPointer<OrvaneLabel> _pagar;
    QPointer<TextoParrafo> _sinEfectivo;
    QPointer<TextoParrafo> _avisoUvt;
    QPointer<AppButton> _generar;
    QPointer<QWidget> _botones;
};
