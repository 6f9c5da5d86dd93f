#include "session/registro_screen.h"

#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"

#include "core/json.h"
#include "kit/app_button.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/app_date_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_shadow.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/ubicacion_fields.h"
#include "session/auth_service.h"
#include "session/documento_legal_modal.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

using namespace Qt::StringLiterals;

namespace registro {

namespace {

bool lleno(const QString &s)
{
    return !s.trimmed().isEmpty();
}

bool elegido(const std::optional<QString> &s)
{
    return s.has_value();
}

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

bool propietarioCompleto(const RegistroValores &v)
{
    return elegido(v.genero) && lleno(v.nombres) && lleno(v.apellidos) && lleno(v.numeroDocumento)
        && lleno(v.email) && lleno(v.celular);
}

bool credencialesCompletas(const RegistroValores &v)
{
    return lleno(v.username) && lleno(v.password);
}

QString formatearNit(const QString &texto)
{
    const QString d = soloDigitos(texto, 10);
    if (d.size() == 10)
        return d.left(9) + u'-' + d.right(1);
    return d;
}

std::optional<QString> formatearCedula(const QString &texto)
{
    const QString d = soloDigitos(texto, 11);
    if (d.size() > 10)
        return std::nullopt;
    return d;
}

} // namespace registro

namespace registro {

DatosRegistro datosRegistro(const RegistroValores &v)
{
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
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(fuente(1.0));
        return QSize(int(std::ceil(anchoNatural(fm))), int(std::ceil(altoLineas(1.0))));
    }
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
        const qreal linea = _tamano * 1.2 * k * ThemeController::textScale();
        qreal y = 0;
        const QFontMetricsF fm(p.font());
        for (const QString &l : _texto.split(u'\n')) {
            p.drawText(QPointF(0, y + (linea - fm.height()) / 2 + fm.ascent()), l);
            y += linea;
        }
    }

private:
    QFont fuente(qreal k) const
    {
        const TextStyle t{AppType::body().family, _tamano * k, 800, -1.4 * k, 1.2, QColor(Qt::white)};
        return t.font();
    }
    qreal anchoNatural(const QFontMetricsF &fm) const
    {
        qreal w = 0;
        for (const QString &l : _texto.split(u'\n'))
            w = qMax(w, fm.horizontalAdvance(l));
        return w;
    }
    qreal escalaPara(int ancho) const
    {
        const qreal natural = anchoNatural(QFontMetricsF(fuente(1.0)));
        return natural <= ancho || natural <= 0 ? 1.0 : ancho / natural;
    }
    qreal escala() const { return escalaPara(width()); }
    qreal altoLineas(qreal k) const
    {
        return (_texto.count(u'\n') + 1) * _tamano * 1.2 * k * ThemeController::textScale();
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
    _desde = _hasta = objetivo();
}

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
    if (_hecho && !_activo) {
        kIconoCheck.paint(p, disco, 14, Qt::white);
    } else {
        p.setFont(AppType::body().withWeight(700).withSize(12).font());
        p.setPen(Qt::white);
        p.drawText(disco, Qt::AlignCenter, QString::number(_numero));
    }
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
    col->addStretch(1);
    col->addWidget(new MarcaOrvane(48, this), 0, Qt::AlignLeft);
    col->addSpacing(24);
    col->addWidget(titulo);
    col->addSpacing(16);
    col->addWidget(subtitulo, 0, Qt::AlignLeft);
    col->addStretch(1);
    col->addLayout(pasos);

    setPaso(paso);
}

void RegistroBrandingContent::setPaso(int paso)
{
    _paso = paso;
    for (int i = 0; i < 3; ++i)
        _filas[i]->setEstado(paso == i, i < 2 && paso > i);
}

// ---- The wizard --------------------------------------------------------------------------------

