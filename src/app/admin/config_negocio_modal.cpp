/*
 * Builds the modal dialogs of the settings: one per editable section of the config map, a
 * read-only one for the business mode and one for the logo. A section method reads its starting
 * values from the map, keeps the edits in fields or shared pointers, and gives CuerpoSeccion a
 * closure that builds the payload when the user saves. CuerpoSeccion sends it through
 * NegocioService, hands the answer to the caller's callback and closes the modal. The logo has its
 * own body, which follows the same course with an image. Widgets reached from closures or after a
 * wait are mostly held by QPointer, because the dialog may be gone by then.
 */
#include "admin/config_negocio_modal.h"

#include "admin/ajustes_negocio.h"
#include "commerce/logo_negocio.h"
#include "commerce/negocio_service.h"
#include "commerce/servicio_service.h"
#include "core/dinero.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/glyph_tile.h"
#include "kit/format/moneda.h"
#include "kit/format/text_input_formatter.h"
#include "kit/layout_builder.h"
#include "kit/linea_mensaje.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"
#include "kit/vista_error.h"
#include "kit/vistas_estado.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Layouting;
using namespace moneda;

namespace {

const Glyph kGlifoAviso = regularGlyph(0xE4E0);  // warning
const Glyph kGlifoNegocio = regularGlyph(0xE0EE);  // briefcase

// A title and its explanation beside a switch.
class FilaInterruptor : public QWidget {
public:
    FilaInterruptor(const QString &titulo, const QString &subtitulo, bool valor, std::function<void(bool)> alCambiar,
                    QWidget *parent = nullptr)
        : QWidget(parent)
    {
        interruptor = new AppSwitch(valor, std::move(alCambiar));
        // The title is a separate widget, so the switch carries the same text as its accessible
        // name; otherwise a screen reader would have nothing to announce for it.
        interruptor->setAccessibleName(titulo);
        auto *t = new TextoParrafo(titulo, AppType::title());
        auto *s = new TextoParrafo(subtitulo, AppType::caption());
        Row{grow(Column{t, s}.spacing(Metrics::kGapHair)), align(interruptor, Qt::AlignVCenter)}
            .spacing(Metrics::kGapBlock)
            .margins({0, Metrics::kGapTight, 0, Metrics::kGapTight})
            .attachTo(this);
    }
    AppSwitch *interruptor;
};

// A notice in the warning tone: a pale box with a thin border, its icon and a small text.
class Aviso : public QWidget {
public:
    explicit Aviso(const QString &texto, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *icono = new GlyphIcon(kGlifoAviso, 16, &OrvaneColors::warning);
        _texto = new TextoParrafo(texto, AppType::caption().withRole(&OrvaneColors::text));
        Row{align(icono, Qt::AlignTop), grow(_texto)}
            .spacing(Metrics::kGapInline)
            .margins({Metrics::kGapRow, Metrics::kGapRow - 2, Metrics::kGapRow, Metrics::kGapRow - 2})
            .attachTo(this);
    }
    void setTexto(const QString &texto) { _texto->setTexto(texto); }
    QString texto() const { return _texto->texto(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is looked up at each paint and not stored, so a repaint after a theme change
        // uses the new colours.
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, withAlpha(c.warning, 0.35), withAlpha(c.warning, 0.08));
    }

private:
    TextoParrafo *_texto;
};

// One bullet line: a small dot in the warning tone and its text.
QWidget *punto(const QString &texto)
{
    auto *marca = new GlyphIcon(fillGlyph(0xE18A), 7, &OrvaneColors::warning);  // circle
    auto *t = new TextoParrafo(texto, AppType::body());
    // The dot is aligned to the top so that it stays beside the first line when the text wraps.
    return Row{align(marca, Qt::AlignTop | Qt::AlignHCenter), grow(t)}.spacing(Metrics::kGapInline).emerge();
}

QWidget *ayuda(const QString &texto)
{
    return new TextoParrafo(texto, AppType::caption());
}

// The characters of a percentage typed by hand: digits and the decimal point.
class DigitosYPuntoInputFormatter : public TextInputFormatter {
public:
    // Copies the accepted characters and moves the cursor along with those that stood before it.
    // For "1a.5" with the cursor at 3, "1" sets it to 1, "a" is dropped, "." sets it to 2 and "5"
    // lies beyond it, so the result is "1.5" with the cursor at 2, still just after the point.
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override
    {
        TextEditValue r;
        for (int i = 0; i < nuevo.text.size(); ++i) {
            const QChar ch = nuevo.text.at(i);
            // isDigit() also accepts the digits of other scripts; the limit of 128 keeps only 0 to
            // 9.
            if (ch.isDigit() && ch.unicode() < 128) {
                r.text += ch;
            } else if (ch == u'.') {
                r.text += ch;
            } else if (i < nuevo.cursor) {
                continue;
            }
            if (i < nuevo.cursor)
                r.cursor = int(r.text.size());
        }
        // A cursor at the end goes to the end of the filtered text, even when the loop had nothing
        // to copy.
        if (nuevo.cursor >= nuevo.text.size())
            r.cursor = int(r.text.size());
        return r;
    }
};

// The frame every section shares: the section's fields, then "Cancelar" and "Guardar". Saving
// sends the payload the section builds now; a success hands the answer's map on and closes.
class CuerpoSeccion : public QWidget {
public:
    using Carga = std::function<Json()>;

