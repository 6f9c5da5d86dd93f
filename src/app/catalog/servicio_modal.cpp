#include "servicio_modal.h"

#include "admin/config_service.h"
#include "catalog/producto_service.h"
#include "catalog/servicio_formulario.h"
#include "catalog/servicio_modal_modificadores.h"
#include "catalog/servicio_modal_partes.h"
#include "catalog/servicio_service.h"
#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "restaurant/salon_service.h"
#include "session/auth_provider.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace servicio_modal;

namespace {

const Glyph kAgregar = regularGlyph(0xE3D4);

QCoro::Task<> nada()
{
    co_return;
}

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
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    *campo = new AppDropdownField(
        etiqueta, std::move(valor), std::move(items),
        [campo, alElegir = std::move(alElegir)](const QVariant &v) {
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
    struct Datos {
        QPointer<QWidget> contexto;
        qint64 idNegocio = 0;
        Json productos;
        ServicioFormulario formulario;
        QList<InsumoDraft> lineas;
        bool recetaFallo = false;
        Json grupos;
        bool gruposFallo = false;
        std::function<void(const Json &)> onSaved;
    };

    explicit ServicioModalBody(Datos datos);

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
    static QCoro::Task<> crearCategoria(QPointer<ServicioModalBody> self, QPointer<QWidget> dialogo,
                                        QPointer<AppTextField> campo, qint64 idNegocio);

    Datos _d;
    ServicioFormulario &_f;
    QVBoxLayout *_recetaCol = nullptr;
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
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(18);
    col->addWidget(identificacion());
    col->addWidget(cobro());
    col->addWidget(costo());

    auto *receta = new QWidget(this);
    _recetaCol = new QVBoxLayout(receta);
    _recetaCol->setContentsMargins(0, 0, 0, 0);
    _recetaCol->setSpacing(0);
    col->addWidget(receta);
    construirReceta();

    if (_f.restaurante) {
        auto *mods = new QWidget(this);
        auto *m = new QVBoxLayout(mods);
        m->setContentsMargins(0, 0, 0, 0);
        m->setSpacing(0);
        m->addWidget(seccion(u"Modificadores"_s));
        m->addWidget(new SeccionModificadores(_f.editando() ? _f.idServicio() : std::nullopt, _f.editando(),
                                              _d.productos, _d.grupos, _d.gruposFallo, mods));
        col->addWidget(mods);
    }
    col->addWidget(ejecucion());
    if (_f.restaurante)
        col->addWidget(cocina());
    col->addWidget(tributario());
}

QWidget *ServicioModalBody::identificacion()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(seccion(u"Identificación"_s));
    if (_f.editando()) {
        // The code, read only.
        auto *codigo = new QWidget(w);
        auto *c = new QVBoxLayout(codigo);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(6);
        c->addWidget(new OrvaneLabel(u"CÓDIGO"_s, AppType::label(), codigo));
        auto *caja = new CajaTinte(&OrvaneColors::surface2, 1, &OrvaneColors::border, 1, codigo);
        auto *cc = new QHBoxLayout(caja);
        cc->setContentsMargins(14, 12, 14, 12);
        const QString texto = json::str(*_f.servicio, "codigo_comercial", u"-"_s);
        auto *valor = new OrvaneLabel(texto.isEmpty() && !json::find(*_f.servicio, "codigo_comercial") ? u"-"_s : texto,
                                      AppType::mono().withColor(OrvaneColors::light().text2), caja);
        valor->setObjectName(u"codigoServicio"_s);
        cc->addWidget(valor);
        c->addWidget(caja);
        col->addWidget(codigo);
    }
    auto *nombre = new AppTextField(u"NOMBRE DEL SERVICIO"_s,
                                    {.hint = u"Nombre descriptivo del servicio"_s,
                                     .onChanged = [this](const QString &t) { _f.nombre = t; },
                                     .text = _f.nombre},
                                    w);
    nombre->setObjectName(u"nombreServicio"_s);
    col->addWidget(nombre);
    auto *descripcion = new AppTextField(u"DESCRIPCIÓN"_s,
                                         {.hint = u"Detalle visible en la cotización/factura (opcional)"_s,
                                          .onChanged = [this](const QString &t) { _f.descripcion = t; },
                                          .maxLines = 3,
                                          .textAlignVertical = Qt::AlignVCenter,
                                          .text = _f.descripcion},
                                         w);
    descripcion->setObjectName(u"descripcionServicio"_s);
    col->addWidget(descripcion);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(10);
    _categoria = desplegable(u"CATEGORÍA"_s, QVariant(_f.categoria), itemsDe(_f.opcionesCategoria),
                             [this](const QVariant &v) { _f.categoria = v.toLongLong(); }, w);
    _categoria->setObjectName(u"categoriaServicio"_s);
    fila->addWidget(_categoria, 1);
    auto *nueva = new OrvanePressable(new GlyphIcon(kAgregar, 20, &OrvaneColors::text2),
                                      {.onTap = [this] { QCoro::connect(crearCategoriaRapida(), this, [] {}); },
                                       .borderRadius = 9,
                                       .semanticLabel = u"Nueva categoría"_s},
                                      w);
    nueva->setObjectName(u"nuevaCategoria"_s);
    nueva->setToolTip(u"Nueva categoría"_s);
    nueva->setFixedSize(48, 48);
    auto *marco = new CajaTinte(&OrvaneColors::surface, 0, &OrvaneColors::border, 1, w);
    marco->setFixedSize(48, 48);
    auto *mc = new QHBoxLayout(marco);
    mc->setContentsMargins(0, 0, 0, 0);
    mc->addWidget(nueva);
    fila->addWidget(marco, 0, Qt::AlignBottom);
    col->addLayout(fila);
    return w;
}

QWidget *ServicioModalBody::cobro()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(seccion(u"Cobro"_s));
    auto *modalidad = desplegable(u"MODALIDAD DE COBRO"_s, QVariant(_f.modalidad),
                                  itemsDe(ServicioFormulario::modalidadesCobro()),
                                  [this](const QVariant &v) { _f.modalidad = v.toString(); }, w);
    modalidad->setObjectName(u"modalidadServicio"_s);
    col->addWidget(modalidad);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    auto *precio = new AppTextField(u"PRECIO DE VENTA (CON IVA)"_s,
                                    {.hint = u"0"_s,
                                     .keyboardType = AppKeyboard::number,
                                     .onChanged = [this](const QString &t) { _f.precioVenta = t; },
                                     .inputFormatters = formatoMoneda(),
                                     .text = _f.precioVenta},
                                    w);
    precio->setObjectName(u"precioVenta"_s);
    auto *unidad = new AppTextField(u"UNIDAD DE COBRO"_s,
                                    {.hint = u"Ej: hora, sesión, m²"_s,
                                     .onChanged = [this](const QString &t) { _f.unidad = t; },
                                     .text = _f.unidad},
                                    w);
    unidad->setObjectName(u"unidadCobro"_s);
    fila->addWidget(precio, 1);
    fila->addWidget(unidad, 1);
    col->addLayout(fila);
    auto *minimo = new AppTextField(u"PRECIO MÍNIMO (OPCIONAL)"_s,
                                    {.hint = u"Piso de descuento permitido al vender"_s,
                                     .keyboardType = AppKeyboard::number,
                                     .onChanged = [this](const QString &t) { _f.precioMinimo = t; },
                                     .inputFormatters = formatoMoneda(),
                                     .text = _f.precioMinimo},
                                    w);
    minimo->setObjectName(u"precioMinimo"_s);
    col->addWidget(minimo);
    return w;
}