namespace {

const Glyph kIconoSiguiente = regularGlyph(0xE06C);
const Glyph kIconoEmpresa = regularGlyph(0xE102);
const Glyph kIconoPersona = regularGlyph(0xE4C2);
const Glyph kIconoOjo = regularGlyph(0xE220);
const Glyph kIconoOjoTachado = regularGlyph(0xE224);
constexpr int kCambioPasoMs = 320;

// Digits only; with a limit, an edit that would go past it is refused.
class SoloDigitos : public TextInputFormatter {
public:
    explicit SoloDigitos(int maximo = 0)
        : _maximo(maximo)
    {
    }
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override
    {
        QString d;
        int cursor = 0;
        for (int i = 0; i < nuevo.text.size(); ++i) {
            const QChar c = nuevo.text.at(i);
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

AppDropdownItems items(const registro::Opciones &o)
{
    AppDropdownItems r;
    for (const auto &[valor, texto] : o)
        r.append({QVariant(valor), texto});
    return r;
}

QVariant valor(const std::optional<QString> &s)
{
    return s ? QVariant(*s) : QVariant();
}

// A row of widgets sharing the width by the given parts.
QWidget *fila(std::initializer_list<std::pair<QWidget *, int>> partes)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    for (const auto &[widget, parte] : partes)
        l->addWidget(widget, parte, Qt::AlignTop);
    return w;
}

// A section title: a short accent bar, then the title in small bold capitals.
class Seccion : public QWidget {
public:
    explicit Seccion(QString titulo, QWidget *parent = nullptr)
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
    bool aceptado = false;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(aceptado ? c.accent : c.border2, 1));
        p.setBrush(c.surface2);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

RegistroForm::RegistroForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"registro"_s);

    _titulo = new OrvaneLabel(QString(), AppType::dialogTitle());
    _subtitulo = new OrvaneLabel(QString(), AppType::bodyMuted());
    _subtitulo->setWordWrap(true);
    _host = new QWidget;
    _hostLayout = new QVBoxLayout(_host);
    _hostLayout->setContentsMargins(0, 0, 0, 0);
    _izquierdo = AppButton::ghost(u"Cancelar"_s);
    _derecho = AppButton::primary(u"Siguiente"_s);

    auto *botones = new QHBoxLayout;
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(_izquierdo);
    botones->addStretch(1);
    botones->addWidget(_derecho);

    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_titulo);
    col->addSpacing(4);
    col->addWidget(_subtitulo);
    col->addSpacing(24);
    col->addWidget(_host);
    col->addSpacing(28);
    col->addLayout(botones);

    auto *card = new AppCard(cuerpo, QMargins(32, 32, 32, 32));
    card->setMaximumWidth(460);
    card->setObjectName(u"registroCard"_s);

    auto *contenidoScroll = new QWidget;
    // The card takes the width it is given, up to 460, centred.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *centrado = new QHBoxLayout;
    centrado->addStretch(1);
    centrado->addWidget(card, 1000);
    centrado->addStretch(1);
    auto *centro = new QVBoxLayout(contenidoScroll);
    centro->setContentsMargins(48, 40, 48, 40);
    centro->addStretch(1);
    centro->addLayout(centrado);
    centro->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(contenidoScroll);
    scroll->viewport()->setAutoFillBackground(false);
    contenidoScroll->setAutoFillBackground(false);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll);

    reconstruir();
}

void RegistroForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (_primerFrame) {
        _primerFrame = false;
        QPointer<RegistroForm> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                Q_EMIT self->pasoCambiado(self->_paso);
        });
    }
}

void RegistroForm::setPaso(int paso)
{
    _paso = paso;
    reconstruir(true);
    Q_EMIT pasoCambiado(paso);
}

void RegistroForm::siguiente()
{
    if (_paso == 0 && !registro::negocioCompleto(_v)) {
        OrvaneToast::warning(this, u"Por favor completa todos los datos del negocio"_s);
        return;
    }
    if (_paso == 1 && !registro::propietarioCompleto(_v)) {
        OrvaneToast::warning(this, u"Por favor completa los datos del propietario"_s);
        return;
    }
    setPaso(_paso + 1);
}

void RegistroForm::elegido()
{
    // A choice rebuilds the step once the picker that made it has finished with its event.
    if (_reconstruccionPendiente)
        return;
    _reconstruccionPendiente = true;
    QPointer<RegistroForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->_reconstruccionPendiente)
            self->reconstruir();
    });
}

