/*
 * Supplies the data rules of the business sign-up form and draws its branding panel. The functions
 * in `registro` offer the choices as key and label pairs, tell whether each group of fields is
 * complete, format identity numbers as they are typed, and turn the form values into the
 * `DatosRegistro` that is sent. The completeness checks and the conversion are separate: the
 * conversion does not refuse an incomplete form. In the panel, `setPaso` passes the current step
 * to three rows, and each row blends from the look it had to the new one.
 */
#include "screens/registro_screen.h"

#include "theme/app_theme.h"
#include "theme/glyph.h"
#include "theme/theme_controller.h"
#include "utils/moneda.h"
#include "widgets/shared/orvane_label.h"
#include "widgets/shared/orvane_pressable.h"

#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QBoxLayout>

using namespace Qt::StringLiterals;

namespace registro {

namespace {

// Text made only of blanks counts as empty, so a required field cannot be met with spaces.
bool lleno(const QString &s)
{
    return !s.trimmed().isEmpty();
}

bool elegido(const std::optional<QString> &s)
{
    return s.has_value();
}

// Keeps the ASCII digits 0 to 9 and stops at the digit that would exceed `maximo`: "12.345-6" with
// a maximum of 4 gives "1234". Separators, letters and digits of other scripts are dropped.
QString soloDigitos(const QString &texto, int maximo)
{
    QString d;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9') {
            if (d.size() == maximo)
                break;
            d += c;
        }
    }
    return d;
}

} // namespace

// In this list and the ones below, the first text of a pair is the key kept in the form and sent
// to the server, and the second is the label. Changing a key changes the request; changing a label
// does not. Each list is built on the first call and then shared by reference.
const Opciones &tiposPersona()
{
    static const Opciones o{{u"juridica"_s, u"Empresa (NIT)"_s}, {u"natural"_s, u"Persona (CC)"_s}};
    return o;
}

const Opciones &tiposNegocio()
{
    static const Opciones o{{u"comercio"_s, u"Comercio"_s},
                            {u"servicios"_s, u"Servicios"_s},
                            {u"comercio_servicios"_s, u"Comercio y Servicios"_s},
                            {u"restaurante"_s, u"Restaurante"_s}};
    return o;
}

const QList<QPair<int, QString>> &numerosSedes()
{
    // One site has its own wording, so the loop starts at 2 and adds "2 sedes" to "10 sedes",
    // which makes ten entries.
    static const QList<QPair<int, QString>> o = [] {
        QList<QPair<int, QString>> l{{1, u"1 — Una sola sede"_s}};
        for (int n = 2; n <= 10; ++n)
            l.append({n, QString::number(n) + u" sedes"_s});
        return l;
    }();
    return o;
}

const Opciones &tiposDocumento()
{
    static const Opciones o{{u"CC"_s, u"C.C."_s},
                            {u"CE"_s, u"C.E."_s},
                            {u"TI"_s, u"T.I."_s},
                            {u"PEP"_s, u"PEP"_s},
                            {u"PA"_s, u"Pasaporte"_s}};
    return o;
}

const Opciones &generos()
{
    static const Opciones o{{u"femenino"_s, u"Femenino"_s}, {u"masculino"_s, u"Masculino"_s}, {u"otro"_s, u"Otro"_s}};
    return o;
}

const Opciones &tiposContrato()
{
    static const Opciones o{{u"indefinido"_s, u"Indefinido"_s},
                            {u"fijo"_s, u"Término fijo"_s},
                            {u"obra_labor"_s, u"Obra o labor"_s},
                            {u"prestacion_servicios"_s, u"Prest. servicios"_s},
                            {u"aprendizaje"_s, u"Aprendizaje"_s}};
    return o;
}

const Opciones &tiposCuenta()
{
    static const Opciones o{{u"ahorros"_s, u"Ahorros"_s}, {u"corriente"_s, u"Corriente"_s}};
    return o;
}

