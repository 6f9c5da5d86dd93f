#pragma once
// A field that searches the national municipality catalogue on the server and hands the chosen
// result (with its official DANE code) to its caller. Typing alone never reports anything: only
// a picked result does. A search that failed says so in the panel, by what it was, with a
// "Reintentar" that asks again for the same text.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"
#include "kit/search_dropdown.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppSearchField;
class QTimer;

class ORVANE_APP_EXPORT MunicipioSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEsperaMs = 300;

    MunicipioSearchField(std::function<void(const Json &)> onSelected, const QString &label = QStringLiteral("MUNICIPIO"),
                         const QString &initialText = {}, QWidget *parent = nullptr);
    ~MunicipioSearchField() override;

    AppSearchField *campo() const { return _campo; }
    // The open results panel, or null.
    AppSearchResultsPanel *panel() const { return _panel; }
    bool buscando() const { return _buscando; }
    const QList<Json> &resultados() const { return _resultados; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onChanged(const QString &texto);
    QCoro::Task<> buscar(QString texto);
    void mostrarOverlay();
    void cerrarOverlay();
    void elegir(const Json &item);

    std::function<void(const Json &)> _onSelected;
    AppSearchField *_campo;
    QTimer *_timer;
    QString _pendiente;
    QPointer<AppSearchResultsPanel> _panel;
    QList<Json> _resultados;
    std::optional<FalloLectura> _fallo;  // the last search failed: what it was
    QString _consulta;                   // the text of the last search
    bool _buscando = false;
    int _generacion = 0;
};
