/*
 * Holds an inventory adjustment while it is edited and sends it as one batch. Typed text waits on
 * a timer, then fetches pages of products; a chosen product becomes a line, and with several sites
 * its stock is read for the affected one. The totals, the request body and the checks before
 * sending are all derived from the lines and the current mode. Answers may arrive late, so the
 * coroutines that fetch data keep a QPointer to the controller and compare a generation counter
 * after waiting, dropping what no longer applies. The cambio signal tells listeners to read the
 * state again.
 */
#include "ajuste_controller.h"

#include "commerce/documento_comercial.h"
#include "commerce/sede_provider.h"
#include "core/api_client.h"
#include "core/app_state.h"
#include "inventory/ajuste_inventario_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/aviso_modal.h"
#include "kit/format/cantidad.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"

#include <QtCore/QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kAvisoNegativo = regularGlyph(0xE4E0);  // warning

// "producto" or "productos" after a count.
QString productos(qint64 n)
{
    return cantidad::conteo(n, u"producto"_s);
}

// Adds to the entry of the same unit or appends a new one, so units keep the order in which they
// first appear.
void sumarPorUnidad(cantidad::PorUnidad &lista, const QString &unidad, double valor)
{
    for (auto &[u, v] : lista)
        if (u == unidad) {
            // Rounding to six decimals removes binary noise from the sum: 0.1 + 0.2 gives
            // 0.30000000000000004 and is stored as 0.3.
            v = std::round((v + valor) * 1e6) / 1e6;
            return;
        }
    lista.append({unidad, valor});
}

} // namespace