// Compares against the keys of `tiposNegocio`, so a new key there needs its text here. No choice,
// or a key without a text, gives an empty string.
QString descripcionTipoNegocio(const std::optional<QString> &tipo)
{
    if (!tipo)
        return {};
    if (*tipo == u"comercio"_s)
        return u"Vende productos: mercancía que se compra, se almacena y se despacha. Ferreterías, tiendas, "
               u"distribuidoras, papelerías."_s;
    if (*tipo == u"servicios"_s)
        return u"Vende trabajo: se agenda, se ejecuta y se factura. Talleres, salones de belleza, consultorios, "
               u"mantenimiento técnico."_s;
    if (*tipo == u"comercio_servicios"_s)
        return u"Las dos cosas a la vez: vende mercancía y además presta servicios sobre ella. Talleres con "
               u"repuestos, tiendas con instalación."_s;
    if (*tipo == u"restaurante"_s)
        return u"Atiende en salón: mesas, cuentas abiertas, comandas a cocina, para llevar y domicilio. "
               u"Restaurantes, bares, cafeterías, comidas rápidas."_s;
    return {};
}

bool negocioCompleto(const RegistroValores &v)
{
    // Department and municipality are required although their captions carry no asterisk.
    return lleno(v.nombreNegocio) && lleno(v.nit) && lleno(v.emailNegocio) && lleno(v.direccion)
        && elegido(v.departamento) && elegido(v.municipio) && elegido(v.tipoNegocio);
}

// Birth date, home address and the employment and bank details are not asked for here, so the step
// can be completed without them. `datosRegistro` passes those on as empty text, no value or a
// default.
bool propietarioCompleto(const RegistroValores &v)
{
    return elegido(v.genero) && lleno(v.nombres) && lleno(v.apellidos) && lleno(v.numeroDocumento)
        && lleno(v.email) && lleno(v.celular);
}

// A password made only of spaces does not pass, because `lleno` trims before testing, although the
// password itself is later sent untrimmed.
bool credencialesCompletas(const RegistroValores &v)
{
    return lleno(v.username) && lleno(v.password);
}

// The hyphen appears only with the tenth digit: "9001234567" becomes "900123456-7", while nine
// digits stay plain. Since the text is rebuilt from its digits each time, deleting the last digit
// of "900123456-7" also removes the hyphen. Digits after the tenth are dropped.
QString formatearNit(const QString &texto)
{
    const QString d = soloDigitos(texto, 10);
    if (d.size() == 10)
        return d.left(9) + u'-' + d.right(1);
    return d;
}

std::optional<QString> formatearCedula(const QString &texto)
{
    // Asks for one digit more than the limit of ten so that an eleventh can be noticed. Too long
    // an input gives nullopt rather than a silently shortened number; ten digits or fewer come
    // back without separators.
    const QString d = soloDigitos(texto, 11);
    if (d.size() > 10)
        return std::nullopt;
    return d;
}

} // namespace registro