QWidget *ServicioModalBody::costo()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(seccion(u"Costo"_s));
    col->addWidget(notaInfo(u"Este costo, sumado al de los insumos de la receta (más abajo), es lo que determina el "
                            u"margen real de este servicio. Un servicio sin costo mano de obra, sin costo indirecto y "
                            u"sin receta tiene margen del 100% — casi nunca es el número real."_s));
    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    auto *manoObra = new AppTextField(u"COSTO MANO DE OBRA"_s,
                                      {.hint = u"0"_s,
                                       .keyboardType = AppKeyboard::number,
                                       .onChanged =
                                           [this](const QString &t) {
                                               _f.costoManoObra = t;
                                               actualizarResumen();
                                           },
                                       .inputFormatters = formatoMoneda(),
                                       .text = _f.costoManoObra},
                                      w);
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
                                        .text = _f.costoIndirecto},
                                       w);
    indirecto->setObjectName(u"costoIndirecto"_s);
    fila->addWidget(manoObra, 1);
    fila->addWidget(indirecto, 1);
    col->addLayout(fila);
    return w;
}

void ServicioModalBody::construirReceta()
{
    while (QLayoutItem *item = _recetaCol->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    _editor = nullptr;
    _costoInsumos = _costoTotal = nullptr;

    QWidget *contenedor = _recetaCol->parentWidget();
    _recetaCol->addWidget(seccion(u"Insumos (receta)"_s));
    if (_f.editando() && _d.recetaFallo) {
        // Locked until the recipe is read: a recipe that was not read is never saved empty.
        QPointer<ServicioModalBody> self(this);
        auto *banner = bannerError(u"No se pudo cargar la receta de insumos de este servicio. Para no arriesgarnos a "
                                   u"guardarla vacía por error, el editor queda bloqueado hasta que se recupere."_s,
                                   [self] { return self ? self->reintentarReceta() : nada(); });
        banner->setObjectName(u"bannerReceta"_s);
        banner->setParent(contenedor);
        _recetaCol->addWidget(banner);
        _recetaCol->addSpacing(14);
        return;
    }
    if (!_f.editando()) {
        auto *nota = notaChica(u"Arma la receta ahora si quieres — se guarda al registrar el servicio."_s);
        nota->setParent(contenedor);
        nota->setContentsMargins(0, 0, 0, 10);
        _recetaCol->addWidget(nota);
    }
    _editor = new EditorReceta(_d.lineas, _d.productos, u"Este servicio todavía no tiene insumos en su receta."_s,
                               contenedor);
    _editor->setObjectName(u"editorReceta"_s);
    connect(_editor, &EditorReceta::cambio, this, [this] {
        _d.lineas = _editor->lineas();
        actualizarResumen();
    });
    _recetaCol->addWidget(_editor);

    // The cost summary: recomputed on every change, never stored or sent.
    auto *resumen = new CajaTinte(&OrvaneColors::accentSoft, 1, &OrvaneColors::accent, 0.30, contenedor);
    resumen->setObjectName(u"resumenCosto"_s);
    auto *rc = new QVBoxLayout(resumen);
    rc->setContentsMargins(14, 14, 14, 14);
    rc->setSpacing(8);
    auto *f1 = new QHBoxLayout;
    f1->addWidget(new OrvaneLabel(u"COSTO DE INSUMOS"_s, AppType::label(), resumen));
    f1->addStretch(1);
    _costoInsumos = new OrvaneLabel(QString(), AppType::body().withWeight(700), resumen);
    _costoInsumos->setObjectName(u"costoInsumos"_s);
    f1->addWidget(_costoInsumos);
    rc->addLayout(f1);
    auto *f2 = new QHBoxLayout;
    f2->addWidget(new OrvaneLabel(u"COSTO TOTAL DEL SERVICIO"_s,
                                  AppType::label().withColor(OrvaneColors::light().accent), resumen));
    f2->addStretch(1);
    _costoTotal = new OrvaneLabel(QString(), AppType::heading().withWeight(800).withColor(OrvaneColors::light().accent),
                                  resumen);
    _costoTotal->setObjectName(u"costoTotal"_s);
    f2->addWidget(_costoTotal);
    rc->addLayout(f2);
    auto *nota = notaChica(u"Mano de obra + costo indirecto + Σ(cantidad × costo neto de cada insumo) — el margen de "
                           u"este servicio se calcula sobre este número."_s);
    nota->setParent(resumen);
    rc->addWidget(nota);
    _recetaCol->addWidget(resumen);
    actualizarResumen();
}

void ServicioModalBody::actualizarResumen()
{
    if (!_costoInsumos || !_costoTotal)
        return;
    _costoInsumos->setText(moneda::formatoMoneda(costo_receta::costoInsumos(_d.lineas)));
    _costoTotal->setText(moneda::formatoMoneda(costo_receta::costoTotal(_f.costoManoObra, _f.costoIndirecto, _d.lineas)));
}

QCoro::Task<> ServicioModalBody::reintentarReceta()
{
    QPointer<ServicioModalBody> self(this);
    const auto id = _f.idServicio();
    std::optional<Json> receta;
    if (id)
        receta = co_await ServicioService::fetchInsumos(*id);
    if (!self)
        co_return;
    if (!receta) {
        OrvaneToast::error(this, u"Sigue sin poder cargar la receta de insumos"_s);
        co_return;
    }
    _d.recetaFallo = false;
    _d.lineas = costo_receta::lineasDe(*receta);
    construirReceta();
}

QWidget *ServicioModalBody::ejecucion()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(seccion(u"Ejecución"_s));
    col->addWidget(notaInfo(u"«Requiere orden» bloquea vender este servicio directo en el POS · «Requiere agenda» exige "
                            u"fecha programada al crear la orden · «Ejecutable en sitio» habilita la dirección del "
                            u"servicio en la orden."_s));
    auto *duracion = new AppTextField(
        u"DURACIÓN ESTIMADA (MINUTOS)"_s,
        {.hint = u"Opcional"_s,
         .keyboardType = AppKeyboard::number,
         .onChanged = [this](const QString &t) { _f.duracion = t; },
         .inputFormatters = {std::make_shared<SoloDigitos>()},
         .text = _f.duracion},
        w);
    duracion->setObjectName(u"duracionServicio"_s);
    col->addWidget(duracion);
    col->addWidget(filaInterruptor(u"Requiere agenda"_s, _f.requiereAgenda, [this](bool v) { _f.requiereAgenda = v; }));
    col->addWidget(
        filaInterruptor(u"Requiere orden de servicio"_s, _f.requiereOrden, [this](bool v) { _f.requiereOrden = v; }));
    col->addWidget(filaInterruptor(u"Ejecutable en el sitio del cliente"_s, _f.ejecutableEnSitio,
                                   [this](bool v) { _f.ejecutableEnSitio = v; }));
    return w;
}

