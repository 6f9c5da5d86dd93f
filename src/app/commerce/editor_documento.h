#pragma once
// The frame of the three editors that put a sales document together from the catalogue (quotes,
// service orders, contracts): a page header over two panes, the catalogue on the left and the
// document on the right (customer, lines, withholding, totals and the save buttons), the banner of
// a closed document, the question before leaving with unsaved changes, and the rebuilding of a
// saved document's lines. Each editor configures it once (its texts, widths, catalogue source,
// whether a withholding concept is chosen, what a scanned code does) and adds its own header
// sections, save buttons and save flow.
//
// One scanned code adds one unit: Enter cancels the pending search wait, and a code that one path
// (the Enter lookup or the barcode match of a search) has added is ignored by the other.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppButton;
class AppSearchBar;
class AppState;
class Divider;
class FuenteCatalogo;
class OrvaneLabel;
class PaginadorCompacto;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class SelectorRetencion;

// One save button under the total: its text, whether it is the primary one, and the save flow.
struct ORVANE_APP_EXPORT AccionGuardar {
    QString etiqueta;
    bool principal = true;
    std::function<QCoro::Task<>()> accion;
};

struct ORVANE_APP_EXPORT OpcionesEditorDocumento {
    QString titulo;
    QString subtitulo;
    bool conVolver = true;               // the header's back action
    QString encabezado;                  // "COTIZACIÓN", "ORDEN DE SERVICIO", "CONTRATO"
    int anchoPanel = 420;                // the document pane
    QString etiquetaCliente = QStringLiteral("CLIENTE");
    QString notaSinCliente;              // under the customer search; empty: none
    QString carritoVacio;                // the hint in place of the lines
    bool conRetencion = true;            // the withholding picker and its suggestion
    QString etiquetaTotal;               // "Total ofertado", "Total", "Total pactado"
    QString tituloAgregar;               // the line editor's two texts
    QString etiquetaTotalLinea;
    QString subtituloDescartar;          // "Esta cotización tiene cambios sin guardar"
    QString cuerpoDescartar;             // "Si sales ahora, se pierde lo que modificaste..."
    // A barcode hit adds one unit at once (the quote); otherwise it opens the line editor.
    bool escaneoSumaUnidad = false;
    QString sufijoEscaneo;               // after the quantity in the scan's toast
    bool stockEnFilas = false;           // stock, "1/X" and "SIN STOCK" on product rows
    bool avisoRequiereOrden = false;     // the info toast before adding such a service
    bool datosDeServicioEnLineas = false;  // rebuilt lines carry the service's flags
    // While closed: the tiles and "Cambiar cliente" do nothing (order, contract) ...
    bool cerradaBloqueaContenido = false;
    // ... and the search field and the catalogue rows too (contract).
    bool cerradaBloqueaCatalogo = false;
};

class ORVANE_APP_EXPORT EditorDocumento : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 300;

    // `fuente` becomes the frame's. `documento`: the saved document's detail map; none for a new
    // document.
    EditorDocumento(AppState &state, FuenteCatalogo *fuente, OpcionesEditorDocumento opciones,
                    std::optional<Json> documento, QWidget *parent = nullptr);
    ~EditorDocumento() override;

    // --- What the editor sets up ------------------------------------------------------------
    // The editor's own sections, under the lines (validity, scheduling, billing terms).
    void setSeccionesPropias(QWidget *secciones);
    // The save buttons, full width under the total; without their action (disabled) while the
    // cart is empty or the document cannot be saved. A press runs the flow once at a time.
    void setAccionesGuardar(QList<AccionGuardar> acciones);
    const QList<AppButton *> &botonesGuardar() const { return _botonesGuardar; }
    // The banner's text while the document is closed; none: open.
    void setAvisoCerrada(std::optional<QString> aviso);
    // Whether the document may be saved (a closed one may not).
    void setGuardable(bool guardable);
    // Called when the user leaves (the back action, after the question when something changed).
    void setOnSalir(std::function<void()> onSalir);
    // The editor's loads, run beside the catalogue and the withholding catalogue at start-up.
    void setCargaPropia(std::function<QCoro::Task<>()> carga);

    // --- The document as the user left it --------------------------------------------------
    bool esEdicion() const { return _documento.has_value(); }
    const std::optional<Json> &documento() const { return _documento; }
    const QList<Json> &carrito() const { return _carrito; }
    const std::optional<Json> &cliente() const { return _cliente; }
    std::optional<QString> concepto() const { return _concepto; }
    bool hayCambios() const { return _hayCambios; }
    bool cargando() const { return _cargando; }
    bool cerrada() const { return _aviso.has_value(); }

    // Changes that come from the editor itself.
    void setCliente(std::optional<Json> cliente);
    void setConcepto(std::optional<QString> concepto, bool aMano);
    void setCarrito(QList<Json> carrito);
    // A change of one of the editor's own fields.
    void marcarCambio();

    // Starts the start-up load (the editor calls it once it is set up).
    QCoro::Task<> cargarDatos();
    // Back action: leaves at once without changes, else asks "¿Descartar cambios?".
    QCoro::Task<> confirmarSalir();

    // --- Parts, for tests and galleries ---------------------------------------------------------
    AppSearchBar *buscador() const { return _buscador; }
    PaginadorCompacto *paginador() const { return _paginador; }
    SelectorRetencion *selectorRetencion() const { return _retencion; }
    OrvaneLabel *textoSubtotal() const { return _subtotal; }
    OrvaneLabel *textoIva() const { return _iva; }
    OrvaneLabel *textoTotal() const { return _total; }
    QWidget *avisoCerrada() const { return _banner; }
    QWidget *pistaCarritoVacio() const { return _vacio; }
    bool esperaBusquedaPendiente() const;
    FuenteCatalogo *fuente() const { return _fuente; }