    // The payload closure is only stored here and runs at each save, so it sees what the user
    // edited after the dialog opened. The two buttons are not placed in this layout: mostrar()
    // takes them from acciones() and gives them to the modal.
    CuerpoSeccion(qint64 idNegocio, Carga carga, ConfigNegocioModal::AlGuardar alGuardar)
        : _idNegocio(idNegocio)
        , _carga(std::move(carga))
        , _alGuardar(std::move(alGuardar))
    {
        setObjectName(u"seccionNegocio"_s);
        _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] {
                                                        if (AppModal *m = AppModal::of(this))
                                                            m->close();
                                                    }});
        _guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] { return guardar(); }});
        _guardar->setObjectName(u"guardarSeccion"_s);
        _columna = new QVBoxLayout(this);
        _columna->setContentsMargins(0, 0, 0, 0);
        _columna->setSpacing(Metrics::kGapRowLoose);
    }
    // The buttons are created without a parent, so they must be cleaned up here if no modal took
    // them over. As they are held by QPointer, buttons already destroyed with their modal read as
    // null.
    ~CuerpoSeccion() override { deleteUnclaimedActions(_cancelar, _guardar); }

    void agregar(QWidget *w) { _columna->addWidget(w); }
    QList<QWidget *> acciones() const { return {_cancelar.data(), _guardar.data()}; }

private:
    // Saves once and closes. After a failure the modal stays open with the edits in place and the
    // button restored, so the user can simply press it again.
    QCoro::Task<> guardar()
    {
        // A second press while the request is under way does nothing, so the same section is not
        // sent twice.
        if (_guardando)
            co_return;
        // The dialog can be closed and destroyed during the wait below. The pointer has to be
        // taken before it and tested right after it, ahead of any use of a member.
        QPointer<CuerpoSeccion> self(this);
        _guardando = true;
        _guardar->setLabel(u"Guardando..."_s);
        const Resultado<Json> r = co_await NegocioService::actualizarConfig(_idNegocio, _carga());
        if (!self)
            co_return;
        _guardando = false;
        _guardar->setLabel(u"Guardar"_s);
        if (!r) {
            OrvaneToast::error(this, r.mensajeO(u"No se pudo guardar"_s));
            co_return;
        }
        // The caller gets the map from the answer, not the payload sent from here. An answer
        // without a "config" object still counts as saved, but the caller then receives nullopt
        // and has no new map to show.
        const Json *config = json::find(r.valor(), "config");
        if (_alGuardar)
            _alGuardar(config && config->is_object() ? std::optional<Json>(*config) : std::nullopt);
        // Closing comes after the callback, since members such as _alGuardar should not be needed
        // once the modal is on its way out.
        if (AppModal *m = AppModal::of(this))
            m->close(true);
    }

    qint64 _idNegocio;
    Carga _carga;
    ConfigNegocioModal::AlGuardar _alGuardar;
    bool _guardando = false;
    QVBoxLayout *_columna;
    QPointer<AppButton> _cancelar, _guardar;
};

// A drop-down whose choice is kept in `destino` and shown at once.
AppDropdownField *desplegable(const QString &etiqueta, std::shared_ptr<QString> destino, AppDropdownItems items,
                              const QString &nombre, AppDropdownFieldOptions opciones = {})
{
    // The callback has to reach the field, which does not exist until its constructor returns, so
    // it captures a shared slot that is filled afterwards. The slot holds a QPointer, so the
    // field's own callback does not own the field.
    auto vista = std::make_shared<QPointer<AppDropdownField>>();
    auto *d = new AppDropdownField(etiqueta, *destino, std::move(items),
                                   [destino, vista](const QVariant &v) {
                                       *destino = v.toString();
                                       if (*vista)
                                           (*vista)->setValue(v);
                                   },
                                   std::move(opciones));
    *vista = d;
    d->setObjectName(nombre);
    return d;
}


void mostrar(CuerpoSeccion *cuerpo, QWidget *context, const QString &subtitulo, const QString &titulo)
{
    // Takes the subtitle before the title, the reverse of their places on screen. Both are
    // QString, so swapping them at a call compiles without a warning.
    AppModalOptions o;
    o.subtitle = subtitulo;
    o.width = 460;
    o.actions = cuerpo->acciones();
    // The modal's result is dropped because a save has already been reported through the section's
    // callback. The connection is bound to context, so it ends with that widget.
    QCoro::connect(AppModal::show(cuerpo, context, titulo, std::move(o)), context, [](const QVariant &) {});
}

} // namespace

