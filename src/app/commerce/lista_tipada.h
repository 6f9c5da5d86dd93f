#pragma once
// The list of typed records, read from its description (tipo_lista.h): the header with the
// figure cards and the section's button, the search band with the state filter, the table of the
// records with their row actions and the paginator; a row opens the detail dialog with the
// buttons the record's state and the user's rights allow.
//
// The records are decoded once by the type's service; the table's rows stand for them by their
// position on the page, so every cell, tooltip and press reads the typed record. A record names
// itself in requests by its `id` (std::optional<qint64>: only a JSON integer); the common flow of
// a button asks nothing for one without it.
//
//   auto *lista = new ListaTipada<Cotizacion, ResumenCotizaciones>(state, tipoCotizaciones());
//
// A screen with flows of its own (a conversion into a sale, opening a form) derives from it and
// hands the description its member functions through listas::flujo(&Pantalla::metodo).
#include "app_export.h"

#include "commerce/documento_service.h"
#include "commerce/encabezado_lista.h"
#include "commerce/tipo_lista.h"
#include "kit/app_kpi_card.h"
#include "kit/lista_registros.h"

#include <QtCore/QPointer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppState;

// What the typed list leaves to one place of code: the header and its button, the e-invoicing
// availability, the detail dialog and the common flow of its buttons.
class ORVANE_APP_EXPORT ListaTipadaBase : public ListaRegistros {
    Q_OBJECT
public:
    AppState &state() const { return _state; }
    // The business of the session, where there is one.
    std::optional<qint64> negocio() const;
    bool puede(const QString &modulo, const QString &accion) const;
    const QString &modulo() const { return _modulo; }

    EncabezadoLista *encabezado() const { return _encabezado; }
    // The section's button of the header, when it has one.
    AppButton *botonEncabezado() const { return _boton; }

    // Whether e-invoicing is offered, and whether its configuration could not be read (or has
    // not been read yet: the server then decides).
    bool feDisponible() const { return _feDisponible; }
    bool feDesconocida() const { return _feDesconocida; }
    QCoro::Task<> cargarDisponibilidadFe();

    // The common flow of a button: the question (when given; its last button goes on), the
    // request, the toast (`exito` after a success; after a failure the server's words, else
    // `fallo`) and, after a success, the page again.
    QCoro::Task<> confirmarYEnviar(std::optional<OpcionesAviso> pregunta,
                                   std::function<QCoro::Task<Resultado<Json>>()> enviar, QString exito, QString fallo);
    // A document read again for its form by `leer`: its map, or nothing once `textoFallo` was told
    // (also for an answer that is not a record); nothing without an id, or when the list went away.
    QCoro::Task<std::optional<Json>> leerParaEditar(std::optional<qint64> id,
                                                    std::function<QCoro::Task<Resultado<Json>>(qint64)> leer,
                                                    QString textoFallo);

protected:
    struct Base {
        QString modulo;
        listas::Encabezado encabezado;
        QList<TarjetaEncabezado> tarjetas;
        bool requiereNegocio = true;
        bool conFacturacionElectronica = false;
    };
    ListaTipadaBase(AppState &state, OpcionesLista opciones, Base base, QWidget *parent);

    bool puedeCargar() const override;
    const QList<AppKpiCard *> &tarjetas() const;
    // Builds the header anew, replacing the one shown (a section whose title and figures follow
    // the business's mode).
    void ponerEncabezado(const listas::Encabezado &encabezado, QList<TarjetaEncabezado> tarjetas);

    // A button of the detail: its look, and what a press does with the button and the way to
    // close the detail.
    struct BotonDetalle {
        QString texto;
        QString nombre;
        listas::Boton boton = listas::Boton::secundario;
        bool dejarAbierto = false;
        std::function<void(QWidget *boton, std::function<void()> cerrar)> pulsar;
        QWidget *propio = nullptr;  // a button built by its own piece, placed instead
    };
    QCoro::Task<> abrirDetalle(QWidget *cuerpo, QString titulo, QString subtitulo, qreal ancho,
                               QList<BotonDetalle> botones);

private:
    void seguirPermisos();

