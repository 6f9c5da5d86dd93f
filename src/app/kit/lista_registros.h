#pragma once
// The list screen: a page header given by the screen, the search band with its filter pills, and
// the table area that shows the skeleton while a page loads, the error state when it failed, the
// empty state when it holds nothing, else the table (kit/tabla_lista.h) with the paginator.
//
// It holds the list state (records, page, total pages, total, sort key and direction, search
// text, filters) and loads: every change of search, filter or sort goes back to page 1; a newer
// load always wins over an older one still on its way. A screen derives from it and gives:
//
//   - its columns and row actions (the flows under the common ones: eliminarRegistro,
//     reactivarRegistro);
//   - cargarPagina(): the service call, answering Resultado<PaginaRegistros>;
//   - optionally mostrarFiguras() (its KPI cards from ultimaPagina(), "—" while sinFiguras()) and
//     puedeCargar().
//
// The derived constructor sets its columns and actions (setColumnas, setAcciones) and its page
// header (setEncabezado), then calls iniciar(): the first load starts there.
#include "app_export.h"

#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "kit/app_filter_dropdown.h"
#include "kit/solicitud.h"
#include "kit/tabla_lista.h"
#include "kit/theme/glyph.h"
#include "kit/vista_error.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppFilterGroupsButton;
class AppPaginator;
class AppSearchBar;
class OrvaneLabel;
class QStackedLayout;
class QTimer;
class QVBoxLayout;

// What one load asks for.
struct ORVANE_APP_EXPORT ConsultaLista {
    int pagina = 1;
    int porPagina = 50;
    QString busqueda;  // as typed
    QString ordenarPor;
    bool ascendente = true;
    QMap<QString, std::optional<QString>> filtros;  // by the filter's key; nothing: all
    // The rows on screen stay until the answer replaces them (no skeleton).
    bool silenciosa = false;

    std::optional<QString> filtro(const QString &clave) const { return filtros.value(clave); }
};

// A filter pill beside the search.
struct ORVANE_APP_EXPORT FiltroLista {
    QString clave;          // its key in ConsultaLista::filtros
    QString etiqueta;       // "Estado", "Categoría": on the pill and in its tooltip
    Glyph icono = regularGlyph(0xE266);
    AppFilterOptions opciones;
    QString textoTodos = QStringLiteral("Todos");
    QString nombreObjeto;   // object name of the pill
    // The value the all-entry stands for, where the list has no view of everything (a tray that
    // always shows one state): the list starts with it and choosing the all-entry comes back to it.
    std::optional<QString> valorTodos;
    // The pill reads its label whatever is chosen; false: the chosen option's text while one is,
    // its label while none is.
    bool etiquetaFija = true;
    // The pill reads the chosen option's text, and the all-entry's text while none is chosen
    // (instead of its label).
    bool muestraEleccion = false;
    // A plain box with the pill's text and no menu: the user may not change the filter.
    bool soloLectura = false;

    // The pill of a document's state: key "estado", "Estado", the all-entry "Todas".
    static FiltroLista porEstado(QString nombreObjeto, AppFilterOptions opciones);
    // The pill of a record's state: key "estado", "Estado", "Activos" (ACTIVOS), "Inactivos"
    // (INACTIVOS), the all-entry "Todos".
    static FiltroLista porActividad(QString nombreObjeto = {});
};

struct ORVANE_APP_EXPORT OpcionesLista {
    QString nombre;               // names the parts: "esqueleto" + nombre, "error" + nombre, ...
    QString pistaBusqueda;
    bool conBusqueda = true;        // false: the band holds only the filters
    bool esperarAlEscribir = true;  // search after the last keystroke (esperaBusquedaMs); false: at every change
    int esperaBusquedaMs = 300;
    bool busquedaInerte = false;    // the search field asks nothing (its hint says why)
    int porPagina = 50;
    QString orden = QStringLiteral("nombre");
    bool ascendente = true;
    bool ascendenteAlOrdenar = true;  // the direction a newly chosen sort key starts with
    QList<FiltroLista> filtros;
    QString textoVacio;
    Glyph iconoVacio;
    VistaError error;                       // a failed load
    std::optional<VistaError> errorServidor;  // when given, a refusal by the server shows this instead
    // Not empty: every filter goes into one button with this label, whose menu has a heading per
    // filter, instead of one pill each.
    QString botonFiltros;
    // A sort and the reload after a change made from the screen (a delete, a reactivation, a
    // dialog's save through recargarEnSilencio) keep the rows on screen until the new page
    // arrives; when it fails they stay.
    bool recargasSilenciosas = false;
    // That reload (after a delete, a reactivation, a dialog's save) shows page 1 again.
    bool primeraPaginaTrasCambio = false;
};

// How the reactivation of a row asks and reports.
struct ORVANE_APP_EXPORT OpcionesReactivar {
    // The question for the record's name; nothing: "¿Deseas reactivar "<nombre>"?".
    std::function<QString(const QString &)> pregunta;
    // A refusal or failure is shown as an error toast with its message, else this text; without
    // it nothing is shown (the reloaded list tells).
    std::optional<QString> textoFallo;
    // A success is told in a success toast with the result's message (the operation's own text
    // where the server gave none); without it the reloaded list tells.
    bool avisarExito = false;
    // The label of the confirming button.
    QString textoBoton = QStringLiteral("Reactivar");
};

