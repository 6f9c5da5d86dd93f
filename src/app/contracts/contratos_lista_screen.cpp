#include "contratos_lista_screen.h"

#include "contracts/contrato_detalle_view.h"
#include "contracts/contrato_service.h"
#include "contracts/contratos_vocabulario.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/aviso_dialogo.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "commerce/historial_documentos.h"
#include "commerce/piezas_cobro.h"
#include "session/auth_provider.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoContratos = regularGlyph(0xE23A);   // file text
const Glyph kIconoActivos = regularGlyph(0xE184);     // check circle
const Glyph kIconoSuspendidos = regularGlyph(0xE19A);  // clock
const Glyph kIconoRenovar = regularGlyph(0xE108);     // calendar
const Glyph kIconoAvisoCtr = regularGlyph(0xE2CE);    // info
const Glyph kIconoAtraso = regularGlyph(0xE4E0);      // warning
const Glyph kIconoNuevoCtr = boldGlyph(0xE3D4);       // plus

const QString kModulo = u"CONTRATOS"_s;
constexpr int kRenovacionesNombradas = 3;

using tabla::Celda;

QString textoCampo(const Json &c, const char *clave)
{
    const Json *v = json::find(c, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

QList<tabla::Columna> columnasContratos()
{
    const int anchoEstado = int(std::ceil(AppStatusBadge::naturalSize(u"Suspendido"_s).width()));
    return {
        {u"CÓDIGO"_s, 5, {}, Qt::AlignLeft,
         [](const Json &c) {
             return Celda::linea(contratos::numeroContrato(c), AppType::caption().withWeight(700), &OrvaneColors::text3);
         },
         0, true},
        {u"CLIENTE"_s, 9, {}, Qt::AlignLeft,
         [](const Json &c) {
             const QString nombre = textoCampo(c, "nombre_cliente");
             return Celda::linea(nombre.isEmpty() ? u"-"_s : nombre, AppType::body().withWeight(600));
         }},
        {u"PERIODICIDAD"_s, 6, {}, Qt::AlignLeft,
         [](const Json &c) {
             return Celda::linea(contratos::etiquetaPeriodicidad(json::str(c, "periodicidad")), AppType::body());
         }},
        {u"PRÓXIMA GENERACIÓN"_s, 7, {}, Qt::AlignLeft,
         [](const Json &c) {
             const QString texto = textoCampo(c, "proxima_generacion");
             if (texto.isEmpty())
                 return Celda::linea(contratos::estadoDe(c) == u"activo"_s ? u"Calculando…"_s : u"-"_s, AppType::body(),
                                     &OrvaneColors::text3);
             const QString fecha = contratos::fechaContrato(texto).value_or(texto);
             if (!contratos::atrasoSospechoso(c, Clock::now()))
                 return Celda::linea(fecha, AppType::body());
             return Celda::linea(fecha, AppType::body().withWeight(600), &OrvaneColors::danger)
                 .conIcono(kIconoAtraso,
                           u"Próxima generación vencida: revisa si la fecha de inicio quedó mal digitada."_s);
         },
         0, true},
        {u"ESTADO"_s, 6, {}, Qt::AlignLeft,
         [](const Json &c) {
             const contratos::InsigniaContrato i = contratos::insigniaContrato(contratos::estadoDe(c));
             return Celda::insignia(i.clase, i.etiqueta);
         },
         anchoEstado},
        {u"TOTAL"_s, 7, {}, Qt::AlignRight, historial_documentos::celdaTotal},
    };
}

OpcionesLista opcionesContratos()
{
    OpcionesLista o;
    o.nombre = u"Contratos"_s;
    o.pistaBusqueda = u"Buscar por código, cliente o identificación..."_s;
    o.esperarAlEscribir = false;  // the search filters what is loaded, at every change
    o.porPagina = 1000000;
    o.orden = QString();
    o.claveId = "id_contrato";
    o.claveNombre = "codigo_comercial";
    o.textoVacio = u"No se encontraron contratos"_s;
    o.iconoVacio = kIconoContratos;
    o.filtros = {FiltroLista::porEstado(u"filtroEstadoContrato"_s, {{u"borrador"_s, u"Borrador"_s},
                                                                     {u"activo"_s, u"Activo"_s},
                                                                     {u"suspendido"_s, u"Suspendido"_s},
                                                                     {u"terminado"_s, u"Terminado"_s}})};
    o.error = VistaError::sinConexion();
    o.errorServidor = VistaError::delServidor();
    return o;
}

PaginaRegistros paginaDe(Json items)
{
    PaginaRegistros p;
    p.total = qint64(items.size());
    p.totalPaginas = 1;
    p.items = std::move(items);
    return p;
}

// The narrowest a figure card reads its label whole: the label, the icon beside it and the card's
// padding.
int anchoKpiEntero(const QString &etiqueta)
{
    constexpr int kIconoYHueco = 15 + 4;
    const qreal texto = QFontMetricsF(AppType::label().font()).horizontalAdvance(etiqueta);
    return int(std::ceil(texto)) + kIconoYHueco + Metrics::kCardPadding.left() + Metrics::kCardPadding.right() + 2;
}

qsizetype contarEstado(const Json &lista, const QString &estado)
{
    qsizetype n = 0;
    for (const Json &c : lista)
        if (json::str(c, "estado") == estado)
            ++n;
    return n;
}

} // namespace

// ---- The words of the tab ---------------------------------------------------------------------

namespace contratos {

std::optional<AvisoRenovacion> avisoRenovacion(const Json &renovaciones)
{
    if (!renovaciones.is_array() || renovaciones.empty())
        return std::nullopt;
    const qsizetype n = qsizetype(renovaciones.size());
    AvisoRenovacion a;
    a.titulo = QString::number(n) + u" contrato"_s + (n == 1 ? QString() : u"s"_s) + u" vence"_s
        + (n == 1 ? QString() : u"n"_s) + u" en los próximos 30 días"_s;
    QStringList nombrados;
    for (qsizetype i = 0; i < std::min<qsizetype>(n, kRenovacionesNombradas); ++i) {
        const Json &r = renovaciones.at(size_t(i));
        nombrados << textoCampo(r, "codigo_comercial") + u" · "_s + textoCampo(r, "nombre_cliente");
    }
    a.detalle = nombrados.join(u"  —  "_s);
    if (n > kRenovacionesNombradas)
        a.detalle += u"  y "_s + QString::number(n - kRenovacionesNombradas) + u" más"_s;
    return a;
}

QStringList accionesDetalle(const QString &estado, bool puedeEditar, bool puedeEliminar)
{
    QStringList a;
    if (puedeEditar && contratoEditable(estado))
        a << u"Editar"_s;
    if (puedeEliminar && estado == u"borrador"_s)
        a << u"Eliminar"_s;
    if (puedeEditar && (estado == u"borrador"_s || estado == u"suspendido"_s))
        a << u"Activar"_s;
    if (puedeEditar && estado == u"activo"_s)
        a << u"Suspender"_s;
    if (puedeEditar && (estado == u"activo"_s || estado == u"suspendido"_s))
        a << u"Terminar"_s;
    return a;
}

bool atrasoSospechoso(const Json &contrato, const QDateTime &ahora)
{
    if (json::str(contrato, "estado") != u"suspendido"_s)
        return false;
    const QString texto = textoCampo(contrato, "proxima_generacion");
    if (texto.isEmpty())
        return false;
    const auto fecha = iso8601::parse(texto);
    return fecha && *fecha < ahora;
}

Json filtrados(const Json &lista, const QString &texto)
{
    const QString buscado = texto.trimmed().toLower();
    if (buscado.isEmpty() || !lista.is_array())
        return lista.is_array() ? lista : Json::array();
    Json r = Json::array();
    for (const Json &c : lista) {
        const bool coincide = textoCampo(c, "codigo_comercial").toLower().contains(buscado)
            || textoCampo(c, "nombre_cliente").toLower().contains(buscado)
            || textoCampo(c, "identificacion_cliente").toLower().contains(buscado);
        if (coincide)
            r.push_back(c);
    }
    return r;
}

} // namespace contratos

// ---- The list -----------------------------------------------------------------------------------

ListaContratos::ListaContratos(AppState &state, AbrirFormulario abrirFormulario, QWidget *parent)
    : ListaRegistros(opcionesContratos(), parent)
    , _state(state)
    , _abrirFormulario(std::move(abrirFormulario))
{
    setObjectName(u"listaContratos"_s);
    setColumnas(columnasContratos());
    QPointer<ListaContratos> self(this);
    tabla()->setAlPulsarFila([self](const Json &c) {
        if (self)
            self->verDetalle(c);
    });
    tabla()->setAyudaFila([](const Json &c) -> QString {
        return json::find(c, "codigo_comercial") && !json::find(c, "codigo_comercial")->is_null()
            ? u"Contrato "_s + contratos::numeroContrato(c)
            : contratos::tituloContrato(c);
    });

    AppKpiCard::Options ancho;
    ancho.width = std::nullopt;
    _kpiTotal = new AppKpiCard(u"Total contratos"_s, QString(), kIconoContratos, ancho);
    _kpiTotal->setObjectName(u"kpiTotalContratos"_s);
    _kpiActivos = new AppKpiCard(u"Activos"_s, QString(), kIconoActivos, ancho);
    _kpiActivos->setObjectName(u"kpiActivos"_s);
    _kpiSuspendidos = new AppKpiCard(u"Suspendidos"_s, QString(), kIconoSuspendidos, ancho);
    _kpiSuspendidos->setObjectName(u"kpiSuspendidos"_s);
    _kpiRenovar = new AppKpiCard(u"Por renovar (30 días)"_s, QString(), kIconoRenovar, ancho);
    _kpiRenovar->setObjectName(u"kpiPorRenovar"_s);
    _nuevo = AppButton::primary(u"Nuevo contrato"_s, {.icon = kIconoNuevoCtr, .onPressed = [self] {
                                                          if (self && self->_abrirFormulario)
                                                              self->_abrirFormulario(std::nullopt);
                                                      },
                                                      .small = true});
    _nuevo->setObjectName(u"nuevoContrato"_s);

    // The renewal notice, shown while the renewal list holds something.
    _tituloAviso = new OrvaneLabel(QString(), AppType::body().withWeight(700).withColor(OrvaneColors::light().info));
    _tituloAviso->setObjectName(u"tituloRenovacion"_s);
    _tituloAviso->setTextFormat(Qt::PlainText);
    _detalleAviso = new TextoParrafo(QString(), AppType::caption());
    _detalleAviso->setObjectName(u"detalleRenovacion"_s);
    // At most two lines.
    _detalleAviso->setMaximumHeight(QFontMetrics(AppType::caption().font()).lineSpacing() * 2 + 2);
    auto *contenidoAviso = new QWidget;
    {
        using namespace Layouting;
        Row{align(new GlyphIcon(kIconoAvisoCtr, 18, &OrvaneColors::info), Qt::AlignTop),
            grow(Column{_tituloAviso, _detalleAviso}.spacing(Metrics::kGapHair))}
            .spacing(Metrics::kGapIcon)
            .margins(Metrics::kTilePadding)
            .attachTo(contenidoAviso);
    }
    _aviso = new CajaTono(&OrvaneColors::info, contenidoAviso);
    _aviso->setObjectName(u"avisoRenovacion"_s);
    _aviso->hide();

    // The cards share the width; where it is too narrow for their labels they scroll sideways,
    // and the button stays in sight.
    auto *tira = new QWidget;
    for (AppKpiCard *k : {_kpiTotal, _kpiActivos, _kpiSuspendidos, _kpiRenovar})
        k->setMinimumWidth(anchoKpiEntero(k->label()));
    {
        using namespace Layouting;
        Row{grow(_kpiTotal), grow(_kpiActivos), grow(_kpiSuspendidos), grow(_kpiRenovar)}
            .spacing(Metrics::kGapRow)
            .attachTo(tira);
    }
    auto *figuras = new QScrollArea;
    figuras->setObjectName(u"figurasContratos"_s);
    figuras->setFrameShape(QFrame::NoFrame);
    figuras->setWidgetResizable(true);
    figuras->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    figuras->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    figuras->viewport()->setAutoFillBackground(false);
    figuras->setWidget(tira);
    tira->setAutoFillBackground(false);
    figuras->setFixedHeight(tira->sizeHint().height() + Metrics::kGapInline + 2);

    auto *encabezado = new QWidget;
    encabezado->setObjectName(u"encabezadoContratos"_s);
    {
        using namespace Layouting;
        Column{Row{grow(figuras), align(_nuevo, Qt::AlignVCenter)}.spacing(Metrics::kGapRow), _aviso}
            .spacing(Metrics::kGapRow)
            .attachTo(encabezado);
    }
    setEncabezado(encabezado);
    connect(&_state.read<PuedeProvider>(), &Provider::changed, this, &ListaContratos::seguirPermisos);
    seguirPermisos();
    iniciar();
}

void ListaContratos::seguirPermisos()
{
    _nuevo->setVisible(_state.read<PuedeProvider>().puede(kModulo, u"crear"_s));
}

QCoro::Task<Resultado<PaginaRegistros>> ListaContratos::cargarPagina(ConsultaLista consulta)
{
    const QString estado = consulta.filtro(u"estado"_s).value_or(QString());
    // Only the search changed: the loaded contracts are filtered here, with no request. While a
    // request is on its way its answer is the one to filter, so the search waits for a new one.
    if (_cargado && _enCurso == 0 && estado == _estadoCargado && consulta.busqueda != _busquedaMostrada) {
        _busquedaMostrada = consulta.busqueda;
        co_return Resultado<PaginaRegistros>::exito(paginaDe(contratos::filtrados(_contratos, consulta.busqueda)));
    }

    QPointer<ListaContratos> self(this);
    const quint64 peticion = ++_peticion;
    ++_enCurso;
    const Resultado<Json> lista = co_await ContratoService::fetchContratos(estado);
    if (!self)
        co_return Resultado<PaginaRegistros>::fallo({}, TipoFallo::Red);
    const Resultado<Json> renovar = co_await ContratoService::fetchPorRenovar();
    if (!self)
        co_return Resultado<PaginaRegistros>::fallo({}, TipoFallo::Red);
    --_enCurso;
    // A newer load owns the screen; the list drops this answer too.
    if (peticion != _peticion)
        co_return Resultado<PaginaRegistros>::fallo({}, TipoFallo::Red);

    _renovaciones = renovar.ok() && renovar.valor().is_array() ? renovar.valor() : Json::array();
    _errorRenovacion = !renovar.ok();
    if (!lista.ok()) {
        _contratos = Json::array();
        _cargado = false;
        co_return Resultado<PaginaRegistros>::falloDe(lista);
    }
    _contratos = lista.valor().is_array() ? lista.valor() : Json::array();
    _cargado = true;
    _estadoCargado = estado;
    _busquedaMostrada = consulta.busqueda;
    co_return Resultado<PaginaRegistros>::exito(paginaDe(contratos::filtrados(_contratos, consulta.busqueda)));
}

void ListaContratos::mostrarFiguras()
{
    // Before the first answer and after a failed one nothing is counted.
    const bool sinContratos = conError() || (!_cargado && cargando());
    _kpiTotal->setValue(sinContratos ? u"—"_s : QString::number(_contratos.size()));
    _kpiActivos->setValue(sinContratos ? u"—"_s : QString::number(contarEstado(_contratos, u"activo"_s)));
    _kpiSuspendidos->setValue(sinContratos ? u"—"_s : QString::number(contarEstado(_contratos, u"suspendido"_s)));
    const bool sinRenovaciones = _errorRenovacion || (!_cargado && cargando() && _renovaciones.empty());
    _kpiRenovar->setValue(sinRenovaciones ? u"—"_s : QString::number(_renovaciones.size()));

    const auto aviso = contratos::avisoRenovacion(_renovaciones);
    _aviso->setVisible(aviso.has_value());
    _tituloAviso->setText(aviso ? aviso->titulo : QString());
    _detalleAviso->setTexto(aviso ? aviso->detalle : QString());
}

// ---- The detail and its actions -------------------------------------------------------------------

void ListaContratos::verDetalle(Json contrato)
{
    QCoro::connect(mostrarDetalle(std::move(contrato)), this, [] {});
}

QCoro::Task<> ListaContratos::mostrarDetalle(Json c)
{
    QPointer<ListaContratos> self(this);
    const QString estado = contratos::estadoDe(c);
    const auto &puede = _state.read<PuedeProvider>();
    const bool editar = puede.puede(kModulo, u"editar"_s);
    const bool eliminar = puede.puede(kModulo, u"eliminar"_s);

    auto *cuerpo = new ContratoDetalleView(_state, c);
    const QPointer<QWidget> dialogo(cuerpo);
    const auto cerrarDetalle = [dialogo] {
        if (dialogo)
            if (AppModal *m = AppModal::of(dialogo))
                m->close();
    };
    QList<QWidget *> acciones;
    for (const QString &accion : contratos::accionesDetalle(estado, editar, eliminar)) {
        std::function<void()> actuar;
        if (accion == u"Editar"_s) {
            actuar = [self, c] { QCoro::connect(self->editar(c), self.data(), [] {}); };
        } else if (accion == u"Eliminar"_s) {
            actuar = [self, c] { QCoro::connect(self->confirmarEliminar(c), self.data(), [] {}); };
        } else if (accion == u"Activar"_s) {
            actuar = [self, c] { QCoro::connect(self->cambiarEstado(c, u"activo"_s), self.data(), [] {}); };
        } else if (accion == u"Suspender"_s) {
            actuar = [self, c] {
                QCoro::connect(self->confirmarTransicion(
                                   c, u"suspendido"_s, u"Suspender contrato"_s,
                                   u"El contrato deja de facturar períodos hasta que lo reactives. Es una pausa reversible."_s,
                                   false),
                               self.data(), [] {});
            };
        } else {
            actuar = [self, c] {
                QCoro::connect(self->confirmarTransicion(c, u"terminado"_s, u"Terminar contrato"_s,
                                                         u"Esta acción es DEFINITIVA: el contrato deja de facturar y ya "
                                                         u"no podrás reactivarlo ni editarlo."_s,
                                                         true),
                               self.data(), [] {});
            };
        }
        const bool peligro = accion == u"Eliminar"_s || accion == u"Terminar"_s;
        const AppButtonAction pulsar = [self, cerrarDetalle, actuar] {
            cerrarDetalle();
            if (self)
                actuar();
        };
        AppButton *b = peligro ? AppButton::danger(accion, {.onPressed = pulsar, .small = true})
                               : AppButton::secondary(accion, {.onPressed = pulsar, .small = true});
        b->setObjectName(u"accionContrato"_s + accion);
        acciones.append(b);
    }

    AppModalOptions o;
    o.subtitle = textoCampo(c, "nombre_cliente");
    o.actions = acciones;
    o.envolverAcciones = true;
    o.width = 640;
    co_await AppModal::show(cuerpo, this, contratos::tituloContrato(c), std::move(o));
}

QCoro::Task<> ListaContratos::confirmarTransicion(Json c, QString estado, QString titulo, QString mensaje,
                                                  bool destructivo)
{
    QPointer<ListaContratos> self(this);
    OpcionesAviso o;
    o.titulo = titulo;
    o.subtitulo = textoCampo(c, "codigo_comercial");
    o.texto = mensaje;
    o.icono = kIconoAtraso;
    o.tono = destructivo ? &OrvaneColors::danger : &OrvaneColors::warning;
    o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma},
                 destructivo ? BotonAviso{u"Sí, terminar"_s, BotonAviso::Tipo::peligro}
                             : BotonAviso{u"Confirmar"_s, BotonAviso::Tipo::primario}};
    o.nombre = u"confirmarTransicion"_s;
    const int r = co_await mostrarAviso(this, std::move(o));
    if (!self || r != 1)
        co_return;
    co_await cambiarEstado(std::move(c), std::move(estado));
}

