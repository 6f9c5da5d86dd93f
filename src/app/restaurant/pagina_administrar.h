#pragma once
// What the administration pages of the restaurant (kitchen stations; zones and tables) share: the
// header with its "Nueva ..." button and back arrow, the check box that lists the inactive records
// too, one load of the business's records with its wait, failure (with "Reintentar", never an
// empty list that would invite creating the records again) and empty views, the permissions of
// the page's module, and the record dialogs and writes.
//
// A page derives from it, builds its views and calls montar() at the end of its constructor.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppButton;
class AppState;
class AppTextField;
class AreaCarga;
class Navigator;
class QCheckBox;

class ORVANE_APP_EXPORT PaginaAdministrar : public QWidget {
    Q_OBJECT
public:
    ~PaginaAdministrar() override;

    // A record is inactive only when its "activa" is exactly false.
    static bool activa(const Json &registro);

    bool cargando() const;
    bool cargaFallida() const;
    bool incluirInactivas() const { return _incluirInactivas; }
    QCheckBox *casillaInactivas() const { return _casilla; }

    // The flows, as the page's controls start them.
    QCoro::Task<> cargar();
    void setIncluirInactivas(bool incluir);

protected:
    struct Textos {
        QString modulo;            // of the permissions
        QString titulo;
        QString subtitulo;
        QString nueva;             // the "Nueva ..." button, and its object name
        QString nombreNueva;
        QString casilla;           // the check box of the inactive records
        QString tituloFallo;       // the failure view, its object name and its button's
        QString nombreFallo;
        QString nombreReintentar;
        bool falloConMensaje = false;  // the failure tells the server's text (not on a network failure)
    };

    PaginaAdministrar(AppState &state, Navigator *navigator, Textos textos, QWidget *parent);

    // The page around `vacio` (nothing to list) and `contenido` (the records); the first load starts.
    void montar(QWidget *vacio, QWidget *contenido);

    // The read of the records (not a coroutine of the page: it may go away meanwhile).
    virtual QCoro::Task<Resultado<Json>> pedir(qint64 negocio, bool inactivas) = 0;
    // After a load: `_registros` holds the records (empty after a failure).
    virtual void recibir() = 0;
    // The "Nueva ..." button.
    virtual void abrirNuevo() = 0;
    // The permissions changed (and once in montar()).
    virtual void seguirPermisos();

    bool puede(const QString &accion) const;
    void recargar();

    // "Cancelar" and the dialog's confirming button, answering false and true.
    static QList<QWidget *> accionesConfirmar(QWidget *cuerpo, AppButton *confirmar);

    // A record's dialog with its name field and a whole-number field (the order, the seats).
    struct DialogoRegistro {
        QString titulo;
        QString subtitulo;
        AppButton *confirmar = nullptr;  // without an action yet
        QString faltaNombre;             // the warning when the name is blank
        qint64 numeroPorDefecto = 0;     // when the number field holds no number
        bool nuevo = true;               // a new record carries the business
    };
    struct Confirmado {
        Json cuerpo;  // "id_negocio" on a new record; the caller adds the rest
        QString nombre;
        qint64 numero = 0;
    };
    // Nothing when it was cancelled, the name was blank (warned) or there is no business.
    QCoro::Task<std::optional<Confirmado>> confirmarRegistro(QWidget *cuerpo, AppTextField *nombre, AppTextField *numero,
                                                             DialogoRegistro d);

    // A write of the page: the toast of its answer (`textoFallo` when the server gave no text; the
    // page's `textoExito`, when given, in place of the server's) and, after a success, the list again.
    QCoro::Task<> guardar(QCoro::Task<Resultado<Json>> escritura, QString textoFallo, QString textoExito = {});

    AppState &_state;
    QPointer<Navigator> _navigator;
    Json _registros = Json::array();

private:
    void mostrar();

    Textos _textos;
    AppButton *_nueva;
    QCheckBox *_casilla;
    QWidget *_encabezado;
    AreaCarga *_area = nullptr;
    bool _incluirInactivas = false;
};