QWidget *ServicioModalBody::cocina()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(seccion(u"Cocina"_s));
    auto *estacion = desplegable(u"ESTACIÓN"_s, QVariant(_f.estacion), itemsDe(_f.opcionesEstacion),
                                 [this](const QVariant &v) { _f.estacion = v.toLongLong(); }, w);
    estacion->setObjectName(u"estacionServicio"_s);
    col->addWidget(estacion);
    col->addWidget(notaChica(u"A qué puesto de la cocina va este plato (\"Parrilla\", \"Fría\"...). Sin estación, cae "
                             u"al balde \"Sin estación\" de la pantalla de cocina — se sigue viendo, solo que sin "
                             u"filtrar."_s));
    return w;
}

QWidget *ServicioModalBody::tributario()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(seccion(u"Tributario y DIAN"_s));
    auto *tarifa = desplegable(u"TARIFA IVA"_s, QVariant(_f.tarifa), itemsDe(_f.opcionesTarifa),
                               [this](const QVariant &v) { _f.tarifa = v.toString(); }, w);
    tarifa->setObjectName(u"tarifaServicio"_s);
    col->addWidget(tarifa);
    auto *concepto = desplegable(u"CONCEPTO DE RETENCIÓN POR DEFECTO"_s, QVariant(_f.concepto),
                                 itemsDe(_f.opcionesConcepto),
                                 [this](const QVariant &v) { _f.concepto = v.toString(); }, w);
    concepto->setObjectName(u"conceptoServicio"_s);
    col->addWidget(concepto);
    col->addWidget(notaNeutra(u"La unidad de medida, el código estándar y el tipo de tributo para la factura "
                              u"electrónica DIAN se resuelven con los valores por defecto del negocio — igual que ya "
                              u"ocurre hoy con los productos."_s));
    return w;
}

