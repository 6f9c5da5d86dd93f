/*
 * Builds the widgets of one wizard step and ties each input to a member of the shared
 * RegistroValores, which gives the starting value and receives every change through a callback.
 * construirPaso picks the step's builder, and the builder gets most of its fields from Campos and
 * stacks them in a column. Text edits only store the text, while drop-downs, pickers and the
 * person-type switch also call elegido, so that the wizard can build the step again from the
 * values. No input lives in the widgets alone, so a step can be deleted and rebuilt without losing
 * any. The values and the password flag are held by raw pointer and must outlive the widgets.
 */
#include "session/registro_pasos.h"

#include "kit/app_date_field.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/password_toggle.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/ubicacion_fields.h"
#include "session/documento_legal_modal.h"
#include "kit/recuadro.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Digits only; with a limit, an edit that would go past it is refused.
class SoloDigitos : public TextInputFormatter {
public:
    // A maximum of 0, the default, means no limit, because formatear compares the length only when
    // the maximum is positive.
    explicit SoloDigitos(int maximo = 0)
        : _maximo(maximo)
    {
    }
    // Rebuilds the text from its digits and moves the caret to stand after the digits that
    // preceded it: "12a3" with the caret at 3 becomes "123" with the caret at 2.
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override
    {
        QString d;
        int cursor = 0;
        for (int i = 0; i < nuevo.text.size(); ++i) {
            const QChar c = nuevo.text.at(i);
            // The explicit range keeps to ASCII digits; QChar::isDigit would also let in the
            // digits of other scripts.
            if (c >= u'0' && c <= u'9') {
                d += c;
                if (i < nuevo.cursor)
                    ++cursor;
            }
        }
        if (_maximo > 0 && d.size() > _maximo)
            return std::nullopt;
        return TextEditValue{d, cursor};
    }

private:
    int _maximo;
};

AppDropdownItems itemsDe(const registro::Opciones &o)
{
    AppDropdownItems r;
    for (const auto &[valor, texto] : o)
        r.append({QVariant(valor), texto});
    return r;
}

// An empty optional becomes an invalid QVariant, which stays distinct from a QVariant holding an
// empty string, so the drop-down is told that nothing is chosen yet.
QVariant valorElegido(const std::optional<QString> &s)
{
    return s ? QVariant(*s) : QVariant();
}

// A row of widgets sharing the width by the given parts.
QWidget *filaDePartes(std::initializer_list<std::pair<QWidget *, int>> partes)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(Metrics::kGapRow);
    // The parts are stretch factors, so 4 and 6 share the row as 40 % and 60 % when the minimum
    // widths allow it. Top alignment keeps a short field at its own height beside a taller one.
    // The layout makes the row the parent of each widget.
    for (const auto &[widget, parte] : partes)
        l->addWidget(widget, parte, Qt::AlignTop);
    return w;
}

// The layout must stay a QVBoxLayout: agregar and the section spacing in pasoPropietario cast to
// it.
QWidget *columnaDePaso(int espacio)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(espacio);
    return w;
}

void agregar(QWidget *columna, QWidget *hijo)
{
    // The cast is unchecked, so the column has to come from columnaDePaso. Adding the child also
    // hands its ownership to the column.
    static_cast<QVBoxLayout *>(columna->layout())->addWidget(hijo);
}

// A section title: a short accent bar, then the title in small bold capitals.
class SeccionRegistro : public QWidget {
public:
    explicit SeccionRegistro(QString titulo, QWidget *parent = nullptr)
        : QWidget(parent)
        , _titulo(std::move(titulo))
    {
        setFixedHeight(18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c.accent);
        // With the fixed height of 18 the bar is 14 tall, leaving 2 above and 2 below. The title
        // starts at 11, which is 8 past the bar's right edge.
        p.drawRoundedRect(QRectF(0, 2, 3, height() - 4), 1.5, 1.5);
        TextStyle t = AppType::label().withWeight(700);
        p.setFont(t.font());
        p.setPen(c.text2);
        p.drawText(QRectF(11, 0, width() - 11, height()), Qt::AlignVCenter | Qt::AlignLeft, _titulo);
    }

private:
    QString _titulo;
};

