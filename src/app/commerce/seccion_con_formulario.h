#pragma once
// A document section whose list gives way to the document's form while it is open: the list
// keeps its page, filter, sort and search underneath and comes back as it was when the form
// closes, read again when the form saved something.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppState;
class ListaTipadaBase;
class QStackedLayout;

class ORVANE_APP_EXPORT SeccionConFormulario : public QWidget {
    Q_OBJECT
public:
    // The form on a document's detail map, or on none for a new document; it calls `cerrar` with
    // whether the list must be read again.
    using CrearFormulario = std::function<QWidget *(std::optional<Json> documento, std::function<void(bool)> cerrar)>;
    // What a second opening does while a form is open.
    enum class Reapertura { reemplaza, ignora };

    explicit SeccionConFormulario(QWidget *parent = nullptr);

    // Opens the form on a document's detail map, or on none for a new document.
    void abrirFormulario(std::optional<Json> documento);

protected:
    // The list to show and how forms are made; called once, from the derived constructor.
    void montar(ListaTipadaBase *lista, CrearFormulario crear, Reapertura reapertura);
    QWidget *formularioAbierto() const { return _form; }

private:
    void cerrarFormulario(bool recargar);

    QStackedLayout *_pila;
    ListaTipadaBase *_lista = nullptr;
    CrearFormulario _crear;
    Reapertura _reapertura = Reapertura::reemplaza;
    QPointer<QWidget> _form;
};

// The section of one list type and one form type: the list is made with the way to open the
// form (`Lista(AppState &, std::function<void(std::optional<Json>)>)`), the form with the
// document and the way to close (`Formulario(AppState &, std::optional<Json>, std::function<void(bool)>)`).
template <typename Lista, typename Formulario>
class SeccionConFormularioDe : public SeccionConFormulario {
public:
    SeccionConFormularioDe(AppState &state, Reapertura reapertura, QWidget *parent = nullptr)
        : SeccionConFormulario(parent)
    {
        QPointer<SeccionConFormulario> self(this);
        _lista = new Lista(state, [self](std::optional<Json> documento) {
            if (self)
                self->abrirFormulario(std::move(documento));
        });
        montar(_lista,
               [&state](std::optional<Json> documento, std::function<void(bool)> cerrar) -> QWidget * {
                   return new Formulario(state, std::move(documento), std::move(cerrar));
               },
               reapertura);
    }

    Lista *lista() const { return _lista; }
    // The open form, or null.
    Formulario *formulario() const { return qobject_cast<Formulario *>(formularioAbierto()); }

private:
    Lista *_lista;
};