void RegistroForm::actualizarBotones()
{
    if (_paso == 0) {
        _izquierdo->setLabel(u"Cancelar"_s);
        _izquierdo->setIcon({});
        _izquierdo->setOnPressed([this] { Q_EMIT cancelado(); });
    } else {
        _izquierdo->setLabel(u"Anterior"_s);
        _izquierdo->setIcon(kIconoAtras);
        const int anterior = _paso - 1;
        _izquierdo->setOnPressed([this, anterior] { setPaso(anterior); });
    }
    if (_paso < 2) {
        _derecho->setLabel(u"Siguiente"_s);
        _derecho->setIcon(kIconoSiguiente);
        _derecho->setOnPressedAsync({});
        _derecho->setOnPressed([this] { siguiente(); });
    } else {
        _derecho->setLabel(u"Registrar empresa"_s);
        _derecho->setIcon(regularGlyph(0xE182));
        _derecho->setOnPressed({});
        // Without the accepted documents the button has no action, so it is disabled.
        if (_v.aceptaLegal)
            _derecho->setOnPressedAsync([this] { return handleRegistro(); });
        else
            _derecho->setOnPressedAsync({});
    }
}

void RegistroForm::reconstruir(bool animar)
{
    static const char *const titulos[] = {"Datos del negocio", "Datos del propietario", "Acceso al sistema"};
    static const char *const subtitulos[] = {"Información legal y comercial de la empresa",
                                             "El administrador también queda registrado como empleado",
                                             "Credenciales para iniciar sesión"};
    _reconstruccionPendiente = false;
    _titulo->setText(QString::fromUtf8(titulos[_paso]));
    _subtitulo->setText(QString::fromUtf8(subtitulos[_paso]));

    const int ms = animar ? AppMotion::of(kCambioPasoMs) : 0;
    QPixmap antes;
    QPoint origen;
    if (_contenido && ms > 0 && _contenido->isVisible()) {
        antes = _contenido->grab();
        origen = _contenido->pos();
    }
    // Choices rebuild the step after their own event (see elegido), so nothing of the old step
    // is running here and it can go at once.
    delete _contenido;
    _contenido = _paso == 0 ? construirNegocio() : _paso == 1 ? construirPropietario() : construirAcceso();
    _contenido->setObjectName(u"paso%1"_s.arg(_paso));
    _hostLayout->addWidget(_contenido);
    actualizarBotones();
    if (antes.isNull())
        return;

    // The old step fades out where it was while the new one fades in from 5 % to the right.
    auto *saliente = new QLabel(_host);
    saliente->setAttribute(Qt::WA_TransparentForMouseEvents);
    saliente->setPixmap(antes);
    saliente->move(origen);
    saliente->resize(antes.deviceIndependentSize().toSize());
    saliente->show();
    auto *efectoSal = new SurfaceEffect(saliente);
    saliente->setGraphicsEffect(efectoSal);
    auto *efectoEnt = new SurfaceEffect(_contenido);
    _contenido->setGraphicsEffect(efectoEnt);
    auto *anim = new Anim(saliente);
    QPointer<QWidget> entrante(_contenido);
    anim->start(
        [anim, efectoSal, efectoEnt, entrante] {
            const qreal t = anim->value();
            efectoSal->setOpacity(1 - AppCurves::easeIn().valueForProgress(t));
            if (entrante) {
                const qreal e = AppCurves::easeOut().valueForProgress(t);
                efectoEnt->setOpacity(e);
                efectoEnt->setShift(QPointF(0.05 * entrante->width() * (1 - e), 0));
            }
        },
        0, 1, ms);
    anim->setOnFinished([saliente, entrante] {
        if (entrante)
            entrante->setGraphicsEffect(nullptr);
        saliente->deleteLater();
    });
}