    AppState &_state;
    QString _modulo;
    QString _permisoBoton;
    EncabezadoLista *_encabezado;
    AppButton *_boton = nullptr;
    bool _siguePermisos = false;
    bool _requiereNegocio = true;
    bool _feDisponible = false;
    bool _feDesconocida = true;
};

namespace listas {

// A flow of a button as a member coroutine of the screen that shows the list:
// `flujo(&HistorialCotizacionesScreen::convertirEnVenta)`.
template <typename Pantalla, typename R>
Flujo<R> flujo(QCoro::Task<> (Pantalla::*metodo)(R))
{
    return [metodo](ListaTipadaBase &lista, const R &r, QWidget *, std::function<void()>) {
        auto &pantalla = static_cast<Pantalla &>(lista);
        QCoro::connect((pantalla.*metodo)(r), &lista, [] {});
    };
}

// The row actions of a record with an id (`r.id`, std::optional<qint64>: only a JSON integer)
// whose `activo` tells an active one: edit on every row, pressable on active records; delete (or
// deactivate) through the delete confirmation on active ones, reactivate on inactive ones.
template <typename R>
AccionFila<R> editarFila(std::function<void(ListaTipadaBase &, const R &)> abrir)
{
    return {QStringLiteral("editar"), glifo::editar, &OrvaneColors::text2, QStringLiteral("Editar"), std::move(abrir),
            {}, [](const R &r) { return r.activo; }};
}

// `entidad` names the record in the confirmation ("cliente"); the page is read again when
// something changed.
template <typename R>
AccionFila<R> eliminarFila(QString entidad, ListaRegistros::PeticionId verificar, ListaRegistros::PeticionId ejecutar)
{
    return {QStringLiteral("eliminar"), glifo::eliminar, &OrvaneColors::danger, QStringLiteral("Eliminar"),
            [entidad, verificar, ejecutar](ListaTipadaBase &lista, const R &r) {
                if (r.id)
                    QCoro::connect(lista.eliminarRegistro(entidad, verificar, ejecutar, *r.id), &lista, [] {});
            },
            [](const R &r) { return r.activo; }, {}};
}

// A dialog titled `titulo` asking about the record by its `nombre`; on its button `guardar` is
// sent and the page read again.
template <typename R>
AccionFila<R> reactivarFila(QString titulo, std::function<QString(const R &)> nombre,
                            std::function<QCoro::Task<Resultado<Json>>(const R &)> guardar,
                            OpcionesReactivar opciones = {})
{
    return {QStringLiteral("reactivar"), glifo::reactivar, &OrvaneColors::info, QStringLiteral("Reactivar"),
            [titulo, nombre, guardar, opciones](ListaTipadaBase &lista, const R &r) {
                QCoro::connect(lista.reactivarRegistro(titulo, nombre(r), [guardar, r] { return guardar(r); }, opciones),
                               &lista, [] {});
            },
            [](const R &r) { return !r.activo; }, {}};
}

// The "ESTADO" column of such a record: "Activo" or "Inactivo" on a badge.
template <typename R>
Columna<R> columnaEstado(int peso, QString orden)
{
    return {QStringLiteral("ESTADO"), peso, std::move(orden), Qt::AlignHCenter,
            [](const R &r) { return ListaRegistros::insigniaActividad(r.activo); }, ListaRegistros::anchoInsigniaActividad()};
}

} // namespace listas

