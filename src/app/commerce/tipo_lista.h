#pragma once
// A list of typed records described once (a document history, the employees, the users, the
// audit trail...): how it loads and what it shows (columns, figure cards, state badges and
// filters, the header, the row actions), what its detail dialog holds and which buttons it offers
// by the record's state and the user's rights, and what each button does. The list piece
// (lista_tipada.h), its detail dialog and the document service read it; a new list is a record
// read at the service boundary plus one of these.
//
//   TipoLista<Cotizacion, ResumenCotizaciones> t;
//   t.lista = historial_documentos::opciones();   // search, filters, sort, empty and error views
//   t.encabezado = {.titulo = u"Historial de cotizaciones"_s, ...};
//   t.cargar = [negocio](ConsultaLista c) { return CotizacionService::historial(...); };
//   t.columnas = {{u"CÓDIGO"_s, 10, u"id_cotizacion"_s, Qt::AlignLeft, [](const Cotizacion &c) {...}}};
//   t.acciones = {{.etiqueta = u"Anular"_s, .boton = Boton::peligro, .confirmar = ..., .enviar = ...}};
//
// A button either runs the common flow — an optional question, the request, a toast with the
// server's words (else the button's texts) and a reload after success — or a flow of its own.
#include "app_export.h"

#include "core/resultado.h"
#include "kit/app_filter_dropdown.h"
#include "kit/app_status_badge.h"
#include "kit/aviso_modal.h"
#include "kit/lista_registros.h"
#include "kit/tabla_lista.h"
#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ListaTipadaBase;
class QWidget;

namespace listas {

// ---- States ------------------------------------------------------------------------------------

// A badge: its colour and its text.
struct ORVANE_APP_EXPORT Insignia {
    AppStatusBadge::Kind clase = AppStatusBadge::Kind::neutral;
    QString etiqueta;
    bool operator==(const Insignia &) const = default;
};

// The badge colour of a palette slot (states are often described by their slot).
ORVANE_APP_EXPORT AppStatusBadge::Kind claseDeTono(OrvaneColors::Slot tono);

// One state of a record, as its badge and its filter show it.
struct ORVANE_APP_EXPORT Estado {
    QString valor;
    QString etiqueta;
    AppStatusBadge::Kind clase = AppStatusBadge::Kind::neutral;
};

// The states of a record, in the order every list of them is written. Comparison is
// exact; an unknown state shows as itself in the neutral colour, the empty text as "—".
class ORVANE_APP_EXPORT Estados {
public:
    Estados(QList<Estado> estados = {});
    // The states `valores`, each named and coloured by `tono` (its label and palette slot).
    using Tono = std::function<std::pair<QString, OrvaneColors::Slot>(const QString &valor)>;
    Estados(const QStringList &valores, const Tono &tono);

    const QList<Estado> &lista() const { return _estados; }
    QStringList valores() const;
    QString etiqueta(const QString &valor) const;
    Insignia insignia(const QString &valor) const;
    // One filter option per state.
    AppFilterOptions opciones() const;
    // The width of the widest badge, so a state column never cuts one.
    int anchoInsignias() const;

private:
    QList<Estado> _estados;
};

// ---- Questions -----------------------------------------------------------------------------------

// A question before a button's request: the icon in its tone, the text, "Cancelar" and the button
// that goes on.
struct ORVANE_APP_EXPORT Pregunta {
    QString titulo;
    QString subtitulo;
    QString texto;
    Glyph icono;
    OrvaneColors::Slot tono = &OrvaneColors::danger;
    BotonAviso seguir;
    QString nombre;  // object name of its body
    qreal ancho = 440;

