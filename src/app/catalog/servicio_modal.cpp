/*
 * Opens the dialog that creates or edits a service and saves it together with its recipe.
 * `ServicioModal::show` first reads what the form needs, one request after another, and moves it
 * into the body as `Datos`; the fields then write each change straight into the
 * `ServicioFormulario` held there. `guardar` checks that form, sends the service and only then its
 * recipe, which needs the service's id. Windows can close during any request, so the coroutines
 * hold weak pointers and test them after each wait. A recipe that could not be read locks its
 * editor and is never sent.
 */
#include "servicio_modal.h"

#include "commerce/config_service.h"
#include "commerce/selector_retencion.h"
#include "commerce/producto_service.h"
#include "catalog/servicio_formulario.h"
#include "catalog/servicio_modal_modificadores.h"
#include "catalog/servicio_modal_partes.h"
#include "commerce/servicio_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/tareas.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;
using namespace servicio_modal;

namespace {

// Holds the one station reader shared by all openings. As a static inside a function it exists on
// first use, whichever of `setLectorEstaciones` and `show` comes first; until it is set it is
// empty, and `show` tests for that.
ServicioModal::LectorEstaciones &lectorEstaciones()
{
    static ServicioModal::LectorEstaciones lector;
    return lector;
}

const Glyph kAgregar = regularGlyph(0xE3D4);

// The ids go in as 64-bit values, matching the `toLongLong` with which the category and station
// callbacks read them back.
AppDropdownItems itemsDe(const QList<QPair<qint64, QString>> &opciones)
{
    AppDropdownItems items;
    for (const auto &[id, etiqueta] : opciones)
        items.append({QVariant(id), etiqueta});
    return items;
}

AppDropdownItems itemsDe(const QList<QPair<QString, QString>> &opciones)
{
    AppDropdownItems items;
    for (const auto &[clave, etiqueta] : opciones)
        items.append({QVariant(clave), etiqueta});
    return items;
}

TextInputFormatters formatoMoneda()
{
    return {std::make_shared<moneda::MonedaInputFormatter>()};
}

// Whole minutes: only digits stay.
class SoloDigitos : public TextInputFormatter {
public:
    // Drops everything but digits and moves the cursor back by the characters removed before it.
    // For "1h30" with the cursor at 4 the result is "130" with the cursor at 3.
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override
    {
        TextEditValue v;
        for (int i = 0; i < nuevo.text.size(); ++i) {
            if (nuevo.text[i].isDigit()) {
                v.text += nuevo.text[i];
                if (i < nuevo.cursor)
                    ++v.cursor;
            }
        }
        return v;
    }
};

// A drop-down that shows what is chosen in it (the field leaves that to its owner).
AppDropdownField *desplegable(const QString &etiqueta, QVariant valor, AppDropdownItems items,
                              std::function<void(const QVariant &)> alElegir, QWidget *parent)
{
    // The callback is made before the field it has to update, so both share a box that is filled
    // once the field exists. The box holds a weak pointer, so the field does not keep itself alive
    // through its own callback.
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    *campo = new AppDropdownField(
        etiqueta, std::move(valor), std::move(items),
        [campo, alElegir = std::move(alElegir)](const QVariant &v) {
            // The owner hears of the choice first and might destroy the field in reaction, which
            // is why the pointer is tested afterwards.
            alElegir(v);
            if (*campo)
                (*campo)->setValue(v);
        },
        {}, parent);
    return *campo;
}

// The body of the service dialog: the form, the recipe with its cost summary and, in a
// restaurant, the modifier groups and the station. Only the parts that change are rebuilt, so
// typing never loses the focus.
class ServicioModalBody : public QWidget {
    Q_OBJECT
public:
    // All that `show` has read, moved into the body in one go. The body makes no request to open;
    // later ones come from the retry, the quick category and the save.
    struct Datos {
        // The widget the dialog was opened from. It can outlive the dialog, so messages go there
        // once the dialog is closed.
        QPointer<QWidget> contexto;
        qint64 idNegocio = 0;
        ProductosReceta productos{Json::array()};
        ServicioFormulario formulario;
        // The withholding catalogue as it was read before the dialog opened.
        Resultado<ConfigTributaria> retenciones = Resultado<ConfigTributaria>::ilegible();
        QList<InsumoDraft> lineas;
        // When true, `lineas` is empty because nothing was read, not because the recipe has no
        // lines. `guardar` relies on this to leave the stored recipe alone.
        bool recetaFallo = false;
        Json grupos;
        bool gruposFallo = false;
        // Receives the body that was sent, not the server's answer.
        std::function<void(const Json &)> onSaved;
    };

    explicit ServicioModalBody(Datos datos);

