/*
 * Builds the dialog in which a user enters a new inventory adjustment: the affected site, the
 * mode, the motive, a product search, a table of lines and a bar of totals. The entered data lives
 * in AjusteController; the widgets pass each edit to it, and its `cambio` signal brings control
 * back to refrescar, which rewrites the widgets from the controller. Table rows are kept by
 * product id between refreshes, so a field being typed in survives them. The constructor must
 * create the widgets before it connects `cambio` and refreshes for the first time, because the
 * refresh methods use them without checking most of them. The static show opens the dialog as a
 * modal and turns the way it closed into true, false or nothing.
 */
#include "ajuste_inventario_modal.h"

#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "inventory/ajuste_controller.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/linea_recortada.h"
#include "kit/texto_parrafo.h"
#include "kit/lista_filas.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/search_dropdown.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vaciar_capa.h"
#include "kit/vista_error.h"
#include "kit/vistas_estado.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// A result row is 52 high, and pintarResultado places its texts by fixed offsets inside it: 7
// above the name, 20 for the name and 18 for the detail make 45, which leaves 7 below. Changing
// this height means changing those offsets too.
constexpr int kAltoResultado = 52;
constexpr int kAltoResultados = 220;
// Upper limit for the height of the scrolled rows; ajustarAltoFilas gives the area less when the
// rows need less.
constexpr int kAltoTablaLineas = 320;
// PRODUCTO, P. VENTA, STOCK ACTUAL, CANTIDAD, Δ, VALOR COSTO, VALOR VENTA, (remove).
const QList<int> kPesosLineas{26, 12, 12, 13, 8, 13, 13, 5};

const Glyph kIconoBuscarProducto = regularGlyph(0xE30C);  // magnifying glass
const Glyph kIconoAplicar = boldGlyph(0xE182);            // check
const Glyph kIconoMotivo = regularGlyph(0xE17A);          // chat text
const Glyph kIconoQuitar = regularGlyph(0xE4A6);          // trash
const Glyph kIconoEntrada = regularGlyph(0xE3D6);         // plus circle
const Glyph kIconoSalida = regularGlyph(0xE32C);          // minus circle
const Glyph kIconoResultado = regularGlyph(0xE390);       // package

OrvaneLabel *etiquetaCampo(const QString &texto)
{
    return new OrvaneLabel(texto, AppType::label());
}

// The cell starts empty and FilaLinea::actualizar writes its text.
LineaRecortada *celdaCifra(Qt::Alignment alineacion = Qt::AlignRight)
{
    auto *l = new LineaRecortada(QString(), AppType::mono());
    l->setAlineacion(alineacion);
    // A figure cut at its end would read as a different amount, so the text is scaled to fit the
    // cell.
    l->setAjuste(LineaRecortada::Ajuste::Escalar);
    return l;
}

// The columns of the lines table share the width by these weights.
void repartirColumnas(QHBoxLayout *fila, const QList<QWidget *> &celdas)
{
    // The header and the rows both come through here, which is what keeps their columns aligned.
    // With a zero minimum and an ignored size hint the content has no say in the width, only the
    // weight does. The weights add up to 102, so with 1020 pixels to share the product gets about
    // 260 and the remove button about 50. The cells must come in the order of the weights.
    for (int i = 0; i < celdas.size() && i < kPesosLineas.size(); ++i) {
        celdas[i]->setMinimumWidth(0);
        celdas[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        fila->addWidget(celdas[i], kPesosLineas[i]);
    }
}

// An unknown quantity shows as a dash, so that it is not taken for a stock of 0.
QString cantidadConUnidad(const std::optional<double> &cantidad, const QString &unidad)
{
    // The parameter has the same name as the namespace. Before `::` the language looks up only
    // namespaces and types, so the qualified call still reaches the formatting function and not
    // the parameter.
    return cantidad ? cantidad::cantidadConUnidad(*cantidad, unidad) : u"—"_s;
}

// Asks for the line's own motive: the trimmed text on "Guardar", nothing otherwise.
QCoro::Task<std::optional<QString>> editarMotivoLinea(QWidget *contexto, QString nombre, QString actual)
{
    auto *campo = new AppTextField(u"MOTIVO (opcional)"_s, {.hint = u"Solo si es distinto al motivo general del ajuste"_s,
                                                            .maxLines = 3,
                                                            .autofocus = true,
                                                            .text = actual});
    campo->setObjectName(u"motivoLinea"_s);
    // Both buttons reach the field through this weak pointer and find the modal from it, so a
    // press that comes after the field is gone does nothing.
    const QPointer<AppTextField> guardia(campo);
    auto *cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [guardia] {
                                                         if (guardia)
                                                             if (AppModal *m = AppModal::of(guardia))
                                                                 m->close();
                                                     }});
    // The text travels as the modal's result. Saving an emptied field therefore returns an empty
    // string, which is how a motive already written is removed.
    auto *guardar = AppButton::primary(u"Guardar"_s, {.onPressed = [guardia] {
                                                         if (guardia)
                                                             if (AppModal *m = AppModal::of(guardia))
                                                                 m->close(guardia->text().trimmed());
                                                     }});
    AppModalOptions o;
    o.subtitle = nombre;
    o.width = 420;
    o.actions = {cancelar, guardar};
    const QVariant r = co_await AppModal::show(campo, contexto, u"Motivo de esta línea"_s, std::move(o));
    // Cancelling closes without a value, and the invalid result becomes nothing. The caller
    // depends on the difference: nothing leaves the line's motive as it was, while an empty string
    // replaces it.
    if (!r.isValid())
        co_return std::nullopt;
    co_return r.toString();
}

} // namespace

// The close control's question: what the controller asks before discarding.
static QCoro::Task<bool> confirmarCierreAjuste(QPointer<AjusteInventarioModal> dialogo)
{
    // With the dialog already destroyed there is no entered data left to ask about, so closing is
    // allowed.
    if (!dialogo)
        co_return true;
    co_return co_await dialogo->controller().confirmarDescarte();
}

