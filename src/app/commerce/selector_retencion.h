#pragma once
// Where a withholding concept is chosen: the point of sale, a quote, a service order, the approval
// of a contract's generation, a service's default concept. A drop-down of the empty code ("Sin
// retención") and then the concepts of the withholding catalogue in its order; until the
// catalogue is read it offers the empty code alone.
//
// While the catalogue could not be read the place says so instead, worded by the failure's kind,
// with a "Reintentar" that reads it again: a list that could not be read never looks like one that
// offers no withholding. The concept the owner holds meanwhile (a service's suggestion, a saved
// document's, the preview's) stays as it is and goes out with the document, and it shows chosen as
// soon as the concepts are read.
//
// The owner holds the concept: a choice calls `alElegir` and shows itself; a concept set otherwise
// is shown with setCodigo().
#include "app_export.h"

#include "commerce/config_service.h"
#include "core/resultado.h"
#include "kit/campo_leido.h"
#include "kit/form_fields.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ORVANE_APP_EXPORT SelectorRetencion : public CampoLeido {
    Q_OBJECT
public:
    struct Opciones {
        QString etiqueta = QStringLiteral("RETENCIÓN EN LA FUENTE");
        QString sinRetencion = QStringLiteral("Sin retención");  // the empty code's entry
        QString pista = QStringLiteral("Sin retención");
        // The code chosen when the place opens is offered under its own code when the catalogue
        // does not hold it (a service whose concept no longer exists).
        bool ofrecerCodigoInicial = false;
        QString nombre;  // the drop-down's object name
    };

    SelectorRetencion(Opciones opciones, QString codigo, std::function<void(const QString &)> alElegir,
                      QWidget *parent = nullptr);

    // The concept shown as chosen; "" for none.
    void setCodigo(const QString &codigo);
    // Shows what a read of the catalogue gave: its concepts to choose from, or its failure.
    void mostrarLeido(const Resultado<ConfigTributaria> &leido);
    // Reads the catalogue and shows what came (of reads that overlap, the newest).
    QCoro::Task<> leer();
    // For a place about to be used again: when the last read failed, reads it again.
    void releerSiFallo();

    AppDropdownField *desplegable() const { return _desplegable; }

private:
    AppDropdownItems items() const;

    Opciones _o;
    QString _codigo;
    QString _codigoInicial;
    std::function<void(const QString &)> _alElegir;
    AppDropdownField *_desplegable;
    std::optional<ConfigTributaria> _catalogo;
    quint64 _lecturas = 0;
    bool _leyendo = false;
};