// The rounded box of the legal acceptance; its border follows the ticked state.
class CajaLegal : public QWidget {
public:
    // A plain field with no setter: whoever changes it must call update() for the border to be
    // repainted.
    bool aceptado = false;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, aceptado ? c.accent : c.border2, c.surface2, 10);
    }
};

// The fields of one step, bound to the wizard's values.
class Campos {
public:
    // The callbacks made here capture copies of the values pointer and of elegido, never this, so
    // a Campos can be a local of the builder and vanish before its fields are used.
    explicit Campos(const registro::ContextoPasos &c)
        : _c(c)
        , _v(c.valores)
    {
    }

    // A text field that writes its text into `destino`.
    AppTextField *texto(const QString &label, QString RegistroValores::*destino,
                        AppKeyboard teclado = AppKeyboard::text, TextInputFormatters formatos = {}) const
    {
        AppTextFieldOptions o;
        o.keyboardType = teclado;
        // Typing does not call elegido, since a rebuild would delete the field under the user's
        // caret. The text is stored at each change, so a rebuild caused by another field finds it
        // up to date.
        o.onChanged = [v = _v, destino](const QString &t) { v->*destino = t; };
        o.inputFormatters = std::move(formatos);
        o.text = _v->*destino;
        return new AppTextField(label, o);
    }

    // A drop-down of fixed choices, wide enough to show any chosen one whole.
    AppDropdownField *desplegable(const QString &label, QVariant actual, AppDropdownItems items,
                                  std::function<void(const QVariant &)> fijar) const
    {
        // The value is stored before elegido is told, so a rebuild reads the new choice whenever
        // it runs.
        auto *d = new AppDropdownField(label, std::move(actual), std::move(items),
                                       [fijar = std::move(fijar), elegido = _c.elegido](const QVariant &v) {
                                           fijar(v);
                                           elegido();
                                       });
        d->setMinimumWidth(d->anchoParaOpciones());
        return d;
    }

    // For members that start with a value, such as tipoDocumento at "CC"; eleccion serves those
    // that may still be unchosen.
    AppDropdownField *opcion(const QString &label, QString RegistroValores::*destino,
                             const registro::Opciones &o) const
    {
        return desplegable(label, _v->*destino, itemsDe(o),
                           [v = _v, destino](const QVariant &x) { v->*destino = x.toString(); });
    }

    // Any choice fills the optional, and nothing here empties it again. Until then it has no
    // value, which is how a missing choice can be told from a made one.
    AppDropdownField *eleccion(const QString &label, std::optional<QString> RegistroValores::*destino,
                               const registro::Opciones &o) const
    {
        return desplegable(label, valorElegido(_v->*destino), itemsDe(o),
                           [v = _v, destino](const QVariant &x) { v->*destino = x.toString(); });
    }

    app_date_field::AppDateField *fecha(const QString &label, std::optional<QDate> RegistroValores::*destino) const
    {
        return app_date_field::AppDateField::picker(label, _v->*destino, [v = _v, destino, elegido = _c.elegido](const QDate &d) {
            v->*destino = d;
            elegido();
        });
    }

    // A department and the municipality of it; another department empties the municipality.
    QWidget *lugar(std::optional<QString> RegistroValores::*departamento,
                   std::optional<QString> RegistroValores::*municipio, const QString &sufijo) const
    {
        // The municipality is emptied before elegido, so the rebuilt step starts with the new
        // department and no municipality left over from the old one.
        auto *d = new DepartamentoDropdown(_v->*departamento,
                                           [v = _v, departamento, municipio, elegido = _c.elegido](const QString &x) {
                                               v->*departamento = x;
                                               (v->*municipio).reset();
                                               elegido();
                                           });
        // The suffix keeps the names apart where a place is asked twice: the business uses
        // "departamento", the owner "departamentoEmpleado".
        d->setObjectName(u"departamento"_s + sufijo);
        // This drop-down receives the department as it stands while the step is built. It follows
        // a later change only because that change asks for a rebuild, which creates a new one.
        auto *m = new MunicipioDropdown(_v->*departamento, _v->*municipio,
                                        [v = _v, municipio, elegido = _c.elegido](const QString &x) {
                                            v->*municipio = x;
                                            elegido();
                                        });
        m->setObjectName(u"municipio"_s + sufijo);
        return filaDePartes({{d, 1}, {m, 1}});
    }

private:
    // A reference, not a copy: the context has to outlive this object, though not the fields it
    // creates.
    const registro::ContextoPasos &_c;
    RegistroValores *_v;
};