// ---- One line of the table ------------------------------------------------------------------------

class AjusteInventarioModal::FilaLinea : public QWidget {
public:
    // A row remembers the product id and not a pointer to its line, because the controller's list
    // can change between refreshes. Each refresh and each action looks the line up again by that
    // id.
    FilaLinea(AjusteController &c, qint64 id)
        : _c(c)
        , _id(id)
    {
        setObjectName(u"lineaAjuste"_s + QString::number(id));
        // The callbacks below hold this weak pointer and test it before they touch the row,
        // because a row is deleted when its line is removed.
        const QPointer<FilaLinea> self(this);
        _nombre = new LineaRecortada(QString(), AppType::title().withWeight(700));
        _motivo = new OrvanePressable(new GlyphIcon(kIconoMotivo, 15, &OrvaneColors::text3),
                                      {.onTap = [self] {
                                           if (self)
                                               QCoro::connect(self->editarMotivo(), self.data(), [] {});
                                       },
                                       .semanticLabel = u"Motivo de la línea"_s,
                                       .padding = QMargins(3, 3, 3, 3)});
        _motivo->setObjectName(u"motivoLineaBoton"_s);
        _ref = new LineaRecortada(QString(), AppType::caption());
        // Wraps rather than cut: the resulting stock is what the user must read.
        _aviso = new TextoParrafo(QString(), AppType::caption().withWeight(600).withRole(&OrvaneColors::danger));
        _aviso->setObjectName(u"avisoNegativo"_s);
        auto *producto = Column{Row{grow(_nombre), _motivo}.spacing(Metrics::kGapTight), _ref, _aviso}.spacing(1).emerge();
        producto->setContentsMargins(Metrics::kGapInline, Metrics::kGapTight, Metrics::kGapInline, Metrics::kGapTight);
        _producto = producto;

        _precio = celdaCifra();
        _stock = celdaCifra();
        _stock->setObjectName(u"stockLinea"_s);
        // The typed text goes to the controller under this row's id. It comes back through
        // actualizar, which recomputes the change, the values and the warning from the stored
        // line.
        _cantidad = new AppTextField(QString(), {.hint = u"0"_s,
                                                 .keyboardType = AppKeyboard::decimal,
                                                 .onChanged = [self](const QString &t) {
                                                     if (self)
                                                         self->_c.setCantidad(self->_id, t);
                                                 },
                                                 .inputFormatters = {std::make_shared<cantidad::CantidadInputFormatter>()}});
        _cantidad->setObjectName(u"cantidadLinea"_s);
        if (_cantidad->lineEdit())
            _cantidad->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _iconoTipo = new GlyphIcon(kIconoEntrada, 20, &OrvaneColors::success);
        // Switches the line between entry and exit. The controller changes the type, and the icon
        // follows on the next refresh; actualizar shows this button only in the movement mode,
        // since in a count the direction comes from the difference with the stock.
        _tipo = new OrvanePressable(_iconoTipo, {.onTap = [self] {
                                                     if (self)
                                                         self->_c.alternarTipo(self->_id);
                                                 },
                                                 .semanticLabel = u"Entrada o salida"_s,
                                                 .padding = QMargins(4, 4, 4, 4)});
        _tipo->setObjectName(u"tipoLinea"_s);
        auto *celdaCantidad = Row{grow(_cantidad), _tipo}.spacing(Metrics::kGapTight).emerge();
        _delta = celdaCifra();
        _delta->setObjectName(u"deltaLinea"_s);
        _costo = celdaCifra();
        _costo->setObjectName(u"costoLinea"_s);
        _venta = celdaCifra();
        auto *quitar = new OrvanePressable(new GlyphIcon(kIconoQuitar, 16, &OrvaneColors::text3),
                                           {.onTap = [self] {
                                                if (self)
                                                    self->_c.quitarLinea(self->_id);
                                            },
                                            .semanticLabel = u"Quitar producto"_s,
                                            .padding = QMargins(6, 6, 6, 6)});
        quitar->setToolTip(u"Quitar producto"_s);
        quitar->setObjectName(u"quitarLinea"_s);

        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, Metrics::kGapTight, Metrics::kGapTight, Metrics::kGapTight);
        fila->setSpacing(Metrics::kGapInline);
        // The order has to match kPesosLineas and the titles in construirTablaLineas, because each
        // cell takes the weight at its own position.
        repartirColumnas(fila, {producto, _precio, _stock, celdaCantidad, _delta, _costo, _venta, quitar});
        // Has to come last: it writes to the widgets created above, and their pointers hold no
        // valid value until then.
        actualizar();
    }

    void actualizar()
    {
        // The line may already have left the controller while the row still exists. In that case
        // the row keeps what it last showed.
        const AjusteLinea *l = _c.linea(_id);
        if (!l)
            return;
        const AjusteModo m = _c.modo();
        _nombre->setTexto(l->nombre);
        const bool conMotivo = !l->motivoTexto.isEmpty();
        static_cast<GlyphIcon *>(_motivo->child())->setColor(conMotivo ? &OrvaneColors::accent : &OrvaneColors::text3);
        _motivo->setToolTip(conMotivo ? u"Editar motivo de esta línea"_s : u"Agregar motivo a esta línea (opcional)"_s);
        _ref->setTexto(u"Ref: "_s + l->referencia + (conMotivo ? u" · "_s + l->motivoTexto : QString()));
        // The negative warning needs a valid line. A product whose stock is already below zero
        // raises no warning until a quantity that changes it is typed.
        _negativa = l->esValida(m) && l->quedaNegativo(m);
        // One label serves two warnings. An unknown stock is tested first, because without it
        // there is no resulting figure to announce.
        _aviso->setVisible(_negativa || !l->stockActual);
        if (!l->stockActual)
            _aviso->setTexto(u"No se pudo leer el stock en esta sede"_s);
        else if (_negativa)
            _aviso->setTexto(u"Quedaría en "_s + cantidadConUnidad(l->stockResultante(m), l->unidadMedida)
                             + u" — el sistema permite stock negativo"_s);
        _precio->setTexto(moneda::formatoMoneda(l->precioVenta));
        _stock->setTexto(cantidadConUnidad(l->stockActual, l->unidadMedida));
        // The text usually comes from this very field, so it is written back only when it differs.
        // QLineEdit moves the cursor to the end on setText, which would disturb someone editing in
        // the middle of a number.
        if (_cantidad->text() != l->cantidadTexto)
            _cantidad->setText(l->cantidadTexto);
        _tipo->setVisible(m == AjusteModo::movimiento);
        const bool entra = l->tipo == u"ENTRADA"_s;
        _iconoTipo->setGlyph(entra ? kIconoEntrada : kIconoSalida);
        _iconoTipo->setColor(entra ? &OrvaneColors::success : &OrvaneColors::danger);
        _tipo->setToolTip(entra ? u"Entrada"_s : u"Salida"_s);

        // Validity decides all the figures that follow: a line without a quantity, or whose
        // quantity changes nothing, shows muted dashes instead of zeros. It also lets the colour
        // test only for a positive change, since a valid change is not zero and whatever is left
        // is an exit.
        const bool valida = l->esValida(m);
        const double delta = l->delta(m).value_or(0);
        OrvaneColors::Slot tono = !valida ? &OrvaneColors::text3 : (delta > 0 ? &OrvaneColors::success : &OrvaneColors::danger);
        QString textoDelta = u"—"_s;
        if (valida) {
            // A count shows the difference: 12 counted against a stock of 10 gives a change of 2
            // with a plus sign in front. A movement shows the stock before and after: an exit of 3
            // from 10 reads 10 → 7. The plus is added by hand for rises only.
            if (m == AjusteModo::conteo)
                textoDelta = (delta > 0 ? u"+"_s : QString()) + cantidad::formatearCantidad(delta);
            else
                textoDelta = cantidad::formatearCantidad(l->stockActual) + u" → "_s
                             + cantidad::formatearCantidad(l->stockResultante(m));
        }
        _delta->setTexto(textoDelta);
        _delta->setTinta(tono);
        _costo->setTexto(valida ? moneda::formatoMoneda(l->valorCosto(m)) : u"-"_s);
        _costo->setEstilo(valida ? AppType::mono().withWeight(700) : AppType::mono());
        _costo->setTinta(valida ? &OrvaneColors::accent : &OrvaneColors::text3);
        _venta->setTexto(valida ? moneda::formatoMoneda(l->valorVenta(m)) : u"-"_s);
        const bool resaltada = _c.resaltado() == _id;
        // Refreshes arrive with every change in the controller, so the fade starts only when the
        // highlight really flips. Without the comparison, each keystroke would restart it.
        if (resaltada != _resaltada) {
            _resaltada = resaltada;
            const QPointer<FilaLinea> self(this);
            _anim.start([self] {
                if (self)
                    self->update();
            }, resaltada ? 0 : 1, resaltada ? 1 : 0, AppMotion::of(180));
        }
        // The warning box is drawn by paintEvent from `_negativa`, so changing the labels is not
        // enough to bring it up to date; the row itself has to be repainted.
        update();
    }

    AppTextField *cantidad() const { return _cantidad; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        // The highlight goes from 0 to 1 and scales a tint of one tenth opacity: halfway through
        // the fade the accent is painted at 0.05. The child widgets are drawn on top of it.
        const qreal resalte = _anim.value(_resaltada ? 1 : 0);
        if (resalte > 0)
            p.fillRect(rect(), withAlpha(c.accent, 0.1 * resalte));
        if (_negativa) {
            // The box surrounds only the product cell, where the warning text is. Insetting it by
            // half a pixel centres the one-pixel outline on whole pixels, so it comes out sharp.
            const QRectF caja = QRectF(_producto->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
            p.setPen(QPen(withAlpha(c.danger, 0.35), 1));
            p.setBrush(withAlpha(c.danger, 0.06));
            p.drawRoundedRect(caja, Metrics::kRadiusSmall, Metrics::kRadiusSmall);
        }
    }

private:
    QCoro::Task<> editarMotivo()
    {
        // This pointer is used only before the wait. The name and the motive are copied into the
        // parameters of editarMotivoLinea, so a change to the list of lines while the editor is
        // open does not affect them.
        const AjusteLinea *l = _c.linea(_id);
        if (!l)
            co_return;
        QPointer<FilaLinea> self(this);
        const std::optional<QString> motivo = co_await editarMotivoLinea(this, l->nombre, l->motivoTexto);
        // The row may have been deleted while the editor was open, so it is checked before any
        // member is used. Nothing as a result means the user did not save.
        if (self && motivo)
            _c.setMotivoLinea(_id, *motivo);
    }

    // The row keeps no copy of the line: it reads and changes it through this reference, so the
    // controller has to exist for as long as the row can be refreshed or pressed.
    AjusteController &_c;
    qint64 _id;
    QWidget *_producto;
    LineaRecortada *_nombre;
    OrvanePressable *_motivo;
    LineaRecortada *_ref;
    TextoParrafo *_aviso;
    LineaRecortada *_precio;
    LineaRecortada *_stock;
    AppTextField *_cantidad;
    OrvanePressable *_tipo;
    GlyphIcon *_iconoTipo;
    LineaRecortada *_delta;
    LineaRecortada *_costo;
    LineaRecortada *_venta;
    // Kept by actualizar for paintEvent, so that painting does not work the line out again.
    bool _negativa = false;
    // The highlight state last applied. Comparing it with the controller's tells actualizar when
    // to start the fade.
    bool _resaltada = false;
    Anim _anim{this};
};