// The idempotency key is drawn once with the controller, and enviar sends it with each attempt. A
// retry after a lost answer therefore carries the same key as the first try.
AjusteController::AjusteController(AppState &state, qint64 idNegocio, QWidget *contexto, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _idNegocio(idNegocio)
    , _contexto(contexto)
    , _timerBusqueda(new QTimer(this))
    , _timerResaltado(new QTimer(this))
    , _clave(ApiClient::nuevaClaveIdempotencia())
{
    // These are readings taken at construction, not subscriptions. seguirSedes later refreshes the
    // site list and the multi-site flag.
    _multisede = state.read<EsMultisedeProvider>().value();
    _puedeElegirSede = state.read<PuedeElegirSedeProvider>().value();
    _sedes = state.read<SedeNotifier>().state().activas();
    _sede = state.read<SedeUsuarioProvider>().value();
    // A user with no site of their own starts on the first active one; with no active sites _sede
    // stays empty.
    if (!_sede && !_sedes.isEmpty())
        _sede = json::intId(_sedes.first(), "id_sede");

    _timerBusqueda->setSingleShot(true);
    _timerBusqueda->setInterval(kEsperaBusquedaMs);
    // The text is read when the timer fires, so it is the latest one typed and not the one that
    // started the wait.
    connect(_timerBusqueda, &QTimer::timeout, this, [this] { QCoro::connect(ejecutarBusqueda(_busqueda), this, [] {}); });
    _timerResaltado->setSingleShot(true);
    _timerResaltado->setInterval(kResaltadoMs);
    connect(_timerResaltado, &QTimer::timeout, this, [this] {
        _resaltado.reset();
        Q_EMIT cambio();
    });
}

// Requests on their way are not cancelled here. Their coroutines find the QPointer null when they
// resume and return without touching the controller.
AjusteController::~AjusteController()
{
    _timerBusqueda->stop();
    _timerResaltado->stop();
}

// The pointer goes into _lineas, so it must be used before the list changes. It is null for a
// product with no line.
AjusteLinea *AjusteController::linea(qint64 idProducto)
{
    for (AjusteLinea &l : _lineas)
        if (l.idProducto == idProducto)
            return &l;
    return nullptr;
}

std::optional<double> AjusteController::stockDeProducto(const ProductoInventario &producto) const
{
    // With several sites only the stock read for the affected site counts. An empty result means
    // "not read yet", which is different from 0, and the business-wide figure is not used in its
    // place.
    if (_multisede) {
        const qint64 id = producto.id.value_or(0);
        if (_stockSede.contains(id))
            return _stockSede.value(id);
        return std::nullopt;
    }
    return producto.stockActual;
}

// ---- Totals ---------------------------------------------------------------------------------------

int AjusteController::lineasValidasCount() const
{
    // Validity depends on the mode, so the same lines can give another count after cambiarModo.
    int n = 0;
    for (const AjusteLinea &l : _lineas)
        if (l.esValida(_modo))
            ++n;
    return n;
}

// Quantities are added per unit because different units cannot be summed: entries of 2 kg, 3 kg
// and 4 und give 5 kg and 4 und. The validity test has to come first, as it guards the dereference
// of delta.
cantidad::PorUnidad AjusteController::entradasPorUnidad() const
{
    cantidad::PorUnidad r;
    for (const AjusteLinea &l : _lineas)
        if (l.esValida(_modo) && *l.delta(_modo) > 0)
            sumarPorUnidad(r, l.unidadMedida, l.cantidadAbs(_modo));
    return r;
}

// Picks the lines whose change is negative but adds their absolute quantity, so the caller
// supplies any minus sign.
cantidad::PorUnidad AjusteController::salidasPorUnidad() const
{
    cantidad::PorUnidad r;
    for (const AjusteLinea &l : _lineas)
        if (l.esValida(_modo) && *l.delta(_modo) < 0)
            sumarPorUnidad(r, l.unidadMedida, l.cantidadAbs(_modo));
    return r;
}

// Adds signed changes: +5 kg and -2 kg give 3 kg. A unit whose changes cancel out stays in the
// list with 0.
cantidad::PorUnidad AjusteController::netoPorUnidad() const
{
    cantidad::PorUnidad r;
    for (const AjusteLinea &l : _lineas)
        if (l.esValida(_modo))
            sumarPorUnidad(r, l.unidadMedida, *l.delta(_modo));
    return r;
}

// Skips the lines cuerpo would leave out, so the total describes what would be sent.
Dinero AjusteController::valorCostoTotal() const
{
    Dinero total;
    for (const AjusteLinea &l : _lineas)
        if (l.esValida(_modo))
            total += l.valorCosto(_modo);
    return total;
}

Dinero AjusteController::valorVentaTotal() const
{
    Dinero total;
    for (const AjusteLinea &l : _lineas)
        if (l.esValida(_modo))
            total += l.valorVenta(_modo);
    return total;
}

// Counts lines of unknown stock, valid or not; a known stock of 0 is not counted. enviar refuses
// to go on while this is above zero.
int AjusteController::lineasSinStock() const
{
    int n = 0;
    for (const AjusteLinea &l : _lineas)
        if (!l.stockActual)
            ++n;
    return n;
}

// Builds the request from the current state without checking it; enviar does the checks first.
// Lines not valid in the current mode are left out.
Json AjusteController::cuerpo() const
{
    Json body = Json::object();
    body["id_negocio"] = _idNegocio;
    if (_sede)
        body["id_sede"] = *_sede;
    body["motivo"] = json::toStd(_motivo.trimmed());
    // Blank optional texts are left out of the body instead of being sent as empty strings; the
    // lines' own reasons follow the same rule.
    if (!_observaciones.trimmed().isEmpty())
        body["observaciones"] = json::toStd(_observaciones.trimmed());
    body["modo"] = json::toStd(ajusteModoClave(_modo));
    Json lineas = Json::array();
    for (const AjusteLinea &l : _lineas) {
        if (!l.esValida(_modo))
            continue;
        // The direction travels in the movement type and the quantity without its sign: a change
        // of -3 goes out as "SALIDA" with its absolute quantity.
        Json linea{{"id_producto", l.idProducto},
                   {"tipo_movimiento", *l.delta(_modo) > 0 ? "ENTRADA" : "SALIDA"},
                   {"cantidad", l.cantidadAbs(_modo)}};
        if (!l.motivoTexto.trimmed().isEmpty())
            linea["motivo"] = json::toStd(l.motivoTexto.trimmed());
        lineas.push_back(std::move(linea));
    }
    body["lineas"] = std::move(lineas);
    return body;
}

// ---- Fields ---------------------------------------------------------------------------------------

void AjusteController::setMotivo(const QString &texto)
{
    // Kept as typed and trimmed only where it is used. No signal is sent, since no total depends
    // on this text.
    _motivo = texto;
}

void AjusteController::setObservaciones(const QString &texto)
{
    _observaciones = texto;
}

void AjusteController::setCantidad(qint64 idProducto, const QString &texto)
{
    // A product with no line is ignored, and no signal is sent. Otherwise listeners are told,
    // because validity and totals follow from this text.
    if (AjusteLinea *l = linea(idProducto)) {
        l->cantidadTexto = texto;
        Q_EMIT cambio();
    }
}

void AjusteController::setMotivoLinea(qint64 idProducto, const QString &texto)
{
    if (AjusteLinea *l = linea(idProducto)) {
        l->motivoTexto = texto.trimmed();
        Q_EMIT cambio();
    }
}

void AjusteController::alternarTipo(qint64 idProducto)
{
    if (AjusteLinea *l = linea(idProducto)) {
        // Any value other than "ENTRADA" turns into "ENTRADA", so the field ends up with one of
        // the two words.
        l->tipo = l->tipo == u"ENTRADA"_s ? u"SALIDA"_s : u"ENTRADA"_s;
        Q_EMIT cambio();
    }
}

void AjusteController::cambiarModo(AjusteModo modo)
{
    // Choosing the current mode again must not reach the clearing below, or it would wipe the
    // typed quantities.
    if (modo == _modo)
        return;
    _modo = modo;
    // A counted quantity and a moved one mean different things: nothing typed carries over.
    for (AjusteLinea &l : _lineas)
        l.cantidadTexto.clear();
    Q_EMIT cambio();
}

// ---- Search ---------------------------------------------------------------------------------------

void AjusteController::buscar(const QString &texto)
{
    // Text only restarts the wait; the request leaves once typing pauses. Blank text skips the
    // wait and empties the results, errors and paging state at once.
    _busqueda = texto;
    _timerBusqueda->stop();
    if (texto.trimmed().isEmpty()) {
        ++_generacionBusqueda;  // an answer still on its way is no longer wanted
        _resultados.clear();
        _falloBusqueda.reset();
        _falloPagina.reset();
        _buscando = false;
        _cargandoMas = false;
        _hayMas = false;
        Q_EMIT cambio();
        return;
    }
    _timerBusqueda->start();
}

// The text is taken by value because the coroutine outlives the call that started it.
QCoro::Task<> AjusteController::ejecutarBusqueda(QString texto)
{
    QPointer<AjusteController> self(this);
    // Each search takes a new number. If search 4 is still waiting when search 5 starts, the
    // answer to 4 finds the counter at 5 and is dropped, leaving the busy flag to search 5.
    const quint64 g = ++_generacionBusqueda;
    _buscando = true;
    Q_EMIT cambio();
    const Resultado<PaginaInventario> r = co_await InventarioService::fetchActivos(_idNegocio, 1, texto, kPorPagina);
    // Only the newest search is shown.
    if (!self || g != _generacionBusqueda)
        co_return;
    co_await mostrarPrimeraPagina(texto, r);
}

QCoro::Task<> AjusteController::mostrarPrimeraPagina(QString texto, Resultado<PaginaInventario> r)
{
    // The text that was really searched is remembered, so further pages and retries ask for it
    // even if the box has changed since.
    _ultimaBusqueda = texto;
    _pagina = 1;
    _resultados = r ? r.valor().registros : QList<ProductoInventario>();
    // A failure leaves an empty list and a stored error, which tells it apart from a search with
    // no matches.
    _falloBusqueda = r ? std::nullopt : std::optional(FalloLectura::de(r));
    _falloPagina.reset();
    _hayMas = r && r.valor().totalPaginas > 1;
    _buscando = false;
    _cargandoMas = false;
    Q_EMIT cambio();
    QList<qint64> ids;
    for (const ProductoInventario &p : std::as_const(_resultados))
        ids << p.id.value_or(0);
    // The results were already announced above; their site stock follows later with a signal of
    // its own.
    co_await hidratarStock(ids);
}

// Adds the product directly when a record on the first page has exactly this barcode. With no
// exact match, or after a failure, the answer is shown like that of an ordinary search.
QCoro::Task<> AjusteController::agregarPorCodigo(QString codigo)
{
    QPointer<AjusteController> self(this);
    // A typed search still waiting would raise the generation when its timer fired, and this
    // answer would then be dropped.
    _timerBusqueda->stop();
    const quint64 g = ++_generacionBusqueda;
    _buscando = true;
    Q_EMIT cambio();
    const Resultado<PaginaInventario> r = co_await InventarioService::fetchActivos(_idNegocio, 1, codigo, kPorPagina);
    if (!self || g != _generacionBusqueda)
        co_return;
    if (r)
        for (const ProductoInventario &p : r.valor().registros)
            if (p.codigoBarras == codigo) {
                // Cleared here because agregarProducto returns early for a product already in the
                // list, without touching this flag.
                _buscando = false;
                agregarProducto(p);
                co_return;
            }
    co_await mostrarPrimeraPagina(codigo, r);
}

void AjusteController::reintentarBusqueda()
{
    QCoro::connect(ejecutarBusqueda(_ultimaBusqueda), this, [] {});
}

void AjusteController::cargarMasResultados()
{
    // A page in flight is not asked twice, and a failed one waits for reintentarPagina so that
    // repeated calls do not keep sending the same failing request.
    if (!_hayMas || _cargandoMas || _falloPagina)
        return;
    QCoro::connect(cargarPagina(), this, [] {});
}

void AjusteController::reintentarPagina()
{
    if (!_falloPagina || _cargandoMas)
        return;
    QCoro::connect(cargarPagina(), this, [] {});
}

QCoro::Task<> AjusteController::cargarPagina()
{
    QPointer<AjusteController> self(this);
    // The generation is read but not raised: a new search makes this page obsolete, while loading
    // a page does not disturb a search.
    const quint64 g = _generacionBusqueda;
    _cargandoMas = true;
    _falloPagina.reset();
    Q_EMIT cambio();
    const Resultado<PaginaInventario> r =
        co_await InventarioService::fetchActivos(_idNegocio, _pagina + 1, _ultimaBusqueda, kPorPagina);
    if (!self || g != _generacionBusqueda)
        co_return;
    _cargandoMas = false;
    // A failed page is neither the last one nor empty: it stays to be asked again.
    if (!r) {
        _falloPagina = FalloLectura::de(r);
        Q_EMIT cambio();
        co_return;
    }
    QList<qint64> ids;
    for (const ProductoInventario &p : r.valor().registros) {
        _resultados.append(p);
        ids << p.id.value_or(0);
    }
    // The page number moves only after success, so a retry asks for the page that failed. With
    // three pages in total, page 2 leaves more to load and page 3 does not.
    ++_pagina;
    _hayMas = _pagina < r.valor().totalPaginas;
    Q_EMIT cambio();
    co_await hidratarStock(ids);
}

// ---- Stock of the affected site ---------------------------------------------------------------

QCoro::Task<> AjusteController::hidratarStock(QList<qint64> ids)
{
    // With a single site the stock comes with the product itself, so there is nothing to ask.
    if (!_multisede || !_sede)
        co_return;
    QList<qint64> pedir;
    // Leaves out what is known, already requested or repeated: for 7, 7 and 9 with 9 on its way,
    // only 7 is asked.
    for (const qint64 id : ids)
        if (!_stockSede.contains(id) && !_pidiendoStock.contains(id) && !pedir.contains(id))
            pedir << id;
    if (pedir.isEmpty())
        co_return;
    QPointer<AjusteController> self(this);
    const quint64 g = _generacionSede;
    for (const qint64 id : pedir)
        _pidiendoStock.insert(id);
    const Resultado<QList<StockEnSede>> r = co_await InventarioService::fetchStockSede(_idNegocio, *_sede, pedir);
    // Another site was chosen meanwhile: its stock is asked anew.
    if (!self || g != _generacionSede)
        co_return;
    // Only an answer for the current site gets this far. A dropped one leaves the marks alone,
    // because cambiarSede has emptied the set and it may now hold ids of a newer request.
    for (const qint64 id : pedir)
        _pidiendoStock.remove(id);
    if (r) {
        for (const StockEnSede &fila : r.valor())
            _stockSede.insert(fila.idProducto, fila.stockEmpaquetado);
        // A product the site has no row for holds nothing there.
        for (const qint64 id : pedir)
            if (!_stockSede.contains(id))
                _stockSede.insert(id, 0);
        // Fills only lines without a stock, such as those added while the request was on its way.
        // Replacing figures of a previous site is done by cambiarSede.
        for (AjusteLinea &l : _lineas)
            if (!l.stockActual && _stockSede.contains(l.idProducto))
                l.stockActual = _stockSede.value(l.idProducto);
    }
    // A failed read leaves those products unknown, to be asked again on the next search or add.
    Q_EMIT cambio();
}

QString AjusteController::nombreSede(std::optional<qint64> id) const
{
    for (const Json &s : _sedes)
        if (id && json::intId(s, "id_sede") == id)
            return json::str(s, "nombre");
    // Completes the phrase "sede ..." in the notices when the site has no match in the list.
    return u"seleccionada"_s;
}

// The site list is refreshed on each call, but the chosen site and its stock are touched only when
// the business changes between one site and several.
void AjusteController::seguirSedes(const SedeState &sedes)
{
    const bool eraMultisede = _multisede;
    _multisede = sedes.multisede;
    _sedes = sedes.activas();
    if (_multisede == eraMultisede)
        return;
    std::optional<qint64> sede = _state.read<SedeUsuarioProvider>().value();
    if (!sede && !_sedes.isEmpty())
        sede = json::intId(_sedes.first(), "id_sede");
    // Even the site already named reads its stock: the lines so far hold the business's.
    _sede.reset();
    QCoro::connect(cambiarSede(sede), this, [] {});
}

QCoro::Task<> AjusteController::cambiarSede(std::optional<qint64> idSede)
{
    // Choosing the same site again costs nothing. seguirSedes empties _sede beforehand precisely
    // to get past this test.
    if (idSede == _sede)
        co_return;
    QPointer<AjusteController> self(this);
    const bool habiaLineas = !_lineas.isEmpty();
    _sede = idSede;
    Q_EMIT cambio();
    if (!_multisede || !_sede)
        co_return;
    // Raising the generation makes answers for the previous site be dropped. Emptying the set of
    // pending ids then lets the same products be asked again for the new one.
    ++_generacionSede;
    _stockSede.clear();
    _pidiendoStock.clear();
    const quint64 g = _generacionSede;
    if (habiaLineas) {
        _recargandoStock = true;
        Q_EMIT cambio();
        QList<qint64> ids;
        for (const AjusteLinea &l : std::as_const(_lineas))
            ids << l.idProducto;
        co_await hidratarStock(ids);
        if (!self || g != _generacionSede)
            co_return;
        bool todos = true;
        for (AjusteLinea &l : _lineas) {
            // Overwrites each line, with nothing where the read failed: a figure of the previous
            // site must not pass for this one's. Such lines then hold back enviar until their
            // stock is read.
            l.stockActual = _stockSede.contains(l.idProducto) ? std::optional(_stockSede.value(l.idProducto))
                                                             : std::nullopt;
            todos = todos && l.stockActual.has_value();
        }
        _recargandoStock = false;
        Q_EMIT cambio();
        if (todos)
            OrvaneToast::info(_contexto, u"Stock actualizado a la sede "_s + nombreSede(_sede));
        else
            OrvaneToast::warning(_contexto, u"No se pudo leer el stock de la sede "_s + nombreSede(_sede)
                                                + u". Busca o agrega el producto de nuevo para reintentar."_s);
    }
    // What the results list shows is that site's stock from now on.
    QList<qint64> ids;
    // Ids already read for the lines are skipped by hidratarStock, so this asks only for the
    // remaining results.
    for (const ProductoInventario &p : std::as_const(_resultados))
        ids << p.id.value_or(0);
    co_await hidratarStock(ids);
}

// ---- Lines ------------------------------------------------------------------------------------------

void AjusteController::agregarProducto(const ProductoInventario &producto)
{
    const qint64 id = producto.id.value_or(0);
    // A product has at most one line. A second add points to the existing one and leaves its
    // quantity and the search as they are.
    if (linea(id)) {
        OrvaneToast::warning(_contexto, producto.nombre.value_or(QString()) + u" ya está en el ajuste"_s);
        resaltarProducto(id);
        return;
    }
    AjusteLinea l;
    l.idProducto = id;
    l.nombre = producto.nombre.value_or(QString());
    l.referencia = producto.referencia ? *producto.referencia : producto.codigoComercial.value_or(u"-"_s);
    l.unidadMedida = producto.unidadMedida.value_or(u"und"_s);
    l.costoUnitario = producto.costoUnitario;
    l.precioVenta = producto.precioVenta;
    l.stockActual = stockDeProducto(producto);
    // The newest line goes first, and the stock check at the end of this method relies on finding
    // it there.
    _lineas.prepend(std::move(l));
    _busqueda.clear();
    _timerBusqueda->stop();
    // Without this, a search still on its way would bring the results list back after it was
    // cleared.
    ++_generacionBusqueda;
    _resultados.clear();
    _buscando = false;
    _hayMas = false;
    Q_EMIT cambio();
    Q_EMIT productoAgregado();
    // A stock that could not be read is asked again now.
    if (!_lineas.first().stockActual)
        QCoro::connect(hidratarStock({id}), this, [] {});
}

void AjusteController::resaltarProducto(qint64 idProducto)
{
    // The mark stays until _timerResaltado fires and clears it; the signal carries the id for
    // listeners that must act on that line.
    _resaltado = idProducto;
    Q_EMIT cambio();
    Q_EMIT resaltar(idProducto);
    // A second press restarts the time.
    _timerResaltado->start();
}

void AjusteController::quitarLinea(qint64 idProducto)
{
    for (qsizetype i = 0; i < _lineas.size(); ++i)
        if (_lineas[i].idProducto == idProducto) {
            // The loop ends right after the removal, since the indexes have shifted and no second
            // line can have this product.
            _lineas.removeAt(i);
            Q_EMIT cambio();
            return;
        }
}

// ---- Questions and the submission ---------------------------------------------------------------

QCoro::Task<bool> AjusteController::confirmarDescarte()
{
    // Only lines count as work to lose; a typed reason alone does not bring up the question.
    if (_lineas.isEmpty())
        co_return true;
    OpcionesAviso o;
    o.titulo = u"Descartar ajuste en curso"_s;
    o.subtitulo = productos(_lineas.size()) + u" sin guardar"_s;
    o.texto = u"¿Descartar el ajuste en curso? Los productos y cantidades que agregaste se perderán."_s;
    o.icono = kAvisoNegativo;
    o.tono = &OrvaneColors::warning;
    // The order matters: the answer is compared with 1, the zero-based place of "Descartar". Any
    // other result keeps the adjustment.
    o.botones = {{u"Seguir editando"_s, BotonAviso::Tipo::fantasma}, {u"Descartar"_s, BotonAviso::Tipo::peligro}};
    o.ancho = 420;
    o.nombre = u"descartarAjuste"_s;
    const int r = co_await mostrarAviso(_contexto, std::move(o));
    co_return r == 1;
}

// Lists the stock each given line would end with and waits for a choice. It returns true only when
// the user chooses to continue.
QCoro::Task<bool> AjusteController::confirmarNegativos(QList<AjusteLinea> negativas)
{
    using namespace Layouting;
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"avisoNegativos"_s);
    {  // the builder is gone before the wait: the body it laid out goes with the dialog
        Column col{};
        for (const AjusteLinea &l : negativas) {
            auto *texto = new OrvaneLabel(l.nombre + u" — quedaría en "_s
                                              + cantidad::cantidadConUnidad(l.stockResultante(_modo).value_or(0),
                                                                            l.unidadMedida),
                                          AppType::body());
            texto->setWordWrap(true);
            col.add(Row{new GlyphIcon(kAvisoNegativo, 16, &OrvaneColors::danger), grow(texto)}.spacing(Metrics::kGapInline));
        }
        col.spacing(Metrics::kGapInline).attachTo(cuerpo);
    }
    // The dialog does not exist yet when the buttons are made, so they hold the body and look up
    // its modal when pressed. The QPointer covers a body that is already gone.
    const QPointer<QWidget> guardia(cuerpo);
    auto *revisar = AppButton::ghost(u"Revisar"_s, {.onPressed = [guardia] {
                                                       if (guardia)
                                                           if (AppModal *m = AppModal::of(guardia))
                                                               m->close(false);
                                                   }});
    auto *seguir = AppButton::danger(u"Continuar de todos modos"_s, {.onPressed = [guardia] {
                                                                         if (guardia)
                                                                             if (AppModal *m = AppModal::of(guardia))
                                                                                 m->close(true);
                                                                     }});
    seguir->setObjectName(u"continuarNegativos"_s);
    AppModalOptions o;
    o.subtitle = u"El sistema lo permite, pero revisa antes de continuar"_s;
    o.width = 480;
    o.actions = {revisar, seguir};
    o.accionPrincipal = seguir;
    const QVariant r = co_await AppModal::show(cuerpo, _contexto, u"Algunas líneas dejarán stock negativo"_s, std::move(o));
    // An empty result converts to false, so a dialog that ends without a value counts as not
    // continuing.
    co_return r.toBool();
}

