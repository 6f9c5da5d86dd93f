#pragma once
// The contracts tab of the contracts screen: the contracts of one state (or of all), loaded in one
// go with those due for renewal within 30 days, one request after the other; four figures, the
// renewal notice, a search that filters what was loaded (no request), the state filter and the
// table. A row opens the contract's detail, from which it is edited, deleted (a draft), activated,
// suspended or terminated as its state and the user's permissions allow. Creating or editing shows
// the contract form in place of the list, which comes back as it was when the form closes.
#include "app_export.h"

#include "contracts/contrato_form_screen.h"
#include "core/json.h"
#include "kit/lista_registros.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <optional>

class AppButton;
class AppKpiCard;
class AppState;
class QStackedLayout;
class OrvaneLabel;
class TextoParrafo;

namespace contratos {

// The two lines of the renewal notice; none for an empty list.
struct ORVANE_APP_EXPORT AvisoRenovacion {
    QString titulo;   // "3 contratos vencen en los próximos 30 días"
    QString detalle;  // "CTR-1 · Ana  —  CTR-2 · Luis  —  CTR-3 · Eva  y 2 más"
    bool operator==(const AvisoRenovacion &) const = default;
};
ORVANE_APP_EXPORT std::optional<AvisoRenovacion> avisoRenovacion(const Json &renovaciones);

// The buttons of the detail dialog, in order, for a contract in `estado`.
ORVANE_APP_EXPORT QStringList accionesDetalle(const QString &estado, bool puedeEditar, bool puedeEliminar);

// A suspended contract whose next generation is already due: the dates of a contract that should
// be billing may have been mistyped. Never for another state or an unreadable date.
ORVANE_APP_EXPORT bool atrasoSospechoso(const Json &contrato, const QDateTime &ahora);

// The contracts whose code, customer name or identification holds the text (trimmed, any case);
// all of them for an empty text. The order is kept.
ORVANE_APP_EXPORT Json filtrados(const Json &contratos, const QString &texto);

} // namespace contratos

// The list half of the tab.
class ORVANE_APP_EXPORT ListaContratos : public ListaRegistros {
    Q_OBJECT
public:
    using AbrirFormulario = std::function<void(std::optional<Json>)>;
    ListaContratos(AppState &state, AbrirFormulario abrirFormulario, QWidget *parent = nullptr);

    // Everything the last load brought, before the search.
    const Json &contratosCargados() const { return _contratos; }
    const Json &renovaciones() const { return _renovaciones; }
    bool errorRenovacion() const { return _errorRenovacion; }

    void verDetalle(Json contrato);

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    void mostrarFiguras() override;

private:
    QCoro::Task<> mostrarDetalle(Json contrato);
    QCoro::Task<> editar(Json contrato);
    QCoro::Task<> confirmarEliminar(Json contrato);
    QCoro::Task<> confirmarTransicion(Json contrato, QString estado, QString titulo, QString mensaje, bool destructivo);
    QCoro::Task<> cambiarEstado(Json contrato, QString estado);
    void seguirPermisos();

    AppState &_state;
    AbrirFormulario _abrirFormulario;
    AppKpiCard *_kpiTotal;
    AppKpiCard *_kpiActivos;
    AppKpiCard *_kpiSuspendidos;
    AppKpiCard *_kpiRenovar;
    AppButton *_nuevo;
    QWidget *_aviso;
    OrvaneLabel *_tituloAviso;
    TextoParrafo *_detalleAviso;

    Json _contratos = Json::array();
    Json _renovaciones = Json::array();
    bool _errorRenovacion = false;
    bool _cargado = false;          // a contract list came
    QString _estadoCargado;         // the filter it came for
    QString _busquedaMostrada;      // the search its rows were filtered by
    int _enCurso = 0;               // requests on their way
    quint64 _peticion = 0;          // the newest request
};

class ORVANE_APP_EXPORT ContratosTab : public QWidget {
    Q_OBJECT
public:
    explicit ContratosTab(AppState &state, QWidget *parent = nullptr);

    ListaContratos *lista() const { return _lista; }
    // The form while it is open.
    ContratoFormScreen *formulario() const { return _form; }

    void abrirFormulario(std::optional<Json> contrato);

private:
    void cerrarFormulario(bool recargar);

    AppState &_state;
    QStackedLayout *_pila;
    ListaContratos *_lista;
    QPointer<ContratoFormScreen> _form;
};