// ---- The dialog -------------------------------------------------------------------------------------

QString AjusteInventarioModal::textoAplicar(int validas)
{
    // The constructor uses this text with a count of 0 and refrescarTotales with the current
    // number of valid lines, so the button reads the same way before and after the first refresh.
    return u"Aplicar ajuste ("_s + cantidad::conteo(validas, u"producto"_s) + u")"_s;
}

// The controller is created in the initializer list because the header fields already need it:
// they read its mode and its sites while they are being built.
AjusteInventarioModal::AjusteInventarioModal(AppState &state, qint64 idNegocio, QWidget *parent)
    : QWidget(parent)
    , _c(new AjusteController(state, idNegocio, this, this))
{
    setObjectName(u"nuevoAjuste"_s);
    const QPointer<AjusteInventarioModal> self(this);

    Row filaCabecera{};
    for (const Item &i : camposCabecera(state))
        filaCabecera.add(i);
    filaCabecera.spacing(Metrics::kGapRow);
    _observaciones = new AppTextField(u"OBSERVACIONES (opcional)"_s,
                                      {.hint = u"Detalle adicional del documento completo"_s,
                                       .onChanged = [self](const QString &t) {
                                           if (self)
                                               self->_c->setObservaciones(t);
                                       },
                                       .maxLines = 2});
    _observaciones->setObjectName(u"observacionesAjuste"_s);

    // These two calls and barraTotales create the widgets that the column below takes in, so they
    // have to run before it is put together.
    construirBusqueda();
    construirTablaLineas();
    QWidget *barra = barraTotales();

    // Neither of the two action buttons enters this widget's layout. The show method hands them to
    // the modal, which places them among its actions.
    _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressedAsync = [this] { return cancelar(); }});
    _cancelar->setObjectName(u"cancelarAjuste"_s);
    _aplicar = AppButton::primary(textoAplicar(0), {.icon = kIconoAplicar, .onPressedAsync = [this] { return aplicar(); }});
    _aplicar->setObjectName(u"aplicarAjuste"_s);

    // The bare selector at the top gives the sites' read failure the full width of the dialog; the
    // one in the header row is told to leave that message aside.
    Column{new SelectorSede(state), filaCabecera, _observaciones, new Divider, _buscar, _panelResultados, _tabla, _vacio,
           barra}
        .spacing(Metrics::kGapRowLoose)
        .attachTo(this);

    // Connected once the widgets exist, because refrescar writes to the search, the table and the
    // totals without testing for them.
    connect(_c, &AjusteController::cambio, this, &AjusteInventarioModal::refrescar);
    connect(_c, &AjusteController::productoAgregado, this, [self] {
        // After the frame that shows the new line, the search takes the focus back.
        QTimer::singleShot(0, self.data(), [self] {
            if (self && self->_buscar->lineEdit())
                self->_buscar->lineEdit()->setFocus();
        });
    });
    // Scrolling waits for the next turn of the event loop, so the row has been created and laid
    // out by then. The id is looked up when the timer fires and not when the signal arrives, so a
    // row created in between is found and one already removed is skipped.
    connect(_c, &AjusteController::resaltar, this, [self](qint64 id) {
        QTimer::singleShot(0, self.data(), [self, id] {
            if (self)
                if (QWidget *fila = self->_filas.value(id))
                    self->_scrollFilas->ensureWidgetVisible(fila, 0, 0);
        });
    });
    refrescar();
}