class ORVANE_APP_EXPORT ListaRegistros : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 300;

    explicit ListaRegistros(OpcionesLista opciones, QWidget *parent = nullptr);
    ~ListaRegistros() override;

    // What the screen holds now.
    const Json &items() const;
    const PaginaRegistros &ultimaPagina() const { return _pagina; }
    bool cargando() const { return _cargando; }
    bool conError() const { return _fallo.has_value(); }
    // No figures are known: before the first answer, while a page loads, after a failed load. A
    // screen's KPI cards then read "—", never a count of nothing.
    bool sinFiguras() const { return _cargando || conError(); }
    // The failure of the last load (its kind and message), when it failed.
    const std::optional<Resultado<PaginaRegistros>> &fallo() const { return _fallo; }
    int pagina() const { return _consulta.pagina; }
    int totalPaginas() const { return int(std::max<qint64>(1, _pagina.totalPaginas)); }
    qint64 total() const { return _pagina.total; }
    const QString &ordenarPor() const { return _consulta.ordenarPor; }
    bool ascendente() const { return _consulta.ascendente; }
    std::optional<QString> filtro(const QString &clave) const { return _consulta.filtro(clave); }
    const ConsultaLista &consulta() const { return _consulta; }
    AppSearchBar *busqueda() const { return _busqueda; }
    AppFilterDropdown *pildora(const QString &clave) const;
    // The one filter button, when the filters share one (botonFiltros).
    AppFilterGroupsButton *botonFiltros() const { return _botonFiltros; }
    tabla::TablaLista *tabla() const { return _tabla; }
    AppPaginator *paginador() const { return _paginador; }

    // The flows, as the controls start them.
    QCoro::Task<> load(bool silenciosa = false);  // the current page again (Reintentar, after a change)
    void recargar();           // load() without waiting for it
    // After a change made from the screen: silent when recargasSilenciosas.
    void recargarEnSilencio();
    void toggleSort(const QString &clave);
    void setFiltro(const QString &clave, std::optional<QString> valor);
    void irAPagina(int pagina);

    // A request about one record, by its id.
    using PeticionId = std::function<QCoro::Task<Resultado<Json>>(qint64)>;
    // The flows under the row actions, for a record known by its id and name: the delete
    // confirmation of record `id` with the caller's check and removal, and the reactivation
    // question for `nombre` (its text from `opciones.pregunta`, else "¿Deseas reactivar
    // "<nombre>"?") with `guardar` sent on "Reactivar". Both read the page again when something
    // changed.
    QCoro::Task<> eliminarRegistro(QString entidad, PeticionId verificar, PeticionId ejecutar, qint64 id);
    QCoro::Task<> reactivarRegistro(QString titulo, QString nombre,
                                    std::function<QCoro::Task<Resultado<Json>>()> guardar, OpcionesReactivar opciones);
    // A record is active unless its `activo` is false.
    static bool activo(const Json &registro);
    // The cell of an "ESTADO" column: "Activo" or "Inactivo" on a badge (at most `anchoInsignia`
    // wide, 0: its text's width), and the width its badges need.
    static tabla::Celda insigniaActividad(bool esActivo, qreal anchoInsignia = 0);
    static int anchoInsigniaActividad();

protected:
    // The page the query asks for.
    virtual QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) = 0;
    // Whether a load may start now (a screen without a session asks nothing).
    virtual bool puedeCargar() const { return true; }
    // After every answer shown (and once at start): the screen's figures.
    virtual void mostrarFiguras() {}

    // Puts the screen's page header at the top (replacing the one there).
    void setEncabezado(QWidget *encabezado);
    // A band of the screen's own under the search band (a row of choices).
    void setBajoBusqueda(QWidget *banda);
    void setColumnas(QList<tabla::Columna> columnas);
    void setAcciones(QList<tabla::AccionFila> acciones);
    // The text of the empty view (it may depend on the filters).
    void setTextoVacio(const QString &texto);
    // Shows what the state says; the first load starts.
    void iniciar();
    // How a write about one of the records reports, sent with solicitud::enviar(this, ...): the
    // caller's text on success, then the page again; on failure the server's message, else
    // `textoFallo`.
    solicitud::Opciones escrituraDeRegistro(QString textoExito, QString textoFallo);

private:
    void mostrarContenido();
    QWidget *vistaError();
    QWidget *vistaVacia();
    void alCambiarBusqueda();
    // The reload after a change made from the screen.
    QCoro::Task<> recargarTrasCambio();

    OpcionesLista _o;
    QVBoxLayout *_col;
    QWidget *_encabezado = nullptr;
    QWidget *_bajoBusqueda = nullptr;
    AppSearchBar *_busqueda;
    QMap<QString, AppFilterDropdown *> _pildoras;
    AppFilterGroupsButton *_botonFiltros = nullptr;
    QStackedLayout *_area;
    QPointer<QWidget> _esqueleto;
    QPointer<QWidget> _error;
    QWidget *_vacio;
    OrvaneLabel *_textoVacio = nullptr;
    tabla::TablaLista *_tabla;
    AppPaginator *_paginador;
    QTimer *_espera;

    ConsultaLista _consulta;
    PaginaRegistros _pagina;
    std::optional<Resultado<PaginaRegistros>> _fallo;
    bool _cargando = true;
    // Loads overlap (a keystroke, a filter, a page): only the newest may change what is shown.
    quint64 _generacion = 0;
};