QCoro::Task<> ListaContratos::cambiarEstado(Json c, QString estado)
{
    const auto id = json::intId(c, "id_contrato");
    if (!id)
        co_return;
    solicitud::Opciones opciones =
        escrituraDeRegistro(u"Contrato marcado como "_s + contratos::estadoContrato(estado).etiqueta.toLower(),
                            u"No se pudo actualizar el estado"_s);
    co_await solicitud::enviar(this, ContratoService::cambiarEstado(*id, estado), std::move(opciones));
}

QCoro::Task<> ListaContratos::confirmarEliminar(Json c)
{
    QPointer<ListaContratos> self(this);
    OpcionesAviso o;
    o.titulo = u"Eliminar contrato"_s;
    o.subtitulo = textoCampo(c, "codigo_comercial");
    o.texto = u"Vas a eliminar este contrato en borrador. No se puede deshacer."_s;
    o.icono = glifo::eliminar;
    o.tono = &OrvaneColors::danger;
    o.ancho = 420;
    o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma}, {u"Eliminar"_s, BotonAviso::Tipo::peligro}};
    o.nombre = u"confirmarEliminarContrato"_s;
    const int r = co_await mostrarAviso(this, std::move(o));
    const auto id = json::intId(c, "id_contrato");
    if (!self || r != 1 || !id)
        co_return;
    solicitud::Opciones opciones = escrituraDeRegistro(u"Contrato eliminado"_s, u"No se pudo eliminar"_s);
    co_await solicitud::enviar(this, ContratoService::eliminarContrato(*id), std::move(opciones));
}

