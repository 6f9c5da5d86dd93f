#pragma once
// The quote editor: a price offer with a validity, for a chosen customer or for the final
// consumer, put together on the document editor frame. It touches neither the cash register nor
// stock. Opened from its section it starts a new quote and starts afresh after every save; pushed
// by the history with a saved quote it edits that quote and closes after the save.
//
// The validity is kept both as days and as a date, in step; the days and the notes start from the
// business settings. Saving asks for the PDF format and whether to print it and keep a PDF copy;
// "Guardar como enviada" saves first and marks the quote as sent afterwards.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
class AppTextField;
class EditorDocumento;
struct OpcionesEditorDocumento;
class Navigator;
class OrvaneLabel;
namespace app_date_field {
class AppDateField;
}

// What the save dialog chose.
// The document editor's texts and switches for a quote (new or in edit; with a back arrow when
// it was opened from the history).
ORVANE_APP_EXPORT OpcionesEditorDocumento opcionesEditorCotizacion(bool edicion, bool conVolver);

struct ORVANE_APP_EXPORT EleccionGuardado {
    bool rollo = false;      // the 80 mm roll, else A4
    bool imprimir = true;
    bool copiaPdf = false;
};

class ORVANE_APP_EXPORT CotizacionesScreen : public QWidget {
    Q_OBJECT
public:
    // `cotizacion`: the saved quote's detail map; none for a new quote. `navigator`: where it was
    // pushed (it pops itself after saving an edited quote and on leaving).
    CotizacionesScreen(AppState &state, std::optional<Json> cotizacion = std::nullopt, Navigator *navigator = nullptr,
                       QWidget *parent = nullptr);

    EditorDocumento *editor() const { return _editor; }
    AppTextField *campoDias() const { return _dias; }
    app_date_field::AppDateField *campoVence() const { return _vence; }
    AppTextField *campoNotas() const { return _notas; }
    OrvaneLabel *pistaVigencia() const { return _pista; }
    QDateTime vencimiento() const { return _vencimiento; }

    // The request body of a save, keys in their order.
    Json cuerpo() const;
    // The save flow with the choices of the dialog.
    QCoro::Task<> guardar(EleccionGuardado eleccion, bool comoEnviada);
    // The toast of a save: "Cotización COT-44 guardada", " y enviada" when it was marked as sent;
    // a quote the service gave no code reads "Cotización guardada".
    static QString textoGuardada(const QString &codigo, bool enviada);

private:
    QWidget *vigenciaYNotas();
    void precargarCabecera(const Json &c);
    QCoro::Task<> cargarConfig();
    void onDiasCambiados(const QString &texto);
    void onFechaCambiada(std::optional<QDate> fecha);
    void refrescarPista();
    QCoro::Task<> confirmarGuardado(bool comoEnviada);
    void limpiarParaNueva();

    AppState &_state;
    QPointer<Navigator> _navigator;
    std::optional<qint64> _id;
    QString _estado = QStringLiteral("borrador");
    QDateTime _vencimiento;
    int _diasPorDefecto = 15;
    QString _notasPorDefecto;
    bool _sincronizando = false;

    EditorDocumento *_editor = nullptr;
    AppTextField *_dias = nullptr;
    app_date_field::AppDateField *_vence = nullptr;
    OrvaneLabel *_pista = nullptr;
    AppTextField *_notas = nullptr;
};
