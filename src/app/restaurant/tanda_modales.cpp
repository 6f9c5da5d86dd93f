/*
 * Runs the two dialogs with which a batch of dishes is put together and added to an account.
 * agregarTanda opens the menu search with the pending lines under it; a tap on a menu row starts
 * agregarAlBorrador, which for a dish with modifier groups opens elegirModificadores and waits for
 * its answer before the line joins the draft. Confirming posts the draft through the EnviarTanda
 * the caller gave, and the dialog closes as confirmed only when that succeeded. Answers leave
 * through shared pointers, because they are read after the dialog has closed, and code that
 * touches a dialog's body after a wait first checks a QPointer to it.
 */
#include "tanda_modales.h"

#include "commerce/catalogo_provider.h"
#include "commerce/modificadores.h"
#include "commerce/servicio_service.h"
#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_status_badge.h"
#include "kit/app_text_field.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/linea_mensaje.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"
#include "kit/vistas_estado.h"
#include "restaurant/casilla_linea.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QPainter>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace tanda_dialogos {

namespace {

const Glyph kIconoPlato = regularGlyph(0xE262);     // fork and knife
const Glyph kIconoProducto = regularGlyph(0xE390);  // package
const Glyph kMarcaAgregar = boldGlyph(0xE3D4);      // plus
const Glyph kQuitarBorrador = glifo::limpiar;

// Modifier dialog -------------------------------------------------------------------------------

class CuerpoModificadores final : public QWidget {
public:
    // The rows are built once from the groups; after that a tap changes only _seleccion, and
    // refrescar brings marks, price, warning and button in line with it.
    CuerpoModificadores(Json grupos, Dinero precioBase)
        : _grupos(std::move(grupos))
        , _base(precioBase)
    {
        using namespace Layouting;
        Column col(std::initializer_list<Item>{});
        col.spacing(Metrics::kGapRowLoose);
        if (_grupos.is_array())
            for (const Json &g : _grupos)
                col.add(tileGrupo(g));
        _precio = new OrvaneLabel(QString(), AppType::heading().withWeight(800).withRole(&OrvaneColors::accent));
        _precio->setObjectName(u"precioVista"_s);
        auto *cajaPrecio = new AppCard(
            Row{new OrvaneLabel(u"PRECIO (VISTA PREVIA)"_s, AppType::label()), st, _precio}.emerge(),
            Metrics::kTilePadding);
        col.add(cajaPrecio);
        // "Falta elegir" keeps its room once the last required choice is made, so "Agregar" stays
        // where the user is about to press it.
        _falta = new LineaMensaje;
        _falta->setObjectName(u"faltaElegir"_s);
        col.add(_falta);
        col.attachTo(this);
        // There is no button yet at this point; refrescar skips it until setAgregar hands it over.
        refrescar();
    }

    // The button's action needs the body, so the body is made first and gets the button
    // afterwards. Refreshing again here disables the button from the start when a required group
    // is unanswered, instead of at the first tap.
    void setAgregar(AppButton *agregar)
    {
        _agregar = agregar;
        refrescar();
    }
    QList<qint64> elegidos() const { return tanda_borrador::idsElegidos(_grupos, _seleccion); }

private:
    QWidget *tileGrupo(const Json &g)
    {
        using namespace Layouting;
        // The ids are copied into the click handlers below, which outlive the JSON reference `g`
        // of this call.
        const qint64 idGrupo = json::integer(g, "id_modificador_grupo");
        const qint64 maximo = tanda_borrador::maximoGrupo(g);
        const bool unica = modificadores::esSeleccionUnica(g);
        Column col(std::initializer_list<Item>{});
        col.spacing(Metrics::kGapTight);
        auto *nombre = new OrvaneLabel(json::str(g, "nombre"), AppType::title());
        nombre->setTextFormat(Qt::PlainText);
        Row cabeza{nombre};
        if (tanda_borrador::grupoRequerido(g))
            cabeza.add(AppStatusBadge::warning(u"Obligatorio"_s));
        cabeza.add(st);
        col.add(cabeza);
        // maximoGrupo gives 0 for a group without a maximum, which therefore gets no hint.
        if (maximo > 0 && !unica)
            col.add(new OrvaneLabel(u"Elige hasta "_s + QString::number(maximo), AppType::caption()));
        for (const Json &o : tanda_borrador::opcionesActivas(g)) {
            const qint64 id = json::integer(o, "id_modificador");
            auto *fila = new CasillaLinea(modificadores::textoFilaOpcion(o), {},
                                         unica ? CasillaLinea::Marca::Radio : CasillaLinea::Marca::Casilla);
            fila->setObjectName(u"opcion_%1"_s.arg(id));
            QObject::connect(fila, &QAbstractButton::clicked, this, [this, idGrupo, id, unica] {
                QList<qint64> &elegidas = _seleccion[idGrupo];
                // Whether the option was chosen must be read before the list is cleared. In a
                // single-choice group holding 7, a tap on 9 clears the list and appends, leaving
                // 9; a second tap on 9 finds it chosen, clears the list and appends nothing. So a
                // single choice can also be undone, and a required group is then missing again.
                const bool estaba = elegidas.contains(id);
                if (unica)
                    elegidas.clear();
                if (estaba)
                    elegidas.removeAll(id);
                else
                    elegidas.append(id);
                // The row's own mark is not trusted after a click: refrescar sets it again from
                // _seleccion.
                refrescar();
            });
            _filas.append({idGrupo, id, maximo, fila});
            col.add(fila);
        }
        auto *tile = new AppCard(col.emerge(), Metrics::kTilePadding);
        tile->setObjectName(u"grupo_%1"_s.arg(idGrupo));
        return tile;
    }