namespace documentos {

// The annulment of a document: what its question says, and the toast once it went through.
struct ORVANE_APP_EXPORT Anulacion {
    RutaDocumento ruta;
    QString titulo;   // "Anular cotización"
    QString texto;    // what annulling it means
    Glyph icono;
    QString nombre;   // object name of the question's body
    QString boton;    // object name of the button
    QString exito;    // "Cotización anulada"
};

// The "Anular" button of a record with a code: the question (its code as subtitle), then
// POST base/id/anular; "No se pudo anular" when the server gives no reason.
template <typename R>
listas::Accion<R> anulacion(Anulacion a, std::function<bool(const R &)> ofrecer,
                            std::optional<listas::Permiso> permiso = {})
{
    listas::Accion<R> accion;
    accion.etiqueta = QStringLiteral("Anular");
    accion.nombre = a.boton;
    accion.boton = listas::Boton::peligro;
    accion.permiso = std::move(permiso);
    accion.ofrecer = std::move(ofrecer);
    accion.confirmar = [a](const R &r) -> OpcionesAviso {
        return listas::Pregunta{a.titulo, r.codigo.value_or(QString()), a.texto, a.icono, &OrvaneColors::danger,
                               {QStringLiteral("Anular"), BotonAviso::Tipo::peligro}, a.nombre};
    };
    accion.enviar = [ruta = a.ruta](const R &r) { return DocumentoService::anular(ruta, *r.id); };
    accion.exito = [exito = a.exito](const R &) { return exito; };
    accion.fallo = QStringLiteral("No se pudo anular");
    return accion;
}

} // namespace documentos

template <typename R, typename S = listas::SinResumen>
class ListaTipada : public ListaTipadaBase {
public:
    using Tipo = listas::TipoLista<R, S>;
    using PaginaTipo = listas::Pagina<R, S>;

    // A screen that derives from the list starts it itself (iniciar()) once it is built: the
    // description may read it.
    enum class Inicio { ahora, porLaPantalla };

    ListaTipada(AppState &state, Tipo tipo, QWidget *parent = nullptr, Inicio inicio = Inicio::ahora)
        : ListaTipadaBase(state, tipo.lista, baseDe(tipo), parent)
        , _t(std::move(tipo))
        , _mostrados(std::make_shared<QList<R>>())
    {
        setColumnas(columnas());
        if (_t.detalle.cuerpo)
            tabla()->setAlPulsarFila([this](const Json &fila) {
                if (const R *r = registroDe(fila))
                    verDetalle(*r);
            });
        if (_t.atenuada)
            tabla()->setAtenuada([this](const Json &fila) {
                const R *r = registroDe(fila);
                return r && _t.atenuada(*r);
            });
        if (!_t.accionesFila.isEmpty())
            setAcciones(accionesFila());
        if (_t.ayudaFila)
            tabla()->setAyudaFila([this](const Json &fila) -> QString {
                const R *r = registroDe(fila);
                return r ? _t.ayudaFila(*r) : QString();
            });
        if (_t.etiquetaFila)
            tabla()->setEtiquetaFila([this](const Json &fila) -> QString {
                const R *r = registroDe(fila);
                return r ? _t.etiquetaFila(*r) : QString();
            });
        if (inicio == Inicio::ahora)
            iniciar();
    }

    const Tipo &tipo() const { return _t; }
    // The records on screen, in view order (after a search of what was loaded).
    const QList<R> &registros() const { return *_mostrados; }
    // The last page loaded; none before the first answer and after a failed load.
    const PaginaTipo *cargada() const { return _cargada ? &*_cargada : nullptr; }

