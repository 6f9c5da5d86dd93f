#pragma once
// The accounts section ("Usuarios y Accesos"): the business's sign-in accounts page by page, with
// a search, a state filter and sortable columns; from each row the account is edited, given a
// temporary password, deactivated or deleted (or reactivated through the dialog). What the user
// may do follows the action permissions of the module "USUARIOS".
#include "app_export.h"

#include "access/usuario_service.h"
#include "commerce/lista_tipada.h"

#include <QtGui/QColor>

#include <optional>

class AppButton;
class AppState;

// One row action as a row shows it.
struct ORVANE_APP_EXPORT AccionCuenta {
    bool habilitada = false;
    QString ayuda;  // its tooltip

    bool operator==(const AccionCuenta &) const = default;
};

// The three actions of an account's row. The third deactivates an active account and reactivates
// an inactive one.
struct ORVANE_APP_EXPORT AccionesCuenta {
    AccionCuenta editar;
    AccionCuenta restablecer;
    AccionCuenta activar;

    bool operator==(const AccionesCuenta &) const = default;

    // The built-in operators' accounts are nobody's to change here; the signed-in user's own
    // account is edited but not reset (its password is changed from the settings) nor removed;
    // an inactive account gets no temporary password; the rest follows the edit and delete
    // permissions. An account without an integer id offers nothing.
    static AccionesCuenta de(const CuentaUsuario &cuenta, std::optional<qint64> idPropio, bool puedeEditar,
                             bool puedeEliminar);
};

// The role badge: the display name with its first letter upper-cased, in a colour of its own
// (accent for administrators, a fixed violet for the operators' role, else one of five colours
// picked by the name, so one name always gets one colour). `tono` is a palette slot or, when
// null, `color` is the fixed colour.
struct ORVANE_APP_EXPORT InsigniaRol {
    QString texto;
    OrvaneColors::Slot tono = nullptr;
    QColor color;

    static InsigniaRol de(const CuentaUsuario &cuenta);
};

// An account as the list shows it.
struct ORVANE_APP_EXPORT CuentaDeLista {
    std::optional<qint64> id;  // id_usuario
    CuentaUsuario cuenta;
};

class ORVANE_APP_EXPORT UsuariosScreen : public ListaTipada<CuentaDeLista> {
    Q_OBJECT
public:
    static constexpr int kPorPagina = 20;

    explicit UsuariosScreen(AppState &state, QWidget *parent = nullptr);

    // The last sign-in in local time, "07/03/2025 14:05"; "Nunca" when there was none; "-" for a
    // text that is not a date-time.
    static QString fechaAcceso(const std::optional<QString> &ultimoAcceso);

    AppButton *nuevaCuenta() const { return botonEncabezado(); }

protected:
    bool puedeCargar() const override;

private:
    static Tipo tipo(AppState &state);
    static QList<listas::AccionFila<CuentaDeLista>> accionesDeFila(AppState &state);
    void abrirModal(std::optional<Json> usuario);
    QCoro::Task<> abrirNuevaCuenta();
    QCoro::Task<> resetearPassword(CuentaUsuario cuenta);
};