QWidget *pasoNegocio(const registro::ContextoPasos &c)
{
    RegistroValores *v = c.valores;
    const Campos campos(c);
    QWidget *w = columnaDePaso(16);
    // Read once per build, so labels and formatter change only with the rebuild that follows a
    // switch. Any value other than "juridica" gets the fields of a person.
    const bool juridica = v->tipoPersona == u"juridica"_s;

    QList<AppSegment> segmentos;
    // Labels are taken by position, so tiposPersona must keep the company first and the person
    // second; swapping them there would put the wrong label on each value.
    segmentos.append({u"juridica"_s, registro::tiposPersona().at(0).second, regularGlyph(0xE102)});
    segmentos.append({u"natural"_s, registro::tiposPersona().at(1).second, regularGlyph(0xE4C2)});
    agregar(w, new AppSegmented(segmentos, v->tipoPersona, [v, elegido = c.elegido](const QVariant &x) {
        v->tipoPersona = x.toString();
        // The two types format the identifier differently, with a dash for a company and bare
        // digits for a person, so text typed for one must not become the starting text of the
        // other.
        v->nit.clear();
        elegido();
    }));

    agregar(w, campos.texto(juridica ? u"RAZÓN SOCIAL *"_s : u"NOMBRE DEL ESTABLECIMIENTO *"_s,
                            &RegistroValores::nombreNegocio));

    TextInputFormatters formatoNit;
    if (juridica)
        formatoNit = {std::make_shared<NitFormatter>()};
    else
        formatoNit = {std::make_shared<SoloDigitos>(10)};
    auto *nit = campos.texto(juridica ? u"NIT *"_s : u"CÉDULA TRIBUTARIA *"_s, &RegistroValores::nit,
                             AppKeyboard::number, formatoNit);
    nit->setObjectName(u"nit"_s);
    auto *tipoNegocio = campos.eleccion(u"TIPO DE NEGOCIO *"_s, &RegistroValores::tipoNegocio, registro::tiposNegocio());
    tipoNegocio->setObjectName(u"tipoNegocio"_s);
    agregar(w, filaDePartes({{nit, 1}, {tipoNegocio, 1}}));
    // The description appears through the rebuild that the choice of type asks for; before any
    // choice, no label or gap is added.
    if (v->tipoNegocio) {
        auto *descripcion = new OrvaneLabel(registro::descripcionTipoNegocio(v->tipoNegocio), AppType::caption());
        descripcion->setWordWrap(true);
        agregar(w, descripcion);
    }

    agregar(w, campos.texto(u"CORREO DE FACTURACIÓN *"_s, &RegistroValores::emailNegocio, AppKeyboard::email));
    agregar(w, campos.texto(u"TELÉFONO PBX"_s, &RegistroValores::telefonoNegocio, AppKeyboard::phone));
    agregar(w, campos.lugar(&RegistroValores::departamento, &RegistroValores::municipio, QString()));
    agregar(w, campos.texto(u"DIRECCIÓN *"_s, &RegistroValores::direccion));

    AppDropdownItems sedes;
    // Values are wrapped as int, the type of numSedes, so the current value and the items compare
    // alike and toInt gets the number back.
    for (const auto &[n, texto] : registro::numerosSedes())
        sedes.append({QVariant(n), texto});
    agregar(w, campos.desplegable(u"NÚMERO DE SEDES / SUCURSALES"_s, v->numSedes, sedes,
                                  [v](const QVariant &x) { v->numSedes = x.toInt(); }));
    return w;
}