void ConfigNegocioModal::caja(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar)
{
    // The amount is read as Dinero and shown with thousands grouping. The field's formatter works
    // on the same kind of text, and the payload closure parses it back to an amount.
    const Dinero base = Dinero::de(config, "caja_base_sugerida");
    auto *campo = new AppTextField(u"BASE INICIAL SUGERIDA"_s,
                                   {.hint = u"0"_s,
                                    .keyboardType = AppKeyboard::number,
                                    .inputFormatters = {std::make_shared<MonedaInputFormatter>()},
                                    .text = formatoMilesEnteros(base)});
    campo->setObjectName(u"cajaBaseSugerida"_s);
    QPointer<AppTextField> c(campo);
    auto *cuerpo = new CuerpoSeccion(
        idNegocio,
        [c] {
            // A field that no longer exists is read as empty text, the same as one the user
            // cleared.
            return Json{{"caja_base_sugerida", parseDineroOCero(c ? c->text() : QString()).aJson()}};
        },
        std::move(alGuardar));
    cuerpo->agregar(Column{campo, ayuda(u"Se pre-llena al abrir caja. El cajero siempre puede ajustarla."_s)}
                        .spacing(Metrics::kGapLabel)
                        .emerge());
    mostrar(cuerpo, context, u"Valores por defecto del arqueo"_s, u"Caja"_s);
}

void ConfigNegocioModal::inventario(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar)
{
    // The copy the body sends, and the two views that follow it.
    struct Estado {
        bool permitir = false;
        QPointer<AppSwitch> interruptor;
        QPointer<Aviso> aviso;
        // The only place that changes the value, so that the payload, the switch and the notice
        // stay in step. The state is shared with closures that may outlive the widgets, hence the
        // checks.
        void aplicar(bool valor)
        {
            permitir = valor;
            if (interruptor)
                interruptor->setOn(valor);
            if (aviso)
                aviso->setVisible(valor);
        }
    };
    auto estado = std::make_shared<Estado>();
    estado->permitir = json::isTrue(config, "inventario_permitir_negativo");
    auto *cuerpo = new CuerpoSeccion(
        idNegocio, [estado] { return Json{{"inventario_permitir_negativo", estado->permitir}}; }, std::move(alGuardar));
    QPointer<CuerpoSeccion> cp(cuerpo);
    auto *fila = new FilaInterruptor(
        u"Permitir inventario negativo"_s, u"La venta no se detiene aunque no quede stock"_s, estado->permitir,
        [estado, cp](bool valor) {
            // Off at once; on only once the warning is accepted (the switch stays off meanwhile).
            estado->aplicar(false);
            // Turning the setting off needs no confirmation, so it ends here. Without a body there
            // is no widget to open the warning over.
            if (!valor || !cp)
                return;
            // The answer is bound to the body, so it is dropped if the section has been destroyed
            // meanwhile. A refusal needs no code, because the value was already set to off above.
            QCoro::connect(ConfigNegocioModal::advertirInventarioNegativo(cp), cp.data(), [estado](bool ok) {
                if (ok)
                    estado->aplicar(true);
            });
        });
    fila->interruptor->setObjectName(u"permitirNegativo"_s);
    // The row needs the callback and the callback needs the state, so the state is created first
    // and its pointers are filled once the widgets exist.
    estado->interruptor = fila->interruptor;
    estado->aviso = new Aviso(u"Las existencias podrán quedar bajo cero. Regulariza con un ajuste de inventario en "
                              u"cuanto recibas la mercancía: hasta entonces, los informes de inventario y la utilidad "
                              u"no cuadran."_s);
    estado->aviso->setObjectName(u"avisoNegativo"_s);
    estado->aviso->setVisible(estado->permitir);
    cuerpo->agregar(fila);
    cuerpo->agregar(estado->aviso);
    mostrar(cuerpo, context, u"Qué pasa cuando se acaban las existencias"_s, u"Inventario"_s);
}

void ConfigNegocioModal::impresion(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar)
{
    auto formato = std::make_shared<QString>(json::str(config, "doc_formato_default", u"a4"_s));
    // Held in a shared pointer because two closures use it: the switch writes it and the payload
    // reads it, both long after this method has returned.
    auto usarDatos = std::make_shared<bool>(json::isTrue(config, "doc_usar_datos_negocio"));
    auto *elegir = desplegable(u"FORMATO POR DEFECTO"_s, formato,
                               {{u"a4"_s, u"Hoja A4"_s}, {u"rollo"_s, u"Rollo térmico (80mm)"_s}},
                               u"formatoDocumentos"_s);
    auto *pie = new AppTextField(u"PIE DE PÁGINA LEGAL"_s, {.hint = u"Texto fiscal para el pie de los documentos"_s,
                                                           .maxLines = 3,
                                                           .text = json::str(config, "doc_pie_legal")});
    pie->setObjectName(u"pieLegal"_s);
    QPointer<AppTextField> p(pie);
    auto *fila = new FilaInterruptor(u"Usar datos del negocio en encabezados"_s,
                                     u"Nombre y NIT reales en reportes (en vez de \"Orvane Vek\")"_s, *usarDatos,
                                     [usarDatos](bool v) { *usarDatos = v; });
    fila->interruptor->setObjectName(u"usarDatosNegocio"_s);
    auto *cuerpo = new CuerpoSeccion(
        idNegocio,
        [formato, usarDatos, p] {
            // All three keys go out at every save, changed or not. A format that was missing from
            // the map is therefore stored as "a4" the first time the section is saved.
            return Json{{"doc_formato_default", json::toStd(*formato)},
                        {"doc_usar_datos_negocio", *usarDatos},
                        {"doc_pie_legal", json::toStd(p ? p->text().trimmed() : QString())}};
        },
        std::move(alGuardar));
    cuerpo->agregar(elegir);
    cuerpo->agregar(pie);
    cuerpo->agregar(fila);
    mostrar(cuerpo, context, u"Cómo salen los reportes y comprobantes"_s, u"Impresión y documentos"_s);
}

