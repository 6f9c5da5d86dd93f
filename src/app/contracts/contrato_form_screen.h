#pragma once
// The contract form: the customer, the lines billed every period, the periodicity and cut-off day,
// the term (a start date and an optional end date), the agreed charge (cash with a payment method,
// or credit with its days), whether each approved period is invoiced electronically, an
// informative site and notes, put together on the document editor frame. The contracts tab shows
// it in place of its list and gets the list back through the close callback: true after a save
// (the list loads again), false when the user leaves without saving.
//
// What may change is decided once from the contract's state:
//   - a new contract, or one in "borrador": everything;
//   - a contract that already bills ("activo", "suspendido", or a state this client does not
//     know): only the end date and the notes, and only those two are sent;
//   - a terminated contract: nothing; it cannot be saved.
// Locked fields keep showing the contract's own values.
#include "app_export.h"

#include "core/iso8601.h"
#include "core/json.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppDropdownField;
class AppSegmented;
class AppState;
class AppTextField;
class EditorDocumento;
class FilaCasilla;
class QVBoxLayout;
namespace app_date_field {
class AppDateField;
}

class ORVANE_APP_EXPORT ContratoFormScreen : public QWidget {
    Q_OBJECT
public:
    enum class Modo { completo, soloVigencia, cerrada };
    using AlCerrar = std::function<void(bool recargar)>;

    // `contrato`: the contract's detail map; none for a new contract.
    ContratoFormScreen(AppState &state, std::optional<Json> contrato, AlCerrar alCerrar, QWidget *parent = nullptr);

    // The mode a contract in `estado` opens in (`edicion`: a saved contract).
    static Modo modoPara(bool edicion, const QString &estado);
    Modo modo() const { return _modo; }

    // The request body of a save, keys in their order: the whole contract, or only the end date
    // and notes of a contract that already bills.
    Json cuerpo() const;
    // The save flow: the checks, the request, the toast and the close.
    QCoro::Task<> guardar();

    // --- Parts, for tests and galleries ---------------------------------------------------------
    EditorDocumento *editor() const { return _editor; }
    AppDropdownField *campoPeriodicidad() const { return _periodicidadCampo; }
    AppDropdownField *campoDiaCorte() const { return _diaCorteCampo; }
    AppDropdownField *campoSede() const { return _sedeCampo; }
    AppDropdownField *campoMetodoPago() const { return _metodoCampo; }
    app_date_field::AppDateField *campoInicio() const { return _inicioCampo; }
    app_date_field::AppDateField *campoFin() const { return _finCampo; }
    AppSegmented *tipoVentaSelector() const { return _tipoCampo; }
    AppTextField *campoDiasCredito() const { return _diasCampo; }
    AppTextField *campoNotas() const { return _notasCampo; }
    FilaCasilla *filaFacturaElectronica() const { return _feFila; }
    bool feDisponible() const { return _feDisponible; }
    bool feIndeterminada() const { return _feIndeterminada; }

private:
    QWidget *construirSecciones();
    QWidget *vigenciaYCorte();
    QWidget *cobroPactado();
    void precargarCabecera(const Json &c);
    QCoro::Task<> cargarSedes();
    QCoro::Task<> cargarDisponibilidadFe();
    void redibujarSede();
    void redibujarCobro();
    bool bloqueado() const { return _modo != Modo::completo; }

    AppState &_state;
    AlCerrar _alCerrar;
    Modo _modo = Modo::completo;
    std::optional<qint64> _id;

    QString _periodicidad = QStringLiteral("mensual");
    std::optional<int> _diaCorte;
    std::optional<iso8601::Leida> _inicio;
    std::optional<iso8601::Leida> _fin;
    Json _sede;  // the site id as read or chosen; null: none
    QString _tipoVenta = QStringLiteral("Contado");
    QString _metodoPago = QStringLiteral("Efectivo");
    bool _facturar = true;
    QString _diasInicial = QStringLiteral("30");  // the credit-days and notes texts the fields open with
    QString _notasInicial;
    bool _feDisponible = false;
    // Until the configuration answers, and when it cannot be read, the server decides.
    bool _feIndeterminada = true;

    EditorDocumento *_editor = nullptr;
    AppDropdownField *_periodicidadCampo = nullptr;
    AppDropdownField *_diaCorteCampo = nullptr;
    QVBoxLayout *_sedeCapa = nullptr;
    AppDropdownField *_sedeCampo = nullptr;
    app_date_field::AppDateField *_inicioCampo = nullptr;
    app_date_field::AppDateField *_finCampo = nullptr;
    AppSegmented *_tipoCampo = nullptr;
    AppDropdownField *_metodoCampo = nullptr;
    AppTextField *_diasCampo = nullptr;
    FilaCasilla *_feFila = nullptr;
    AppTextField *_notasCampo = nullptr;
};
