#include "administrar_estaciones_screen.h"

#include "core/app_state.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_skeleton.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/tabla_lista.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "restaurant/salon_service.h"
#include "restaurant/vistas_estado.h"
#include "session/auth_provider.h"

#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStackedLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kModuloCocina = u"COCINA"_s;
const Glyph kIconoEstacion = regularGlyph(0xE262);  // fork and knife
const Glyph kMarcaCasilla = boldGlyph(0xE182);     // check

// The ORDEN field takes digits only.
class SoloDigitos final : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override
    {
        TextEditValue v;
        for (qsizetype i = 0; i < nuevo.text.size(); ++i) {
            if (nuevo.text.at(i).isDigit() && nuevo.text.at(i).unicode() < 128)
                v.text += nuevo.text.at(i);
            else if (i < nuevo.cursor)
                --v.cursor;
            if (i < nuevo.cursor)
                ++v.cursor;
        }
        v.cursor = std::clamp(v.cursor, 0, int(v.text.size()));
        return v;
    }
};

// The check box of the inactive stations, painted from the palette of the moment: the native
// indicator all but disappears on the dark theme.
class CasillaInactivas final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    static constexpr qreal kLado = 16;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {int(kLado) + Metrics::kGapInline + fm.horizontalAdvance(text()) + 2,
                std::max(int(kLado), fm.height()) + Metrics::kGapTight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        constexpr qreal lado = kLado;
        const QRectF caja(0.5, (height() - lado) / 2 + 0.5, lado - 1, lado - 1);
        const bool marcada = isChecked();
        p.setPen(QPen(marcada ? c.accent2 : (underMouse() ? c.accent : c.border3), 1));
        p.setBrush(marcada ? c.accent2 : c.surface);
        p.drawRoundedRect(caja, Metrics::kRadiusSmall - 2, Metrics::kRadiusSmall - 2);
        if (marcada)
            kMarcaCasilla.paint(p, caja.adjusted(2, 2, -2, -2), lado - 4, Qt::white);
        if (hasFocus() && focusPolicy() != Qt::NoFocus) {
            p.setPen(QPen(withAlpha(c.accent, 0.5), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(caja.adjusted(-2, -2, 2, 2), Metrics::kRadiusSmall, Metrics::kRadiusSmall);
        }
        p.setFont(font());
        p.setPen(c.text);
        p.drawText(QRectF(lado + Metrics::kGapInline, 0, width() - lado - Metrics::kGapInline, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }

    void enterEvent(QEnterEvent *e) override
    {
        QCheckBox::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent *e) override
    {
        QCheckBox::leaveEvent(e);
        update();
    }
};

QString nombreDe(const Json &estacion)
{
    return json::str(estacion, "nombre");
}

qint64 ordenDe(const Json &estacion)
{
    return json::integer(estacion, "orden", 0);
}

void cerrarCon(const QPointer<QWidget> &dentro, const QVariant &valor)
{
    if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
        m->close(valor);
}

QCoro::Task<> recargarEstaciones(QPointer<AdministrarEstacionesScreen> pagina)
{
    if (pagina)
        co_await pagina->cargar();
}

// A station write: the toast of its answer (the page's own failure text when the server gave
// none) and, after a success, the list again.
solicitud::Opciones escrituraEstacion(QPointer<AdministrarEstacionesScreen> pagina, QString textoFallo)
{
    solicitud::Opciones o;
    o.recargando([pagina] { return recargarEstaciones(pagina); })
        .conFalloEn([pagina, textoFallo](const QString &mensaje) {
            if (pagina)
                OrvaneToast::error(pagina, mensaje.isEmpty() ? textoFallo : mensaje);
        });
    return o;
}

// "Cancelar" and the dialog's confirming button, answering false and true.
QList<QWidget *> accionesDialogo(QWidget *cuerpo, AppButton *confirmar)
{
    QPointer<QWidget> dentro(cuerpo);
    confirmar->setOnPressed([dentro] { cerrarCon(dentro, true); });
    return {AppButton::ghost(u"Cancelar"_s, {.onPressed = [dentro] { cerrarCon(dentro, false); }}), confirmar};
}

} // namespace

AdministrarEstacionesScreen::AdministrarEstacionesScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"administrarEstaciones"_s);
    QPointer<AdministrarEstacionesScreen> self(this);