// The site affected, as the sites are: a drop-down in a business of several sites (with the
// spinner that stands for it while another site's stock is read), nothing otherwise.
QWidget *AjusteInventarioModal::campoSede(const SedeState &sedes)
{
    // The controller receives the new state of the sites first, because everything asked of it
    // afterwards, from the number of sites to the selected one, has to reflect that state.
    _c->seguirSedes(sedes);
    if (!_c->multisede())
        return nullptr;
    const QPointer<AjusteInventarioModal> self(this);
    AppDropdownItems items;
    // A site without a readable id is left out of the list, since choosing it could not be passed
    // on to the controller.
    for (const Json &s : _c->sedesActivas())
        if (const auto id = json::intId(s, "id_sede"))
            items.append({QVariant(*id), json::str(s, "nombre")});
    _sede = new AppDropdownField(u"SEDE AFECTADA"_s, _c->sede() ? QVariant(*_c->sede()) : QVariant(), items,
                                 [self](const QVariant &v) {
                                     if (!self)
                                         return;
                                     bool ok = false;
                                     const qint64 id = v.toLongLong(&ok);
                                     // A value that does not convert to a number reaches the
                                     // controller as no site, not as site 0. Changing the site is
                                     // asynchronous, and the field swaps with its spinner through
                                     // the refreshes that follow.
                                     QCoro::connect(self->_c->cambiarSede(ok ? std::optional(id) : std::nullopt),
                                                    self.data(), [] {});
                                 },
                                 {.enabled = _c->puedeElegirSede()});
    _sede->setObjectName(u"sedeAfectada"_s);
    auto *cargando = new QWidget;
    auto *caja = Row{new AppLoader(18, std::nullopt, 0), st}.margins({Metrics::kFieldPaddingX, 0, 0, 0}).emerge();
    caja->setObjectName(u"cargandoStockSede"_s);
    // The spinner's box has the height of a field and carries the same label, so exchanging the
    // two does not move the rest of the row.
    caja->setFixedHeight(Metrics::kFieldHeight);
    Column{etiquetaCampo(u"SEDE AFECTADA"_s), caja}.spacing(Metrics::kGapLabel).attachTo(cargando);
    cargando->hide();
    _sedeCargando = cargando;
    QWidget *campo = Column{_sede.data(), cargando}.spacing(0).emerge();
    // The field can be built while a stock read is under way. Refreshing at once shows the spinner
    // without waiting for the next `cambio`.
    refrescarSede();
    return campo;
}

