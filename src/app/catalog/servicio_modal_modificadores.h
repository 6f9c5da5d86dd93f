#pragma once
// The modifier groups of a dish, as the service dialog keeps them in a restaurant: one tile
// per group with its options, the dialogs that create and edit groups and options, their
// deactivation and each option's own recipe. Every write is final at once and is followed by
// one reload of the groups, inactive ones included, so the tiles show the server's state.
#include "app_export.h"

#include "catalog/servicio_modal_partes.h"
#include "core/json.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

class ORVANE_APP_EXPORT SeccionModificadores : public QWidget {
    Q_OBJECT
public:
    // `idServicio`: the dish being edited (none while it is being created). `grupos` and
    // `fallo`: what the dialog read when it opened.
    SeccionModificadores(std::optional<qint64> idServicio, bool editando, servicio_modal::ProductosReceta productos,
                         Json grupos, bool fallo, QWidget *parent = nullptr);

    // The groups of a modifier answer's `grupos`, each as a map; none when it is missing.
    static Json gruposDe(const Json &respuesta);

    const Json &grupos() const { return _grupos; }
    bool fallo() const { return _fallo; }

    // Reads the groups again (inactive ones included) and redraws.
    QCoro::Task<> recargar();

    // The dialogs, as the tiles open them.
    QCoro::Task<> dialogoGrupo(std::optional<Json> grupo);
    QCoro::Task<> dialogoOpcion(std::optional<qint64> idGrupo, std::optional<Json> opcion);
    QCoro::Task<> confirmarBaja(bool esGrupo, Json registro);
    QCoro::Task<> dialogoInsumosOpcion(Json opcion);

private:
    void reconstruir();
    QWidget *tile(const Json &grupo);
    QWidget *filaOpcion(std::optional<qint64> idGrupo, const Json &opcion);

    std::optional<qint64> _idServicio;
    bool _editando;
    servicio_modal::ProductosReceta _productos;
    Json _grupos;
    bool _fallo;
    QVBoxLayout *_col;
};