void ConfigNegocioModal::retenciones(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar)
{
    // This flag is the text "1" or "0" in the map, unlike the boolean settings of the other
    // sections. It is a bool only while the dialog is open, and the payload turns it back into
    // text.
    auto transmitir = std::make_shared<bool>(json::str(config, "reteica_transmitir_dian") == u"1"_s);
    auto *tarifa = new AppTextField(u"TARIFA DE ReteIVA (%)"_s,
                                    {.hint = u"15"_s,
                                     .keyboardType = AppKeyboard::decimal,
                                     .inputFormatters = {std::make_shared<DigitosYPuntoInputFormatter>()},
                                     .text = json::str(config, "reteiva_tarifa", u"15"_s)});
    tarifa->setObjectName(u"tarifaReteIva"_s);
    auto *actividad = new AppTextField(u"ACTIVIDAD (CIIU) POR DEFECTO"_s,
                                       {.hint = u"p. ej. 4321"_s, .text = json::str(config, "reteica_actividad_defecto")});
    actividad->setObjectName(u"actividadReteIca"_s);
    auto *fila = new FilaInterruptor(u"Transmitir ReteICA a la DIAN"_s,
                                     u"Apagado: se calcula y se reporta, pero no viaja en la factura electrónica"_s,
                                     *transmitir, [transmitir](bool v) { *transmitir = v; });
    fila->interruptor->setObjectName(u"transmitirReteIca"_s);
    QPointer<AppTextField> t(tarifa), a(actividad);
    auto *cuerpo = new CuerpoSeccion(
        idNegocio,
        [t, a, transmitir] {
            // The rate travels as text, exactly as typed apart from outer spaces: "12.5" is sent
            // as "12.5". A cleared field is sent as "15", the value that the hint shows and that
            // is assumed when the key is missing.
            QString tasa = t ? t->text().trimmed() : QString();
            if (tasa.isEmpty())
                tasa = u"15"_s;
            return Json{{"reteiva_tarifa", json::toStd(tasa)},
                        {"reteica_actividad_defecto", json::toStd(a ? a->text().trimmed() : QString())},
                        {"reteica_transmitir_dian", *transmitir ? "1" : "0"}};
        },
        std::move(alGuardar));
    cuerpo->agregar(Column{tarifa, ayuda(u"Se aplica sobre el IVA de la venta, no sobre el subtotal. Solo se descuenta "
                                         u"a los clientes que tengan \"Retiene ReteIVA\" activo en su ficha."_s)}
                        .spacing(Metrics::kGapLabel)
                        .emerge());
    cuerpo->agregar(Column{actividad, ayuda(u"Se sugiere sola al dar de alta una tarifa de ICA nueva (Configuración → "
                                            u"Tarifas de ICA); ahí se puede cambiar caso por caso."_s)}
                        .spacing(Metrics::kGapLabel)
                        .emerge());
    cuerpo->agregar(fila);
    cuerpo->agregar(new Aviso(
        u"ReteICA ya se calcula y aparece en el reporte de retenciones y en el desglose de cada venta. Lo único que "
        u"falta es transmitirlo en la factura electrónica: tu cuenta de facturación aún no tiene ese tributo "
        u"habilitado ante la DIAN. Actívalo aquí solo cuando lo tengas habilitado — de lo contrario, Factus "
        u"rechazará la factura."_s));
    mostrar(cuerpo, context, u"Además de la retención en la fuente"_s, u"Retenciones (ReteIVA / ReteICA)"_s);
}