namespace registro {

// Trims the typed texts and turns an unset department, municipality, business type or gender into
// an empty string. Nothing is checked here, so the completeness functions have to be consulted
// beforehand.
DatosRegistro datosRegistro(const RegistroValores &v)
{
    // A chosen day becomes midnight of that day in local time; an unset date stays unset and ends
    // up as null in the request.
    const auto fecha = [](const std::optional<QDate> &d) -> std::optional<QDateTime> {
        if (!d)
            return std::nullopt;
        return QDateTime(*d, QTime(0, 0));
    };
    DatosRegistro d;
    d.tipoPersona = v.tipoPersona;
    d.nombreNegocio = v.nombreNegocio.trimmed();
    d.nit = v.nit.trimmed();
    d.emailNegocio = v.emailNegocio.trimmed();
    d.telefonoNegocio = v.telefonoNegocio.trimmed();
    d.direccion = v.direccion.trimmed();
    d.ciudad = v.municipio.value_or(QString());
    d.departamento = v.departamento.value_or(QString());
    d.sector = v.tipoNegocio.value_or(QString());
    // The one business type chosen fills both fields, so they must be assigned in this order.
    d.negocioModo = d.sector;
    d.numSedes = v.numSedes;
    d.nombres = v.nombres.trimmed();
    d.apellidos = v.apellidos.trimmed();
    d.tipoDocumento = v.tipoDocumento;
    d.numeroDocumento = v.numeroDocumento.trimmed();
    d.genero = v.genero.value_or(QString());
    d.fechaNacimiento = fecha(v.fechaNacimiento);
    d.email = v.email.trimmed();
    d.celular = v.celular.trimmed();
    d.direccionEmpleado = v.direccionEmpleado.trimmed();
    // The employee's municipality and department stay optional, unlike those of the business, so
    // `DatosRegistro::toJson` writes null for them when nothing was chosen.
    d.ciudadEmpleado = v.municipioEmpleado;
    d.departamentoEmpleado = v.departamentoEmpleado;
    d.cargo = v.cargo.trimmed().isEmpty() ? u"Administrador"_s : v.cargo.trimmed();
    d.tipoContrato = v.tipoContrato;
    d.salarioBase = moneda::parseMonedaOCero(v.salarioBase);
    d.fechaIngreso = fecha(v.fechaIngreso);
    d.eps = v.eps.trimmed();
    d.afpPension = v.afpPension.trimmed();
    d.arl = v.arl.trimmed();
    d.cajaCompensacion = v.cajaCompensacion.trimmed();
    d.banco = v.banco.trimmed();
    d.tipoCuenta = v.tipoCuenta;
    d.numeroCuenta = v.numeroCuenta.trimmed();
    d.username = v.username.trimmed();
    // Passwords go exactly as typed, as at sign-in.
    d.password = v.password;
    d.aceptaLegal = v.aceptaLegal;
    return d;
}

} // namespace registro

// Rebuilds the whole text and pairs it with its full length as the position, so an edit in the
// middle also ends up after the last character.
std::optional<TextEditValue> NitFormatter::formatear(const TextEditValue &nuevo) const
{
    const QString texto = registro::formatearNit(nuevo.text);
    return TextEditValue{texto, int(texto.size())};
}

// ---- Side panel --------------------------------------------------------------------------------