Q_SIGNALS:
    // The cart, the customer or the withholding concept changed.
    void documentoCambiado();

protected:
    void showEvent(QShowEvent *e) override;

private:
    class FilaCatalogo;

    QWidget *construirPanelCatalogo();
    QWidget *construirPanelDocumento();
    void redibujarCatalogo();
    void redibujarCarrito();
    void redibujarCliente();
    void redibujarTotales();
    void redibujarCargando();
    QCoro::Task<> cargarPartes();

    void onTextoBusqueda();
    void buscarAhora();
    QCoro::Task<> onSubmitBusqueda();
    QCoro::Task<> abrirModalNuevoProducto();
    void agregarPorLector(const Json &producto);
    void revisarCoincidencia();
    QCoro::Task<> mostrarEditorProducto(Json itemOLinea, std::optional<int> indexEnCarrito);
    void quitarLinea(int indice);
    void sugerirRetencion();
    bool contenidoBloqueado() const;
    QWidget *carritoTile(int indice);
    QWidget *clienteSearchField();

    AppState &_state;
    FuenteCatalogo *_fuente;
    OpcionesEditorDocumento _o;
    std::optional<Json> _documento;

    bool _cargando = true;
    QList<Json> _carrito;
    std::optional<Json> _cliente;
    std::optional<QString> _concepto;
    bool _conceptoAMano = false;
    bool _hayCambios = false;
    std::optional<QString> _aviso;
    bool _guardable = true;
    bool _mostrado = false;
    std::function<void()> _onSalir;
    std::function<QCoro::Task<>()> _cargaPropia;

    // Scans: every edit of the search text is a new entry; the entry a scanned unit came from is
    // consumed, so the other path does not add it again.
    quint64 _entrada = 0;
    std::optional<quint64> _entradaConsumida;

    QTimer *_espera;
    QStackedWidget *_paginas;
    AppSearchBar *_buscador = nullptr;
    QWidget *_pildora = nullptr;
    OrvaneLabel *_textoPildora = nullptr;
    class GlyphIcon *_checkPildora = nullptr;
    QVBoxLayout *_filas = nullptr;
    QStackedWidget *_estadoLista = nullptr;
    OrvaneLabel *_ayudaErrorCatalogo = nullptr;
    QWidget *_estadoVacio = nullptr;
    PaginadorCompacto *_paginador = nullptr;
    QWidget *_banner = nullptr;
    OrvaneLabel *_textoBanner = nullptr;
    QWidget *_seccionCliente = nullptr;
    QVBoxLayout *_lineas = nullptr;
    QWidget *_vacio = nullptr;
    QVBoxLayout *_propias = nullptr;
    SelectorRetencion *_retencion = nullptr;
    OrvaneLabel *_subtotal = nullptr;
    OrvaneLabel *_iva = nullptr;
    OrvaneLabel *_total = nullptr;
    QVBoxLayout *_botones = nullptr;
    QList<AccionGuardar> _accionesGuardar;
    QList<AppButton *> _botonesGuardar;
};