void ConfigNegocioModal::ventas(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar)
{
    const Json *iva = json::find(config, "venta_iva_rate_default");
    // The rate is kept as text because it has to match one of the option keys below. A stored 0.0
    // becomes "0.0" and selects Exento, and 0.05 becomes "0.05" and selects Reducido. A missing or
    // null rate selects General.
    auto tasa = std::make_shared<QString>(iva && !iva->is_null() ? ajustes_negocio::numeroComoTexto(*iva)
                                                                  : u"0.19"_s);
    auto metodo = std::make_shared<QString>(json::str(config, "venta_metodo_pago_default", u"Efectivo"_s));
    auto declarante = std::make_shared<bool>(json::isTrue(config, "venta_es_declarante"));
    auto *ivaCampo = desplegable(u"IVA POR DEFECTO"_s, tasa,
                                 {{u"0.0"_s, u"Exento (0%)"_s}, {u"0.05"_s, u"Reducido (5%)"_s},
                                  {u"0.19"_s, u"General (19%)"_s}},
                                 u"ivaPorDefecto"_s);
    auto *metodoCampo = desplegable(u"MÉTODO DE PAGO POR DEFECTO"_s, metodo,
                                    {{u"Efectivo"_s, u"Efectivo"_s}, {u"Transferencia"_s, u"Transferencia"_s},
                                     {u"Datáfono"_s, u"Datáfono"_s}},
                                    u"metodoPorDefecto"_s);
    auto *dias = new AppTextField(
        u"DÍAS DE CRÉDITO POR DEFECTO"_s,
        {.hint = u"30"_s,
         .keyboardType = AppKeyboard::number,
         .inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()},
         .text = QString::number(json::integer(config, "venta_dias_credito_default",
                                               ajustes_negocio::kDiasCreditoPorDefecto))});
    dias->setObjectName(u"diasCredito"_s);
    auto *fila = new FilaInterruptor(u"El negocio declara renta"_s, u"Afecta la tarifa de retención aplicada en ventas"_s,
                                     *declarante, [declarante](bool v) { *declarante = v; });
    fila->interruptor->setObjectName(u"declaraRenta"_s);
    QPointer<AppTextField> d(dias);
    auto *cuerpo = new CuerpoSeccion(
        idNegocio,
        [tasa, metodo, declarante, d] {
            // The chosen key goes back to a number for the payload, so "0.05" is sent as 0.05.
            // Text that is not a finite number is replaced by the default rate.
            bool ok = false;
            double t = tasa->toDouble(&ok);
            if (!ok || !std::isfinite(t))
                t = ajustes_negocio::kIvaPorDefecto;
            const QString texto = d ? d->text().trimmed() : QString();
            // An empty field means the default of 30 days, whereas a typed "0" is sent as 0.
            const qint64 diasCredito = texto.isEmpty() ? ajustes_negocio::kDiasCreditoPorDefecto : texto.toLongLong();
            return Json{{"venta_iva_rate_default", t},
                        {"venta_es_declarante", *declarante},
                        {"venta_metodo_pago_default", json::toStd(*metodo)},
                        {"venta_dias_credito_default", diasCredito}};
        },
        std::move(alGuardar));
    cuerpo->agregar(ivaCampo);
    cuerpo->agregar(metodoCampo);
    cuerpo->agregar(dias);
    cuerpo->agregar(fila);
    mostrar(cuerpo, context, u"Valores por defecto al facturar"_s, u"Ventas e impuestos"_s);
}

// A coroutine, because the services must be loaded before the dialog can be built. It takes config
// and the callback by value: a reference could be dangling by the time it resumes. The dialog
// opens even if the load fails or there are no services, with an explanation in place of the
// drop-down.
QCoro::Task<> ConfigNegocioModal::domicilio(Json config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar)
{
    // The screen behind may be destroyed during the load; there is then nothing to open a dialog
    // over, and the method ends quietly.
    QPointer<QWidget> ctx(context);
    const Resultado<Json> servicios = co_await ServicioService::fetchServicios(idNegocio);
    if (!ctx)
        co_return;
    // A successful answer whose body is not an array is turned into an unreadable result with the
    // same status. The code below then needs a single failure test for both cases, and the error
    // view gets a result it can explain.
    const Resultado<Json> lista =
        !servicios || servicios.valor().is_array() ? servicios : Resultado<Json>::ilegible(servicios.status());
    AppDropdownItems items;
    // A service without an integer id is left out, as the id is what gets saved.
    if (lista)
        for (const Json &s : lista.valor())
            if (const auto id = json::intId(s, "id_servicio"))
                items.append({QVariant::fromValue(*id), json::str(s, "nombre")});
    // The stored value goes back unchanged until a service is chosen (null included).
    const Json *guardado = json::find(config, "restaurante_id_servicio_domicilio");
    auto elegido = std::make_shared<Json>(guardado ? *guardado : Json(nullptr));
    auto *cuerpo = new CuerpoSeccion(
        idNegocio, [elegido] { return Json{{"restaurante_id_servicio_domicilio", *elegido}}; }, std::move(alGuardar));
    if (!lista) {
        QPointer<CuerpoSeccion> guardia(cuerpo);
        cuerpo->agregar(vistas_estado::falloCompacto(
            u"No se pudieron cargar los servicios"_s, VistaError::ayudaDe(lista),
            [guardia, config, ctx, idNegocio, alGuardar] {
                // A retry starts from the beginning instead of patching this dialog: it closes the
                // modal, then loads and opens again. The new run hangs from ctx and not from the
                // body, which goes away with the closed modal.
                if (guardia)
                    if (AppModal *m = AppModal::of(guardia))
                        m->close();
                if (ctx)
                    QCoro::connect(domicilio(config, ctx, idNegocio, alGuardar), ctx.data(), [] {});
            },
            u"reintentarServicios"_s));
    } else if (items.isEmpty()) {
        cuerpo->agregar(new TextoParrafo(u"Todavía no tienes ningún servicio creado. Crea uno (por ejemplo "
                                         u"\"Domicilio\") en el catálogo de Servicios y vuelve aquí a elegirlo."_s,
                                         AppType::body()));
    } else {
        // The same late-filled slot as in desplegable(), written out here because the choice is an
        // integer id and not text.
        auto vista = std::make_shared<QPointer<AppDropdownField>>();
        // Only a stored integer selects an option. With null or another kind of value the field
        // starts empty and shows its hint.
        const QVariant actual = elegido->is_number_integer() ? QVariant::fromValue(elegido->get<qint64>()) : QVariant();
        auto *d = new AppDropdownField(u"SERVICIO DE DOMICILIO"_s, actual, items,
                                       [elegido, vista](const QVariant &v) {
                                           *elegido = Json(v.toLongLong());
                                           if (*vista)
                                               (*vista)->setValue(v);
                                       },
                                       {.hint = u"Sin configurar"_s});
        *vista = d;
        d->setObjectName(u"servicioDomicilio"_s);
        cuerpo->agregar(d);
    }
    // Added in all three cases, so the consequence of leaving this unset is visible even when no
    // service can be chosen.
    cuerpo->agregar(ayuda(u"Sin configurar, un domicilio con cargo de envío no se podrá cobrar."_s));
    mostrar(cuerpo, ctx, u"Qué servicio representa el cargo de envío al cobrar"_s, u"Servicio de domicilio"_s);
}