QCoro::Task<> ServicioModalBody::crearCategoriaRapida()
{
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    auto *nombre =
        new AppTextField(u"NOMBRE"_s, {.hint = u"Ej. Peluquería, Mantenimiento..."_s, .autofocus = true}, cuerpo);
    nombre->setObjectName(u"nombreCategoria"_s);
    col->addWidget(nombre);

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
    const Json r = co_await ServicioService::saveCategoria(std::move(body));
    if (!self || !dialogo)
        co_return;
    if (!json::isTrue(r, "success")) {
        const Json *m = json::find(r, "message");
        OrvaneToast::error(dialogo, m && !m->is_null() ? json::text(*m) : u"No se pudo crear la categoría"_s);
        co_return;
    }
    // The new id: `data.categoria.id_categoria`, else `data.id_categoria`; only a whole number.
    const Json *data = json::find(r, "data");
    const Json *categoria = data ? json::find(*data, "categoria") : nullptr;
    const Json *id = categoria ? json::find(*categoria, "id_categoria") : nullptr;
    if (!id || id->is_null())
        id = data ? json::find(*data, "id_categoria") : nullptr;
    const bool entero = id && (id->is_number_integer()
                               || (id->is_number_float() && std::trunc(id->get<double>()) == id->get<double>()));
    if (entero) {
        const qint64 nuevo = id->is_number_integer() ? id->get<qint64>() : qint64(id->get<double>());
        self->_f.agregarCategoria(nuevo, nombre);
        self->_categoria->setItems(itemsDe(self->_f.opcionesCategoria));
        self->_categoria->setValue(QVariant(nuevo));
    }
    if (AppModal *m = AppModal::of(dialogo))
        m->close();
}