QWidget *RegistroForm::construirNegocio()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    const bool juridica = _v.tipoPersona == u"juridica"_s;

    QList<AppSegment> segmentos;
    segmentos.append({u"juridica"_s, registro::tiposPersona().at(0).second, kIconoEmpresa});
    segmentos.append({u"natural"_s, registro::tiposPersona().at(1).second, kIconoPersona});
    auto *tipoPersona = new AppSegmented(segmentos, _v.tipoPersona, [this](const QVariant &v) {
        _v.tipoPersona = v.toString();
        _v.nit.clear();
        elegido();
    });
    col->addWidget(tipoPersona);

    col->addWidget(new AppTextField(juridica ? u"RAZÓN SOCIAL *"_s : u"NOMBRE DEL ESTABLECIMIENTO *"_s,
                                    {.onChanged = [this](const QString &t) { _v.nombreNegocio = t; },
                                     .text = _v.nombreNegocio}));

    AppTextFieldOptions nit;
    nit.keyboardType = AppKeyboard::number;
    nit.onChanged = [this](const QString &t) { _v.nit = t; };
    if (juridica)
        nit.inputFormatters = {std::make_shared<NitFormatter>()};
    else
        nit.inputFormatters = {std::make_shared<SoloDigitos>(10)};
    nit.text = _v.nit;
    auto *campoNit = new AppTextField(juridica ? u"NIT *"_s : u"CÉDULA TRIBUTARIA *"_s, nit);
    campoNit->setObjectName(u"nit"_s);
    auto *tipoNegocio = new AppDropdownField(u"TIPO DE NEGOCIO *"_s, valor(_v.tipoNegocio),
                                             items(registro::tiposNegocio()), [this](const QVariant &v) {
                                                 _v.tipoNegocio = v.toString();
                                                 elegido();
                                             });
    tipoNegocio->setObjectName(u"tipoNegocio"_s);
    col->addWidget(fila({{campoNit, 1}, {tipoNegocio, 1}}));
    if (_v.tipoNegocio) {
        auto *descripcion = new OrvaneLabel(registro::descripcionTipoNegocio(_v.tipoNegocio), AppType::caption());
        descripcion->setWordWrap(true);
        col->addWidget(descripcion);
    }

    col->addWidget(new AppTextField(u"CORREO DE FACTURACIÓN *"_s,
                                    {.keyboardType = AppKeyboard::email,
                                     .onChanged = [this](const QString &t) { _v.emailNegocio = t; },
                                     .text = _v.emailNegocio}));
    col->addWidget(new AppTextField(u"TELÉFONO PBX"_s,
                                    {.keyboardType = AppKeyboard::phone,
                                     .onChanged = [this](const QString &t) { _v.telefonoNegocio = t; },
                                     .text = _v.telefonoNegocio}));

    auto *departamento = new DepartamentoDropdown(_v.departamento, [this](const QString &d) {
        _v.departamento = d;
        _v.municipio.reset();
        elegido();
    });
    departamento->setObjectName(u"departamento"_s);
    auto *municipio = new MunicipioDropdown(_v.departamento, _v.municipio, [this](const QString &m) {
        _v.municipio = m;
        elegido();
    });
    municipio->setObjectName(u"municipio"_s);
    col->addWidget(fila({{departamento, 1}, {municipio, 1}}));

    col->addWidget(new AppTextField(u"DIRECCIÓN *"_s, {.onChanged = [this](const QString &t) { _v.direccion = t; },
                                                      .text = _v.direccion}));

    AppDropdownItems sedes;
    for (const auto &[n, texto] : registro::numerosSedes())
        sedes.append({QVariant(n), texto});
    col->addWidget(new AppDropdownField(u"NÚMERO DE SEDES / SUCURSALES"_s, _v.numSedes, sedes,
                                        [this](const QVariant &v) {
                                            _v.numSedes = v.toInt();
                                            elegido();
                                        }));
    return w;
}