QWidget *pasoPropietario(const registro::ContextoPasos &c)
{
    using V = RegistroValores;
    const Campos campos(c);
    QWidget *w = columnaDePaso(14);
    // Sections after the first get 6 of extra space on top of the column's 14, so 20 separates
    // them from the fields above; the first starts flush at the top.
    const auto seccion = [w](const QString &titulo, bool primera) {
        if (!primera)
            static_cast<QVBoxLayout *>(w->layout())->addSpacing(6);
        agregar(w, new SeccionRegistro(titulo));
    };

    seccion(u"IDENTIDAD"_s, true);
    agregar(w, filaDePartes({{campos.texto(u"NOMBRES *"_s, &V::nombres), 1},
                             {campos.texto(u"APELLIDOS *"_s, &V::apellidos), 1}}));
    // The number has no length limit and stays text, so leading zeros survive.
    agregar(w, filaDePartes({{campos.opcion(u"TIPO DOC. *"_s, &V::tipoDocumento, registro::tiposDocumento()), 4},
                             {campos.texto(u"N° DOCUMENTO *"_s, &V::numeroDocumento, AppKeyboard::number,
                                           {std::make_shared<SoloDigitos>()}),
                              6}}));
    auto *genero = campos.eleccion(u"GÉNERO *"_s, &V::genero, registro::generos());
    genero->setObjectName(u"genero"_s);
    agregar(w, filaDePartes({{genero, 1}, {campos.fecha(u"FECHA NACIMIENTO"_s, &V::fechaNacimiento), 1}}));

    seccion(u"CONTACTO"_s, false);
    agregar(w, filaDePartes({{campos.texto(u"CORREO PERSONAL *"_s, &V::email, AppKeyboard::email), 1},
                             {campos.texto(u"CELULAR *"_s, &V::celular, AppKeyboard::phone), 1}}));
    agregar(w, campos.lugar(&V::departamentoEmpleado, &V::municipioEmpleado, u"Empleado"_s));
    agregar(w, campos.texto(u"DIRECCIÓN"_s, &V::direccionEmpleado));

    seccion(u"INFORMACIÓN LABORAL"_s, false);
    agregar(w, filaDePartes({{campos.texto(u"CARGO"_s, &V::cargo), 1},
                             {campos.opcion(u"TIPO CONTRATO"_s, &V::tipoContrato, registro::tiposContrato()), 1}}));
    // salarioBase keeps the formatted text of the field, not a number; datosRegistro converts it
    // when the request is prepared.
    agregar(w, filaDePartes({{campos.texto(u"SALARIO BASE"_s, &V::salarioBase, AppKeyboard::number,
                                           {std::make_shared<SoloDigitos>(),
                                            std::make_shared<moneda::MonedaInputFormatter>()}),
                              1},
                             {campos.fecha(u"FECHA INGRESO"_s, &V::fechaIngreso), 1}}));

    seccion(u"SEGURIDAD SOCIAL Y PAGO  ·  opcional"_s, false);
    agregar(w, filaDePartes({{campos.texto(u"EPS"_s, &V::eps), 1},
                             {campos.texto(u"FONDO PENSIÓN"_s, &V::afpPension), 1}}));
    agregar(w, filaDePartes({{campos.texto(u"ARL"_s, &V::arl), 1},
                             {campos.texto(u"CAJA COMPENSACIÓN"_s, &V::cajaCompensacion), 1}}));
    // This choice starts at "ahorros", so it has a value even when bank and account number stay
    // empty.
    auto *tipoCuenta = campos.opcion(u"TIPO CUENTA"_s, &V::tipoCuenta, registro::tiposCuenta());
    tipoCuenta->setObjectName(u"tipoCuenta"_s);
    agregar(w, filaDePartes({{campos.texto(u"BANCO"_s, &V::banco), 4},
                             {tipoCuenta, 3},
                             {campos.texto(u"N° CUENTA"_s, &V::numeroCuenta, AppKeyboard::number), 4}}));
    return w;
}

