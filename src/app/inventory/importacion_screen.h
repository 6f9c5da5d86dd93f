#pragma once
// The data-migration wizard, a full page the settings open: download the template, fill it in,
// choose it to have it validated (the report of what would be imported, skipped or rejected by
// sheet and row), then import it for real when the report has no errors. Which entities it
// offers follows the business mode.
//
// The file shown on the report is always the one the report describes: a newly chosen file
// takes its place only once its own validation succeeds, so "Importar ahora" sends exactly the
// validated workbook.
#include "app_export.h"

#include "inventory/importacion_service.h"
#include "kit/theme/orvane_colors.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppButton;
class AppState;
class ListaFilas;
class Navigator;
class QVBoxLayout;

class ORVANE_APP_EXPORT ImportacionScreen : public QWidget {
    Q_OBJECT
public:
    enum class Paso { inicio, reporte, resultado };

    ImportacionScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    Paso paso() const { return _paso; }
    bool ocupado() const { return _ocupado; }
    const std::optional<QString> &nombreArchivo() const { return _nombre; }
    const std::optional<ResultadoImportacion> &reporte() const { return _reporte; }
    // The entities of the business mode, read now.
    QList<QPair<QString, QString>> entidadesNegocio() const;

    // The texts of the report, by count.
    static QString textoErrores(qint64 n);
    static QString textoAvisos(qint64 n);
    static QString textoOmitidas(qint64 n);
    // The pills of an entity's figures, in order: to import (`importado`: imported), skipped,
    // rejected and, only when there are any, the contact fields dropped.
    static QStringList textosConteo(const ConteoEntidad &conteo, bool importado);

    // The flows, as the buttons start them.
    QCoro::Task<> descargarPlantilla();
    QCoro::Task<> elegirArchivo();
    QCoro::Task<> confirmarImportacion();
    void reiniciar();

private:
    // Validates `bytes`; on success they become the file of the report.
    QCoro::Task<> validar(QByteArray bytes, QString nombre);
    void construir();
    QWidget *pasoInicio();
    QWidget *pasoReporte();
    QWidget *pasoResultado();
    // An entity's figures; `importado`: as the import left them, else as the report expects.
    QWidget *chipResumen(const QString &etiqueta, const ConteoEntidad &conteo, bool importado) const;
    QWidget *tarjetaFilas(const QString &titulo, OrvaneColors::Slot tono, const QList<FilaReporte> &filas,
                          int altoMaximo, const QString &nombre);
    void marcarOcupado(bool ocupado);

    AppState &_state;
    Navigator *_navigator;
    Paso _paso = Paso::inicio;
    bool _ocupado = false;
    bool _generando = false;
    std::optional<QByteArray> _bytes;
    std::optional<QString> _nombre;
    std::optional<ResultadoImportacion> _reporte;
    std::optional<ResultadoImportacion> _resultado;
    QWidget *_encabezado = nullptr;
    QVBoxLayout *_colTarjeta;
    QWidget *_tarjeta = nullptr;
    AppButton *_botonSubir = nullptr;
    AppButton *_botonPlantilla = nullptr;
    AppButton *_botonOtro = nullptr;
};