    operator OpcionesAviso() const;
};

// ---- Pages and figures ---------------------------------------------------------------------------

// What a page carries besides its records, for a type whose answer has nothing more.
struct SinResumen {};

// One page of a list, decoded once at the service boundary.
template <typename R, typename S = SinResumen>
struct Pagina {
    QList<R> registros;
    qint64 total = 0;
    qint64 pagina = 1;
    qint64 totalPaginas = 1;
    S resumen{};
};

// An unpaged list as one page holding every record.
template <typename R, typename S = SinResumen>
Resultado<Pagina<R, S>> paginaUnica(Resultado<QList<R>> lista)
{
    if (!lista)
        return Resultado<Pagina<R, S>>::falloDe(lista);
    Pagina<R, S> pagina;
    pagina.registros = std::move(lista.valor());
    pagina.total = pagina.registros.size();
    return Resultado<Pagina<R, S>>::exito(std::move(pagina), {}, lista.cuerpo(), lista.status());
}

// When a figure card reads "—" instead of its value.
enum class Guion {
    alCargar,   // while any load runs, and without a page (before the first, after a failure)
    sinPagina,  // only without a page: a reload keeps the last value
    nunca,      // its value decides (it reads something else than the page)
};

template <typename R, typename S = SinResumen>
struct Figura {
    QString etiqueta;
    Glyph icono;
    QString nombre;  // object name of the card
    // Its value; `pagina` is the last page loaded (null before the first and after a failure).
    // Nothing reads "—".
    std::function<std::optional<QString>(const Pagina<R, S> *pagina)> valor;
    Guion guion = Guion::alCargar;
};

// ---- Columns -------------------------------------------------------------------------------------

template <typename R>
struct Columna {
    QString titulo;
    int peso = 1;
    QString clave;  // sort key sent to the server; empty: not sortable
    Qt::Alignment alineacion = Qt::AlignLeft;
    std::function<tabla::Celda(const R &)> celda;
    int anchoCelda = 0;
    bool entera = false;
    int lineas = 1;  // tabla::Columna::lineas
};

// ---- Row actions ---------------------------------------------------------------------------------

// An icon action at the end of a row (edit, delete, reactivate; lista_tipada.h builds those),
// on the list that shows the record.
template <typename R>
struct AccionFila {
    QString id;  // names the action for tests ("editar")
    Glyph icono;
    OrvaneColors::Slot tono = nullptr;
    QString ayuda;  // tooltip
    std::function<void(ListaTipadaBase &, const R &)> ejecutar;
    std::function<bool(const R &)> mostrar;    // nothing: on every row
    std::function<bool(const R &)> habilitar;  // nothing: always
    std::function<QString(const R &)> ayudaDe;  // the tooltip on one row; nothing: `ayuda`
};

// ---- Header --------------------------------------------------------------------------------------

// A header button that opens something new ("Nueva orden"), shown to users with the right.
struct ORVANE_APP_EXPORT BotonEncabezado {
    QString etiqueta;
    QString nombre;
    Glyph icono;
    QString permiso;  // the action of the type's module it needs ("crear"); empty: everyone
    std::function<void(ListaTipadaBase &)> pulsar;
};

struct ORVANE_APP_EXPORT Encabezado {
    QString titulo;     // empty: the section shows its own title; the cards share a row with the button
    QString subtitulo;
    QString nombre;     // object name of the header
    std::optional<BotonEncabezado> boton;
    bool figurasAnchas = false;  // cards share the width among them instead of 210 each
};

// ---- Detail and its buttons ------------------------------------------------------------------------

enum class Boton { primario, secundario, peligro, fantasma };

// The right a button needs: `accion` of `modulo` (empty: the type's own module).
struct ORVANE_APP_EXPORT Permiso {
    QString accion;
    QString modulo;
};

// What a button of its own does, on the list that showed the detail: the record, the button
// pressed (to anchor a menu), and how to close the detail (already closed unless the button
// keeps it open).
template <typename R>
using Flujo =
    std::function<void(ListaTipadaBase &lista, const R &, QWidget *boton, std::function<void()> cerrarDetalle)>;

template <typename R>
struct Accion {
    QString etiqueta;
    std::function<QString(const R &)> etiquetaDe;  // when the label depends on the record
    QString nombre;                                 // object name of the button
    Boton boton = Boton::secundario;
    std::optional<Permiso> permiso;
    std::function<bool(const R &)> ofrecer;  // the record's state allows it; nothing: always

    // The common flow: the detail closes, `confirmar` asks (the last button goes on), `enviar`
    // sends, the toast tells (`exito` after a success; after a failure the server's words, else
    // `fallo`), and the page is read again after a success.
    std::function<OpcionesAviso(const R &)> confirmar;
    std::function<QCoro::Task<Resultado<Json>>(const R &)> enviar;
    std::function<QString(const R &)> exito;
    QString fallo;

    // Or a flow of its own.
    Flujo<R> flujo;
    bool dejarAbierto = false;  // the flow closes the detail itself (a menu anchored on the button)

    // Or a button that is a piece of its own, built for the record and placed as it is (the
    // withholding certificate's, which every document detail shares).
    std::function<QWidget *(const R &)> propio;

    QString texto(const R &r) const { return etiquetaDe ? etiquetaDe(r) : etiqueta; }
};

template <typename R>
struct Detalle {
    std::function<QString(const R &)> titulo;
    std::function<QString(const R &)> subtitulo;
    qreal ancho = 640;
    // The body, for the list that opens it.
    std::function<QWidget *(ListaTipadaBase &, const R &)> cuerpo;
};

// ---- The type ------------------------------------------------------------------------------------

template <typename R, typename S = SinResumen>
struct TipoLista {
    QString modulo;  // the module whose rights its buttons ask ("ORDENES_SERVICIO")
    OpcionesLista lista;
    Encabezado encabezado;
    QList<Figura<R, S>> figuras;
    QList<Columna<R>> columnas;
    std::function<QString(const R &)> ayudaFila;     // tooltip of a row
    std::function<QString(const R &)> etiquetaFila;  // what assistive technology reads for a row
    std::function<bool(const R &)> atenuada;         // a row drawn faded (an inactive record)
    QList<AccionFila<R>> accionesFila;               // in the column without a cell

    // The page a query asks for, for the list that shows it.
    std::function<QCoro::Task<Resultado<Pagina<R, S>>>(ListaTipadaBase &, ConsultaLista)> cargar;
    // Without a session's business nothing is asked.
    bool requiereNegocio = true;
    // Given: the list is loaded whole, and a change of the search alone filters what was loaded
    // (no request) by this rule.
    std::function<bool(const R &, const QString &buscado)> coincide;
    // Whether e-invoicing is offered is read once, after the first frame (a sale is made from it).
    bool conFacturacionElectronica = false;

    Detalle<R> detalle;  // without a body, a press on a row opens nothing
    QList<Accion<R>> acciones;
};

// Whether a record's detail offers the button to a user with the rights `puede` answers for.
template <typename R>
bool ofrecida(const Accion<R> &a, const QString &modulo, const R &r,
              const std::function<bool(const QString &, const QString &)> &puede)
{
    if (a.permiso && !puede(a.permiso->modulo.isEmpty() ? modulo : a.permiso->modulo, a.permiso->accion))
        return false;
    return !a.ofrecer || a.ofrecer(r);
}

// The labels of the buttons a record's detail offers, in order.
template <typename R>
QStringList accionesOfrecidas(const QList<Accion<R>> &acciones, const QString &modulo, const R &r,
                              const std::function<bool(const QString &, const QString &)> &puede)
{
    QStringList ofrecidas;
    for (const Accion<R> &a : acciones)
        if (ofrecida(a, modulo, r, puede))
            ofrecidas << a.texto(r);
    return ofrecidas;
}

} // namespace listas