QWidget *RegistroForm::construirPropietario()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    const auto texto = [](const QString &label, QString *destino, AppKeyboard teclado = AppKeyboard::text,
                          TextInputFormatters formatos = {}) {
        AppTextFieldOptions o;
        o.keyboardType = teclado;
        o.onChanged = [destino](const QString &t) { *destino = t; };
        o.inputFormatters = std::move(formatos);
        o.text = *destino;
        return new AppTextField(label, o);
    };
    const auto desplegable = [this](const QString &label, const QString *actual, const registro::Opciones &o,
                                    std::function<void(const QString &)> fijar) {
        return new AppDropdownField(label, *actual, items(o), [this, fijar](const QVariant &v) {
            fijar(v.toString());
            elegido();
        });
    };

    col->addWidget(new Seccion(u"IDENTIDAD"_s));
    col->addWidget(fila({{texto(u"NOMBRES *"_s, &_v.nombres), 1}, {texto(u"APELLIDOS *"_s, &_v.apellidos), 1}}));
    col->addWidget(fila({{desplegable(u"TIPO DOC. *"_s, &_v.tipoDocumento, registro::tiposDocumento(),
                                      [this](const QString &s) { _v.tipoDocumento = s; }),
                          4},
                         {texto(u"N° DOCUMENTO *"_s, &_v.numeroDocumento, AppKeyboard::number,
                                {std::make_shared<SoloDigitos>()}),
                          6}}));
    auto *genero = new AppDropdownField(u"GÉNERO *"_s, valor(_v.genero), items(registro::generos()),
                                        [this](const QVariant &v) {
                                            _v.genero = v.toString();
                                            elegido();
                                        });
    genero->setObjectName(u"genero"_s);
    using app_date_field::AppDateField;
    auto *nacimiento = AppDateField::picker(u"FECHA NACIMIENTO"_s, _v.fechaNacimiento, [this](const QDate &d) {
        _v.fechaNacimiento = d;
        elegido();
    });
    col->addWidget(fila({{genero, 1}, {nacimiento, 1}}));

    col->addSpacing(6);
    col->addWidget(new Seccion(u"CONTACTO"_s));
    col->addWidget(fila({{texto(u"CORREO PERSONAL *"_s, &_v.email, AppKeyboard::email), 1},
                         {texto(u"CELULAR *"_s, &_v.celular, AppKeyboard::phone), 1}}));
    auto *departamento = new DepartamentoDropdown(_v.departamentoEmpleado, [this](const QString &d) {
        _v.departamentoEmpleado = d;
        _v.municipioEmpleado.reset();
        elegido();
    });
    departamento->setObjectName(u"departamentoEmpleado"_s);
    auto *municipio = new MunicipioDropdown(_v.departamentoEmpleado, _v.municipioEmpleado, [this](const QString &m) {
        _v.municipioEmpleado = m;
        elegido();
    });
    municipio->setObjectName(u"municipioEmpleado"_s);
    col->addWidget(fila({{departamento, 1}, {municipio, 1}}));
    col->addWidget(texto(u"DIRECCIÓN"_s, &_v.direccionEmpleado));

    col->addSpacing(6);
    col->addWidget(new Seccion(u"INFORMACIÓN LABORAL"_s));
    col->addWidget(fila({{texto(u"CARGO"_s, &_v.cargo), 1},
                         {desplegable(u"TIPO CONTRATO"_s, &_v.tipoContrato, registro::tiposContrato(),
                                      [this](const QString &s) { _v.tipoContrato = s; }),
                          1}}));
    auto *ingreso = AppDateField::picker(u"FECHA INGRESO"_s, _v.fechaIngreso, [this](const QDate &d) {
        _v.fechaIngreso = d;
        elegido();
    });
    col->addWidget(fila({{texto(u"SALARIO BASE"_s, &_v.salarioBase, AppKeyboard::number,
                                {std::make_shared<SoloDigitos>(), std::make_shared<moneda::MonedaInputFormatter>()}),
                          1},
                         {ingreso, 1}}));

    col->addSpacing(6);
    col->addWidget(new Seccion(u"SEGURIDAD SOCIAL Y PAGO  ·  opcional"_s));
    col->addWidget(fila({{texto(u"EPS"_s, &_v.eps), 1}, {texto(u"FONDO PENSIÓN"_s, &_v.afpPension), 1}}));
    col->addWidget(fila({{texto(u"ARL"_s, &_v.arl), 1}, {texto(u"CAJA COMPENSACIÓN"_s, &_v.cajaCompensacion), 1}}));
    col->addWidget(fila({{texto(u"BANCO"_s, &_v.banco), 4},
                         {desplegable(u"TIPO CUENTA"_s, &_v.tipoCuenta, registro::tiposCuenta(),
                                      [this](const QString &s) { _v.tipoCuenta = s; }),
                          3},
                         {texto(u"N° CUENTA"_s, &_v.numeroCuenta, AppKeyboard::number), 4}}));
    return w;
}