QCoro::Task<> ListaContratos::editar(Json c)
{
    QPointer<ListaContratos> self(this);
    const QString estado = contratos::estadoDe(c);
    if (estado == u"activo"_s || estado == u"suspendido"_s) {
        OpcionesAviso o;
        o.titulo = u"Editar contrato "_s + estado;
        o.subtitulo = textoCampo(c, "codigo_comercial");
        o.texto = u"Este contrato ya factura períodos automáticamente: solo se pueden cambiar su FECHA FIN y sus NOTAS. "
                  u"Para cambiar precios, líneas o periodicidad hay que terminarlo y crear uno nuevo. ¿Abrirlo para "
                  u"editar esos dos datos?"_s;
        o.icono = kIconoAtraso;
        o.tono = &OrvaneColors::warning;
        o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma}, {u"Sí, editar"_s, BotonAviso::Tipo::primario}};
        o.nombre = u"confirmarEditarActivo"_s;
        const int r = co_await mostrarAviso(this, std::move(o));
        if (!self || r != 1)
            co_return;
    }
    const auto id = json::intId(c, "id_contrato");
    if (!id)
        co_return;
    const Resultado<Json> detalle = co_await ContratoService::fetchDetalle(*id);
    if (!self)
        co_return;
    if (!detalle.ok() || !detalle.valor().is_object()) {
        OrvaneToast::error(self, u"No se pudo cargar el contrato para editarlo"_s);
        co_return;
    }
    if (_abrirFormulario)
        _abrirFormulario(detalle.valor());
}

// ---- The tab --------------------------------------------------------------------------------------

ContratosTab::ContratosTab(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _pila(new QStackedLayout(this))
{
    setObjectName(u"contratosTab"_s);
    QPointer<ContratosTab> self(this);
    _lista = new ListaContratos(state, [self](std::optional<Json> contrato) {
        if (self)
            self->abrirFormulario(std::move(contrato));
    });
    _pila->addWidget(_lista);
}

void ContratosTab::abrirFormulario(std::optional<Json> contrato)
{
    if (_form)
        return;
    QPointer<ContratosTab> self(this);
    _form = new ContratoFormScreen(_state, std::move(contrato), [self](bool recargar) {
        if (self)
            self->cerrarFormulario(recargar);
    });
    _pila->addWidget(_form);
    _pila->setCurrentWidget(_form);
}

void ContratosTab::cerrarFormulario(bool recargar)
{
    if (_form) {
        _pila->removeWidget(_form);
        _form->hide();
        // The form may be inside its own save when it closes.
        _form->deleteLater();
        _form = nullptr;
    }
    _pila->setCurrentWidget(_lista);
    if (recargar)
        _lista->recargar();
}