    // Derives everything the dialog shows from _seleccion, so it must run after each change to it.
    // It can be called any number of times without changing the choice.
    void refrescar()
    {
        for (const Fila &f : _filas) {
            const QList<qint64> elegidas = _seleccion.value(f.grupo);
            const bool marcada = elegidas.contains(f.opcion);
            // setChecked would emit toggled; with the signals blocked, a mark set from here is not
            // announced as a change.
            const QSignalBlocker bloqueo(f.fila);
            f.fila->setChecked(marcada);
            // A full group keeps its ticked options, and only they can change.
            f.fila->setEnabled(marcada || f.maximo <= 0 || f.maximo == 1 || elegidas.size() < f.maximo);
        }
        // The price is worked out from the base each time and not adjusted by the last tap, so
        // unticking an option leaves nothing behind.
        _precio->setText(moneda::formatoMoneda(tanda_borrador::precioVista(_base, _grupos, _seleccion)));
        const QStringList cortos = tanda_borrador::gruposCortos(_grupos, _seleccion);
        _falta->mostrar(cortos.isEmpty() ? QString() : u"Falta elegir: "_s + cortos.join(u", "_s));
        if (_agregar)
            _agregar->setEnabled(cortos.isEmpty());
    }

    // One option's row with what refrescar needs to set it: the ids to look up in _seleccion and
    // the group's maximum, 0 for none. With a maximum of 2 and two ticked, 2 < 2 is false and the
    // unticked rows are disabled; unticking one enables them again.
    struct Fila {
        qint64 grupo = 0;
        qint64 opcion = 0;
        qint64 maximo = 0;
        CasillaLinea *fila = nullptr;
    };

    Json _grupos;
    Dinero _base;
    // The one record of what is chosen, per group id in the order of the taps; the marks, the
    // price, the missing groups and the dialog's answer all come from it.
    tanda_borrador::Seleccion _seleccion;
    QList<Fila> _filas;
    OrvaneLabel *_precio = nullptr;
    LineaMensaje *_falta = nullptr;
    // The button stands among the dialog's actions, outside this body, so it is held weakly; null
    // until setAgregar.
    QPointer<AppButton> _agregar;
};

// The menu results ------------------------------------------------------------------------------

class ModeloCarta final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Replaces the whole list inside a model reset, so the view drops its old indexes and no row
    // is left pointing past the end of a shorter result.
    void setItems(QList<Json> items)
    {
        beginResetModel();
        _items = std::move(items);
        endResetModel();
    }
    const QList<Json> &items() const { return _items; }
    // A flat list: a valid parent index is a row, and rows have no children.
    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(_items.size()); }
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= _items.size())
            return {};
        // The delegate draws from items() and does not ask for these roles; they give the dish's
        // name to whatever else reads the model, such as assistive technology.
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
            return json::str(_items.at(i.row()), "nombre");
        return {};
    }

private:
    QList<Json> _items;
};