// Site, mode and motive, for one row.
QList<Item> AjusteInventarioModal::camposCabecera(AppState &state)
{
    const QPointer<AjusteInventarioModal> self(this);
    QList<Item> cabecera;
    // Its failure, too tall for a row it shares with the mode and the motive, is said across the
    // dialog above the row.
    cabecera.append(grow(new SelectorSede(
                             state, [self](const SedeState &sedes) { return self ? self->campoSede(sedes) : nullptr; },
                             SelectorSede::Fallo::aparte),
                         3));
    // The control works with variants, so the mode travels as its integer and is turned back into
    // the enum on a tap. Both conversions, and the setValue in refrescar, have to use the same
    // form or no segment would match.
    _modo = new AppSegmented({{QVariant(int(AjusteModo::conteo)), u"Conteo físico"_s, {}},
                              {QVariant(int(AjusteModo::movimiento)), u"Movimiento +/-"_s, {}}},
                             QVariant(int(_c->modo())), [self](const QVariant &v) {
                                 if (self)
                                     self->_c->cambiarModo(AjusteModo(v.toInt()));
                             });
    _modo->setObjectName(u"modoAjuste"_s);
    // Both modes read whole: the control takes its natural width.
    _modo->setMinimumWidth(_modo->sizeHint().width());
    cabecera.append(Column{etiquetaCampo(u"MODO"_s), _modo}.spacing(Metrics::kGapLabel).emerge());
    _motivo = new AppTextField(u"MOTIVO / JUSTIFICACIÓN"_s, {.hint = u"Motivo del ajuste"_s, .onChanged = [self](const QString &t) {
                                                                 if (self)
                                                                     self->_c->setMotivo(t);
                                                             }});
    _motivo->setObjectName(u"motivoAjuste"_s);
    // The motive and the site share the width left over by the mode control in a proportion of 4
    // to 3.
    cabecera.append(grow(_motivo, 4));
    return cabecera;
}

// The product search and its results, shown under it while it holds text; the arrows, Enter and
// a scanned barcode work them from the keyboard.
void AjusteInventarioModal::construirBusqueda()
{
    const QPointer<AjusteInventarioModal> self(this);
    _buscar = new AppSearchField(u"Nombre o referencia..."_s, kIconoBuscarProducto,
                                 {.label = u"AGREGAR PRODUCTO"_s, .onChanged = [self](const QString &t) {
                                      if (!self)
                                          return;
                                      // Typing reopens a panel that was closed from the keyboard.
                                      // The highlight is dropped as well, because its index
                                      // belonged to the previous results and could point at
                                      // another product.
                                      self->_resultadosCerrados = false;
                                      self->_resultadoResaltado = -1;
                                      self->_c->buscar(t);
                                  }});
    _buscar->setObjectName(u"buscarProducto"_s);

    _esperaResultados = Row{st, new AppLoader(24), st}.margins({0, Metrics::kGapRow, 0, Metrics::kGapRow}).emerge();
    _sinResultados = new OrvaneLabel(QString(), AppType::bodyMuted());
    _sinResultados->setObjectName(u"sinResultados"_s);
    _sinResultados->setAlignment(Qt::AlignCenter);
    _sinResultados->setMinimumHeight(44);
    _listaResultados = new ListaFilas(kAltoResultado, kAltoResultados);
    _listaResultados->setObjectName(u"resultadosAjuste"_s);
    // The tint of the highlighted row goes down before the content, so the texts are drawn over
    // it.
    _listaResultados->setPintor([this](QPainter &p, const QRect &caja, int fila, bool) {
        if (fila == _resultadoResaltado) {
            QColor tinte = OrvaneColorsX::c(_listaResultados).accent;
            tinte.setAlphaF(0.10);
            p.fillRect(caja, tinte);
        }
        pintarResultado(p, caja, fila);
    });
    _listaResultados->setAlPulsar([self](int fila) {
        // The index is checked against the current results, since a new search may have shortened
        // them after the row was drawn.
        if (self && fila >= 0 && fila < self->_c->resultados().size())
            self->_c->agregarProducto(self->_c->resultados()[fila]);
    });
    connect(_listaResultados, &ListaFilas::cercaDelFinal, this, [self] {
        if (self)
            self->_c->cargarMasResultados();
    });
    // The two failure holders stay in the panel for good, and refrescarResultados replaces only
    // what is inside them. That keeps each message in its place: a failed search above the list, a
    // failed page below it.
    auto *fallo = new QWidget;
    fallo->setObjectName(u"falloBusqueda"_s);
    _marcoFallo = new QVBoxLayout(fallo);
    _marcoFallo->setContentsMargins(0, Metrics::kGapRow, 0, Metrics::kGapRow);
    fallo->hide();
    auto *falloPagina = new QWidget;
    falloPagina->setObjectName(u"falloPagina"_s);
    _marcoFalloPagina = new QVBoxLayout(falloPagina);
    _marcoFalloPagina->setContentsMargins(0, 0, 0, 0);
    falloPagina->hide();
    _panelResultados =
        Column{_esperaResultados, _sinResultados, fallo, _listaResultados, falloPagina}.spacing(0).emerge();
    _panelResultados->setObjectName(u"panelResultados"_s);
    OpcionesTecladoSugerencias teclado;
    teclado.abierta = [this] { return _panelResultados->isVisible(); };
    teclado.filas = [this] { return int(_c->resultados().size()); };
    // A negative index means that no row is highlighted. It must not reach the scroll call, but
    // the list is still repainted so the old tint disappears.
    teclado.resaltar = [this](int fila) {
        _resultadoResaltado = fila;
        if (fila >= 0)
            _listaResultados->scrollTo(_listaResultados->model()->index(fila, 0));
        _listaResultados->refrescar();
    };
    // The highlight is cleared before the product is added, because adding it can change the
    // results the index refers to.
    teclado.elegir = [this](int fila) {
        _resultadoResaltado = -1;
        if (fila >= 0 && fila < _c->resultados().size())
            _c->agregarProducto(_c->resultados()[fila]);
    };
    // Closing only hides the panel: the text and the results remain. The flag lasts until the next
    // keystroke or Enter, so refreshes in between do not open the panel again.
    teclado.cerrar = [this] {
        _resultadosCerrados = true;
        _resultadoResaltado = -1;
        refrescarResultados();
    };
    // A scanned barcode and Enter add its product.
    teclado.alEnter = [this](const QString &codigo) {
        // Enter reopens a closed panel, so whatever the code search leaves in the results can be
        // seen.
        _resultadosCerrados = false;
        QCoro::connect(_c->agregarPorCodigo(codigo), this, [] {});
        return true;
    };
    teclado.lista = [this]() -> QWidget * { return _panelResultados; };
    TecladoSugerencias::instalar(_buscar->lineEdit(), std::move(teclado));

}

