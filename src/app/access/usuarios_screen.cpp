#include "usuarios_screen.h"

#include "access/resetear_password_dialog.h"
#include "access/usuario_modal.h"
#include "access/usuario_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/iso8601.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevaCuenta = boldGlyph(0xE3D4);      // plus
const Glyph kCuentas = regularGlyph(0xE4D6);       // users
const Glyph kRestablecer = regularGlyph(0xE2D6);   // key
const Glyph kDesactivar = regularGlyph(0xE4CE);    // user minus
const Glyph kReactivar = regularGlyph(0xEAFA);     // user check

const QString kModulo = u"USUARIOS"_s;

// The colours a role name picks from, by the sum of its UTF-16 code units.
struct TonoRol {
    OrvaneColors::Slot tono;
    QColor color;
};
const TonoRol kTonosRol[] = {
    {&OrvaneColors::info, {}},
    {&OrvaneColors::warning, {}},
    {&OrvaneColors::success, {}},
    {nullptr, QColor(0x7E, 0x57, 0xC2)},
    {nullptr, QColor(0x26, 0xA6, 0x9A)},
};
const QColor kVioletaOperadores(0x45, 0x27, 0xA0);

// A badge's tint: the badge colour at alpha 20 of 255.
constexpr qreal kAlfaInsignia = 20.0 / 255.0;

using tabla::Celda;

QList<tabla::Columna> columnasCuentas()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"CODIGO"_s,
         .celda = [](const Json &r) {
             const QString codigo = CuentaUsuario::de(r).codigoComercial;
             return Celda::linea(codigo.isEmpty() ? u"-"_s : codigo, AppType::caption());
         }},
        {.titulo = u"USUARIO"_s, .peso = 14, .clave = u"USUARIO"_s,
         .celda = [](const Json &r) {
             return Celda::linea(CuentaUsuario::de(r).arroba(), AppType::body().withWeight(600));
         }},
        {.titulo = u"NOMBRE"_s, .peso = 20, .clave = u"NOMBRE"_s,
         .celda = [](const Json &r) {
             return Celda::linea(CuentaUsuario::de(r).nombreCompleto.toUpper(), AppType::title().withWeight(700));
         }},
        {.titulo = u"ROL"_s, .peso = 14,
         .celda = [](const Json &r) {
             const InsigniaRol i = InsigniaRol::de(CuentaUsuario::de(r));
             return i.tono ? Celda::insignia(i.texto, i.tono, kAlfaInsignia)
                           : Celda::insignia(i.texto, i.color, kAlfaInsignia);
         }},
        {.titulo = u"ÚLTIMO ACCESO"_s, .peso = 14,
         .celda = [](const Json &r) {
             return Celda::linea(UsuariosScreen::fechaAcceso(CuentaUsuario::de(r).ultimoAcceso), AppType::caption());
         },
         .entera = true},
        ListaRegistros::columnaEstado(9, u"ESTADO"_s, [](const Json &r) { return CuentaUsuario::de(r).activo; }),
        {.titulo = u"ACCIONES"_s, .peso = 14},
    };
}

OpcionesLista opcionesCuentas()
{
    OpcionesLista o;
    o.nombre = u"Usuarios"_s;
    o.pistaBusqueda = u"Buscar por usuario o nombre..."_s;
    o.porPagina = UsuarioState::kPorPagina;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    FiltroLista estado;
    estado.clave = u"estado"_s;
    estado.etiqueta = u"Estado"_s;
    estado.opciones = {{u"ACTIVOS"_s, u"Activas"_s}, {u"INACTIVOS"_s, u"Inactivas"_s}};
    estado.textoTodos = u"Todos"_s;
    estado.nombreObjeto = u"filtroEstado"_s;
    o.filtros = {estado};
    o.claveId = "id_usuario";
    o.claveNombre = "nombre_completo";
    o.textoVacio = u"No se encontraron cuentas"_s;
    o.iconoVacio = kCuentas;
    o.recargasSilenciosas = true;
    return o;
}

} // namespace