    // Public because the save button is created in `show`, outside the body.
    QCoro::Task<> guardar();

private:
    QWidget *identificacion();
    QWidget *cobro();
    QWidget *costo();
    QWidget *ejecucion();
    QWidget *cocina();
    QWidget *tributario();
    void construirReceta();
    void actualizarResumen();
    QCoro::Task<> reintentarReceta();
    QCoro::Task<> crearCategoriaRapida();
    // Static, with weak pointers as parameters, since the small dialog and the body can each
    // disappear while the request is pending. Parameters of a coroutine are kept in its frame; a
    // captured `this` would not be protected.
    static QCoro::Task<> crearCategoria(QPointer<ServicioModalBody> self, QPointer<QWidget> dialogo,
                                        QPointer<AppTextField> campo, qint64 idNegocio);

    Datos _d;
    // Refers to the form inside `_d`, so `_d` must stay declared first: members are initialised in
    // declaration order.
    ServicioFormulario &_f;
    QVBoxLayout *_recetaCol = nullptr;
    // Null while the recipe is locked, and so are the two cost labels; code that uses them has to
    // test for it.
    EditorReceta *_editor = nullptr;
    OrvaneLabel *_costoInsumos = nullptr;
    OrvaneLabel *_costoTotal = nullptr;
    AppDropdownField *_categoria = nullptr;
};

ServicioModalBody::ServicioModalBody(Datos datos)
    : _d(std::move(datos))
    , _f(_d.formulario)
{
    setObjectName(u"servicioModal"_s);
    auto *receta = new QWidget(this);
    // The column must already belong to `receta` when `construirReceta` runs, because that method
    // takes the parent of its widgets from the layout.
    _recetaCol = new QVBoxLayout(receta);
    _recetaCol->setContentsMargins(0, 0, 0, 0);
    _recetaCol->setSpacing(0);
    construirReceta();

    QWidget *modificadores = nullptr;
    // For a new service the section gets no id and is told that nothing is being edited.
    if (_f.restaurante)
        modificadores = new SeccionModificadores(_f.editando() ? _f.idServicio() : std::nullopt, _f.editando(),
                                                 _d.productos, _d.grupos, _d.gruposFallo);
    Column{
        identificacion(),
        cobro(),
        costo(),
        Group{u"Insumos (receta)"_s, {receta}}.spacing(0),
        _f.restaurante ? Group{u"Modificadores"_s, {modificadores}}.spacing(0).emerge() : nullptr,
        ejecucion(),
        _f.restaurante ? cocina() : nullptr,
        tributario(),
    }
        .spacing(Metrics::kGapSection)
        .attachTo(this);
}

QWidget *ServicioModalBody::identificacion()
{
    QWidget *codigo = nullptr;
    if (_f.editando()) {
        // The code, read only, in a box of the fields' look.
        const QString texto = json::str(*_f.servicio, "codigo_comercial", u"-"_s);
        // The dash replaces an empty text only when the record has no such key; a code that is
        // present but empty stays blank.
        auto *valor = new OrvaneLabel(texto.isEmpty() && !json::find(*_f.servicio, "codigo_comercial") ? u"-"_s : texto,
                                      AppType::mono().withRole(&OrvaneColors::text2));
        valor->setObjectName(u"codigoServicio"_s);
        auto *caja = new CajaTinte(&OrvaneColors::surface2, 1, &OrvaneColors::border, 1);
        Row{valor}.margins({Metrics::kInputPaddingX, Metrics::kGapRow, Metrics::kInputPaddingX, Metrics::kGapRow})
            .attachTo(caja);
        codigo = Column{new OrvaneLabel(u"CÓDIGO"_s, AppType::label()), caja}.spacing(Metrics::kGapLabel).emerge();
    }
    // This field, like the others of the dialog, copies each change into `_f`. Saving reads `_f`
    // and not the widgets, so a field without its `onChanged` would show text that is never sent.
    auto *nombre = new AppTextField(u"NOMBRE DEL SERVICIO"_s,
                                    {.hint = u"Nombre descriptivo del servicio"_s,
                                     .onChanged = [this](const QString &t) { _f.nombre = t; },
                                     .text = _f.nombre});
    nombre->setObjectName(u"nombreServicio"_s);
    auto *descripcion = new AppTextField(u"DESCRIPCIÓN"_s,
                                         {.hint = u"Detalle visible en la cotización/factura (opcional)"_s,
                                          .onChanged = [this](const QString &t) { _f.descripcion = t; },
                                          .maxLines = 3,
                                          .textAlignVertical = Qt::AlignVCenter,
                                          .text = _f.descripcion});
    descripcion->setObjectName(u"descripcionServicio"_s);

    // Kept as a member, unlike the other drop-downs, because `crearCategoria` has to refresh its
    // list and its choice.
    _categoria = desplegable(u"CATEGORÍA"_s, QVariant(_f.categoria), itemsDe(_f.opcionesCategoria),
                             [this](const QVariant &v) { _f.categoria = v.toLongLong(); }, nullptr);
    _categoria->setObjectName(u"categoriaServicio"_s);
    // A tap callback cannot wait for a coroutine, so `QCoro::connect` starts it with this widget
    // as context and nothing to do at its end.
    auto *nueva = new OrvanePressable(new GlyphIcon(kAgregar, 20, &OrvaneColors::text2),
                                      {.onTap = [this] { QCoro::connect(crearCategoriaRapida(), this, [] {}); },
                                       .borderRadius = Metrics::kRadiusControl,
                                       .semanticLabel = u"Nueva categoría"_s});
    nueva->setObjectName(u"nuevaCategoria"_s);
    nueva->setToolTip(u"Nueva categoría"_s);
    nueva->setFixedSize(Metrics::kFieldHeight, Metrics::kFieldHeight);
    // The button stands in a frame of the drop-down's height, beside its box.
    auto *marco = new CajaTinte(&OrvaneColors::surface, 0, &OrvaneColors::border, 1);
    marco->setFixedSize(Metrics::kFieldHeight, Metrics::kFieldHeight);
    Row{nueva}.attachTo(marco);

    return Group{u"Identificación"_s,
                 {codigo, nombre, descripcion,
                  Row{grow(_categoria), align(marco, Qt::AlignBottom)}.spacing(Metrics::kGapIcon)}}
        .emerge();
}

QWidget *ServicioModalBody::cobro()
{
    auto *modalidad = desplegable(u"MODALIDAD DE COBRO"_s, QVariant(_f.modalidad),
                                  itemsDe(ServicioFormulario::modalidadesCobro()),
                                  [this](const QVariant &v) { _f.modalidad = v.toString(); }, nullptr);
    modalidad->setObjectName(u"modalidadServicio"_s);
    // The text stays in `_f` with its thousands separators, and `ServicioFormulario` parses it
    // when checking and sending. A price set from code should have the same format.
    auto *precio = new AppTextField(u"PRECIO DE VENTA (CON IVA)"_s,
                                    {.hint = u"0"_s,
                                     .keyboardType = AppKeyboard::number,
                                     .onChanged = [this](const QString &t) { _f.precioVenta = t; },
                                     .inputFormatters = formatoMoneda(),
                                     .text = _f.precioVenta});
    precio->setObjectName(u"precioVenta"_s);
    auto *unidad = new AppTextField(u"UNIDAD DE COBRO"_s,
                                    {.hint = u"Ej: hora, sesión, m²"_s,
                                     .onChanged = [this](const QString &t) { _f.unidad = t; },
                                     .text = _f.unidad});
    unidad->setObjectName(u"unidadCobro"_s);
    // Compared with the sale price on saving, not while typing, so the two fields can be filled in
    // any order.
    auto *minimo = new AppTextField(u"PRECIO MÍNIMO (OPCIONAL)"_s,
                                    {.hint = u"Piso de descuento permitido al vender"_s,
                                     .keyboardType = AppKeyboard::number,
                                     .onChanged = [this](const QString &t) { _f.precioMinimo = t; },
                                     .inputFormatters = formatoMoneda(),
                                     .text = _f.precioMinimo});
    minimo->setObjectName(u"precioMinimo"_s);
    return Group{u"Cobro"_s, {modalidad, Row{grow(precio), grow(unidad)}, minimo}}.emerge();
}

QWidget *ServicioModalBody::costo()
{
    auto *manoObra = new AppTextField(u"COSTO MANO DE OBRA"_s,
                                      {.hint = u"0"_s,
                                       .keyboardType = AppKeyboard::number,
                                       .onChanged =
                                           [this](const QString &t) {
                                               // Stored before the refresh, as `actualizarResumen`
                                               // reads the cost from `_f` and would otherwise show
                                               // the previous total.
                                               _f.costoManoObra = t;
                                               actualizarResumen();
                                           },
                                       .inputFormatters = formatoMoneda(),
                                       .text = _f.costoManoObra});
    manoObra->setObjectName(u"costoManoObra"_s);
    auto *indirecto = new AppTextField(u"COSTO INDIRECTO"_s,
                                       {.hint = u"0"_s,
                                        .keyboardType = AppKeyboard::number,
                                        .onChanged =
                                            [this](const QString &t) {
                                                _f.costoIndirecto = t;
                                                actualizarResumen();
                                            },
                                        .inputFormatters = formatoMoneda(),
                                        .text = _f.costoIndirecto});
    indirecto->setObjectName(u"costoIndirecto"_s);
    return Group{u"Costo"_s,
                 {notaInfo(u"Este costo, sumado al de los insumos de la receta (más abajo), es lo que determina el "
                           u"margen real de este servicio. Un servicio sin costo mano de obra, sin costo indirecto y "
                           u"sin receta tiene margen del 100% — casi nunca es el número real."_s),
                  Row{grow(manoObra), grow(indirecto)}}}
        .emerge();
}

// Empties the recipe area and fills it again according to the state: a banner when the recipe was
// not read, else the editor with its cost summary. It runs once from the constructor and again
// after a successful retry; the other groups are not touched.
void ServicioModalBody::construirReceta()
{
    // `takeAt` hands over the layout item but not its widget, so each is disposed of separately.
    // The widget goes by `deleteLater` because the retry that leads here starts from a button
    // inside the banner being removed, and it is hidden at once so that it does not linger beside
    // its replacement.
    while (QLayoutItem *item = _recetaCol->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cleared before the early return below, as the old widgets are about to be deleted and
    // `guardar` and `actualizarResumen` decide by these pointers.
    _editor = nullptr;
    _costoInsumos = _costoTotal = nullptr;

    QWidget *contenedor = _recetaCol->parentWidget();
    if (_f.editando() && _d.recetaFallo) {
        // Locked until the recipe is read: a recipe that was not read is never saved empty.
        QPointer<ServicioModalBody> self(this);
        // The banner's action holds a weak pointer and returns a finished task when the dialog is
        // gone, so it always has something to wait for.
        auto *banner = bannerError(u"No se pudo cargar la receta de insumos de este servicio. Para no arriesgarnos a "
                                   u"guardarla vacía por error, el editor queda bloqueado hasta que se recupere."_s,
                                   [self] { return self ? self->reintentarReceta() : tareaTerminada(); });
        banner->setObjectName(u"bannerReceta"_s);
        banner->setParent(contenedor);
        _recetaCol->addWidget(banner);
        _recetaCol->addSpacing(Metrics::kGapRowLoose);
        return;
    }
    if (!_f.editando()) {
        auto *nota = notaChica(u"Arma la receta ahora si quieres — se guarda al registrar el servicio."_s);
        nota->setParent(contenedor);
        _recetaCol->addWidget(nota);
        _recetaCol->addSpacing(Metrics::kGapIcon);
    }
    _editor = new EditorReceta(_d.lineas, _d.productos, u"Este servicio todavía no tiene insumos en su receta."_s,
                               contenedor);
    _editor->setObjectName(u"editorReceta"_s);
    connect(_editor, &EditorReceta::cambio, this, [this] {
        // The lines are copied back first because the summary is computed from `_d.lineas`, not
        // from the editor. This also keeps them at hand for a later rebuild of the area.
        _d.lineas = _editor->lineas();
        actualizarResumen();
    });
    _recetaCol->addWidget(_editor);

    // The cost summary: recomputed on every change, never stored or sent.
    auto *resumen = new CajaTinte(&OrvaneColors::accentSoft, 1, &OrvaneColors::accent, 0.30, contenedor);
    resumen->setObjectName(u"resumenCosto"_s);
    _costoInsumos = new OrvaneLabel(QString(), AppType::body().withWeight(700));
    _costoInsumos->setObjectName(u"costoInsumos"_s);
    _costoTotal =
        new OrvaneLabel(QString(), AppType::heading().withWeight(800).withRole(&OrvaneColors::accent));
    _costoTotal->setObjectName(u"costoTotal"_s);
    Form{
        new OrvaneLabel(u"COSTO DE INSUMOS"_s, AppType::label()), _costoInsumos, br,
        new OrvaneLabel(u"COSTO TOTAL DEL SERVICIO"_s, AppType::label().withRole(&OrvaneColors::accent)),
        _costoTotal, br,
        notaChica(u"Mano de obra + costo indirecto + Σ(cantidad × costo neto de cada insumo) — el margen de "
                  u"este servicio se calcula sobre este número."_s),
    }
        .spacing(Metrics::kGapInline)
        .margins({Metrics::kGapRowLoose, Metrics::kGapRowLoose, Metrics::kGapRowLoose, Metrics::kGapRowLoose})
        .attachTo(resumen);
    _recetaCol->addWidget(resumen);
    // The labels are created empty, so they need a first calculation before any change is made.
    actualizarResumen();
}

void ServicioModalBody::actualizarResumen()
{
    // The cost fields remain editable while the recipe is locked and call this on every keystroke,
    // when there are no labels to fill.
    if (!_costoInsumos || !_costoTotal)
        return;
    _costoInsumos->setText(moneda::formatoMoneda(costo_receta::costoInsumos(_d.lineas)));
    // By the formula of the note under the labels, a labour cost of 20000, an indirect cost of
    // 5000 and two units of an input at 3000 give 6000 for the inputs and 31000 in total.
    _costoTotal->setText(moneda::formatoMoneda(costo_receta::costoTotal(_f.costoManoObra, _f.costoIndirecto, _d.lineas)));
}

// Reads the recipe again from the banner. A failure leaves the banner and the lock in place, so it
// can be tried as often as needed.
QCoro::Task<> ServicioModalBody::reintentarReceta()
{
    QPointer<ServicioModalBody> self(this);
    const auto id = _f.idServicio();
    // Without a whole-number id there is nothing to ask for; `show` marks the recipe as failed in
    // that case too, so the lock remains.
    if (!id)
        co_return;
    const Resultado<Json> receta = co_await ServicioService::fetchInsumos(*id);
    if (!self)
        co_return;
    if (!receta) {
        OrvaneToast::error(this, u"Sigue sin poder cargar la receta de insumos"_s);
        co_return;
    }
    // The flag must fall before the rebuild, which would otherwise put the banner back. From here
    // on `guardar` replaces the stored recipe with the lines in the editor.
    _d.recetaFallo = false;
    _d.lineas = costo_receta::lineasDe(receta.valor());
    construirReceta();
}

QWidget *ServicioModalBody::ejecucion()
{
    // Only digits can be typed, and an empty field is sent as null.
    auto *duracion = new AppTextField(
        u"DURACIÓN ESTIMADA (MINUTOS)"_s,
        {.hint = u"Opcional"_s,
         .keyboardType = AppKeyboard::number,
         .onChanged = [this](const QString &t) { _f.duracion = t; },
         .inputFormatters = {std::make_shared<SoloDigitos>()},
         .text = _f.duracion});
    duracion->setObjectName(u"duracionServicio"_s);
    return Group{u"Ejecución"_s,
                 {notaInfo(u"«Requiere orden» bloquea vender este servicio directo en el POS · «Requiere "
                           u"agenda» exige fecha programada al crear la orden · «Ejecutable en sitio» habilita la "
                           u"dirección del servicio en la orden."_s),
                  duracion,
                  filaInterruptor(u"Requiere agenda"_s, _f.requiereAgenda, [this](bool v) { _f.requiereAgenda = v; }),
                  filaInterruptor(u"Requiere orden de servicio"_s, _f.requiereOrden,
                                  [this](bool v) { _f.requiereOrden = v; }),
                  filaInterruptor(u"Ejecutable en el sitio del cliente"_s, _f.ejecutableEnSitio,
                                  [this](bool v) { _f.ejecutableEnSitio = v; })}}
        .spacing(Metrics::kGapIcon)
        .emerge();
}

QWidget *ServicioModalBody::cocina()
{
    // The group is built only in a restaurant, the same condition under which the form's `cuerpo`
    // includes `id_estacion`.
    auto *estacion = desplegable(u"ESTACIÓN"_s, QVariant(_f.estacion), itemsDe(_f.opcionesEstacion),
                                 [this](const QVariant &v) { _f.estacion = v.toLongLong(); }, nullptr);
    estacion->setObjectName(u"estacionServicio"_s);
    return Group{u"Cocina"_s,
                 {estacion, notaChica(u"A qué puesto de la cocina va este plato (\"Parrilla\", \"Fría\"...). "
                                      u"Sin estación, cae al balde \"Sin estación\" de la pantalla de cocina — se "
                                      u"sigue viendo, solo que sin filtrar."_s)}}
        .spacing(Metrics::kGapInline)
        .emerge();
}

QWidget *ServicioModalBody::tributario()
{
    auto *tarifa = desplegable(u"TARIFA IVA"_s, QVariant(_f.tarifa), itemsDe(_f.opcionesTarifa),
                               [this](const QVariant &v) { _f.tarifa = v.toString(); }, nullptr);
    tarifa->setObjectName(u"tarifaServicio"_s);
    auto *concepto = new SelectorRetencion({.etiqueta = u"CONCEPTO DE RETENCIÓN POR DEFECTO"_s,
                                            .sinRetencion = u"Sin retención por defecto"_s,
                                            .pista = u"Selecciona..."_s,
                                            .ofrecerCodigoInicial = true,
                                            .nombre = u"conceptoServicio"_s},
                                           _f.concepto, [this](const QString &codigo) { _f.concepto = codigo; });
    // The result is handed over whole, failure included, so it is the selector that deals with a
    // catalogue that was not read.
    concepto->mostrarLeido(_d.retenciones);
    return Group{u"Tributario y DIAN"_s,
                 {tarifa, concepto,
                  notaNeutra(u"La unidad de medida, el código estándar y el tipo de tributo para la factura "
                             u"electrónica DIAN se resuelven con los valores por defecto del negocio — igual que ya "
                             u"ocurre hoy con los productos."_s)}}
        .emerge();
}

// Opens a small dialog on top of this one to name a new category. The work is done by
// `crearCategoria`, started from the "Crear" button; this coroutine only waits for the dialog to
// end.
QCoro::Task<> ServicioModalBody::crearCategoriaRapida()
{
    auto *nombre = new AppTextField(u"NOMBRE"_s, {.hint = u"Ej. Peluquería, Mantenimiento..."_s, .autofocus = true});
    nombre->setObjectName(u"nombreCategoria"_s);
    QWidget *cuerpo = Column{nombre}.emerge();

    // The buttons get weak pointers and a copy of the business id, so neither callback depends on
    // this body or on the small dialog still being there.
    QPointer<ServicioModalBody> self(this);
    QPointer<QWidget> dialogo(cuerpo);
    QPointer<AppTextField> campo(nombre);
    const qint64 idNegocio = _d.idNegocio;
    AppModalOptions o;
    o.width = 400;
    o.actions = {
        AppButton::ghost(u"Cancelar"_s, {.onPressed =
                                             [dialogo] {
                                                 if (AppModal *m = dialogo ? AppModal::of(dialogo) : nullptr)
                                                     m->close();
                                             }}),
        AppButton::primary(u"Crear"_s, {.onPressedAsync =
                                            [self, dialogo, campo, idNegocio] {
                                                return crearCategoria(self, dialogo, campo, idNegocio);
                                            }}),
    };
    co_await AppModal::show(cuerpo, this, u"Nueva categoría de servicio"_s, std::move(o));
}

// Sends the category, then adds it to the drop-down and chooses it. An empty name or a refusal
// returns early and leaves the small dialog open, so the name can be corrected and sent again.
QCoro::Task<> ServicioModalBody::crearCategoria(QPointer<ServicioModalBody> self, QPointer<QWidget> dialogo,
                                                QPointer<AppTextField> campo, qint64 idNegocio)
{
    if (!campo || !dialogo)
        co_return;
    const QString nombre = campo->text().trimmed();
    if (nombre.isEmpty()) {
        OrvaneToast::warning(dialogo, u"El nombre de la categoría es obligatorio"_s);
        co_return;
    }
    Json body = Json::object();
    body["id_negocio"] = idNegocio;
    body["nombre"] = json::toStd(nombre);
    const Resultado<Json> r = co_await ServicioService::saveCategoria(std::move(body));
    // If either window was closed during the request there is nothing left to update; the category
    // created on the server is simply not chosen here.
    if (!self || !dialogo)
        co_return;
    if (!r) {
        OrvaneToast::error(dialogo, r.mensaje());
        co_return;
    }
    // The new id: `categoria.id_categoria` of the answer, else its `id_categoria`; only a whole number.
    const Json *categoria = json::find(r.valor(), "categoria");
    const Json *id = categoria ? json::find(*categoria, "id_categoria") : nullptr;
    // The second place is consulted when the first is missing or null, not when it holds a value
    // of another type.
    if (!id || id->is_null())
        id = json::find(r.valor(), "id_categoria");
    // A decimal without a fraction passes, so 12.0 is taken as 12, while 12.5 and the text "12"
    // are refused.
    const bool entero = id && (id->is_number_integer()
                               || (id->is_number_float() && std::trunc(id->get<double>()) == id->get<double>()));
    // Without a usable id the small dialog still closes, since the request succeeded, but the
    // drop-down keeps its list and its choice.
    if (entero) {
        const qint64 nuevo = id->is_number_integer() ? id->get<qint64>() : qint64(id->get<double>());
        self->_f.agregarCategoria(nuevo, nombre);
        // The items go in before the value, so that the new id already has an entry when it is
        // selected.
        self->_categoria->setItems(itemsDe(self->_f.opcionesCategoria));
        self->_categoria->setValue(QVariant(nuevo));
    }
    if (AppModal *m = AppModal::of(dialogo))
        m->close();
}

// Saves in a fixed order: check the form, send the service, send the recipe, close, notify. The
// service and its recipe are two requests, so the first can succeed and the second fail; that case
// still closes the dialog and ends with a warning.
QCoro::Task<> ServicioModalBody::guardar()
{
    QPointer<ServicioModalBody> self(this);
    // With the recipe locked there is no editor and the stored lines are used, which are empty;
    // they pass the check and are not sent.
    const QList<InsumoDraft> lineas = _editor ? _editor->lineas() : _d.lineas;
    if (const auto error = _f.error(lineas)) {
        OrvaneToast::warning(this, *error);
        co_return;
    }
    // Taken before the first wait, so neither later typing nor the end of the dialog changes what
    // is being saved.
    const Json body = _f.cuerpo(_d.idNegocio);
    const bool editando = _f.editando();
    const std::optional<qint64> idEditado = _f.idServicio();
    if (editando && !idEditado) {
        // Without a whole-number id there is no address to update.
        OrvaneToast::error(this, u"No se pudo guardar el servicio"_s);
        co_return;
    }
    // What the rest needs once the request is sent: the dialog may be closed meanwhile, the
    // service is saved all the same.
    const QPointer<QWidget> contexto = _d.contexto;
    const bool recetaSinLeer = editando && _d.recetaFallo;
    const auto onSaved = _d.onSaved;
    // Looked up now because it starts from `this`, which may no longer exist after the request.
    // The weak pointer turns null if the dialog is closed by then.
    const QPointer<AppModal> modal(AppModal::of(this));

    // An edited service always has an id at this point; an empty one therefore means a creation.
    const Resultado<Json> r = co_await ServicioService::saveServicio(body, idEditado);
    if (!contexto)
        co_return;
    if (!r) {
        // Shown over the dialog while it is open, else over the widget it was opened from. After a
        // refusal the dialog stays open with its data.
        OrvaneToast::error(self ? static_cast<QWidget *>(self) : contexto.data(), r.mensaje());
        co_return;
    }

    // An edit keeps the id it came with; for a creation it is read from `servicio.id_servicio` of
    // the answer.
    std::optional<qint64> id = idEditado;
    if (!editando) {
        const Json *servicio = json::find(r.valor(), "servicio");
        id = servicio ? json::intId(*servicio, "id_servicio") : std::nullopt;
    }

    // Starts as true so that the cases with nothing to send, a locked recipe or a creation without
    // id and without lines, end with no warning.
    bool recetaGuardada = true;
    QString motivo;
    if (!id) {
        // A creation whose answer does not say which service it made: the recipe cannot be
        // addressed. Lines typed for it are lost, and the user is told so.
        if (!lineas.isEmpty()) {
            recetaGuardada = false;
            motivo = u"el servidor no devolvió el identificador del servicio"_s;
        }
    } else if (!recetaSinLeer) {
        // The whole list, also an empty one: the recipe is replaced as it stands.
        const Resultado<Json> rr = co_await ServicioService::saveInsumos(*id, costo_receta::entradas(lineas));
        recetaGuardada = rr.ok();
        if (!recetaGuardada)
            motivo = rr.mensajeO(u"error desconocido"_s);
    }
    // Tested again, as the recipe request was a second wait in which the opener may have gone.
    if (!contexto)
        co_return;
    // Closed before the callback and the warning, so the opener is already visible when it
    // refreshes and the message lands on it.
    if (modal)
        modal->close();
    if (onSaved)
        onSaved(body);
    // `onSaved` can run any code of the opener, even close it, so the pointer is tested once more
    // after the call.
    if (!recetaGuardada && contexto)
        OrvaneToast::warning(contexto, u"El servicio se guardó, pero la receta de insumos no: "_s + motivo);
}

// The business's products the recipes pick from; nothing when they could not be read.
QCoro::Task<std::optional<Json>> leerProductos(qint64 idNegocio)
{
    // The empty optional keeps "could not be read" apart from a business without products, which
    // gives an empty list.
    Resultado<Json> r = co_await ProductoService::fetchProductos(idNegocio);
    if (!r)
        co_return std::nullopt;
    co_return std::move(r.valor());
}

// A present, non-null value as text.
std::optional<QString> textoPresente(const Json &obj, std::string_view key)
{
    const Json *v = json::find(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::text(*v);
}

} // namespace

// Reads in turn the withholding catalogue, the products, the stations in a restaurant, the recipe
// of an edited service and, in a restaurant, its modifiers; then it builds the body and waits
// until the dialog closes. If the opener disappears during a read, nothing is opened. `state` is
// used after waits, so it must outlive the whole opening.
QCoro::Task<> ServicioModal::show(QWidget *context, AppState &state, Json categorias,
                                  std::function<void(const Json &)> onSaved, std::optional<Json> servicio)
{
    QPointer<QWidget> ctx(context);
    // Not tested here: a failure does not prevent the dialog, it travels in `Datos` to the
    // withholding selector.
    Resultado<ConfigTributaria> retenciones = co_await ConfigService::fetchRetenciones();
    if (!ctx)
        co_return;
    // Without a business there is nothing to attach the service to, and the dialog does not open.
    const std::optional<qint64> negocio = state.read<AuthNotifier>().idNegocio();
    if (!negocio)
        co_return;
    const qint64 idNegocio = *negocio;
    std::optional<Json> leidos = co_await leerProductos(idNegocio);
    if (!ctx)
        co_return;
    // Products that failed to load do not stop the opening: the recipe gets a source marked as
    // failed, with a function to read them again. That function captures only the id, so it does
    // not depend on this coroutine.
    ProductosReceta productos = leidos ? ProductosReceta(std::move(*leidos))
                                       : ProductosReceta::fallida([idNegocio] { return leerProductos(idNegocio); });

    const bool restaurante = state.read<ModoNegocioProvider>().value() == u"restaurante"_s;
    Json estaciones = Json::array();
    if (restaurante) {
        // The reader is copied, so replacing it through `setLectorEstaciones` during the request
        // does not affect the call in progress. With none set the list stays empty.
        if (const ServicioModal::LectorEstaciones leer = lectorEstaciones()) {
            const Resultado<Json> lista = co_await leer(idNegocio);
            if (!ctx)
                co_return;
            // A failed read counts as no stations; `ServicioFormulario::desde` still offers the
            // service's own one by its number.
            estaciones = lista.valorO(Json::array());
        }
    }

    // A value that is not an object opens the dialog as a creation, the same test that `desde`
    // makes.
    const bool editando = servicio && servicio->is_object();
    const std::optional<qint64> id = editando ? json::intId(*servicio, "id_servicio") : std::nullopt;
    QList<InsumoDraft> lineas;
    bool recetaFallo = false;
    if (editando) {
        // Starts as a failure, so an edited service without a whole-number id, for which no
        // request is made, also ends with its recipe locked.
        Resultado<Json> receta = Resultado<Json>::ilegible();
        if (id)
            receta = co_await ServicioService::fetchInsumos(*id);
        if (!ctx)
            co_return;
        if (receta)
            lineas = costo_receta::lineasDe(receta.valor());
        else
            recetaFallo = true;
    }

    Json grupos = Json::array();
    bool gruposFallo = false;
    if (editando && restaurante) {
        // The same pattern as the recipe: with no id or no answer the groups are marked as failed
        // and not presented as an empty list.
        Resultado<Json> respuesta = Resultado<Json>::ilegible();
        if (id)
            respuesta = co_await ServicioService::fetchModificadores(*id, true);
        if (!ctx)
            co_return;
        if (respuesta)
            grupos = SeccionModificadores::gruposDe(respuesta.valor());
        else
            gruposFallo = true;
    }

    ServicioModalBody::Datos datos;
    datos.contexto = ctx;
    datos.idNegocio = idNegocio;
    datos.productos = std::move(productos);
    // A null value asks for the form of a new service; `*servicio` is read only when there is one.
    datos.formulario = ServicioFormulario::desde(editando ? *servicio : Json(), restaurante, categorias, estaciones);
    datos.retenciones = std::move(retenciones);
    datos.lineas = std::move(lineas);
    datos.recetaFallo = recetaFallo;
    datos.grupos = std::move(grupos);
    datos.gruposFallo = gruposFallo;
    datos.onSaved = std::move(onSaved);
    auto *body = new ServicioModalBody(std::move(datos));

    QPointer<ServicioModalBody> b(body);
    AppModalOptions o;
    o.width = 640;
    // A click outside does not close the dialog, so it cannot throw away what was typed.
    o.barrierDismissible = false;
    // The code is preferred and the name is used when the code is missing or null. A code that is
    // present but empty counts as present and leaves the subtitle blank.
    if (editando)
        o.subtitle = textoPresente(*servicio, "codigo_comercial").value_or(textoPresente(*servicio, "nombre").value_or(QString()));
    else
        o.subtitle = u"Registrar un nuevo servicio al catálogo"_s;
    // The button reaches the body through a weak pointer, and with the body gone it gets a
    // finished task to wait for.
    auto *guardar = AppButton::primary(editando ? u"Guardar cambios"_s : u"Registrar"_s,
                                       {.onPressedAsync = [b] { return b ? b->guardar() : tareaTerminada(); }});
    guardar->setObjectName(u"guardarServicio"_s);
    o.actions = {
        AppButton::ghost(u"Cancelar"_s, {.onPressed =
                                             [b] {
                                                 if (AppModal *m = b ? AppModal::of(b) : nullptr)
                                                     m->close();
                                             }}),
        guardar,
    };
    const QString titulo = editando ? u"Editar servicio"_s : u"Nuevo servicio"_s;
    co_await AppModal::show(body, ctx, titulo, std::move(o));
}

#include "servicio_modal.moc"

// Replaces the reader for later openings. It has to be set before a restaurant opens the dialog,
// or the drop-down offers no more than "Sin estación" and the service's own station.
void ServicioModal::setLectorEstaciones(LectorEstaciones lector)
{
    lectorEstaciones() = std::move(lector);
}