// The lines table: its header, the scrolled rows and what shows while it has none.
void AjusteInventarioModal::construirTablaLineas()
{
    auto *encabezado = new QWidget;
    encabezado->setObjectName(u"encabezadoLineas"_s);
    auto *filaEncabezado = new QHBoxLayout(encabezado);
    // The left margin is kGapInline here and zero in the rows, whose product cell carries that
    // same margin itself; the titles and the contents start at the same point.
    filaEncabezado->setContentsMargins(Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapTight, Metrics::kGapInline);
    filaEncabezado->setSpacing(Metrics::kGapInline);
    QList<QWidget *> titulos;
    const QStringList textos{u"PRODUCTO"_s, u"P. VENTA"_s, u"STOCK ACTUAL"_s, QString(), u"Δ"_s, u"VALOR COSTO"_s,
                             u"VALOR VENTA"_s, QString()};
    for (int i = 0; i < textos.size(); ++i) {
        auto *t = new LineaRecortada(textos[i], AppType::labelMuted());
        t->setAlineacion(i == 0 ? Qt::AlignLeft : Qt::AlignRight);
        // A header reads whole: it shrinks rather than lose its end.
        t->setAjuste(LineaRecortada::Ajuste::Escalar);
        titulos << t;
    }
    auto *tituloCantidad = new OrvaneLabel(QString(), AppType::labelMuted());
    tituloCantidad->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _encabezadoCantidad = tituloCantidad;
    // The loop made a plain title for this position too. The quantity's title changes with the
    // mode, so a label kept in a member takes its place, and the unused one is deleted before it
    // enters any layout.
    titulos[3]->deleteLater();
    titulos[3] = tituloCantidad;
    repartirColumnas(filaEncabezado, titulos);

    auto *filas = new QWidget;
    _colFilas = new QVBoxLayout(filas);
    _colFilas->setContentsMargins(0, 0, 0, 0);
    _colFilas->setSpacing(0);
    // This stretch stays behind the rows and takes the spare height, which keeps them at the top.
    // refrescarLineas inserts each row by its index, so always in front of it.
    _colFilas->addStretch(1);
    _scrollFilas = new QScrollArea;
    _scrollFilas->setObjectName(u"filasAjuste"_s);
    _scrollFilas->setFrameShape(QFrame::NoFrame);
    _scrollFilas->setWidgetResizable(true);
    _scrollFilas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scrollFilas->viewport()->setAutoFillBackground(false);
    _scrollFilas->setWidget(filas);
    // The viewport's width decides where a warning wraps and so how tall its row is. Watching its
    // resizes lets eventFilter measure the rows again.
    _scrollFilas->viewport()->installEventFilter(this);
    _tabla = Column{encabezado, new Divider, _scrollFilas}.spacing(0).emerge();
    _tabla->setObjectName(u"tablaLineas"_s);
    auto *vacio = new OrvaneLabel(u"Busca y agrega los productos que vas a ajustar"_s, AppType::bodyMuted());
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setMinimumHeight(72);
    _vacio = vacio;
    _vacio->setObjectName(u"sinLineasAjuste"_s);

}

// The totals bar: the counts, the value of the adjustment at cost and at the selling price.
QWidget *AjusteInventarioModal::barraTotales()
{
    // The labels start empty and get their text from refrescarTotales, so this method has to run
    // before the first refresh.
    const auto total = [](const QString &nombre) {
        auto *l = new OrvaneLabel(QString(), AppType::title());
        l->setObjectName(nombre);
        return l;
    };
    _totLineas = total(u"totalLineas"_s);
    _totEntradas = total(u"totalEntradas"_s);
    _totSalidas = total(u"totalSalidas"_s);
    _totNeto = total(u"totalNeto"_s);
    _totCosto = new OrvaneLabel(QString(), AppType::monoDisplay().withSize(20).withRole(&OrvaneColors::accent));
    _totCosto->setObjectName(u"valorAjuste"_s);
    _totVenta = new OrvaneLabel(QString(), AppType::mono().withWeight(600));
    _totVenta->setObjectName(u"valorVentaAjuste"_s);
    auto *nota = new OrvaneLabel(u"El ajuste se registra al costo de compra sin IVA. El valor a precio de venta es solo "
                                 u"informativo."_s,
                                 AppType::caption());
    nota->setWordWrap(true);
    auto *barra = Column{Row{_totLineas, _totEntradas, _totSalidas, _totNeto, st}.spacing(Metrics::kGapGroup),
                         Row{etiquetaCampo(u"Valor del ajuste:"_s), _totCosto, space(Metrics::kGapBlock),
                             etiquetaCampo(u"A precio de venta:"_s), _totVenta, st}
                             .spacing(Metrics::kGapInline),
                         nota}
                      .spacing(Metrics::kGapInline)
                      .margins(Metrics::kCardPadding)
                      .emerge();
    barra->setObjectName(u"barraTotales"_s);

    return barra;
}

AjusteInventarioModal::~AjusteInventarioModal()
{
    // The buttons are created without a parent and stay outside this widget's layout, so
    // destroying the widget does not delete them by itself. This call covers the case in which no
    // modal took them.
    deleteUnclaimedActions(_cancelar, _aplicar);
}

QWidget *AjusteInventarioModal::filaDe(qint64 idProducto) const
{
    // Gives null for a product without a row, which is what a lookup of a missing key returns for
    // a pointer.
    return _filas.value(idProducto);
}

void AjusteInventarioModal::refrescar()
{
    // The control shows the controller's mode: a tap only asks for the change.
    _modo->setValue(QVariant(int(_c->modo())));
    refrescarSede();
    refrescarResultados();
    refrescarLineas();
    refrescarTotales();
}

