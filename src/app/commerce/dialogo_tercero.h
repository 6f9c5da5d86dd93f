#pragma once
// What the customer and the supplier dialogs share. Both register someone the business deals
// with (a person type, an identification fixed once the record exists, a name, a place) and both
// save alike: the fields are read back into the form, a warning stands in for the request while
// required data is missing, the body goes out for the session's business, the dialog closes on
// success and the caller learns of it with the body that was sent, and a failure is shown while
// the dialog keeps what was typed.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"
#include "kit/app_text_field.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AppState;

// One open dialog. A dialog derives from it, holds its form as a member and builds its fields
// with the helpers below, which write into that form.
class ORVANE_APP_EXPORT DialogoTercero {
public:
    using OnSaved = std::function<void(const Json &)>;

    virtual ~DialogoTercero() = default;

    // How a dialog presents itself: "Nuevo <sujeto>" over "Registrar <sujeto> en el catálogo" with
    // "Registrar", or "Editar <sujeto>" over the record's name with `textoGuardarEdicion`. The
    // body is "<sujeto>Modal", the buttons "cancelar<Sujeto>" and "guardar<Sujeto>".
    struct Presentacion {
        QString sujeto;
        qreal ancho = 520;
        QString textoGuardarEdicion;
        std::optional<QString> nombreEditado;  // none: a new record
    };

    // Shows `formulario` over the window of `contexto`; its save button runs the save described
    // above.
    static void mostrar(const std::shared_ptr<DialogoTercero> &d, QWidget *contexto, OnSaved onSaved,
                        AppState &state, QWidget *formulario, const Presentacion &p);

protected:
    // The warning shown instead of a request; empty when the form may be sent.
    virtual QString aviso() const = 0;
    virtual Json cuerpo(const Json &idNegocio) const = 0;
    // The request that saves `cuerpo`; none when this record cannot be saved.
    virtual std::optional<QCoro::Task<Resultado<Json>>> peticion(const Json &cuerpo) const = 0;
    // Shown when the save fails without a text of the server's.
    virtual QString textoFallo() const = 0;

    // A text field whose text goes into `destino` (a member of this dialog) at each save.
    AppTextField *campo(QString *destino, const QString &etiqueta, const QString &pista, const char *nombre,
                        AppKeyboard teclado = AppKeyboard::text, TextInputFormatters formatos = {});
    // The person-type choice and the department and municipality, writing into members of `d`.
    static QWidget *tipoPersona(const std::shared_ptr<DialogoTercero> &d, QString *destino);
    static QWidget *ubicacion(const std::shared_ptr<DialogoTercero> &d, std::optional<QString> *departamento,
                              std::optional<QString> *ciudad);

private:
    static QCoro::Task<> guardar(std::shared_ptr<DialogoTercero> d);

    QPointer<AppState> _state;
    QPointer<QWidget> _contexto;
    QPointer<QWidget> _body;
    OnSaved _onSaved;
    QList<std::pair<QPointer<AppTextField>, QString *>> _textos;
};

namespace tercero {

// A place stored on a record: its text, or nothing when the key is missing or holds no text (or,
// unless `vacioCuenta`, an empty one).
ORVANE_APP_EXPORT std::optional<QString> lugarDe(const Json &registro, const char *clave, bool vacioCuenta);
// A chosen place as it goes in a body: its text, or null when none was chosen.
ORVANE_APP_EXPORT Json lugarEnCuerpo(const std::optional<QString> &lugar);

} // namespace tercero