AccionesCuenta AccionesCuenta::de(const CuentaUsuario &cuenta, std::optional<qint64> idPropio, bool puedeEditar,
                                  bool puedeEliminar)
{
    AccionesCuenta a;
    if (cuenta.esSistema()) {
        a.editar = a.restablecer = a.activar = {false, u"No editable"_s};
        return a;
    }
    const bool propia = idPropio && cuenta.idUsuario == idPropio;
    const bool conId = cuenta.idUsuario.has_value();
    a.editar = {puedeEditar && conId, puedeEditar ? u"Editar"_s : u"Sin permiso"_s};
    if (propia)
        a.restablecer = {false, u"Usa \"Cambiar contraseña\""_s};
    else if (!cuenta.activo)
        a.restablecer = {false, u"Cuenta desactivada"_s};
    else
        a.restablecer = {puedeEditar && conId, puedeEditar ? u"Restablecer contraseña"_s : u"Sin permiso"_s};
    if (propia)
        a.activar = {false, u"Es tu cuenta"_s};
    else if (!puedeEliminar)
        a.activar = {false, u"Sin permiso"_s};
    else
        a.activar = {conId, cuenta.activo ? u"Desactivar"_s : u"Reactivar"_s};
    return a;
}

InsigniaRol InsigniaRol::de(const CuentaUsuario &cuenta)
{
    const QString rol = cuenta.rol.toLower();
    const QString &nombre = cuenta.rolNombre;
    InsigniaRol i;
    QString texto = nombre.isEmpty() ? rol : nombre;
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    i.texto = texto;
    if (rol == u"administrador"_s) {
        i.tono = &OrvaneColors::accent;
    } else if (rol == u"superusuario"_s) {
        i.color = kVioletaOperadores;
    } else {
        uint suma = 0;
        for (const QChar c : nombre)
            suma += c.unicode();
        const TonoRol &t = kTonosRol[suma % std::size(kTonosRol)];
        i.tono = t.tono;
        i.color = t.color;
    }
    return i;
}