class PintorCarta final : public QStyledItemDelegate {
public:
    // `padre` must be a widget, here the list view, since paint takes the theme's colours from it.
    // The model is not owned and has to last as long as rows are painted.
    PintorCarta(const ModeloCarta *modelo, QObject *padre)
        : QStyledItemDelegate(padre)
        , _modelo(modelo)
    {
    }
    static constexpr int kAlto = 40;
    // The view is set to uniform item sizes and may measure a single row for all, so the height
    // must stay the same for every item.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, kAlto}; }
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        // Indexes straight into the list by row, which relies on setItems being the only way its
        // length changes.
        const Json &item = _modelo->items().at(i.row());
        const OrvaneColors &c = OrvaneColorsX::c(qobject_cast<QWidget *>(parent()));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF r = op.rect;
        if (op.state & QStyle::State_MouseOver)
            p->fillRect(r, c.surface2);
        const bool plato = json::str(item, "tipo_item") == u"servicio"_s;
        const qreal x0 = r.left() + Metrics::kGapInline;
        (plato ? kIconoPlato : kIconoProducto).paint(*p, QRectF(x0, r.center().y() - 9, 18, 18), 18, c.text3);
        const QString precio = moneda::formatoMoneda(Dinero::de(item, "precio_venta"));
        const QFont fp = AppType::body().font();
        const qreal anchoPrecio = QFontMetricsF(fp).horizontalAdvance(precio) + 4;
        // The row is laid out from the right edge inwards: the plus mark, then a price box as wide
        // as its text. What remains between the icon and the price goes to the name.
        const QRectF marca(r.right() - Metrics::kGapInline - 18, r.center().y() - 9, 18, 18);
        kMarcaAgregar.paint(*p, marca, 16, c.accent);
        const QRectF cajaPrecio(marca.left() - Metrics::kGapRow - anchoPrecio, r.top(), anchoPrecio, r.height());
        p->setFont(fp);
        p->setPen(c.text2);
        p->drawText(cajaPrecio, Qt::AlignRight | Qt::AlignVCenter, precio);
        const QFont fn = AppType::title().font();
        p->setFont(fn);
        p->setPen(c.text);
        // The width subtracts the same left edge the box starts at, so a long price shortens the
        // name and does not run over it; the name is then elided to that width.
        const QRectF cajaNombre(x0 + 18 + Metrics::kGapIcon, r.top(),
                                cajaPrecio.left() - Metrics::kGapRow - (x0 + 18 + Metrics::kGapIcon), r.height());
        p->drawText(cajaNombre, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(fn).elidedText(json::str(item, "nombre"), Qt::ElideRight, cajaNombre.width()));
        p->restore();
    }

private:
    const ModeloCarta *_modelo;
};

// The add-batch dialog --------------------------------------------------------------------------

// The pending lines: as tall as they are, up to 200 px, then they scroll. The height follows the
// lines themselves as they lay out (a height worked out while a line was still being built left
// a 70 px box that showed one line of two).
class ScrollBorrador final : public QScrollArea {
public:
    static constexpr int kAltoMaximo = 200;
    QSize sizeHint() const override
    {
        const int alto = widget() ? widget()->sizeHint().height() : 0;
        return {QScrollArea::sizeHint().width(), std::min(kAltoMaximo, alto)};
    }
    // The minimum equals the wished height, so a tight layout cannot squeeze the lines below it.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    // QScrollArea filters the events of the widget it holds, so nothing has to be installed for
    // this. A LayoutRequest means the lines changed size, and updateGeometry makes the outer
    // layout ask sizeHint again. The base class must still see the event, as it keeps the scroll
    // range up to date.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == widget() && e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(o, e);
    }
};

