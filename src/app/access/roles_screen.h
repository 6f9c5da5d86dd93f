#pragma once
// The roles section ("Roles y Permisos"): the business's roles with their description, how many
// sections they open and how many accounts hold them. Custom roles are created, edited in the
// role editor and deleted (with a warning while accounts hold them; the server decides); built-in
// roles are shown locked. No action permission of its own: whoever may open the section may use it.
#include "app_export.h"

#include "kit/lista_registros.h"

#include <optional>

class AppButton;
class AppKpiCard;
class AppState;

class ORVANE_APP_EXPORT RolesScreen : public ListaRegistros {
    Q_OBJECT
public:
    explicit RolesScreen(AppState &state, QWidget *parent = nullptr);

    // The body of the deletion dialog for a role held by `usuarios` accounts.
    static QString avisoEliminar(const QString &nombre, qint64 usuarios);

    AppButton *nuevoRol() const { return _nuevo; }

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:
    void abrirModal(std::optional<Json> rol);
    QCoro::Task<> confirmarEliminar(Json rol);

    AppState &_state;
    AppButton *_nuevo;
    AppKpiCard *_kpiRoles;
};