void ConfigNegocioModal::modoNegocio(const Json &config, QWidget *context)
{
    // This dialog only informs, which is why it takes neither a business id nor a callback. An
    // unknown mode in the map is described as comercio, because modo() has already replaced it.
    const QString modo = ajustes_negocio::modo(config);
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"tipoNegocio"_s);
    auto *tile = new GlyphTile(kGlifoNegocio, {.lado = 40, .radio = 10, .tamanoIcono = 20});
    auto *descripcion = new TextoParrafo(ajustes_negocio::descripcionModo(modo), AppType::body());
    Column{Row{align(tile, Qt::AlignTop), grow(descripcion)}.spacing(Metrics::kGapRow),
           new Aviso(u"El tipo de negocio lo define tu proveedor de Orvane Vek según el tipo de negocio. Si necesitas "
                     u"cambiarlo, escríbenos."_s)}
        .spacing(Metrics::kGapBlock)
        .attachTo(cuerpo);
    QPointer<QWidget> c(cuerpo);
    AppModalOptions o;
    o.subtitle = ajustes_negocio::etiquetaModo(modo);
    o.width = 440;
    o.actions = {AppButton::primary(u"Entendido"_s, {.onPressed = [c] {
                                                         // The modal is looked up from the body at the moment
                                                         // of the press, since it does not exist yet when the
                                                         // button is created.
                                                         if (AppModal *m = c ? AppModal::of(c) : nullptr)
                                                             m->close();
                                                     }})};
    o.accionPrincipal = o.actions.first();
    QCoro::connect(AppModal::show(cuerpo, context, u"Tipo de negocio"_s, std::move(o)), context, [](const QVariant &) {});
}

// Asks for consent and yields true only when the confirm button closed the dialog. It stores
// nothing itself: the caller applies the answer, and the value reaches the server when the section
// is saved.
QCoro::Task<bool> ConfigNegocioModal::advertirInventarioNegativo(QWidget *context)
{
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"advertenciaNegativo"_s);
    auto *tile = new GlyphTile(kGlifoAviso, {.lado = 40,
                                            .radio = 10,
                                            .tamanoIcono = 20,
                                            .fondo = [](const OrvaneColors &c) {
                                                // The colours are given as functions of the palette,
                                                // so they follow the theme. The background is the
                                                // warning tone at 14% opacity, with the icon in the
                                                // full tone over it.
                                                QColor f = c.warning;
                                                f.setAlphaF(0.14);
                                                return f;
                                            },
                                            .tinta = [](const OrvaneColors &c) { return c.warning; }});
    auto *intro = new TextoParrafo(u"El sistema dejará registrar salidas de mercancía que no tiene en existencia. La venta "
                                   u"no se detiene, pero el inventario queda en rojo hasta que lo regularices."_s,
                                   AppType::body());
    Column{Row{align(tile, Qt::AlignTop), grow(intro)}.spacing(Metrics::kGapRow),
           punto(u"El valor del inventario y el costo de venta dejan de cuadrar con lo que hay físicamente en bodega."_s),
           punto(u"La utilidad del período sale distorsionada mientras existan cantidades negativas."_s),
           punto(u"Cada faltante se corrige con un ajuste de inventario cuando entre la mercancía."_s),
           new TextoParrafo(u"Solo el dueño del negocio puede activar o desactivar este ajuste."_s, AppType::caption())}
        .spacing(Metrics::kGapRow)
        .attachTo(cuerpo);
    QPointer<QWidget> c(cuerpo);
    // Shared by both buttons, so they differ only in the value they close with. It holds the body
    // by QPointer and does nothing if the body is gone or sits in no modal.
    const auto cerrarCon = [c](bool valor) {
        if (AppModal *m = c ? AppModal::of(c) : nullptr)
            m->close(valor);
    };
    AppModalOptions o;
    o.subtitle = u"Esto tiene consecuencias contables"_s;
    o.width = 500;
    auto *confirmar = AppButton::primary(u"Entiendo, permitirlo"_s,
                                         {.icon = kGlifoAviso, .onPressed = [cerrarCon] { cerrarCon(true); }});
    confirmar->setObjectName(u"confirmarNegativo"_s);
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [cerrarCon] { cerrarCon(false); }}), confirmar};
    o.accionPrincipal = confirmar;
    const QVariant r = co_await AppModal::show(cuerpo, context, u"Vas a permitir inventario negativo"_s, std::move(o));
    // A result that holds no value counts as a refusal, so negative stock is never allowed without
    // an explicit yes.
    co_return r.isValid() && r.toBool();
}

