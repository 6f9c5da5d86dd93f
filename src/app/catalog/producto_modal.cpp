/*
 * Runs the product dialog on one shared Dialogo, which holds the working values and guarded
 * pointers to the visible fields. A choice in a drop-down or the switch goes through cambiar,
 * which collects the typed text, applies the change and has construir rebuild the body from the
 * values. Saving collects the text again, checks it, sends the request and closes the dialog on
 * success. Typed text lives only in the fields between these moments, so sincronizar must run
 * before the values are read or the fields replaced.
 */
#include "producto_modal.h"

#include "catalog/producto_formulario.h"
#include "commerce/producto_service.h"
#include "catalog/servicio_modal_partes.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/dialogo_formulario.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

constexpr char32_t kIcRegistrar = 0xE3D4;  // plus
constexpr char32_t kIcGuardar = 0xE248;    // floppy-disk

// What one open dialog holds: its working values and its fields while they are shown.
struct Dialogo {
    ProductoFormulario f;
    QPointer<AppState> state;
    ProductoModal::OnGuardado onGuardado;
    QPointer<QWidget> body;
    // A bare pointer to a layout that belongs to `body`, so it may be used only while `body` is
    // alive.
    QVBoxLayout *col = nullptr;
    // These turn null when their widget is destroyed, and `divisiones` is also null while
    // fractional sale is off.
    QPointer<AppTextField> referencia, codigoBarras, nombre, precio, divisiones;
};

// The texts typed so far go into the working values (before a rebuild and before a save).
void sincronizar(Dialogo &d)
{
    // A field that is not there leaves its working value untouched.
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

// Declared ahead because cambiar calls it, while the callbacks it creates call cambiar.
void construir(const std::shared_ptr<Dialogo> &d);

// Every drop-down or switch change stores the value and rebuilds the body in place.
void cambiar(const std::weak_ptr<Dialogo> &debil, const std::function<void(ProductoFormulario &)> &cambio)
{
    // The widget callbacks hold weak references, so a signal that arrives after the dialog's data
    // is gone does nothing.
    const auto d = debil.lock();
    if (!d || !d->body)
        return;
    // The order matters. The rebuild fills new fields from the values, so text not collected first
    // would be lost. The change comes after the collecting: with "12" typed as divisions,
    // switching fractional sale off stores "12" and then resets it to "1"; the other way round
    // "12" would win.
    sincronizar(*d);
    cambio(d->f);
    construir(d);
}

void construir(const std::shared_ptr<Dialogo> &d)
{
    QVBoxLayout *col = d->col;
    // takeAt hands over the layout item, which must be deleted here. Its widget is hidden at once
    // but destroyed later, because the signal that led to this rebuild may still be running inside
    // one of its children.
    while (QLayoutItem *item = col->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    ProductoFormulario &f = d->f;
    const std::weak_ptr<Dialogo> debil = d;

    d->referencia =
        campoDeFormulario(u"REFERENCIA"_s, u"Código interno único del producto"_s, f.referencia, "referencia");
    d->codigoBarras =
        campoDeFormulario(u"CÓDIGO DE BARRAS"_s, u"Escanéalo aquí o escríbelo (opcional)"_s, f.codigoBarras,
                          "codigoBarras");
    d->nombre = campoDeFormulario(u"NOMBRE DEL PRODUCTO"_s, u"Nombre descriptivo del producto"_s, f.nombre, "nombre");
    d->precio = campoDeFormulario(u"PRECIO VENTA"_s, u"0"_s, f.precio, "precio", AppKeyboard::number,
                                  {std::make_shared<moneda::MonedaInputFormatter>()});

    AppDropdownItems unidades;
    for (const QString &u : f.unidades)
        unidades.append({u, u});
    auto *presentacion = new AppDropdownField(u"PRESENTACIÓN"_s, f.unidad, unidades, [debil](const QVariant &v) {
        cambiar(debil, [v](ProductoFormulario &x) { x.unidad = v.toString(); });
    });
    presentacion->setObjectName(u"presentacion"_s);

    auto *tarifa = new AppDropdownField(u"TARIFA IVA"_s, f.tarifa, itemsTarifaDe(f.opcionesTarifa), [debil](const QVariant &v) {
        cambiar(debil, [v](ProductoFormulario &x) { x.tarifa = v.toString(); });
    });
    tarifa->setObjectName(u"tarifaIva"_s);

    // The purchase VAT of a product sold with the consumption tax, with its explanation.
    QWidget *bloque = nullptr;
    // This block depends on the selected rate, which is why a change of rate has to rebuild the
    // body.
    if (f.pideIvaCompra()) {
        auto *compra = new AppDropdownField(u"IVA DE COMPRA"_s, f.tarifaCompra, itemsTarifaDe(tarifas::opcionesTarifaCompra()),
                                            [debil](const QVariant &valor) {
                                                cambiar(debil, [valor](ProductoFormulario &x) {
                                                    x.tarifaCompra = valor.toString();
                                                });
                                            });
        compra->setObjectName(u"ivaCompra"_s);
        auto *ayuda = new OrvaneLabel(u"El IVA que te cobra el proveedor. Como lo vendes con impuesto al consumo, ese "
                                      "IVA se suma al costo del producto."_s,
                                      AppType::caption());
        ayuda->setWordWrap(true);
        bloque = Column{compra, ayuda}.spacing(Metrics::kGapLabel).emerge();
        bloque->setObjectName(u"bloqueIvaCompra"_s);
    }

    auto *interruptor = new AppSwitch(f.menudeo, [debil](bool on) {
        cambiar(debil, [on](ProductoFormulario &x) { x.setMenudeo(on); });
    });
    interruptor->setObjectName(u"menudeo"_s);
    interruptor->setAccessibleName(u"Venta por menudeo"_s);

    // The old field may still be waiting for its deferred deletion, so its guarded pointer is not
    // null yet. Without this reset, the next sincronizar would copy the old text over the "1" that
    // setMenudeo stored.
    d->divisiones = nullptr;
    // The label contains the unit, for example "DIVISIONES POR Caja", and stays correct because a
    // change of unit also rebuilds the body.
    if (f.menudeo)
        d->divisiones = campoDeFormulario(u"DIVISIONES POR "_s + f.unidad, u"Cantidad de partes"_s, f.divisiones,
                                          "divisiones", AppKeyboard::number);

    QWidget *nota = servicio_modal::notaInfo(
        u"El stock no se gestiona aquí. Para ver existencias, vaya al módulo de Inventario."_s);
    nota->setObjectName(u"notaStock"_s);

    // `bloque` and `divisiones` are null when their choice is off, so what the column receives
    // follows from the working values alone.
    col->addWidget(Column{
        d->referencia,
        d->codigoBarras,
        d->nombre,
        Row{grow(d->precio), grow(presentacion)},
        tarifa,
        bloque,
        new Divider,
        Form{new OrvaneLabel(u"Venta por menudeo"_s, AppType::title()), interruptor},
        d->divisiones,
        nota,
    }
                       .spacing(Metrics::kGapRowLoose)
                       .emerge());
}

// The shared pointer is taken by value so that the coroutine keeps the dialog's data alive while
// it waits for the server.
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
    // Stays empty for a new product, which is how saveProducto is told that there is no existing
    // record.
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
    const std::optional<qint64> idNegocio = d->state->read<AuthNotifier>().idNegocio();
    // Built before the wait, so the request and the callback get the same body even if the fields
    // change in the meantime.
    const Json cuerpo = d->f.cuerpo(idNegocio ? Json(*idNegocio) : Json(nullptr));
    const Resultado<Json> resultado = co_await ProductoService::saveProducto(cuerpo, id);
    // The widget may have been destroyed during the request, and both the modal lookup and the
    // toast need it.
    if (!body)
        co_return;
    if (resultado) {
        // The dialog is closed before the callback runs. `d` is still held by this coroutine, so
        // the callback can be used even if closing destroys the widgets.
        if (AppModal *m = AppModal::of(body))
            m->close(true);
        if (d->onGuardado)
            d->onGuardado(cuerpo);
        co_return;
    }
    // On failure the dialog stays open with its texts, so the user can try again.
    OrvaneToast::error(body, resultado.mensaje());
}

} // namespace

