#include "producto_modal.h"

#include "catalog/producto_formulario.h"
#include "catalog/producto_service.h"
#include "core/app_state.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_switch.h"
#include "kit/divider.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "session/auth_provider.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kIcRegistrar = 0xE3D4;  // plus
constexpr char32_t kIcGuardar = 0xE248;    // floppy-disk
constexpr char32_t kIcInfo = 0xE2CE;       // info

constexpr int kGapFilas = 14;

// The note under the form: a box tinted with the info colour around an icon and the text.
class NotaInfo : public QWidget {
public:
    explicit NotaInfo(const QString &texto)
    {
        setObjectName(u"notaStock"_s);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        h->addWidget(new GlyphIcon(regularGlyph(kIcInfo), 16, &OrvaneColors::info), 0, Qt::AlignTop);
        auto *l = new OrvaneLabel(texto, AppType::caption().withColor(OrvaneColors::light().info));
        l->setWordWrap(true);
        h->addWidget(l, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor relleno = OrvaneColorsX::c(this).info;
        QColor borde = relleno;
        relleno.setAlphaF(0.10);
        borde.setAlphaF(0.30);
        p.setPen(QPen(borde, 1));
        p.setBrush(relleno);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    }
};

// What one open dialog holds: its working values and its fields while they are shown.
struct Dialogo {
    ProductoFormulario f;
    QPointer<AppState> state;
    ProductoModal::OnGuardado onGuardado;
    QPointer<QWidget> body;
    QVBoxLayout *col = nullptr;
    QPointer<AppTextField> referencia, codigoBarras, nombre, precio, divisiones;
};

// The texts typed so far go into the working values (before a rebuild and before a save).
void sincronizar(Dialogo &d)
{
    if (d.referencia)
        d.f.referencia = d.referencia->text();
    if (d.codigoBarras)
        d.f.codigoBarras = d.codigoBarras->text();
    if (d.nombre)
        d.f.nombre = d.nombre->text();
    if (d.precio)
        d.f.precio = d.precio->text();
    if (d.divisiones)
        d.f.divisiones = d.divisiones->text();
}

AppDropdownItems itemsTarifaDe(const tarifas::Opciones &opciones)
{
    AppDropdownItems items;
    for (const auto &[valor, texto] : opciones)
        items.append({valor, texto});
    return items;
}

AppTextField *campo(const QString &label, const QString &hint, const QString &texto, const char *nombre,
                    AppKeyboard teclado = AppKeyboard::text, TextInputFormatters formatos = {})
{
    AppTextField::Options o;
    o.hint = hint;
    o.text = texto;
    o.keyboardType = teclado;
    o.inputFormatters = std::move(formatos);
    auto *f = new AppTextField(label, o);
    f->setObjectName(QString::fromLatin1(nombre));
    return f;
}

void construir(const std::shared_ptr<Dialogo> &d);

// Every drop-down or switch change stores the value and rebuilds the body in place.
void cambiar(const std::weak_ptr<Dialogo> &debil, const std::function<void(ProductoFormulario &)> &cambio)
{
    const auto d = debil.lock();
    if (!d || !d->body)
        return;
    sincronizar(*d);
    cambio(d->f);
    construir(d);
}

void construir(const std::shared_ptr<Dialogo> &d)
{
    QVBoxLayout *col = d->col;
    while (QLayoutItem *item = col->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    ProductoFormulario &f = d->f;
    const std::weak_ptr<Dialogo> debil = d;

    d->referencia = campo(u"REFERENCIA"_s, u"Código interno único del producto"_s, f.referencia, "referencia");
    d->codigoBarras =
        campo(u"CÓDIGO DE BARRAS"_s, u"Escanéalo aquí o escríbelo (opcional)"_s, f.codigoBarras, "codigoBarras");
    d->nombre = campo(u"NOMBRE DEL PRODUCTO"_s, u"Nombre descriptivo del producto"_s, f.nombre, "nombre");
    d->precio = campo(u"PRECIO VENTA"_s, u"0"_s, f.precio, "precio", AppKeyboard::number,
                      {std::make_shared<moneda::MonedaInputFormatter>()});
    col->addWidget(d->referencia);
    col->addWidget(d->codigoBarras);
    col->addWidget(d->nombre);

    AppDropdownItems unidades;
    for (const QString &u : f.unidades)
        unidades.append({u, u});
    auto *presentacion = new AppDropdownField(u"PRESENTACIÓN"_s, f.unidad, unidades, [debil](const QVariant &v) {
        cambiar(debil, [v](ProductoFormulario &x) { x.unidad = v.toString(); });
    });
    presentacion->setObjectName(u"presentacion"_s);
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    // The labels line up; the kit's drop-down box stands a little taller than a text box.
    h->addWidget(d->precio, 1, Qt::AlignTop);
    h->addWidget(presentacion, 1, Qt::AlignTop);
    col->addWidget(fila);

    auto *tarifa = new AppDropdownField(u"TARIFA IVA"_s, f.tarifa, itemsTarifaDe(f.opcionesTarifa), [debil](const QVariant &v) {
        cambiar(debil, [v](ProductoFormulario &x) { x.tarifa = v.toString(); });
    });
    tarifa->setObjectName(u"tarifaIva"_s);
    col->addWidget(tarifa);

    if (f.pideIvaCompra()) {
        auto *bloque = new QWidget;
        bloque->setObjectName(u"bloqueIvaCompra"_s);
        auto *v = new QVBoxLayout(bloque);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        auto *compra = new AppDropdownField(u"IVA DE COMPRA"_s, f.tarifaCompra, itemsTarifaDe(tarifas::opcionesTarifaCompra()),
                                            [debil](const QVariant &valor) {
                                                cambiar(debil, [valor](ProductoFormulario &x) {
                                                    x.tarifaCompra = valor.toString();
                                                });
                                            });
        compra->setObjectName(u"ivaCompra"_s);
        v->addWidget(compra);
        auto *ayuda = new OrvaneLabel(u"El IVA que te cobra el proveedor. Como lo vendes con impuesto al consumo, ese "
                                      "IVA se suma al costo del producto."_s,
                                      AppType::caption());
        ayuda->setWordWrap(true);
        v->addWidget(ayuda);
        col->addWidget(bloque);
    }

    col->addWidget(new Divider);

    auto *menudeo = new QWidget;
    auto *hm = new QHBoxLayout(menudeo);
    hm->setContentsMargins(0, 0, 0, 0);
    hm->addWidget(new OrvaneLabel(u"Venta por menudeo"_s, AppType::title()), 1);
    auto *interruptor = new AppSwitch(f.menudeo, [debil](bool on) {
        cambiar(debil, [on](ProductoFormulario &x) { x.setMenudeo(on); });
    });
    interruptor->setObjectName(u"menudeo"_s);
    interruptor->setAccessibleName(u"Venta por menudeo"_s);
    hm->addWidget(interruptor);
    col->addWidget(menudeo);

    d->divisiones = nullptr;
    if (f.menudeo) {
        d->divisiones = campo(u"DIVISIONES POR "_s + f.unidad, u"Cantidad de partes"_s, f.divisiones, "divisiones",
                              AppKeyboard::number);
        col->addWidget(d->divisiones);
    }

    col->addWidget(new NotaInfo(
        u"El stock no se gestiona aquí. Para ver existencias, vaya al módulo de Inventario."_s));
}

QCoro::Task<> guardar(std::shared_ptr<Dialogo> d)
{
    QPointer<QWidget> body = d->body;
    if (!body || !d->state)
        co_return;
    sincronizar(*d);
    if (!d->f.completo()) {
        OrvaneToast::warning(body, u"Nombre y precio de venta son obligatorios"_s);
        co_return;
    }
    std::optional<qint64> id;
    if (d->f.editando()) {
        // An edit is a PUT to the product's own path; without an integer id there is none, and
        // a POST would create a second product.
        id = json::intId(*d->f.producto, "id_producto");
        if (!id) {
            OrvaneToast::error(body, u"No se pudo guardar el producto"_s);
            co_return;
        }
    }
    const std::optional<Json> &sesion = d->state->read<AuthNotifier>().state();
    const Json *idNegocio = sesion ? json::find(*sesion, "id_negocio") : nullptr;
    const Json cuerpo = d->f.cuerpo(idNegocio ? *idNegocio : Json(nullptr));
    const Json resultado = co_await ProductoService::saveProducto(cuerpo, id);
    if (!body)
        co_return;
    if (json::isTrue(resultado, "success")) {
        if (AppModal *m = AppModal::of(body))
            m->close(true);
        if (d->onGuardado)
            d->onGuardado(cuerpo);
        co_return;
    }
    const QString mensaje = json::str(resultado, "message");
    OrvaneToast::error(body, mensaje.isEmpty() ? u"No se pudo guardar el producto"_s : mensaje);
}

} // namespace

void ProductoModal::show(QWidget *context, OnGuardado onGuardado, AppState &state, std::optional<Json> producto)
{
    auto d = std::make_shared<Dialogo>();
    d->state = &state;
    d->onGuardado = std::move(onGuardado);
    d->f = ProductoFormulario::desde(producto ? *producto : Json(nullptr), state.read<ModoNegocioProvider>().value());

    auto *body = new QWidget;
    body->setObjectName(u"productoModal"_s);
    d->body = body;
    d->col = new QVBoxLayout(body);
    d->col->setContentsMargins(0, 0, 0, 0);
    d->col->setSpacing(kGapFilas);
    construir(d);

    const bool editando = d->f.editando();
    QPointer<QWidget> guardia(body);
    AppButton::GhostOptions cancelar;
    cancelar.onPressed = [guardia] {
        if (AppModal *m = guardia ? AppModal::of(guardia) : nullptr)
            m->close();
    };
    AppButton::Options guardarOpciones;
    guardarOpciones.icon = regularGlyph(editando ? kIcGuardar : kIcRegistrar);
    guardarOpciones.onPressedAsync = [d] { return guardar(d); };
    auto *botonGuardar = AppButton::primary(editando ? u"Guardar cambios"_s : u"Registrar"_s, guardarOpciones);
    botonGuardar->setObjectName(u"guardarProducto"_s);
    auto *botonCancelar = AppButton::ghost(u"Cancelar"_s, cancelar);
    botonCancelar->setObjectName(u"cancelarProducto"_s);

    AppModalOptions o;
    o.width = 500;
    o.barrierDismissible = false;
    o.subtitle = editando ? json::str(*d->f.producto, "nombre") : u"Registrar un nuevo producto al catálogo"_s;
    o.actions = {botonCancelar, botonGuardar};
    QCoro::connect(AppModal::show(body, context, editando ? u"Editar producto"_s : u"Nuevo producto"_s, std::move(o)),
                   context, [](const QVariant &) {});
}