QCoro::Task<> ServicioModalBody::guardar()
{
    QPointer<ServicioModalBody> self(this);
    const QList<InsumoDraft> lineas = _editor ? _editor->lineas() : _d.lineas;
    if (const auto error = _f.error(lineas)) {
        OrvaneToast::warning(this, *error);
        co_return;
    }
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
    const QPointer<AppModal> modal(AppModal::of(this));

    const Json r = co_await ServicioService::saveServicio(body, idEditado);
    if (!contexto)
        co_return;
    if (!json::isTrue(r, "success")) {
        const Json *m = json::find(r, "message");
        OrvaneToast::error(self ? static_cast<QWidget *>(self) : contexto.data(),
                           m && !m->is_null() ? json::text(*m) : u"No se pudo guardar el servicio"_s);
        co_return;
    }

    std::optional<qint64> id = idEditado;
    if (!editando) {
        const Json *data = json::find(r, "data");
        const Json *servicio = data ? json::find(*data, "servicio") : nullptr;
        id = servicio ? json::intId(*servicio, "id_servicio") : std::nullopt;
    }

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
        const Json rr = co_await ServicioService::saveInsumos(*id, costo_receta::entradas(lineas));
        recetaGuardada = json::isTrue(rr, "success");
        if (!recetaGuardada) {
            const Json *m = json::find(rr, "message");
            motivo = m && !m->is_null() ? json::text(*m) : u"error desconocido"_s;
        }
    }
    if (!contexto)
        co_return;
    if (modal)
        modal->close();
    if (onSaved)
        onSaved(body);
    if (!recetaGuardada && contexto)
        OrvaneToast::warning(contexto, u"El servicio se guardó, pero la receta de insumos no: "_s + motivo);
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