namespace {

const Glyph kIconoAtras = regularGlyph(0xE058);
const Glyph kIconoCheck = boldGlyph(0xE182);

// The brand mark, drawn from its SVG at any size.
class MarcaOrvane : public QWidget {
public:
    explicit MarcaOrvane(int lado, QWidget *parent = nullptr)
        : QWidget(parent)
        , _svg(u":/branding/orvane_icon.svg"_s)
    {
        setFixedSize(lado, lado);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        _svg.render(&p, QRectF(rect()));
    }

private:
    QSvgRenderer _svg;
};

// White, extra-bold lines that shrink to fit the width they are given.
class TituloAjustado : public QWidget {
public:
    TituloAjustado(QString texto, qreal tamano, QWidget *parent = nullptr)
        : QWidget(parent)
        , _texto(std::move(texto))
        , _tamano(tamano)
    {
        // The height is fixed by the widget itself but depends on the width through
        // `heightForWidth`, so a narrower panel gives a lower title without spare room below it.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(fuente(1.0));
        return QSize(int(std::ceil(anchoNatural(fm))), int(std::ceil(altoLineas(1.0))));
    }
    // The small minimum width of 40 lets a layout make the title narrower than its natural width,
    // and only then does the scaling come into play.
    QSize minimumSizeHint() const override { return QSize(40, int(std::ceil(altoLineas(escala())))); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return int(std::ceil(altoLineas(escalaPara(w)))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const qreal k = escala();
        p.setFont(fuente(k));
        p.setPen(Qt::white);
        const qreal linea = _tamano * 1.2 * k;
        qreal y = 0;
        const QFontMetricsF fm(p.font());
        for (const QString &l : _texto.split(u'\n')) {
            // `drawText` with a point takes the baseline, so the font's height is first centred in
            // the line's slot and its ascent added.
            p.drawText(QPointF(0, y + (linea - fm.height()) / 2 + fm.ascent()), l);
            y += linea;
        }
    }

private:
    QFont fuente(qreal k) const
    {
        // Letter spacing shrinks by the same factor as the size. The text width then stays nearly
        // proportional to `k`, which `escalaPara` relies on when it divides the widths.
        TextStyle t{AppType::headline().family, _tamano * k, 800, -1.4 * k, 1.2, QColor(Qt::white)};
        t.family = AppType::body().family;
        return t.font();
    }
    qreal anchoNatural(const QFontMetricsF &fm) const
    {
        qreal w = 0;
        for (const QString &l : _texto.split(u'\n'))
            w = qMax(w, fm.horizontalAdvance(l));
        return w;
    }
    // Shrinks but never enlarges. A natural width of 300 in a space of 240 gives 0.8, and in a
    // space of 400 it gives 1.0. The test for a natural width of zero keeps an empty text from
    // dividing by zero.
    qreal escalaPara(int ancho) const
    {
        const qreal natural = anchoNatural(QFontMetricsF(fuente(1.0)));
        return natural <= ancho || natural <= 0 ? 1.0 : ancho / natural;
    }
    qreal escala() const { return escalaPara(width()); }
    // Three lines of size 40 take 3 × 40 × 1.2 = 144 at scale 1, before the user's text scale is
    // applied.
    qreal altoLineas(qreal k) const
    {
        return _texto.count(u'\n') + 1 == 0 ? 0 : (_texto.count(u'\n') + 1) * _tamano * 1.2 * k * ThemeController::textScale();
    }

    QString _texto;
    qreal _tamano;
};

} // namespace

RegistroBrandingContent::StepRow::StepRow(int numero, QString texto, QWidget *parent)
    : QWidget(parent)
    , _numero(numero)
    , _texto(std::move(texto))
{
    // Both ends of the blend start equal, so a new row shows its resting look without any
    // transition.
    _desde = _hasta = objetivo();
}

// The active state wins over the done state, for the circle as well as for the text. A done row
// differs from a pending one only in its circle; their text colour and weight are the same.
RegistroBrandingContent::StepRow::Look RegistroBrandingContent::StepRow::objetivo() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    Look l;
    l.circulo = _activo ? c.accent : (_hecho ? c.success : withAlpha(Qt::white, 0.12));
    l.texto = _activo ? QColor(Qt::white) : withAlpha(Qt::white, 0.54);
    l.peso = _activo ? 700 : 400;
    return l;
}

void RegistroBrandingContent::StepRow::setEstado(bool activo, bool hecho)
{
    if (activo == _activo && hecho == _hecho)
        return;
    // Takes the look as it is drawn at this moment, so a change that arrives in mid-animation
    // continues from there instead of jumping. This must happen before `_desde` and `_hasta` are
    // replaced and the animation restarts. `objetivo` in turn needs the two new flags already
    // stored.
    const qreal t = _anim.value(1.0);
    Look actual{mixColor(_desde.circulo, _hasta.circulo, t), mixColor(_desde.texto, _hasta.texto, t),
                _desde.peso + (_hasta.peso - _desde.peso) * t};
    _activo = activo;
    _hecho = hecho;
    _desde = actual;
    _hasta = objetivo();
    _anim.start([this] { update(); }, 0, 1, AppMotion::of(240), QEasingCurve::InOutCubic);
}

QSize RegistroBrandingContent::StepRow::sizeHint() const
{
    // Measured in the bold weight even for an inactive row, so the text still fits when the row
    // becomes active. The width is the disc of 28, a gap of 12, the text and 4 to spare.
    const QFontMetricsF fm(AppType::body().withWeight(700).font());
    return QSize(28 + 12 + int(std::ceil(fm.horizontalAdvance(_texto))) + 4, 28);
}

