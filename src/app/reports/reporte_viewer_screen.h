#pragma once
// The one screen on which every report is read, pushed as a full page: the title and period,
// the subtitle as a banner, the summary cards, the main table with each row's breakdown and its
// totals, the extra table and the cash count; "Exportar" (PDF, Excel, HTML) and "Imprimir" (an A4
// sheet or the 80 mm roll). It holds no state: everything comes from what it is given.
//
// A block of the report that cannot be read (a value of the wrong kind in `meta`) is left out
// with a note; the rest of the report stays on screen and its exports stay offered.
#include "app_export.h"

#include "commerce/reporte_data.h"
#include "reports/tabla_reporte.h"

#include <QtCore/QSet>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AppLoader;
class Navigator;
class QScrollArea;

struct ORVANE_APP_EXPORT ReporteViewerOpciones {
    QString etiquetaNegocio = QStringLiteral("Orvane Vek");  // heads the PDF and the web page
    QByteArray logo;                                          // for the PDF and the web page
    TablaReporte::AlTocarFila alTocarFila;                    // rows of the main table can be tapped
    QSet<QString> columnasSoloPantalla;                       // shown here, left out of every document
};

class ORVANE_APP_EXPORT ReporteViewerScreen : public QWidget {
    Q_OBJECT
public:
    using Opciones = ReporteViewerOpciones;
    enum class Accion { Pdf, Excel, Html, HojaA4, Rollo };

    ReporteViewerScreen(ReporteData data, Opciones opciones, Navigator *navigator, QWidget *parent = nullptr);

    // Pushes a viewer over the shell.
    static ReporteViewerScreen *abrir(Navigator *navigator, ReporteData data, Opciones opciones = {});

    // 190 points a column, kept between 560 and 1100.
    static int anchoContenido(int columnas);

    const ReporteData &data() const { return _data; }
    // The report documents are made of: without the columns kept to the screen.
    ReporteData datosExportacion() const;
    // Runs one option of the two menus; a failure shows "No se pudo " + its verb. The document is
    // laid out and written off the window's thread, with a progress sign in the bar; an option
    // chosen while another runs waits for it.
    QCoro::Task<> ejecutar(Accion accion);
    bool exportando() const { return _exportando; }
    TablaReporte *tablaPrincipal() const { return _tabla; }
    QWidget *contenido() const { return _contenido; }

private:
    QWidget *barra();
    QWidget *cuerpo();
    QWidget *barraLateral();
    QWidget *botonMenu(const QString &etiqueta, const QString &nombre, bool primario,
                       QList<QPair<QString, Accion>> opciones);

    ReporteData _data;
    Opciones _o;
    Navigator *_navigator;
    TablaReporte *_tabla = nullptr;
    QWidget *_contenido = nullptr;
    AppLoader *_progreso = nullptr;
    bool _exportando = false;

Q_SIGNALS:
    void exportacionTerminada();
};

namespace reporte_viewer {
// Registers the viewer as the page other areas open with a report as arguments (the cash card
// shows a register session's movements in it).
ORVANE_APP_EXPORT void registrarPagina();
} // namespace reporte_viewer