// The body of the add-batch dialog. _borrador is the record of the pending lines: typing writes
// straight into it without touching the widgets, while adding or removing a line rebuilds all the
// line widgets from it.
class CuerpoTanda final : public QWidget {
public:
    CuerpoTanda(AppState &state, EnviarTanda enviar)
        : _state(state)
        , _enviar(std::move(enviar))
    {
        using namespace Layouting;
        _buscar = new AppTextField(u"BUSCAR EN LA CARTA"_s, {.hint = u"Nombre o código..."_s,
                                                             .onChanged = [this](const QString &) { filtrar(); },
                                                             .autofocus = true});
        _buscar->setObjectName(u"buscarCarta"_s);
        _modelo = new ModeloCarta(this);
        _vista = new QListView;
        _vista->setObjectName(u"resultadosCarta"_s);
        _vista->setModel(_modelo);
        _vista->setItemDelegate(new PintorCarta(_modelo, _vista));
        _vista->setFrameShape(QFrame::NoFrame);
        _vista->setMouseTracking(true);
        _vista->setUniformItemSizes(true);
        _vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _vista->setAutoFillBackground(false);
        _vista->viewport()->setAutoFillBackground(false);
        _vista->setSelectionMode(QAbstractItemView::NoSelection);
        // Each tap starts its own coroutine, so several dishes may be waiting for their modifiers
        // at once.
        QObject::connect(_vista, &QListView::clicked, this, [this](const QModelIndex &i) {
            if (i.isValid() && i.row() < _modelo->items().size())
                QCoro::connect(agregarAlBorrador(_modelo->items().at(i.row())), this, [] {});
        });
        _sinResultados = new OrvaneLabel(u"Sin resultados"_s, AppType::bodyMuted());
        _sinResultados->setAlignment(Qt::AlignCenter);
        _sinResultados->setObjectName(u"sinResultados"_s);
        auto *espera = new QWidget;
        Column{st, align(new AppLoader(24), Qt::AlignHCenter), st}.attachTo(espera);
        auto *resultados = new QWidget;
        // The height is fixed so that the dialog keeps its size when the page changes; 160 px show
        // four rows of 40.
        resultados->setFixedHeight(160);
        _resultados = new QStackedLayout(resultados);
        // filtrar picks these pages by number: 0 waiting, 1 no results, 2 the list. The failure
        // page is added behind them, so it does not shift the numbers.
        _resultados->addWidget(espera);
        _resultados->addWidget(_sinResultados);
        _resultados->addWidget(_vista);

        _encabezado = new OrvaneLabel(QString(), AppType::label());
        _encabezado->setObjectName(u"encabezadoTanda"_s);
        _vacio = new OrvaneLabel(u"Toca un plato de arriba para añadirlo"_s, AppType::bodyMuted());
        _vacio->setAlignment(Qt::AlignCenter);
        _lineas = new QWidget;
        _columnaLineas = new QVBoxLayout(_lineas);
        _columnaLineas->setContentsMargins(0, 0, 0, 0);
        _columnaLineas->setSpacing(Metrics::kGapInline);
        // This stretch stays the last item of the column: redibujarBorrador leaves it in place and
        // inserts the lines before it.
        _columnaLineas->addStretch();
        _scrollLineas = new ScrollBorrador;
        _scrollLineas->setObjectName(u"lineasTanda"_s);
        _scrollLineas->setFrameShape(QFrame::NoFrame);
        _scrollLineas->setWidgetResizable(true);
        _scrollLineas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scrollLineas->viewport()->setAutoFillBackground(false);
        _scrollLineas->setWidget(_lineas);
        _lineas->setAutoFillBackground(false);  // setWidget turns it on; the dialog shows through
        _scrollLineas->setMaximumHeight(ScrollBorrador::kAltoMaximo);

        Column{_buscar, resultados, _encabezado, _vacio, _scrollLineas}.spacing(Metrics::kGapRow).attachTo(this);

        // The search is repeated whenever the catalogue changes, so results appear when a load
        // ends while the dialog is open. With `this` as context, the connection ends with the
        // body.
        QObject::connect(&_state.read<CatalogoNotifier>(), &Provider::changed, this, [this] { filtrar(); });
        // A catalogue that is already loaded may announce no change, so the first results are
        // asked for here.
        filtrar();
        redibujarBorrador();
    }

    void setAgregar(AppButton *b) { _agregarBoton = b; }
    const QList<tanda_borrador::ItemBorrador> &borrador() const { return _borrador; }
    // Set once the batch was added, and read after the dialog closed.
    std::shared_ptr<std::optional<Resultado<Json>>> resultado = std::make_shared<std::optional<Resultado<Json>>>();