QWidget *RegistroForm::construirAcceso()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    auto *usuario = new AppTextField(u"NOMBRE DE USUARIO *"_s,
                                     {.onChanged = [this](const QString &t) { _v.username = t; }, .text = _v.username});
    usuario->setObjectName(u"username"_s);
    col->addWidget(usuario);

    auto *ojo = new GlyphIcon(_claveOculta ? kIconoOjo : kIconoOjoTachado, 17, &OrvaneColors::text3);
    OrvanePressableOptions oo;
    oo.hoverSlot = &OrvaneColors::text2;
    oo.padding = QMargins(6, 6, 6, 6);
    oo.borderRadius = 6;
    oo.semanticLabel = u"Mostrar contraseña"_s;
    auto *toggle = new OrvanePressable(ojo, oo);
    AppTextFieldOptions co;
    co.obscure = _claveOculta;
    co.onChanged = [this](const QString &t) { _v.password = t; };
    co.suffix = toggle;
    co.text = _v.password;
    auto *clave = new AppTextField(u"CONTRASEÑA *"_s, co);
    clave->setObjectName(u"password"_s);
    toggle->setOnTap([this, clave, ojo] {
        _claveOculta = !_claveOculta;
        clave->setObscured(_claveOculta);
        ojo->setGlyph(_claveOculta ? kIconoOjo : kIconoOjoTachado);
    });
    col->addWidget(clave);
    col->addWidget(aceptacionLegal());
    return w;
}

QWidget *RegistroForm::aceptacionLegal()
{
    auto *caja = new CajaLegal;
    caja->setObjectName(u"aceptacionLegal"_s);
    caja->aceptado = _v.aceptaLegal;
    auto *check = new QCheckBox(caja);
    check->setObjectName(u"aceptaLegal"_s);
    check->setChecked(_v.aceptaLegal);
    check->setCursor(Qt::PointingHandCursor);

    const OrvaneColors &c = OrvaneColorsX::c(this);
    const QString enlace = u"<a href=\"%1\" style=\"color:%2; font-weight:700; text-decoration:none\">%3</a>"_s;
    const QString acento = c.accent.name();
    const QString frase = u"He leído y acepto los "_s + enlace.arg(u"terminos"_s, acento, u"Términos y Condiciones"_s)
        + u", la "_s + enlace.arg(u"privacidad"_s, acento, u"Política de Privacidad"_s) + u" y el "_s
        + enlace.arg(u"encargo"_s, acento, u"Acuerdo de Tratamiento de Datos"_s) + u"."_s;
    auto *texto = new QLabel(frase, caja);
    texto->setTextFormat(Qt::RichText);
    texto->setWordWrap(true);
    texto->setFont(AppType::body().withSize(12.5).font());
    QPalette pal = texto->palette();
    pal.setColor(QPalette::WindowText, c.text2);
    texto->setPalette(pal);
    texto->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The links name the document slugs: "terminos", "privacidad", "encargo".
    connect(texto, &QLabel::linkActivated, this,
            [this](const QString &slug) { QCoro::connect(DocumentoLegalModal::mostrar(this, slug), this, [] {}); });

    auto *fila = new QHBoxLayout(caja);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(10);
    fila->addWidget(check, 0, Qt::AlignTop);
    fila->addWidget(texto, 1);

    connect(check, &QCheckBox::toggled, this, [this, caja](bool on) {
        _v.aceptaLegal = on;
        caja->aceptado = on;
        caja->update();
        actualizarBotones();
    });
    return caja;
}

QCoro::Task<> RegistroForm::handleRegistro()
{
    if (!registro::credencialesCompletas(_v)) {
        OrvaneToast::warning(this, u"Usuario y contraseña son obligatorios"_s);
        co_return;
    }
    QPointer<RegistroForm> self(this);
    _enviando = true;
    DatosRegistro datos = registro::datosRegistro(_v);
    const Resultado<Json> r = co_await AuthService::registrar(std::move(datos));
    // A form that was closed meanwhile drops the answer.
    if (!self)
        co_return;
    _enviando = false;
    if (r) {
        OrvaneToast::success(this, u"¡Registro exitoso! Ya puedes iniciar sesión"_s);
        QMetaObject::invokeMethod(
            this, [self] { if (self) Q_EMIT self->registrado(); }, Qt::QueuedConnection);
    } else {
        OrvaneToast::error(this, r.mensaje());
    }
}
