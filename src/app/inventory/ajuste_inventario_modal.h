#pragma once
// The new-adjustment dialog: the affected site (multi-site businesses), the mode (count or
// movement), the general motive and observations, a product search whose results add lines, the
// lines with their quantity, change and values, and a bar with the totals. "Aplicar ajuste" sends
// the valid lines in one batch; closing with lines asks first. Its state is an AjusteController.
#include "app_export.h"

#include "core/resultado.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AjusteController;
class AppButton;
class AppDropdownField;
class AppSearchField;
class AppSegmented;
class AppTextField;
class AppState;
class ListaFilas;
class OrvaneLabel;
class QScrollArea;
class QVBoxLayout;
struct SedeState;
namespace Layouting {
class Item;
}

class ORVANE_APP_EXPORT AjusteInventarioModal : public QWidget {
    Q_OBJECT
public:
    // Opens the dialog: true once a document was registered, false after "Cancelar", nothing when
    // closed by its close control or without a session to open it for.
    static QCoro::Task<std::optional<bool>> show(QWidget *contexto, AppState &state);

    AjusteInventarioModal(AppState &state, qint64 idNegocio, QWidget *parent = nullptr);
    ~AjusteInventarioModal() override;

    AjusteController &controller() const { return *_c; }
    AppButton *botonAplicar() const { return _aplicar; }
    AppButton *botonCancelar() const { return _cancelar; }
    ListaFilas *resultados() const { return _listaResultados; }
    AppSearchField *campoBusqueda() const { return _buscar; }
    // The row widget of a line (null when there is none).
    QWidget *filaDe(qint64 idProducto) const;

    // "Aplicar ajuste (3 productos)".
    static QString textoAplicar(int validas);

    class FilaLinea;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The parts of the dialog, built in this order by the constructor.
    QList<Layouting::Item> camposCabecera(AppState &state);
    QWidget *campoSede(const SedeState &sedes);
    void construirBusqueda();
    void construirTablaLineas();
    QWidget *barraTotales();

    void refrescar();
    void ajustarAltoFilas();
    void refrescarSede();
    void refrescarResultados();
    void refrescarLineas();
    void refrescarTotales();
    void pintarResultado(QPainter &p, const QRect &caja, int fila) const;
    QCoro::Task<> aplicar();
    QCoro::Task<> cancelar();

    AjusteController *_c;
    // The site's drop-down and the spinner in its stead, while a business of several sites shows them.
    QPointer<AppDropdownField> _sede;
    QPointer<QWidget> _sedeCargando;
    AppSegmented *_modo;
    AppTextField *_motivo;
    AppTextField *_observaciones;
    AppSearchField *_buscar;
    QWidget *_panelResultados;
    QWidget *_esperaResultados;
    OrvaneLabel *_sinResultados;
    QVBoxLayout *_marcoFallo;            // holds the failed search's view while it shows
    std::optional<FalloLectura> _falloMostrado;
    ListaFilas *_listaResultados;
    QVBoxLayout *_marcoFalloPagina;      // under the results: a further page that failed
    std::optional<FalloLectura> _falloPaginaMostrado;
    bool _resultadosCerrados = false;  // Escape or a lost focus closed them until the next edit
    int _resultadoResaltado = -1;      // the result the keyboard points at
    OrvaneLabel *_encabezadoCantidad;
    QWidget *_tabla;
    QWidget *_vacio;
    QScrollArea *_scrollFilas;
    QVBoxLayout *_colFilas;
    QHash<qint64, FilaLinea *> _filas;
    OrvaneLabel *_totLineas;
    OrvaneLabel *_totEntradas;
    OrvaneLabel *_totSalidas;
    OrvaneLabel *_totNeto;
    OrvaneLabel *_totCosto;
    OrvaneLabel *_totVenta;
    // Handed to the dialog's footer; a body never shown in a dialog frees them (see the destructor).
    QPointer<AppButton> _cancelar;
    QPointer<AppButton> _aplicar;
};