    _nueva = AppButton::primary(u"Nueva estación"_s, {.icon = boldGlyph(0xE3D4), .onPressed = [self] {
                                                          if (self)
                                                              QCoro::connect(self->formulario(), self.data(), [] {});
                                                      },
                                                      .small = true});
    _nueva->setObjectName(u"nuevaEstacion"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Los puestos de la cocina — se arman una vez y casi no se vuelven a tocar"_s;
    o.actions = {_nueva};
    o.onBack = [self] {
        if (self && self->_navigator)
            self->_navigator->pop();
    };
    auto *encabezado = new AppPageHeader(u"Administrar estaciones"_s, o, this);

    _casilla = new CasillaInactivas(u"Ver estaciones inactivas"_s, this);
    _casilla->setObjectName(u"verInactivas"_s);
    _casilla->setCursor(Qt::PointingHandCursor);
    _casilla->setFont(AppType::body().font());

    _tabla = new tabla::TablaLista({}, {});
    _tabla->setObjectName(u"tablaEstaciones"_s);
    _tabla->setAtenuada([](const Json &e) { return !activa(e); });
    _tabla->setColumnas({
        {u"ESTACIÓN"_s, 5, {}, Qt::AlignLeft,
         [](const Json &e) { return tabla::Celda::linea(nombreDe(e), AppType::title()); }},
        {u"ESTADO"_s, 2, {}, Qt::AlignLeft,
         [](const Json &e) {
             return activa(e) ? tabla::Celda::linea({}, AppType::body())
                              : tabla::Celda::insignia(AppStatusBadge::Kind::error, u"Inactivo"_s);
         },
         int(AppStatusBadge::naturalSize(u"Inactivo"_s).width()) + 1},
        {u"ORDEN"_s, 2, {}, Qt::AlignLeft,
         [](const Json &e) {
             return tabla::Celda::linea(u"Orden "_s + QString::number(ordenDe(e)), AppType::bodyMuted());
         }},
        {u""_s, 2, {}, Qt::AlignRight, {}},
    });
    const auto abrir = [self](auto metodo) {
        return [self, metodo](const Json &e) {
            if (self)
                QCoro::connect(((*self).*metodo)(e), self.data(), [] {});
        };
    };
    _tabla->setAcciones({
        {u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s,
         [self](const Json &e) {
             if (self)
                 QCoro::connect(self->formulario(e), self.data(), [] {});
         },
         [self](const Json &e) { return self && activa(e) && self->puede(u"editar"_s); }},
        {u"eliminar"_s, glifo::eliminar, &OrvaneColors::danger, u"Eliminar"_s, abrir(&AdministrarEstacionesScreen::eliminar),
         [self](const Json &e) { return self && activa(e) && self->puede(u"eliminar"_s); }},
        {u"reactivar"_s, glifo::reactivar, &OrvaneColors::info, u"Reactivar"_s,
         abrir(&AdministrarEstacionesScreen::reactivar),
         [self](const Json &e) { return self && !activa(e) && self->puede(u"editar"_s); }},
    });

    _esqueleto = new TableSkeleton({1, 1, 1});
    _vacio = vistas_estado::vacia(kIconoEstacion, u"Sin estaciones todavía"_s);
    _vacio->setObjectName(u"sinEstaciones"_s);
    using namespace Layouting;
    _marcoTabla = Column{_tabla, st}.emerge();
    auto *area = new QWidget(this);
    _area = new QStackedLayout(area);
    _area->addWidget(_esqueleto);
    _area->addWidget(_vacio);
    _area->addWidget(_marcoTabla);

    Column{encabezado, _casilla, grow(area)}
        .spacing(Metrics::kGapBlock)
        .margins({Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter})
        .attachTo(this);

    connect(_casilla, &QCheckBox::toggled, this, [this](bool on) { setIncluirInactivas(on); });
    connect(&_state.read<PuedeProvider>(), &Provider::changed, this, [this] { seguirPermisos(); });
    seguirPermisos();
    mostrar();
    recargar();
}

AdministrarEstacionesScreen::~AdministrarEstacionesScreen() = default;

bool AdministrarEstacionesScreen::activa(const Json &estacion)
{
    const Json *v = json::find(estacion, "activa");
    return !(v && v->is_boolean() && !v->get<bool>());
}

bool AdministrarEstacionesScreen::puede(const QString &accion) const
{
    return _state.read<PuedeProvider>().puede(kModuloCocina, accion);
}

std::optional<qint64> AdministrarEstacionesScreen::idNegocio() const
{
    const std::optional<Sesion> &sesion = _state.read<AuthNotifier>().sesion();
    return sesion ? sesion->idNegocio : std::nullopt;
}

void AdministrarEstacionesScreen::seguirPermisos()
{
    _nueva->setVisible(puede(u"crear"_s));
    _tabla->refrescar();
}

void AdministrarEstacionesScreen::recargar()
{
    QCoro::connect(cargar(), this, [] {});
}

void AdministrarEstacionesScreen::setIncluirInactivas(bool incluir)
{
    if (_casilla->isChecked() != incluir) {
        _casilla->setChecked(incluir);  // comes back here through toggled
        return;
    }
    _incluirInactivas = incluir;
    recargar();
}

QCoro::Task<> AdministrarEstacionesScreen::cargar()
{
    QPointer<AdministrarEstacionesScreen> self(this);
    const auto negocio = idNegocio();
    if (!negocio)
        co_return;
    const quint64 g = ++_generacion;
    _cargando = true;
    mostrar();
    Resultado<Json> r = co_await SalonService::fetchEstaciones(*negocio, _incluirInactivas);
    if (!self || g != _generacion)
        co_return;
    _cargando = false;
    if (r) {
        _estaciones = std::move(r.valor());
        _fallo.reset();
    } else {
        _estaciones = Json::array();
        _fallo = std::move(r);
    }
    _tabla->setRegistros(_estaciones);
    mostrar();
}

void AdministrarEstacionesScreen::mostrar()
{
    if (_vistaFallo && (_cargando || !_fallo)) {
        _area->removeWidget(_vistaFallo);
        _vistaFallo->deleteLater();
    }
    if (_cargando) {
        _area->setCurrentWidget(_esqueleto);
    } else if (_fallo) {
        if (!_vistaFallo) {
            QPointer<AdministrarEstacionesScreen> self(this);
            _vistaFallo = vistas_estado::fallo(u"No se pudieron cargar las estaciones"_s,
                                               _fallo->errorRed() ? u"Verifica tu conexión e inténtalo de nuevo"_s
                                                                  : _fallo->mensaje(),
                                               [self] {
                                                   if (self)
                                                       self->recargar();
                                               },
                                               u"reintentarEstaciones"_s);
            _vistaFallo->setObjectName(u"errorEstaciones"_s);
            _area->addWidget(_vistaFallo);
        }
        _area->setCurrentWidget(_vistaFallo);
    } else if (_estaciones.empty()) {
        _area->setCurrentWidget(_vacio);
    } else {
        _area->setCurrentWidget(_marcoTabla);
    }
}

QCoro::Task<> AdministrarEstacionesScreen::formulario(std::optional<Json> estacion)
{
    QPointer<AdministrarEstacionesScreen> self(this);
    const bool editando = estacion.has_value();
    auto *nombre = new AppTextField(u"NOMBRE"_s, {.hint = u"Parrilla, Fría, Barra..."_s, .autofocus = true,
                                                  .text = editando ? nombreDe(*estacion) : QString()});
    nombre->setObjectName(u"nombreEstacion"_s);
    auto *orden = new AppTextField(u"ORDEN"_s, {.hint = u"0"_s, .keyboardType = AppKeyboard::number,
                                                .inputFormatters = {std::make_shared<SoloDigitos>()},
                                                .text = QString::number(editando ? ordenDe(*estacion) : 0)});
    orden->setObjectName(u"ordenEstacion"_s);
    using namespace Layouting;
    QWidget *cuerpo = Column{nombre, orden}.emerge();

    AppModalOptions o;
    o.width = 400;
    o.actions = accionesDialogo(cuerpo, AppButton::primary(editando ? u"Guardar"_s : u"Crear estación"_s));
    QPointer<AppTextField> campoNombre(nombre), campoOrden(orden);
    const QString titulo = editando ? u"Editar estación"_s : u"Nueva estación"_s;
    const QVariant respuesta = co_await AppModal::show(cuerpo, this, titulo, std::move(o));
    if (!self || !respuesta.toBool() || !campoNombre || !campoOrden)
        co_return;
    const QString texto = campoNombre->text().trimmed();
    if (texto.isEmpty()) {
        OrvaneToast::warning(this, u"El nombre de la estación es obligatorio"_s);
        co_return;
    }
    bool esNumero = false;
    const qint64 numero = campoOrden->text().toLongLong(&esNumero);
    Json body = Json::object();
    if (!editando) {
        const auto negocio = idNegocio();
        if (!negocio)
            co_return;
        body["id_negocio"] = *negocio;
    }
    body["nombre"] = json::toStd(texto);
    body["orden"] = esNumero ? numero : 0;

    const std::optional<qint64> id = editando ? json::intId(*estacion, "id_estacion") : std::nullopt;
    if (editando && !id)
        co_return;
    QCoro::Task<Resultado<Json>> escritura =
        editando ? SalonService::actualizarEstacion(*id, std::move(body)) : SalonService::crearEstacion(std::move(body));
    solicitud::Opciones opciones = escrituraEstacion(self, u"No se pudo guardar la estación"_s);
    co_await solicitud::enviar(this, std::move(escritura), std::move(opciones));
}

QCoro::Task<> AdministrarEstacionesScreen::eliminar(Json estacion)
{
    QPointer<AdministrarEstacionesScreen> self(this);
    const auto id = json::intId(estacion, "id_estacion");
    if (!id)
        co_return;
    auto *texto = new OrvaneLabel(u"Vas a dar de baja \""_s + nombreDe(estacion)
                                      + u"\". Los platos que la tengan asignada no se pierden: aparecen en el balde "
                                        "\"Sin estación\" de la pantalla de cocina hasta que la reactives."_s,
                                  AppType::body());
    texto->setObjectName(u"textoBajaEstacion"_s);
    texto->setWordWrap(true);
    using namespace Layouting;
    QWidget *cuerpo = Column{texto}.emerge();
    AppModalOptions o;
    o.width = 420;
    o.actions = accionesDialogo(cuerpo, AppButton::danger(u"Eliminar"_s));
    const QVariant respuesta = co_await AppModal::show(cuerpo, this, u"Confirmar borrado"_s, std::move(o));
    if (!self || !respuesta.toBool())
        co_return;
    solicitud::Opciones opciones = escrituraEstacion(self, u"No se pudo eliminar"_s);
    co_await solicitud::enviar(this, SalonService::eliminarEstacion(*id), std::move(opciones));
}

QCoro::Task<> AdministrarEstacionesScreen::reactivar(Json estacion)
{
    QPointer<AdministrarEstacionesScreen> self(this);
    const auto id = json::intId(estacion, "id_estacion");
    if (!id)
        co_return;
    Json body{{"activa", true}};
    // The page's own text, whatever the server says on success.
    solicitud::Opciones opciones = escrituraEstacion(self, u"No se pudo reactivar"_s);
    opciones.conTextoExito(u"Estación reactivada"_s);
    co_await solicitud::enviar(this, SalonService::actualizarEstacion(*id, std::move(body)), std::move(opciones));
}
