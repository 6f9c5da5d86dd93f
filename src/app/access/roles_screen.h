#pragma once
// The roles section ("Roles y Permisos"): the business's roles with their description, how many
// sections they open and how many accounts hold them. Custom roles are created, edited in the
// role editor and deleted (with a warning while accounts hold them; the server decides); built-in
// roles are shown locked. No action permission of its own: whoever may open the section may use it.
#include "app_export.h"

#include "access/rol_service.h"
#include "commerce/lista_tipada.h"

#include <optional>

class AppButton;
class AppState;

// A role as the list shows it, with the record as received: the role editor sends back the
// permissions it does not touch.
struct ORVANE_APP_EXPORT RolDeLista {
    std::optional<qint64> id;  // id_rol
    Rol rol;
    Json recibido;
};

class ORVANE_APP_EXPORT RolesScreen : public ListaTipada<RolDeLista> {
    Q_OBJECT
public:
    explicit RolesScreen(AppState &state, QWidget *parent = nullptr);

    // The body of the deletion dialog for a role held by `usuarios` accounts.
    static QString avisoEliminar(const QString &nombre, qint64 usuarios);

    AppButton *nuevoRol() const { return botonEncabezado(); }

protected:
    bool puedeCargar() const override;

private:
    static Tipo tipo();
    void abrirModal(std::optional<Json> rol);
    QCoro::Task<> confirmarEliminar(Rol rol);
};