UsuariosScreen::UsuariosScreen(AppState &state, QWidget *parent)
    : ListaRegistros(opcionesCuentas(), parent)
    , _state(state)
{
    setObjectName(u"usuariosScreen"_s);
    QPointer<UsuariosScreen> self(this);
    setColumnas(columnasCuentas());

    const auto reglas = [self](const Json &r) { return self ? self->accionesDe(r) : AccionesCuenta(); };
    tabla::AccionFila editar{u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s,
                             [self](const Json &r) {
                                 if (self)
                                     self->abrirModal(r);
                             }};
    editar.habilitar = [reglas](const Json &r) { return reglas(r).editar.habilitada; };
    editar.ayudaDe = [reglas](const Json &r) { return reglas(r).editar.ayuda; };

    tabla::AccionFila restablecer{u"restablecer"_s, kRestablecer, &OrvaneColors::warning, u"Restablecer contraseña"_s,
                                  [self](const Json &r) {
                                      if (self)
                                          QCoro::connect(self->resetearPassword(r), self.data(), [] {});
                                  }};
    restablecer.habilitar = [reglas](const Json &r) { return reglas(r).restablecer.habilitada; };
    restablecer.ayudaDe = [reglas](const Json &r) { return reglas(r).restablecer.ayuda; };

    // An active account goes through the delete confirmation (the server deletes or deactivates);
    // an inactive one is reactivated in the account dialog, with its active switch.
    AppState *estado = &state;
    const PeticionId eliminarCuenta = [estado](qint64 id) {
        const qint64 negocio = estado->read<AuthNotifier>().idNegocio().value_or(0);
        return estado->read<UsuarioNotifier>().eliminarUsuario(id, negocio);
    };
    tabla::AccionFila desactivar =
        accionEliminar(u"cuenta"_s, &UsuarioService::checkEliminable, eliminarCuenta, &ListaRegistros::activo);
    desactivar.id = u"desactivar"_s;
    desactivar.icono = kDesactivar;
    desactivar.ayuda = u"Desactivar"_s;
    desactivar.habilitar = [reglas](const Json &r) { return reglas(r).activar.habilitada; };
    desactivar.ayudaDe = [reglas](const Json &r) { return reglas(r).activar.ayuda; };
    tabla::AccionFila reactivar{u"reactivar"_s, kReactivar, &OrvaneColors::info, u"Reactivar"_s,
                                [self](const Json &r) {
                                    if (self)
                                        self->abrirModal(r);
                                },
                                [](const Json &r) { return !ListaRegistros::activo(r); }};
    reactivar.habilitar = desactivar.habilitar;
    reactivar.ayudaDe = desactivar.ayudaDe;
    setAcciones({editar, restablecer, desactivar, reactivar});

    AppButton::Options nueva;
    nueva.icon = kNuevaCuenta;
    nueva.small = true;
    // The button belongs to the screen: while it can be pressed the screen stands.
    nueva.onPressedAsync = [this] { return abrirNuevaCuenta(); };
    _nueva = AppButton::primary(u"Nueva cuenta"_s, nueva);
    _nueva->setObjectName(u"nuevaCuenta"_s);
    _kpiTotal = new AppKpiCard(u"Total cuentas"_s, QString(), kCuentas);
    _kpiTotal->setObjectName(u"kpiTotalCuentas"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Cuentas de ingreso y roles del sistema"_s;
    o.actions = {_nueva};
    o.metrics = {_kpiTotal};
    auto *encabezado = new AppPageHeader(u"Usuarios y Accesos"_s, o);
    encabezado->setObjectName(u"encabezadoUsuarios"_s);
    setEncabezado(encabezado);

    // The grants are watched: a change of the session's permissions shows at once.
    PuedeProvider &puede = state.read<PuedeProvider>();
    const auto seguirPermisos = [self] {
        if (!self)
            return;
        self->_nueva->setVisible(self->_state.read<PuedeProvider>().puede(kModulo, u"crear"_s));
        self->tabla()->refrescar();
    };
    connect(&puede, &Provider::changed, this, seguirPermisos);
    seguirPermisos();
    iniciar();
}

AccionesCuenta UsuariosScreen::accionesDe(const Json &registro) const
{
    const auto &sesion = _state.read<AuthNotifier>().sesion();
    const PuedeProvider &puede = _state.read<PuedeProvider>();
    return AccionesCuenta::de(CuentaUsuario::de(registro), sesion ? sesion->idUsuario : std::nullopt,
                              puede.puede(kModulo, u"editar"_s), puede.puede(kModulo, u"eliminar"_s));
}

QString UsuariosScreen::fechaAcceso(const std::optional<QString> &ultimoAcceso)
{
    if (!ultimoAcceso)
        return u"Nunca"_s;
    const std::optional<QDateTime> leida = iso8601::parse(*ultimoAcceso);
    if (!leida || !leida->isValid())
        return u"-"_s;
    const QDateTime local = leida->toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return u"%1/%2/%3 %4:%5"_s.arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

bool UsuariosScreen::puedeCargar() const
{
    return _state.read<AuthNotifier>().haySesion();
}

QCoro::Task<Resultado<PaginaRegistros>> UsuariosScreen::cargarPagina(ConsultaLista consulta)
{
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    ConsultaUsuarios c;
    c.search = consulta.busqueda;
    c.estado = consulta.filtro(u"estado"_s).value_or(u"TODOS"_s);
    c.sortBy = consulta.ordenarPor;
    c.ascending = consulta.ascendente;
    UsuarioNotifier &cuentas = _state.read<UsuarioNotifier>();
    Resultado<PaginaUsuarios> r;
    if (consulta.pagina > 1)
        r = co_await cuentas.irAPagina(negocio, consulta.pagina, std::move(c));
    else
        r = co_await cuentas.cargarUsuarios(negocio, consulta.silenciosa, std::move(c));
    co_return r.mapear([&consulta](const PaginaUsuarios &p) {
        PaginaRegistros pagina;
        pagina.items = p.usuarios;
        pagina.total = p.total;
        pagina.pagina = consulta.pagina;
        pagina.totalPaginas = UsuarioNotifier::totalPaginas(p);
        return pagina;
    });
}

void UsuariosScreen::mostrarFiguras()
{
    _kpiTotal->setValue(sinFiguras() ? u"—"_s : QString::number(total()));
}

void UsuariosScreen::abrirModal(std::optional<Json> usuario)
{
    QPointer<UsuariosScreen> self(this);
    UsuarioModal::show(this, [self] {
        if (self)
            self->recargarEnSilencio();
    }, _state, _state.read<UsuarioNotifier>().state().rolesAsignables, std::move(usuario));
}

QCoro::Task<> UsuariosScreen::abrirNuevaCuenta()
{
    QPointer<UsuariosScreen> self(this);
    // The roles offered are those the server gives now, so a dialog never offers roles another
    // session left behind.
    co_await load(true);
    if (self)
        self->abrirModal(std::nullopt);
}

QCoro::Task<> UsuariosScreen::resetearPassword(Json registro)
{
    const CuentaUsuario cuenta = CuentaUsuario::de(registro);
    if (!cuenta.idUsuario)
        co_return;
    const qint64 id = *cuenta.idUsuario;
    OperacionResetPassword resetear = [id] { return UsuarioService::resetearPassword(id); };
    // The list is not reloaded: nothing on it changed.
    co_await confirmarResetearPassword(this, cuenta.arroba(), std::move(resetear));
}
