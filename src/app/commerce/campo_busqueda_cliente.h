#pragma once
// The type-ahead control with which the selling screens pick the customer of a document: the
// kit's paged search (BusquedaPaginada) over the active customers. After a pause in typing it
// asks for them and floats them in a panel hung from the input's right edge, loading further
// pages as the panel is scrolled to its end; a tap hands the record to the owner and empties the
// input. The panel's footer registers a new customer through the customer dialog and selects it
// once saved. A search or a further page that failed says so in the panel, by what it was, with a
// "Reintentar"; nothing of it is kept, so the same text typed again asks again.
#include "app_export.h"

#include "core/json.h"
#include "kit/busqueda_paginada.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;

class ORVANE_APP_EXPORT ClienteSearchField : public BusquedaPaginada {
    Q_OBJECT
public:
    static constexpr int kEsperaMs = 300;
    static constexpr int kPorPagina = 20;
    static constexpr int kPorPaginaUnico = 5;

    ClienteSearchField(AppState &state, std::function<void(const Json &)> onSelected, const QString &hint,
                       QWidget *parent = nullptr);

    // The first active customer whose search matches `texto` (callers pass an identification
    // number, so it is the customer with it); nothing without a session, when nothing matches
    // or when the request fails.
    static QCoro::Task<std::optional<Json>> buscarClienteUnico(AppState &state, QString texto);
    // The results panel's width on a window `anchoVentana` wide: 24 less, between 0 and 420.
    static int anchoPanel(int anchoVentana);

    const QList<Json> &clientes() const { return resultados(); }

private:
    static OpcionesBusquedaPaginada opciones(AppState &state, ClienteSearchField *campo, const QString &hint);
    void registrarNuevo();
    QCoro::Task<> seleccionarCreado(QString identificacion);

    AppState &_state;
    std::function<void(const Json &)> _onSelected;
};