QCoro::Task<> ServicioModal::show(QWidget *context, AppState &state, Json categorias,
                                  std::function<void(const Json &)> onSaved, std::optional<Json> servicio)
{
    QPointer<QWidget> ctx(context);
    const std::optional<ConfigTributaria> catalogo = co_await ConfigService::fetchRetenciones();
    if (!ctx)
        co_return;
    const std::optional<Json> &sesion = state.read<AuthNotifier>().state();
    if (!sesion)
        co_return;
    const qint64 idNegocio = json::integer(*sesion, "id_negocio");
    Json productos = co_await ProductoService::fetchProductos(idNegocio);
    if (!ctx)
        co_return;

    const bool restaurante = state.read<ModoNegocioProvider>().value() == u"restaurante"_s;
    Json estaciones = Json::array();
    if (restaurante) {
        const Resultado<Json> lista = co_await SalonService::fetchEstaciones(idNegocio);
        if (!ctx)
            co_return;
        estaciones = lista.valorO(Json::array());
    }

    const bool editando = servicio && servicio->is_object();
    const std::optional<qint64> id = editando ? json::intId(*servicio, "id_servicio") : std::nullopt;
    QList<InsumoDraft> lineas;
    bool recetaFallo = false;
    if (editando) {
        std::optional<Json> receta;
        if (id)
            receta = co_await ServicioService::fetchInsumos(*id);
        if (!ctx)
            co_return;
        if (receta)
            lineas = costo_receta::lineasDe(*receta);
        else
            recetaFallo = true;
    }

    Json grupos = Json::array();
    bool gruposFallo = false;
    if (editando && restaurante) {
        std::optional<Json> respuesta;
        if (id)
            respuesta = co_await ServicioService::fetchModificadores(*id, true);
        if (!ctx)
            co_return;
        if (respuesta)
            grupos = SeccionModificadores::gruposDe(*respuesta);
        else
            gruposFallo = true;
    }

    ServicioModalBody::Datos datos;
    datos.contexto = ctx;
    datos.idNegocio = idNegocio;
    datos.productos = std::move(productos);
    datos.formulario = ServicioFormulario::desde(editando ? *servicio : Json(), restaurante, categorias, catalogo,
                                                 estaciones);
    datos.lineas = std::move(lineas);
    datos.recetaFallo = recetaFallo;
    datos.grupos = std::move(grupos);
    datos.gruposFallo = gruposFallo;
    datos.onSaved = std::move(onSaved);
    auto *body = new ServicioModalBody(std::move(datos));

    QPointer<ServicioModalBody> b(body);
    AppModalOptions o;
    o.width = 640;
    o.barrierDismissible = false;
    if (editando)
        o.subtitle = textoPresente(*servicio, "codigo_comercial").value_or(textoPresente(*servicio, "nombre").value_or(QString()));
    else
        o.subtitle = u"Registrar un nuevo servicio al catálogo"_s;
    auto *guardar = AppButton::primary(editando ? u"Guardar cambios"_s : u"Registrar"_s,
                                       {.onPressedAsync = [b] { return b ? b->guardar() : nada(); }});
    guardar->setObjectName(u"guardarServicio"_s);
    o.actions = {
        AppButton::ghost(u"Cancelar"_s, {.onPressed =
                                             [b] {
                                                 if (AppModal *m = b ? AppModal::of(b) : nullptr)
                                                     m->close();
                                             }}),
        guardar,
    };
    co_await AppModal::show(body, ctx, editando ? u"Editar servicio"_s : u"Nuevo servicio"_s, std::move(o));
}

#include "servicio_modal.moc"