    void verDetalle(R r)
    {
        QList<BotonDetalle> botones;
        const auto puedeAqui = [this](const QString &m, const QString &a) { return puede(m, a); };
        for (const listas::Accion<R> &a : _t.acciones) {
            if (!listas::ofrecida(a, modulo(), r, puedeAqui))
                continue;
            if (a.propio) {
                botones.append({a.texto(r), a.nombre, a.boton, true, {}, a.propio(r)});
                continue;
            }
            BotonDetalle b{a.texto(r), a.nombre, a.boton, a.dejarAbierto, {}};
            const QPointer<ListaTipadaBase> self(this);
            b.pulsar = [self, a, r](QWidget *boton, std::function<void()> cerrar) {
                if (!self)
                    return;
                if (a.flujo) {
                    a.flujo(*self, r, boton, std::move(cerrar));
                    return;
                }
                // A record without an integer id cannot be named in a request.
                if (!r.id)
                    return;
                std::optional<OpcionesAviso> pregunta;
                if (a.confirmar)
                    pregunta = a.confirmar(r);
                QCoro::connect(self->confirmarYEnviar(std::move(pregunta), [a, r] { return a.enviar(r); },
                                                      a.exito ? a.exito(r) : QString(), a.fallo),
                               self.data(), [] {});
            };
            botones.append(std::move(b));
        }
        const listas::Detalle<R> &d = _t.detalle;
        if (!d.cuerpo)
            return;
        QCoro::connect(abrirDetalle(d.cuerpo(*this, r), d.titulo(r), d.subtitulo ? d.subtitulo(r) : QString(), d.ancho,
                                    std::move(botones)),
                       this, [] {});
    }

protected:
    // New columns for the description (one that shows only in a multi-site business, a cell that
    // reads the screen's own state).
    void cambiarColumnas(QList<listas::Columna<R>> columnas)
    {
        _t.columnas = std::move(columnas);
        setColumnas(this->columnas());
    }

    // A new header and figure cards for the description.
    void cambiarEncabezado(listas::Encabezado encabezado, QList<listas::Figura<R, S>> figuras)
    {
        _t.encabezado = std::move(encabezado);
        _t.figuras = std::move(figuras);
        Base b = baseDe(_t);
        ponerEncabezado(b.encabezado, std::move(b.tarjetas));
        mostrarFiguras();
    }

    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override
    {
        // Loaded whole and only the search changed: what was loaded is filtered, with no
        // request. While a request is on its way its answer is the one to filter.
        if (_t.coincide && _cargada && _enCurso == 0 && consulta.filtros == _filtrosCargados
            && consulta.busqueda != _busquedaMostrada) {
            _busquedaMostrada = consulta.busqueda;
            *_mostrados = buscados(_cargada->registros, consulta.busqueda);
            co_return Resultado<PaginaRegistros>::exito(paginaMostrada(consulta, qint64(_mostrados->size()), 1));
        }
        QPointer<ListaTipadaBase> self(this);
        const quint64 peticion = ++_peticion;
        ++_enCurso;
        Resultado<PaginaTipo> r = co_await _t.cargar(*this, consulta);
        if (!self)
            co_return Resultado<PaginaRegistros>::ilegible();
        --_enCurso;
        // A newer load owns the screen; the list drops this answer too.
        if (peticion != _peticion)
            co_return Resultado<PaginaRegistros>::ilegible();
        if (!r) {
            // A silent reload that failed leaves what is on screen.
            if (!consulta.silenciosa)
                _cargada.reset();
            co_return Resultado<PaginaRegistros>::falloDe(r);
        }
        _cargada = std::move(r.valor());
        _filtrosCargados = consulta.filtros;
        _busquedaMostrada = consulta.busqueda;
        *_mostrados = _t.coincide ? buscados(_cargada->registros, consulta.busqueda) : _cargada->registros;
        const qint64 total = _t.coincide ? qint64(_mostrados->size()) : _cargada->total;
        co_return Resultado<PaginaRegistros>::exito(paginaMostrada(consulta, total, _cargada->totalPaginas), {}, r.cuerpo(),
                                                    r.status());
    }

    void mostrarFiguras() override
    {
        const PaginaTipo *pagina = conError() ? nullptr : cargada();
        for (qsizetype i = 0; i < _t.figuras.size() && i < tarjetas().size(); ++i) {
            const listas::Figura<R, S> &f = _t.figuras[i];
            std::optional<QString> valor;
            const bool guion = (f.guion == listas::Guion::alCargar && (!pagina || cargando()))
                || (f.guion == listas::Guion::sinPagina && !pagina);
            if (!guion && f.valor)
                valor = f.valor(pagina);
            tarjetas()[i]->setValue(valor.value_or(QStringLiteral("—")));
        }
    }

private:
    static Base baseDe(const Tipo &t)
    {
        Base b{t.modulo, t.encabezado, {}, t.requiereNegocio, t.conFacturacionElectronica};
        for (const listas::Figura<R, S> &f : t.figuras)
            b.tarjetas.append({f.etiqueta, f.icono, f.nombre});
        return b;
    }