// The box with the tick and the sentence whose three document names open the documents.
QWidget *aceptacionLegal(const registro::ContextoPasos &c)
{
    RegistroValores *v = c.valores;
    auto *caja = new CajaLegal;
    caja->setObjectName(u"aceptacionLegal"_s);
    caja->aceptado = v->aceptaLegal;
    auto *check = new QCheckBox(caja);
    check->setObjectName(u"aceptaLegal"_s);
    // Set before toggled is connected, so restoring an earlier acceptance does not run the handler
    // while the box is still being built.
    check->setChecked(v->aceptaLegal);
    check->setCursor(Qt::PointingHandCursor);

    // The sentence is ours, built from fixed texts: the only markup is the three links.
    const OrvaneColors &colores = OrvaneColorsX::c(c.contexto);
    // The three-argument arg replaces all its places in one pass, so a replaced text is not
    // searched again for markers. The accent becomes part of the markup, so another colour shows
    // only once the step is rebuilt.
    const QString enlace = u"<a href=\"%1\" style=\"color:%2; font-weight:700; text-decoration:none\">%3</a>"_s;
    const QString acento = colores.accent.name();
    const QString frase = u"He leído y acepto los "_s + enlace.arg(u"terminos"_s, acento, u"Términos y Condiciones"_s)
        + u", la "_s + enlace.arg(u"privacidad"_s, acento, u"Política de Privacidad"_s) + u" y el "_s
        + enlace.arg(u"encargo"_s, acento, u"Acuerdo de Tratamiento de Datos"_s) + u"."_s;
    auto *texto = new QLabel(frase, caja);
    texto->setTextFormat(Qt::RichText);
    texto->setWordWrap(true);
    texto->setFont(AppType::body().withSize(12.5).font());
    QPalette pal = texto->palette();
    pal.setColor(QPalette::WindowText, colores.text2);
    texto->setPalette(pal);
    // QLabel does not open links by itself unless told to, so a click emits linkActivated with the
    // href, here the slug. The sentence is not the check box's own label, so clicking it does not
    // change the tick.
    texto->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The links name the document slugs: "terminos", "privacidad", "encargo".
    QWidget *contexto = c.contexto;
    // The handler captures its own copy of the pointer because the context struct may be gone by
    // the time of a click. The document opens on the wizard, and the empty continuation means that
    // nothing waits for it to close.
    QObject::connect(texto, &QLabel::linkActivated, contexto, [contexto](const QString &slug) {
        QCoro::connect(DocumentoLegalModal::mostrar(contexto, slug), contexto, [] {});
    });

    auto *fila = new QHBoxLayout(caja);
    fila->setContentsMargins(Metrics::kGapRowLoose, Metrics::kGapRow, Metrics::kGapRowLoose, Metrics::kGapRow);
    fila->setSpacing(Metrics::kGapIcon);
    fila->addWidget(check, 0, Qt::AlignTop);
    fila->addWidget(texto, 1);

    // Both copies of the state are updated before cambiada runs, so the listener reads the new
    // acceptance. This path avoids elegido: the step is not rebuilt and the check box survives its
    // own signal.
    QObject::connect(check, &QCheckBox::toggled, caja, [v, caja, cambiada = c.aceptacionCambiada](bool on) {
        v->aceptaLegal = on;
        caja->aceptado = on;
        caja->update();
        cambiada();
    });
    return caja;
}

QWidget *pasoAcceso(const registro::ContextoPasos &c)
{
    const Campos campos(c);
    QWidget *w = columnaDePaso(16);

    auto *usuario = campos.texto(u"NOMBRE DE USUARIO *"_s, &RegistroValores::username);
    usuario->setObjectName(u"username"_s);
    agregar(w, usuario);

    // The toggle is created first because the field takes it as its suffix, and is attached once
    // the field exists. The field is assembled by hand since Campos::texto sets neither obscuring
    // nor a suffix.
    auto *ojo = new PasswordToggle;
    AppTextFieldOptions o;
    o.obscure = *c.claveOculta;
    o.onChanged = [v = c.valores](const QString &t) { v->password = t; };
    o.suffix = ojo;
    o.text = c.valores->password;
    auto *clave = new AppTextField(u"CONTRASEÑA *"_s, o);
    clave->setObjectName(u"password"_s);
    ojo->attach(clave);
    // The flag is read after toggling, so it holds the new state. It belongs to the wizard, so a
    // password left visible is still visible when the step is built again.
    ojo->setOnTap([ojo, oculta = c.claveOculta] {
        ojo->toggle();
        *oculta = ojo->isObscured();
    });
    agregar(w, clave);
    agregar(w, aceptacionLegal(c));
    return w;
}

} // namespace

// Returns a widget without a parent, which the caller must place in a layout or delete. Any number
// other than 0 or 1 gives the access step. The values pointer must be set, and the access step
// also needs claveOculta; the context itself may be a temporary, since the callbacks keep copies
// of what they use.
QWidget *registro::construirPaso(int paso, const ContextoPasos &c)
{
    switch (paso) {
    case 0:
        return pasoNegocio(c);
    case 1:
        return pasoPropietario(c);
    default:
        return pasoAcceso(c);
    }
}