void AjusteInventarioModal::refrescarSede()
{
    // With a single site campoSede returns before creating the field, and there is nothing to
    // update. The field and its spinner are created in the same call, so testing one is enough for
    // both.
    if (!_sede)
        return;
    _sede->setValue(_c->sede() ? QVariant(*_c->sede()) : QVariant());
    _sede->setVisible(!_c->recargandoStock());
    _sedeCargando->setVisible(_c->recargandoStock());
}

void AjusteInventarioModal::refrescarResultados()
{
    // Text also travels from the controller to the field, for instance when it changes the search
    // on its own. Writing only when the two differ leaves the cursor alone while the user types.
    if (_buscar->text() != _c->busqueda())
        _buscar->setText(_c->busqueda());
    const QString buscado = _c->busqueda().trimmed();
    // The trimmed text decides, so typing only spaces does not open the panel.
    _panelResultados->setVisible(!buscado.isEmpty() && !_resultadosCerrados);
    const bool hay = !_c->resultados().isEmpty();
    // The spinner shows for a search only while there are no rows, so rows already on screen are
    // not joined by it during a new search. A further page shows it next to the rows it extends.
    _esperaResultados->setVisible((_c->buscando() && !hay) || _c->cargandoMas());
    // A search that failed says so, never "Sin resultados": the product may well exist.
    const std::optional<FalloLectura> fallo = _c->buscando() ? std::nullopt : _c->falloBusqueda();
    // The message is rebuilt only when the failure changes. Refreshes are frequent, and replacing
    // it each time would destroy the retry button while it is being used.
    if (fallo != _falloMostrado) {
        _falloMostrado = fallo;
        vaciarCapa(_marcoFallo);
        if (fallo) {
            const QPointer<AjusteInventarioModal> self(this);
            _marcoFallo->addWidget(vistas_estado::falloCompacto(u"No se pudo buscar"_s, VistaError::ayudaDe(*fallo), [self] {
                if (self)
                    self->_c->reintentarBusqueda();
            }, u"reintentarBusqueda"_s));
        }
    }
    _marcoFallo->parentWidget()->setVisible(fallo.has_value());
    // A further page that failed says so under the rows it would have followed.
    const std::optional<FalloLectura> falloPagina = _c->cargandoMas() ? std::nullopt : _c->falloPagina();
    // Same comparison as for the failed search, and here too a failure is hidden while its retry
    // is running.
    if (falloPagina != _falloPaginaMostrado) {
        _falloPaginaMostrado = falloPagina;
        vaciarCapa(_marcoFalloPagina);
        if (falloPagina)
            _marcoFalloPagina->addWidget(filaFalloPagina({.ayuda = VistaError::ayudaDe(*falloPagina),
                                                          .reintentar = [c = QPointer(_c)] {
                                                              if (c)
                                                                  c->reintentarPagina();
                                                          }},
                                                         this));
    }
    _marcoFalloPagina->parentWidget()->setVisible(falloPagina.has_value());
    // Claiming that there are no results requires three things at once: the search has finished,
    // it brought no rows and it did not fail.
    _sinResultados->setVisible(!_c->buscando() && !hay && !fallo);
    _sinResultados->setText(u"Sin resultados para \""_s + buscado + u"\""_s);
    _listaResultados->setVisible(hay);
    _listaResultados->setFilas(int(_c->resultados().size()));
    // A new search can bring the same number of rows with other products, so the list is repainted
    // even when its count has not changed.
    _listaResultados->refrescar();
}

void AjusteInventarioModal::refrescarLineas()
{
    const QList<AjusteLinea> &lineas = _c->lineas();
    QSet<qint64> vivas;
    for (const AjusteLinea &l : lineas)
        vivas.insert(l.idProducto);
    for (auto it = _filas.begin(); it != _filas.end();) {
        if (!vivas.contains(it.key())) {
            // The removal often starts from a tap on a button inside this very row, so deleting it
            // at once would destroy the object whose handler is still running. It is hidden now,
            // deleted once control returns to the event loop, and taken out of the map so that
            // adding the product again creates a new row.
            it.value()->hide();
            it.value()->deleteLater();
            it = _filas.erase(it);
        } else {
            ++it;
        }
    }
    // Newest first: the rows follow the lines' order.
    for (int i = 0; i < lineas.size(); ++i) {
        const qint64 id = lineas[i].idProducto;
        FilaLinea *fila = _filas.value(id);
        if (!fila) {
            fila = new FilaLinea(*_c, id);
            _filas.insert(id, fila);
        }
        // A removed row stays in the layout until it is deleted, so positions are checked one by
        // one. With A, B and C and A removed, B is at 1 and moves to 0, then C is at 2 and moves
        // to 1; the hidden A ends up behind them. Rows already in place are not touched, which
        // spares the field being edited.
        if (_colFilas->indexOf(fila) != i)
            _colFilas->insertWidget(i, fila);
        fila->actualizar();
    }
    // In a count the field holds the new stock, in a movement the quantity that moves; the title
    // tells the user which one is expected.
    _encabezadoCantidad->setText(_c->modo() == AjusteModo::conteo ? u"CANT. NUEVA"_s : u"CANTIDAD"_s);
    _tabla->setVisible(!lineas.isEmpty());
    _vacio->setVisible(lineas.isEmpty());
    ajustarAltoFilas();
}

void AjusteInventarioModal::ajustarAltoFilas()
{
    // At the rows' real width: a wrapped warning makes its row taller.
    const int ancho = _scrollFilas->viewport()->width();
    // Adds up what the rows need and stops at the limit: five rows of 60 give an area of 300,
    // while six need 360, get 320 and scroll. Before the viewport has a width the size hints stand
    // in for the wrapped heights.
    int alto = 0;
    for (FilaLinea *f : std::as_const(_filas))
        alto += ancho > 0 && f->hasHeightForWidth() ? f->heightForWidth(ancho) : f->sizeHint().height();
    _scrollFilas->setFixedHeight(std::min(alto, kAltoTablaLineas));
}