// Checks, asks about negative stock, sends, and reports the outcome in a toast. It returns true
// only once the server has accepted the batch; in the other cases the lines remain for another
// try.
QCoro::Task<bool> AjusteController::enviar()
{
    QPointer<AjusteController> self(this);
    QList<AjusteLinea> validas;
    for (const AjusteLinea &l : std::as_const(_lineas))
        if (l.esValida(_modo))
            validas << l;
    // Said first: a count whose stock is unknown has no change yet, and "add a product" would mislead.
    if (lineasSinStock() > 0) {
        OrvaneToast::warning(_contexto, u"No se conoce el stock de algunos productos en la sede: búscalos de nuevo "
                                        u"para leerlo antes de aplicar el ajuste"_s);
        co_return false;
    }
    if (validas.isEmpty()) {
        OrvaneToast::warning(_contexto, u"Agrega al menos un producto con una cantidad distinta a la actual"_s);
        co_return false;
    }
    if (_motivo.trimmed().isEmpty()) {
        OrvaneToast::warning(_contexto, u"El motivo es obligatorio"_s);
        co_return false;
    }
    if (_multisede && !_sede) {
        OrvaneToast::warning(_contexto, u"Selecciona la sede afectada"_s);
        co_return false;
    }
    // Negative stock is allowed but has to be confirmed, and one question covers all the affected
    // lines.
    QList<AjusteLinea> negativas;
    for (const AjusteLinea &l : std::as_const(validas))
        if (l.quedaNegativo(_modo))
            negativas << l;
    if (!negativas.isEmpty()) {
        const bool seguir = co_await confirmarNegativos(negativas);
        // The controller may have been destroyed while the dialog was open, so this test comes
        // before any member is used again.
        if (!self || !seguir)
            co_return false;
    }
    Json body = cuerpo();
    // Counted before the body is moved into the request. It serves as the applied count when the
    // answer brings no usable number.
    const qsizetype enviadas = body["lineas"].size();
    const Resultado<Json> r = co_await AjusteInventarioService::registrarAjusteLote(std::move(body), _clave);
    if (!self)
        co_return false;
    if (!r) {
        // Shows the server's message or, without one, the general text. Nothing is cleared, and
        // the next attempt uses the same key.
        OrvaneToast::error(_contexto, r.mensajeO(u"No se pudo registrar el ajuste"_s));
        co_return false;
    }
    const Json &respuesta = r.valor();
    qint64 aplicados = enviadas;
    // The server's own count replaces the number sent if it is numeric, with any fraction cut off.
    if (const Json *a = json::find(respuesta, "aplicados"); a && a->is_number())
        if (const auto n = json::leerNumero(respuesta, "aplicados"))
            aplicados = qint64(std::trunc(*n));
    const QString codigo = json::str(respuesta, "codigo");
    // With a document code the notice names the adjustment; without one it can only say how many
    // were applied.
    if (!codigo.isEmpty())
        OrvaneToast::success(_contexto,
                             documentoConCodigo(u"Ajuste"_s, codigo, u"registrado · "_s + productos(aplicados)));
    else
        OrvaneToast::success(_contexto, cantidad::conteo(aplicados, u"ajuste aplicado"_s, u"ajustes aplicados"_s));
    co_return true;
}