void RegistroBrandingContent::StepRow::paintEvent(QPaintEvent *)
{
    // Colours follow the palette: recompute the end of the blend at paint time.
    _hasta = objetivo();
    const qreal t = _anim.value(1.0);
    const QColor circulo = mixColor(_desde.circulo, _hasta.circulo, t);
    const QColor texto = mixColor(_desde.texto, _hasta.texto, t);
    const int peso = int(_desde.peso + (_hasta.peso - _desde.peso) * t);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disco(0, (height() - 28) / 2.0, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(circulo);
    p.drawEllipse(disco);
    // A done row shows the check mark only while it is not the current one; otherwise the step
    // number is drawn.
    if (_hecho && !_activo) {
        kIconoCheck.paint(p, disco, 14, Qt::white);
    } else {
        p.setFont(AppType::body().withWeight(700).withSize(12).font());
        p.setPen(Qt::white);
        p.drawText(disco, Qt::AlignCenter, QString::number(_numero));
    }
    // The blended weight is rounded to one of two real weights. Going from 400 to 700, progress
    // 0.4 gives 520 and still draws regular, and 0.5 gives 550 and switches to bold.
    p.setFont(AppType::body().withWeight(peso >= 550 ? 700 : 400).font());
    p.setPen(texto);
    p.drawText(QRectF(40, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, _texto);
}

RegistroBrandingContent::RegistroBrandingContent(int paso, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , _paso(-1)
{
    setObjectName(u"registro"_s);

    // "Volver al inicio"
    auto *volverContenido = new QWidget;
    auto *vl = new QHBoxLayout(volverContenido);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(6);
    vl->addWidget(new GlyphIcon(kIconoAtras, 16, &OrvaneColors::navMuted));
    TextStyle volverStyle = AppType::body().withWeight(600);
    volverStyle.color = OrvaneColors::light().navMuted;
    vl->addWidget(new OrvaneLabel(u"Volver al inicio"_s, volverStyle));
    OrvanePressableOptions vo;
    vo.onTap = std::move(onBack);
    vo.hoverSlot = &OrvaneColors::navMuted;
    vo.padding = QMargins(8, 6, 8, 6);
    vo.semanticLabel = u"Volver al inicio"_s;
    _volver = new OrvanePressable(volverContenido, vo, this);
    _volver->setToolTip(u"Volver al inicio"_s);

    auto *titulo = new TituloAjustado(u"Registra tu\nempresa en\nOrvane Vek."_s, 40, this);
    TextStyle sub = AppType::body().withSize(14);
    sub.height = 1.6;
    sub.color = withAlpha(Qt::white, 0.5);
    auto *subtitulo = new OrvaneLabel(u"Completa los datos en 3 pasos.\nTodo queda listo en minutos."_s, sub, this);

    auto *pasos = new QVBoxLayout;
    pasos->setSpacing(12);
    const QStringList nombres{u"Datos del negocio"_s, u"Datos del propietario"_s, u"Acceso al sistema"_s};
    for (int i = 0; i < 3; ++i) {
        _filas[i] = new StepRow(i + 1, nombres.at(i), this);
        pasos->addWidget(_filas[i], 0, Qt::AlignLeft);
    }

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(60, 60, 60, 60);
    col->setSpacing(0);
    col->addWidget(_volver, 0, Qt::AlignLeft);
    // This stretch and the equal one after the subtitle share the free height, which keeps the
    // brand block midway between the back button at the top and the steps at the bottom.
    col->addStretch(1);
    col->addWidget(new MarcaOrvane(48, this), 0, Qt::AlignLeft);
    col->addSpacing(24);
    col->addWidget(titulo);
    col->addSpacing(16);
    col->addWidget(subtitulo, 0, Qt::AlignLeft);
    col->addStretch(1);
    col->addLayout(pasos);

    // Has to come after the rows are created, because `setPaso` calls into all three.
    setPaso(paso);
}

// Steps count from zero, while the rows show one more. With `paso` 1 the first row is done, the
// second active and the third pending. The last row can become active but is never marked as done,
// whatever the value.
void RegistroBrandingContent::setPaso(int paso)
{
    _paso = paso;
    for (int i = 0; i < 3; ++i)
        _filas[i]->setEstado(paso == i, i < 2 && paso > i);
}