    // "Agregar tanda": posts the pending lines, closing the dialog only once they were added.
    static QCoro::Task<> confirmar(QPointer<CuerpoTanda> self)
    {
        if (!self)
            co_return;
        // Lines whose quantity is not above 0 are left out. If none remains there is nothing to
        // post, and the dialog closes with false, the same as cancelling.
        const Json items = tanda_borrador::itemsTanda(self->_borrador);
        if (items.empty()) {
            if (AppModal *m = AppModal::of(self))
                m->close(false);
            co_return;
        }
        // Copied out of the body before the wait: the body may be destroyed while the request
        // runs, and the function with its captures must last until it ends.
        const EnviarTanda enviar = self->_enviar;
        Resultado<Json> r = co_await enviar(items);
        // On a failure the dialog stays open with its draft untouched, so the user can press
        // again. On success the result is stored before closing, because agregarTanda reads it as
        // soon as the dialog reports true.
        if (!self || !r.ok())
            co_return;
        *self->resultado = std::move(r);
        if (AppModal *m = AppModal::of(self))
            m->close(true);
    }

private:
    // Chooses the page from the catalogue's state and fills the list; it runs for every change of
    // the search text and of the catalogue.
    void filtrar()
    {
        const CatalogoState &cat = _state.read<CatalogoNotifier>().state();
        // The waiting page is only for a first load: while a reload runs, the items already held
        // stay on show.
        if (cat.isLoading && cat.items.empty()) {
            _resultados->setCurrentIndex(0);
            return;
        }
        // An error wins over items still held from before, so the failure page is shown even if
        // there is something to list.
        if (cat.error) {
            mostrarFalloCarta(*cat.error);
            return;
        }
        _modelo->setItems(tanda_borrador::filtrarCarta(cat.items, _buscar->text()));
        _resultados->setCurrentIndex(_modelo->items().isEmpty() ? 1 : 2);
    }

    // The menu could not be read: said by what it was, with "Reintentar" (no dish is missing from
    // the menu, it just could not be read).
    void mostrarFalloCarta(const FalloLectura &fallo)
    {
        // The page is built anew on each call, since the failure may be another one. The old page
        // leaves the stack at once but is deleted later, in case its own button is still handling
        // a click.
        if (_falloCarta) {
            _resultados->removeWidget(_falloCarta);
            _falloCarta->deleteLater();
        }
        // The retry captures the state and not the dialog, and is tied to the catalogue, so a
        // reload under way goes on when the dialog closes. The state must outlive this page.
        AppState *state = &_state;
        _falloCarta = vistas_estado::falloCompacto(u"No se pudo cargar la carta"_s, VistaError::ayudaDe(fallo), [state] {
            CatalogoNotifier &catalogo = state->read<CatalogoNotifier>();
            QCoro::connect(catalogo.refresh(), &catalogo, [] {});
        }, u"reintentarCarta"_s);
        _falloCarta->setObjectName(u"falloCarta"_s);
        _resultados->addWidget(_falloCarta);
        _resultados->setCurrentWidget(_falloCarta);
    }

    // `item` is taken by value because a new search can replace the model's list during the waits
    // below, and a reference into it would dangle.
    QCoro::Task<> agregarAlBorrador(Json item)
    {
        QPointer<CuerpoTanda> self(this);
        tanda_borrador::ItemBorrador b = tanda_borrador::ItemBorrador::desdeCatalogo(item);
        if (b.tipo == u"servicio"_s) {
            const Resultado<Json> r = co_await ServicioService::fetchModificadores(b.id);
            // During the wait the dialog may have been destroyed or begun to close; no modifier
            // dialog may open on top of it then, and no line be added.
            if (!self || !AppModal::of(self) || AppModal::of(self)->isClosing())
                co_return;
            const Json *grupos = r.ok() ? json::find(r.valor(), "grupos") : nullptr;
            if (grupos && grupos->is_array() && !grupos->empty()) {
                const Json g = *grupos;
                const std::optional<QList<qint64>> ids =
                    co_await elegirModificadores(this, g, b.nombre, Dinero::de(item, "precio_venta"));
                // No value means the modifiers were cancelled, and the dish is not added. An empty
                // list is different: it was confirmed without choosing any option, and the line is
                // added.
                if (!self || !ids || !AppModal::of(self) || AppModal::of(self)->isClosing())
                    co_return;
                b.opciones = *ids;
                b.resumen = tanda_borrador::resumenModificadores(g, *ids);
            }
        }
        // A product gets here without waiting and a dish only after its modifiers, so a product
        // tapped later can end up ahead of the dish in the draft.
        _borrador.append(b);
        redibujarBorrador();
    }