namespace {

const Glyph kGlifoImagen = regularGlyph(0xE3DC);  // printer: what the logo is for

// The logo as it will print: a white box with the image centred, or what stands in for it.
class PreviaLogo : public QWidget {
public:
    PreviaLogo()
    {
        setObjectName(u"previaLogo"_s);
        // The height is fixed so that the dialog does not change size as images come and go.
        setFixedHeight(130);
        _icono = new GlyphIcon(kGlifoImagen, 28, &OrvaneColors::text4);
        // Grey on the white box in either theme.
        _texto = new OrvaneLabel(QString(), AppType::caption().withColor(QColor(0x8A, 0x8A, 0x8A)));
        Column{st, align(_icono, Qt::AlignHCenter), align(_texto, Qt::AlignHCenter), st}
            .spacing(Metrics::kGapLabel)
            .attachTo(this);
    }

    // Picks one of three looks. No bytes shows the icon and "Sin logo"; bytes that cannot be
    // decoded show only the failure text; a decoded image hides both and is painted in
    // paintEvent().
    void setBytes(const QByteArray &bytes)
    {
        _imagen = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
        _icono->setVisible(bytes.isEmpty());
        _texto->setVisible(_imagen.isNull());
        _texto->setText(bytes.isEmpty() ? u"Sin logo"_s : u"No se pudo mostrar la imagen"_s);
        update();
    }
    // isVisible() is also false while a parent is hidden, so this returns an empty string until
    // the dialog is on screen.
    QString texto() const { return _texto->isVisible() ? _texto->text() : QString(); }
    bool muestraImagen() const { return !_imagen.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(OrvaneColorsX::c(this).border, 1));
        p.setBrush(Qt::white);
        // The half-pixel inset centres the 1-pixel pen on whole pixels, which keeps the border
        // sharp and inside the widget.
        const QRectF marco = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(marco, Metrics::kRadiusControl, Metrics::kRadiusControl);
        if (_imagen.isNull())
            return;
        const QRectF caja = marco.adjusted(12, 12, -12, -12);
        // Fits the image into the box without distorting or enlarging it. With a box of 400 by
        // 105, an image of 800 by 210 shrinks to 400 by 105. One of 40 by 20 would grow to 210 by
        // 105, so the width test puts it back to its own size.
        QSizeF tam = _imagen.size();
        tam.scale(caja.size(), Qt::KeepAspectRatio);
        if (tam.width() > _imagen.width())
            tam = _imagen.size();
        QRectF destino(QPointF(), tam);
        destino.moveCenter(caja.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(destino, _imagen);
    }

private:
    QImage _imagen;
    GlyphIcon *_icono;
    OrvaneLabel *_texto;
};

// Edits the logo locally and sends it only on "Guardar". Actions change the fields and then call
// refrescar(), which brings the widgets in line with them, so a new action should do the same
// instead of touching the widgets itself.
class CuerpoLogo : public QWidget {
public:
    CuerpoLogo(qint64 idNegocio, QByteArray actual, std::function<void(QByteArray)> alGuardar)
        : _idNegocio(idNegocio)
        , _bytes(std::move(actual))
        , _alGuardar(std::move(alGuardar))
    {
        setObjectName(u"logoNegocio"_s);
        _previa = new PreviaLogo;
        // Created without a label, because refrescar() sets one that depends on whether there is a
        // logo.
        _elegir = AppButton::secondary(QString(), {.onPressedAsync = [this] { return elegir(); }});
        _elegir->setObjectName(u"elegirLogo"_s);
        _quitar = AppButton::ghost(u"Quitar"_s, {.onPressed = [this] { quitar(); }});
        _quitar->setObjectName(u"quitarLogo"_s);
        _aviso = new Aviso(QString());
        _aviso->setObjectName(u"mensajeLogo"_s);
        // Its room is kept while there is no message, so the buttons stay put as one comes and goes.
        conservarLugar(_aviso);
        _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] {
                                                        if (AppModal *m = AppModal::of(this))
                                                            m->close();
                                                    }});
        _guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] { return guardar(); }});
        _guardar->setObjectName(u"guardarLogo"_s);
        Column{_previa, Row{_elegir.data(), _quitar.data(), st}.spacing(Metrics::kGapInline), _aviso,
               new TextoParrafo(u"PNG o JPG. Las imágenes grandes se reducen solas antes de subirlas. El logo queda "
                                u"guardado en el negocio, así que se imprime desde TODOS los equipos, no solo desde "
                                u"este."_s,
                                AppType::caption())}
            .spacing(Metrics::kGapRow)
            .attachTo(this);
        // Has to come last, since it uses the preview, the notice and the buttons created above.
        refrescar();
    }
    // Only these two buttons go to the modal. The choose and remove buttons sit in this widget's
    // own layout and are deleted with it.
    ~CuerpoLogo() override { deleteUnclaimedActions(_cancelar, _guardar); }

    QList<QWidget *> acciones() const { return {_cancelar.data(), _guardar.data()}; }