void ProductoModal::show(QWidget *context, OnGuardado onGuardado, AppState &state, std::optional<Json> producto)
{
    auto d = std::make_shared<Dialogo>();
    d->state = &state;
    d->onGuardado = std::move(onGuardado);
    // A null record leaves the form's `producto` empty, and that alone makes `editando` false and
    // selects the new-product texts below.
    d->f = ProductoFormulario::desde(producto ? *producto : Json(nullptr), state.read<ModoNegocioProvider>().value());

    auto *body = new QWidget;
    body->setObjectName(u"productoModal"_s);
    d->body = body;
    d->col = new QVBoxLayout(body);
    d->col->setContentsMargins(0, 0, 0, 0);
    // Needs `body` and `col` to be set, since it fills that layout straight away.
    construir(d);

    const bool editando = d->f.editando();
    // The save callback captures a strong reference, which keeps the Dialogo alive after this
    // function returns; the field callbacks hold only weak ones.
    mostrarDialogoFormulario(
        body, context,
        {.titulo = editando ? u"Editar producto"_s : u"Nuevo producto"_s,
         .subtitulo = editando ? json::str(*d->f.producto, "nombre") : u"Registrar un nuevo producto al catálogo"_s,
         .ancho = 500,
         .textoGuardar = editando ? u"Guardar cambios"_s : u"Registrar"_s,
         .iconoGuardar = regularGlyph(editando ? kIcGuardar : kIcRegistrar),
         .guardar = [d] { return guardar(d); },
         .nombre = u"Producto"_s});
}