    // Rebuilds every line, also when just one was added or removed, because the handlers below
    // hold the line's index: after the second of three lines is removed, the third becomes index 1
    // and needs new handlers.
    void redibujarBorrador()
    {
        // Pending lines are rebuilt from what was typed so far, so nothing typed is lost.
        while (_columnaLineas->count() > 1) {
            // Items are taken from the front until only the closing stretch remains.
            QLayoutItem *it = _columnaLineas->takeAt(0);
            if (QWidget *w = it->widget()) {
                // Deletion waits for the event loop, because this may run inside the click of the
                // line's own "Quitar" button. Hiding the line first keeps it from showing next to
                // its replacement until then.
                w->hide();
                w->deleteLater();
            }
            // takeAt gives up the layout item, which is a separate object from the widget and has
            // to be freed here.
            delete it;
        }
        using namespace Layouting;
        for (qsizetype i = 0; i < _borrador.size(); ++i) {
            const tanda_borrador::ItemBorrador &b = _borrador.at(i);
            auto *nombre = new OrvaneLabel(b.nombre, AppType::title());
            nombre->setTextFormat(Qt::PlainText);
            nombre->setMinimumWidth(60);
            // The name's own width is ignored in the layout, so a long name does not push the
            // fields out of the row; the minimum of 60 keeps part of it in sight.
            nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            Column texto{nombre};
            texto.spacing(Metrics::kGapHair);
            if (!b.resumen.isEmpty()) {
                auto *res = new OrvaneLabel(b.resumen, AppType::caption());
                res->setWordWrap(true);
                res->setTextFormat(Qt::PlainText);
                texto.add(res);
            }
            // Makes the change handler of a text field; the member pointer says which text of the
            // line it writes. The handler keeps the index and not a reference, since the list may
            // move its elements when it grows, and it checks the index because a line on its way
            // out could still report a change.
            const auto fijar = [this, i](QString tanda_borrador::ItemBorrador::*campo) {
                return [this, i, campo](const QString &t) {
                    if (i < _borrador.size())
                        _borrador[i].*campo = t;
                };
            };
            auto *cant = new AppTextField(
                u"CANT."_s, {.keyboardType = AppKeyboard::decimal, .onChanged = fijar(&tanda_borrador::ItemBorrador::cantidad),
                             .inputFormatters = {std::make_shared<const cantidad::CantidadInputFormatter>()},
                             .text = b.cantidad});
            cant->setFixedWidth(64);
            cant->setObjectName(u"cantidadBorrador"_s);
            auto *nota = new AppTextField(u"NOTA"_s, {.hint = u"Sin cebolla..."_s,
                                                      .onChanged = fijar(&tanda_borrador::ItemBorrador::nota),
                                                      .text = b.nota});
            nota->setObjectName(u"notaBorrador"_s);
            QPointer<CuerpoTanda> self(this);
            auto *quitar = new AppRowActionButton(kQuitarBorrador, &OrvaneColors::danger, u"Quitar"_s, [self, i] {
                // The body and the index are both checked, as the button can outlast its line
                // until it is deleted.
                if (self && i < self->_borrador.size()) {
                    self->_borrador.removeAt(i);
                    self->redibujarBorrador();
                }
            });
            QWidget *fila = Row{grow(texto, 3), cant, grow(nota, 3), align(quitar, Qt::AlignBottom)}
                                .spacing(Metrics::kGapInline)
                                .emerge();
            fila->setObjectName(u"lineaBorrador"_s);
            // Inserting at count() - 1 puts the line just before the stretch: the first goes to 0,
            // the second to 1, so the order of the draft is kept.
            _columnaLineas->insertWidget(_columnaLineas->count() - 1, fila);
        }
        // This counts lines and not portions: two lines of 3 each show 2, and a line with quantity
        // 0 is counted although it will not be sent.
        _encabezado->setText(u"TANDA A AGREGAR ("_s + moneda::formatoConteo(_borrador.size()) + u")"_s);
        _vacio->setVisible(_borrador.isEmpty());
        _scrollLineas->setVisible(!_borrador.isEmpty());
        // The wished height depends on the lines just rebuilt, so the outer layout is told to ask
        // for it again.
        _scrollLineas->updateGeometry();
    }