private:
    void refrescar()
    {
        _previa->setBytes(_bytes);
        _elegir->setLabel(_bytes.isEmpty() ? u"Elegir imagen"_s : u"Cambiar imagen"_s);
        // Choosing and removing are blocked while a save is under way, so neither can be started
        // on an image that is being sent.
        _elegir->setEnabled(!_guardando);
        _quitar->setVisible(!_bytes.isEmpty());
        _quitar->setEnabled(!_guardando);
        _aviso->setTexto(_mensaje);
        _aviso->setVisible(!_mensaje.isEmpty());
        _guardar->setLabel(_guardando ? u"Guardando..."_s : u"Guardar"_s);
        // Saving needs a change first; opening the dialog and pressing nothing else leaves the
        // button disabled.
        _guardar->setEnabled(_cambiado && !_guardando);
    }

    QCoro::Task<> elegir()
    {
        QPointer<CuerpoLogo> self(this);
        std::optional<LogoElegido> elegido;
        // Failures are noted here and handled after the try block, so that the test for a
        // destroyed dialog comes before any member is used, whichever way the wait ended.
        QString fallo;
        try {
            elegido = co_await logo_negocio::elegirLogo();
        } catch (const LogoInvalidoError &e) {
            fallo = e.mensaje();
        } catch (...) {
            fallo = u"No se pudo leer el archivo."_s;
        }
        if (!self)
            co_return;
        if (!fallo.isEmpty()) {
            // A failed choice only shows its message and keeps the current image. If the user
            // cancels the picker there is neither failure nor choice, and everything stays as it
            // was, including an earlier message.
            _mensaje = fallo;
        } else if (elegido) {
            // The bytes and the data URI come from the same choice and must change together: the
            // first is previewed and handed to the caller, the second is sent.
            _bytes = elegido->bytes;
            _dataUri = elegido->dataUri;
            _cambiado = true;
            _mensaje.clear();
        }
        refrescar();
    }

    void quitar()
    {
        // Only clears the local copy. The stored logo is untouched until the user saves, so
        // cancelling the dialog keeps it.
        _bytes.clear();
        _dataUri.reset();
        _cambiado = true;
        _mensaje.clear();
        refrescar();
    }

    QCoro::Task<> guardar()
    {
        if (_guardando || !_cambiado)
            co_return;
        QPointer<CuerpoLogo> self(this);
        _guardando = true;
        // The message of an earlier failure is cleared before the new attempt, so it cannot be
        // taken for the result of this one.
        _mensaje.clear();
        refrescar();
        const Resultado<Json> r = co_await NegocioService::guardarLogo(_idNegocio, _dataUri);
        if (!self)
            co_return;
        _guardando = false;
        if (!r) {
            // The error appears in the dialog's own notice, not in a toast as in the other
            // sections. The image and the changed flag are kept, so the save can be repeated.
            _mensaje = r.mensajeO(u"No se pudo guardar"_s);
            refrescar();
            co_return;
        }
        // The caller receives the bytes that the preview shows, which are empty after a removal.
        if (_alGuardar)
            _alGuardar(_bytes);
        if (AppModal *m = AppModal::of(this))
            m->close(true);
    }

    qint64 _idNegocio;
    QByteArray _bytes;
    // Empty until an image is chosen, and again after a removal. As saving requires a change, an
    // empty value reaches the service only when the logo was removed.
    std::optional<QString> _dataUri;
    // Set by choosing or removing and not reset afterwards: a successful save closes the dialog,
    // and a failed one must stay repeatable.
    bool _cambiado = false;
    bool _guardando = false;
    QString _mensaje;
    std::function<void(QByteArray)> _alGuardar;
    PreviaLogo *_previa;
    Aviso *_aviso;
    QPointer<AppButton> _elegir, _quitar, _cancelar, _guardar;
};

} // namespace

void ConfigNegocioModal::logo(QWidget *context, qint64 idNegocio, QByteArray logoActual,
                              std::function<void(QByteArray)> alGuardar)
{
    auto *cuerpo = new CuerpoLogo(idNegocio, std::move(logoActual), std::move(alGuardar));
    // Does by hand what mostrar() does for the sections, because that function accepts only a
    // CuerpoSeccion.
    AppModalOptions o;
    o.subtitle = u"Sale impreso en las facturas de tus clientes"_s;
    o.width = 460;
    o.actions = cuerpo->acciones();
    QCoro::connect(AppModal::show(cuerpo, context, u"Logo de la empresa"_s, std::move(o)), context,
                   [](const QVariant &) {});
}
