#pragma once
// The contracts tab of the contracts screen: the contracts of one state (or of all), loaded in one
// go with those due for renewal within 30 days, one request after the other; four figures, the
// renewal notice, a search that filters what was loaded (no request), the state filter and the
// table. A row opens the contract's detail, from which it is edited, deleted (a draft), activated,
// suspended or terminated as its state and the user's permissions allow. Creating or editing shows
// the contract form in place of the list, which comes back as it was when the form closes.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "commerce/seccion_con_formulario.h"
#include "contracts/contrato_form_screen.h"
#include "contracts/contrato_service.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>

class AppState;
class OrvaneLabel;
class TextoParrafo;

namespace contratos {

// The two lines of the renewal notice; none for an empty list.
struct ORVANE_APP_EXPORT AvisoRenovacion {
    QString titulo;   // "3 contratos vencen en los próximos 30 días"
    QString detalle;  // "CTR-1 · Ana  —  CTR-2 · Luis  —  CTR-3 · Eva  y 2 más"
    bool operator==(const AvisoRenovacion &) const = default;
};
ORVANE_APP_EXPORT std::optional<AvisoRenovacion> avisoRenovacion(const QList<Contrato> &renovaciones);

// The buttons of the detail dialog, in order, for a contract in `estado`.
ORVANE_APP_EXPORT QStringList accionesDetalle(const QString &estado, bool puedeEditar, bool puedeEliminar);

// A suspended contract whose next generation is already due: the dates of a contract that should
// be billing may have been mistyped. Never for another state or an unreadable date.
ORVANE_APP_EXPORT bool atrasoSospechoso(const Contrato &contrato, const QDateTime &ahora);

} // namespace contratos

// The list half of the tab.
class ORVANE_APP_EXPORT ListaContratos : public ListaTipada<Contrato> {
    Q_OBJECT
public:
    using AbrirFormulario = std::function<void(std::optional<Json>)>;
    ListaContratos(AppState &state, AbrirFormulario abrirFormulario, QWidget *parent = nullptr);

    // The detail's buttons.
    static QList<listas::Accion<Contrato>> acciones();

    // Everything the last load brought, before the search.
    QList<Contrato> contratosCargados() const { return cargada() ? cargada()->registros : QList<Contrato>(); }
    const QList<Contrato> &renovaciones() const { return _renovaciones; }
    bool errorRenovacion() const { return _errorRenovacion; }

protected:
    void mostrarFiguras() override;

private:
    static Tipo tipo();
    QCoro::Task<Resultado<PaginaTipo>> cargarContratos(ConsultaLista consulta);
    QCoro::Task<> editar(Contrato contrato);

    AbrirFormulario _abrirFormulario;
    QWidget *_aviso;
    OrvaneLabel *_tituloAviso;
    TextoParrafo *_detalleAviso;
    QList<Contrato> _renovaciones;
    bool _errorRenovacion = false;
};

class ORVANE_APP_EXPORT ContratosTab : public SeccionConFormularioDe<ListaContratos, ContratoFormScreen> {
    Q_OBJECT
public:
    explicit ContratosTab(AppState &state, QWidget *parent = nullptr);
};
