#pragma once
// The settings section: one scrolling page of grouped rows. The business rows sum up the current
// settings and open their dialogs (administrators and super-users only); the other groups hold
// the data migration, the display preferences and download folder of this computer, the password
// change, the legal documents and "Acerca de".
//
// The identity and the settings map are read after the first frame, one after the other. When
// either read fails the business group shows the failure with "Reintentar" instead of its rows:
// a section dialog never opens on defaults that could then be saved over settings the server
// holds.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;
class Navigator;
class QVBoxLayout;

class ORVANE_APP_EXPORT ConfiguracionScreen : public QWidget {
    Q_OBJECT
public:
    // What the screen opens of other areas, wired when the program starts.
    struct Enlaces {
        std::function<void(QWidget *context, qint64 idNegocio, QString modo)> facturacion;
        std::function<void(QWidget *context, qint64 idNegocio)> tarifasIca;
        // The data migration: the entities the mode imports, worded as a list, and the page.
        std::function<QString(const QString &modo)> textoMigracion;
        std::function<void(AppState &state, Navigator *navigator)> abrirMigracion;
    };
    static void setEnlaces(Enlaces enlaces);

    ConfiguracionScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);
    ~ConfiguracionScreen() override;

    bool cargando() const { return _cargando; }
    const std::optional<Json> &negocio() const { return _negocio; }
    const std::optional<Json> &config() const { return _config; }

    // The title and subtitle of every row shown now, in order (the business rows first).
    QList<QPair<QString, QString>> filas() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QCoro::Task<> cargar();
    QCoro::Task<> recargarConfig();
    void reconstruir();
    bool puedeEditar() const;
    Json configActual() const;

    QWidget *grupoNegocio();
    QWidget *grupoApariencia();
    QWidget *grupoCuenta();
    QWidget *grupoLegal();
    QWidget *grupoInformacion();
    QWidget *grupoSistema();

    void cambiarPassword();
    void editarCotizaciones();
    void acercaDe();
    QCoro::Task<> elegirCarpetaDescargas();
    void alGuardarConfig(std::optional<Json> config);

    AppState &_state;
    Navigator *_navigator;
    bool _iniciada = false;
    bool _cargando = true;
    std::optional<Json> _negocio;
    std::optional<Json> _config;
    std::optional<FalloLectura> _fallo;
    QWidget *_contenido = nullptr;
    QVBoxLayout *_columna = nullptr;
    QPointer<QWidget> _cuerpo;
};