    // The table's rows are the positions of the records on screen. The records are read through
    // a const view: a non-const access would copy a list it shares with the loaded page (twenty
    // thousand records, on the window's thread).
    const R *registroDe(const Json &fila) const
    {
        const QList<R> &mostrados = *_mostrados;
        if (!fila.is_number_integer())
            return nullptr;
        const auto i = fila.get<qint64>();
        return i >= 0 && i < mostrados.size() ? &mostrados[qsizetype(i)] : nullptr;
    }

    QList<tabla::Columna> columnas() const
    {
        QList<tabla::Columna> c;
        const std::shared_ptr<QList<R>> mostrados = _mostrados;
        for (const listas::Columna<R> &col : _t.columnas) {
            const auto celda = col.celda;
            std::function<tabla::Celda(const Json &)> deFila;
            // A column without a cell holds the row actions.
            if (celda)
                deFila = [mostrados, celda](const Json &fila) {
                    const QList<R> &lista = *mostrados;
                    const auto i = fila.is_number_integer() ? fila.get<qint64>() : -1;
                    return i >= 0 && i < lista.size() ? celda(lista[qsizetype(i)]) : tabla::Celda();
                };
            c.append({col.titulo, col.peso, col.clave, col.alineacion, std::move(deFila), col.anchoCelda, col.entera,
                       col.lineas});
        }
        return c;
    }

    // The row actions over the positions of the records; a position no longer on the page
    // shows nothing.
    QList<tabla::AccionFila> accionesFila()
    {
        QList<tabla::AccionFila> acciones;
        for (const listas::AccionFila<R> &a : _t.accionesFila) {
            tabla::AccionFila f{a.id, a.icono, a.tono, a.ayuda, {}, {}, {}, {}};
            f.ejecutar = [this, ejecutar = a.ejecutar](const Json &fila) {
                if (const R *r = registroDe(fila); r && ejecutar)
                    ejecutar(*this, R(*r));
            };
            f.mostrar = [this, mostrar = a.mostrar](const Json &fila) {
                const R *r = registroDe(fila);
                return r && (!mostrar || mostrar(*r));
            };
            if (a.habilitar)
                f.habilitar = [this, habilitar = a.habilitar](const Json &fila) {
                    const R *r = registroDe(fila);
                    return r && habilitar(*r);
                };
            if (a.ayudaDe)
                f.ayudaDe = [this, ayudaDe = a.ayudaDe](const Json &fila) {
                    const R *r = registroDe(fila);
                    return r ? ayudaDe(*r) : QString();
                };
            acciones.append(std::move(f));
        }
        return acciones;
    }

    QList<R> buscados(const QList<R> &todos, const QString &texto) const
    {
        const QString buscado = texto.trimmed().toLower();
        if (buscado.isEmpty())
            return todos;
        QList<R> r;
        for (const R &d : todos)
            if (_t.coincide(d, buscado))
                r.append(d);
        return r;
    }

    PaginaRegistros paginaMostrada(const ConsultaLista &consulta, qint64 total, qint64 totalPaginas) const
    {
        PaginaRegistros p;
        Json filas = Json::array();
        for (qsizetype i = 0; i < _mostrados->size(); ++i)
            filas.push_back(i);
        p.items = std::move(filas);
        p.total = total;
        p.pagina = consulta.pagina;
        p.totalPaginas = totalPaginas;
        return p;
    }

    Tipo _t;
    std::shared_ptr<QList<R>> _mostrados;
    std::optional<PaginaTipo> _cargada;
    QMap<QString, std::optional<QString>> _filtrosCargados;
    QString _busquedaMostrada;
    int _enCurso = 0;
    quint64 _peticion = 0;
};