    AppState &_state;
    EnviarTanda _enviar;
    AppTextField *_buscar = nullptr;
    ModeloCarta *_modelo = nullptr;
    QListView *_vista = nullptr;
    OrvaneLabel *_sinResultados = nullptr;
    // Held weakly because the stack's page is deleted later on; it is null until the first
    // failure.
    QPointer<QWidget> _falloCarta;
    QStackedLayout *_resultados = nullptr;
    OrvaneLabel *_encabezado = nullptr;
    OrvaneLabel *_vacio = nullptr;
    QWidget *_lineas = nullptr;
    QVBoxLayout *_columnaLineas = nullptr;
    ScrollBorrador *_scrollLineas = nullptr;
    QPointer<AppButton> _agregarBoton;
    QList<tanda_borrador::ItemBorrador> _borrador;
};

// Shows a dialog of this file (its body, "Cancelar" and `confirmar`): true when it closed confirmed.
QCoro::Task<bool> mostrarDialogoTanda(QWidget *cuerpo, AppButton *confirmar, QWidget *contexto, QString titulo,
                                      QString subtitulo, int ancho)
{
    AppModalOptions o;
    o.subtitle = subtitulo;
    o.width = ancho;
    o.maxHeight = 620;
    // Only "Cancelar" gets its action here. `confirmar` comes with its own, which has to close the
    // dialog with true itself.
    o.actions = {AppButton::secondary(u"Cancelar"_s, {.onPressed = cerrarDialogoCon(cuerpo, false)}), confirmar};
    const QVariant r = co_await AppModal::show(cuerpo, contexto, titulo, o);
    // A dialog that closes without giving a value yields an empty QVariant, which reads as false
    // and so counts as cancelled.
    co_return r.toBool();
}

} // namespace

// Gives no value when cancelled, and otherwise the chosen ids, which may be an empty list when no
// group is required.
QCoro::Task<std::optional<QList<qint64>>> elegirModificadores(QWidget *contexto, Json grupos, QString nombre,
                                                             Dinero precioBase)
{
    auto *cuerpo = new CuerpoModificadores(grupos, precioBase);
    cuerpo->setObjectName(u"cuerpoModificadores"_s);
    QPointer<CuerpoModificadores> guardia(cuerpo);
    // The ids are copied here at the moment of confirming, because the body that holds the
    // selection may be gone when the wait below returns.
    auto elegidos = std::make_shared<QList<qint64>>();
    auto *agregar = AppButton::primary(u"Agregar"_s, {.onPressed = [guardia, elegidos] {
                                                         if (!guardia)
                                                             return;
                                                         *elegidos = guardia->elegidos();
                                                         AppModal::of(guardia)->close(true);
                                                     }});
    agregar->setObjectName(u"agregarModificadores"_s);
    // Must come before the dialog is shown, so that the button opens in the state the required
    // groups call for.
    cuerpo->setAgregar(agregar);
    const bool confirmado = co_await mostrarDialogoTanda(cuerpo, agregar, contexto, u"Modificadores"_s, nombre, 480);
    if (!confirmado)
        co_return std::nullopt;
    co_return *elegidos;
}

// Gives no value when the dialog was cancelled or had nothing to post; otherwise the successful
// answer of `enviar`.
QCoro::Task<std::optional<Resultado<Json>>> agregarTanda(QWidget *contexto, AppState &state, QString subtitulo,
                                                        EnviarTanda enviar)
{
    // The catalogue loads (or is already loaded) for the whole run; the dialog lists what it holds,
    // and one whose last load failed is read again as the dialog opens.
    state.read<CatalogoNotifier>().releerSiFallo();
    auto *cuerpo = new CuerpoTanda(state, std::move(enviar));
    cuerpo->setObjectName(u"cuerpoTanda"_s);
    QPointer<CuerpoTanda> guardia(cuerpo);
    // Shares the result's holder before the wait, so it can still be read once the body is
    // destroyed.
    const auto resultado = cuerpo->resultado;
    auto *agregar = AppButton::primary(u"Agregar tanda"_s,
                                       {.onPressedAsync = [guardia] { return CuerpoTanda::confirmar(guardia); }});
    agregar->setObjectName(u"agregarTanda"_s);
    cuerpo->setAgregar(agregar);
    const bool confirmado =
        co_await mostrarDialogoTanda(cuerpo, agregar, contexto, u"Agregar a la cuenta"_s, subtitulo, 560);
    if (!confirmado)
        co_return std::nullopt;
    // Holds a value whenever the dialog was confirmed, since confirmar stores it before closing
    // with true; another path that closed with true would have to do the same.
    co_return *resultado;
}

} // namespace tanda_dialogos