bool AjusteInventarioModal::eventFilter(QObject *objeto, QEvent *evento)
{
    // Setting the height can itself resize the viewport and lead back here. That settles once the
    // sum gives the height already set, since setting it again causes no resize. The event is only
    // observed and continues on its way.
    if (objeto == _scrollFilas->viewport() && evento->type() == QEvent::Resize)
        ajustarAltoFilas();
    return QWidget::eventFilter(objeto, evento);
}

void AjusteInventarioModal::refrescarTotales()
{
    const int validas = _c->lineasValidasCount();
    _totLineas->setText(u"Líneas: "_s + moneda::formatoConteo(validas));
    // Quantities are totalled by unit, because kilograms and pieces cannot be added into one
    // figure.
    _totEntradas->setText(u"Entradas: "_s + cantidad::cantidadesPorUnidad(_c->entradasPorUnidad()));
    _totSalidas->setText(u"Salidas: "_s + cantidad::cantidadesPorUnidad(_c->salidasPorUnidad()));
    _totNeto->setText(u"Neto: "_s + cantidad::cantidadesPorUnidad(_c->netoPorUnidad(), true));
    _totCosto->setText(moneda::formatoMoneda(_c->valorCostoTotal()));
    _totVenta->setText(moneda::formatoMoneda(_c->valorVentaTotal()));
    _aplicar->setLabel(textoAplicar(validas));
    // The controller decides whether the adjustment can be sent; the count in the label is not
    // enough, since a line can be valid while the stock it starts from is still unknown.
    _aplicar->setEnabled(_c->puedeAplicar());
}

void AjusteInventarioModal::pintarResultado(QPainter &p, const QRect &caja, int fila) const
{
    // The list may ask for a row that the current results no longer have, so the index is tested
    // before it is used.
    if (fila < 0 || fila >= _c->resultados().size())
        return;
    const ProductoInventario &r = _c->resultados()[fila];
    const OrvaneColors &c = OrvaneColorsX::c(_listaResultados);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF icono(caja.left() + Metrics::kGapRow, caja.center().y() - 15, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accentSoft);
    p.drawRoundedRect(icono, Metrics::kRadiusSmall, Metrics::kRadiusSmall);
    // Insetting the 30-pixel square by 7 on each side leaves 16, the size at which the glyph is
    // drawn.
    kIconoResultado.paint(p, icono.adjusted(7, 7, -7, -7), 16, c.accent);
    const int x = int(icono.right()) + Metrics::kGapRow;
    // In a very narrow list the subtraction would go below zero, so the width available for the
    // texts stops at 0.
    const int ancho = std::max(0, caja.right() - Metrics::kGapRow - x);
    const QFont titulo = AppType::title().withWeight(700).font();
    p.setFont(titulo);
    p.setPen(c.text);
    p.drawText(QRect(x, caja.top() + 7, ancho, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titulo).elidedText(r.nombre.value_or(QString()), Qt::ElideRight, ancho));
    // The product's own reference comes first, then its commercial code, and a hyphen when it has
    // neither. Only a missing reference falls through: one that is present but empty is shown as
    // it is.
    const QString referencia = r.referencia ? *r.referencia : r.codigoComercial.value_or(u"-"_s);
    const QString detalle = u"Ref: "_s + referencia + u" · Stock: "_s
        + cantidadConUnidad(_c->stockDeProducto(r), r.unidadMedida.value_or(u"und"_s));
    const QFont pie = AppType::caption().font();
    p.setFont(pie);
    p.setPen(c.text3);
    p.drawText(QRect(x, caja.top() + 27, ancho, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(pie).elidedText(detalle, Qt::ElideRight, ancho));
}

QCoro::Task<> AjusteInventarioModal::aplicar()
{
    // The dialog can be destroyed while the request is pending, so it is checked before `this` is
    // used again.
    QPointer<AjusteInventarioModal> self(this);
    const bool registrado = co_await _c->enviar();
    // Only a registered adjustment closes the dialog, with true as its result. Otherwise it stays
    // open with the entered lines, so the user can correct them or try again.
    if (self && registrado)
        if (AppModal *m = AppModal::of(this))
            m->close(true);
}

QCoro::Task<> AjusteInventarioModal::cancelar()
{
    QPointer<AjusteInventarioModal> self(this);
    // Asks the same question as the modal's own close control, so both ways out treat the entered
    // data alike. Declining leaves the dialog open, and accepting closes it with false.
    const bool descartar = co_await _c->confirmarDescarte();
    if (self && descartar)
        if (AppModal *m = AppModal::of(this))
            m->close(false);
}

// Gives true when an adjustment was registered, false when the user cancelled with the button, and
// nothing when the modal closed without a value or there is no business in the session. In that
// last case no dialog is created.
QCoro::Task<std::optional<bool>> AjusteInventarioModal::show(QWidget *contexto, AppState &state)
{
    const std::optional<qint64> idNegocio = state.read<AuthNotifier>().idNegocio();
    if (!idNegocio)
        co_return std::nullopt;
    auto *cuerpo = new AjusteInventarioModal(state, *idNegocio);
    const QPointer<AjusteInventarioModal> guardia(cuerpo);
    AppModalOptions o;
    o.subtitle = u"Conteo y corrección de existencias"_s;
    o.width = 920;
    // A click outside the dialog does not close it, so a stray one cannot discard the lines
    // already entered.
    o.barrierDismissible = false;
    // The question holds only a weak pointer to the body, because the modal's options may outlast
    // it.
    o.confirmarCierre = [guardia] { return confirmarCierreAjuste(guardia); };
    o.actions = {cuerpo->_cancelar, cuerpo->_aplicar};
    const QVariant r = co_await AppModal::show(cuerpo, contexto, u"Nuevo ajuste de inventario"_s, std::move(o));
    if (!r.isValid())
        co_return std::nullopt;
    co_return r.toBool();
}
