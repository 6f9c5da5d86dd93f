#include "reporte_pdf.h"

#include "core/clock.h"
#include "core/fila_compacta.h"
#include "core/memoria.h"
#include "core/version.h"
#include "kit/documento/guardar_archivo.h"
#include "kit/documento/impresion.h"
#include "kit/documento/logo_documento.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace documento;

namespace {

const QColor kGris(0x6B, 0x72, 0x80);
const QColor kRegla(0xBD, 0xBD, 0xBD);
const QColor kSombra(0xF3, 0xF4, 0xF6);
const QString kSinDatos = u"Sin datos para el período seleccionado"_s;
// The fields a row's breakdown is read from.
const std::vector<std::string> kClavesDetalle{"detalle", "detalle_nota"};

Alineacion alineacionDe(const ReporteColumna &c)
{
    if (c.esDerecha())
        return Alineacion::Fin;
    if (c.esCentro())
        return Alineacion::Centro;
    return Alineacion::Inicio;
}

Estilo estilo(double tamano, bool negrita = false, bool cursiva = false, const QColor &color = Qt::black)
{
    return Estilo{.tamano = tamano, .negrita = negrita, .cursiva = cursiva, .color = color};
}

// A rule `grosor` thick with `aire` points of paper above and below it.
Nodo regla(double grosor, const QColor &color, double aire = 2)
{
    return linea(grosor, color, grosor + 2 * aire);
}

// What a column's cells hold: how wide it is drawn relative to the others (see pesoColumna), its
// longest word and its longest text, in letters (a figure's word is its whole text: a figure is
// not broken).
struct ContenidoColumna {
    double peso = 0;
    QString palabra;
    QString texto;
};

// A column's content read one row at a time.
class LectorContenido {
public:
    explicit LectorContenido(const ReporteColumna &columna)
        : _columna(columna)
        , _clave(json::toStd(columna.clave))
        , _factor(columna.esTexto() ? 1.0 : (columna.tipo == u"porcentaje"_s ? 1.3 : 1.1))
        , _peso(double(columna.etiqueta.size()))
    {
    }

    void leer(const Json &fila)
    {
        const Json *v = json::find(fila, _clave);
        if (!v)
            return;
        const QString t = ReporteData::formatear(v, _columna.tipo);
        _peso = std::max(_peso, t.size() * _factor);
        if (t.size() > _texto.size())
            _texto = t;
        if (!_columna.esTexto()) {
            if (t.size() > _palabra.size())
                _palabra = t;
            return;
        }
        for (const QStringView p : QStringView(t).split(u' '))
            if (p.size() > _palabra.size())
                _palabra = p.toString();
    }

    ContenidoColumna contenido() const { return {std::clamp(_peso, 4.0, 34.0) + 2.6, _palabra, _texto}; }

private:
    ReporteColumna _columna;
    std::string _clave;
    double _factor;
    double _peso;
    QString _palabra;
    QString _texto;
};

ContenidoColumna contenidoColumna(const ReporteColumna &columna, const QList<Json> &filas, const Json &totales = {})
{
    LectorContenido lector(columna);
    for (const Json &f : filas)
        lector.leer(f);
    if (totales.is_object())
        lector.leer(totales);
    return lector.contenido();
}

// Calls `f` with a row of the report whole. The viewer keeps a long report's rows packed
// (fila_compacta): each is read back where the document reads it, and let go after; with `claves`
// only those fields are read out of it.
template <typename F>
decltype(auto) conFila(const Json &fila, F f, const std::vector<std::string> *claves = nullptr)
{
    if (!fila_compacta::empacada(fila))
        return f(fila);
    return f(claves ? fila_compacta::campos(fila, *claves) : fila_compacta::registro(fila));
}

// A column's share of the width, from its weight.
AnchoColumna anchoDe(const ContenidoColumna &c)
{
    return AnchoColumna::flexible(int(std::lround(c.peso * 100)));
}

// One layout, A4 or roll: every size derives from the base text size `x`. The rows of the main
// table are read where they are laid out, by tables and columns that make their rows as the
// document reads them: a long report is held about a page at a time. Each of those holds this
// layout (shared), which lives as long as the document.
class Maquetador : public std::enable_shared_from_this<Maquetador> {
public:
    Maquetador(ReporteData r, QByteArray logo, QString linea, bool rollo, double anchoUtil)
        : _r(std::move(r))
        , _logo(std::move(logo))
        , _linea(std::move(linea))
        , _rollo(rollo)
        , _x(rollo ? 7 : 9)
        , _anchoUtil(anchoUtil)
    {
    }

    QList<Nodo> bloques()
    {
        // Read every derived block first: a wrong kind in meta stops the document before any of
        // it is laid out.
        const std::optional<QString> tituloTabla = _r.tituloTablaPrincipal();
        _detalle = _r.detallePorFila();
        const std::optional<TablaResumen> extra = _r.tablaExtra();
        const std::optional<TablaResumen> arqueo = _r.arqueoCaja();
        const QList<SeccionResumen> secciones = _r.seccionesResumen();
        leerFilas();

        QList<Nodo> out;
        out << encabezado() << espacio(a(14, 6));
        if (tituloTabla)
            out << encabezadoSeccion(*tituloTabla, std::nullopt) << espacio(a(6, 3));
        out << tablaPrincipal();
        for (const SeccionResumen &s : secciones)
            out << seccion(s);
        for (const std::optional<TablaResumen> &t : {extra, arqueo}) {
            if (!t)
                continue;
            out << espacio(a(16, 8)) << encabezadoSeccion(t->titulo, t->estadoTexto) << espacio(a(6, 3));
            out << (_rollo ? tablaApilada(t->columnas, t->filas, Json::object(), false)
                           : tablaRejilla(t->columnas, t->filas, Json::object(), contenidos(t->columnas, t->filas)));
        }
        out << espacio(a(16, 8)) << linea(0.5, kRegla, 16);
        out << texto(u"Generado: "_s + Clock::now().toString(u"dd/MM/yyyy HH:mm"_s), estilo(a(8, 6), false, false, kGris));
        out << espacio(2)
            << texto(u"Generado con Orvane Vek v"_s + kVersionCliente, estilo(6, false, false, kGris),
                     _rollo ? Alineacion::Centro : Alineacion::Inicio);
        return out;
    }

private:
    double a(double a4, double rollo) const { return _rollo ? rollo : a4; }

    // One pass over the rows before anything is laid out: every row's breakdown is read (one that
    // cannot be read stops the document), and on A4 what the columns of the main table and of the
    // breakdowns hold.
    void leerFilas()
    {
        std::vector<LectorContenido> principales;
        std::vector<LectorContenido> detalles;
        if (!_rollo) {
            for (const ReporteColumna &c : _r.columnas)
                principales.emplace_back(c);
            if (_detalle)
                for (const ReporteColumna &c : _detalle->columnas)
                    detalles.emplace_back(c);
        }
        for (const Json &empacada : _r.filas) {
            conFila(empacada, [&](const Json &fila) {
                for (LectorContenido &l : principales)
                    l.leer(fila);
                if (_detalle)
                    for (const Json &d : DetallePorFila::filasDe(fila))
                        for (LectorContenido &l : detalles)
                            l.leer(d);
            });
        }
        if (_rollo)
            return;
        for (qsizetype c = 0; c < _r.columnas.size(); ++c) {
            LectorContenido &l = principales[size_t(c)];
            if (_r.totales.is_object())
                l.leer(_r.totales);
            if (!_principales.contains(_r.columnas[c].clave))
                _principales.insert(_r.columnas[c].clave, l.contenido());
        }
        for (const LectorContenido &l : detalles)
            _anchosDetalle << anchoDe(l.contenido());
    }

    // What the columns of a short table hold, its rows read whole.
    static QList<ContenidoColumna> contenidos(const QList<ReporteColumna> &cols, const QList<Json> &filas)
    {
        QList<ContenidoColumna> out;
        for (const ReporteColumna &c : cols)
            out << contenidoColumna(c, filas);
        return out;
    }

    // The fields a row of the main table is read for, in the columns `cols`.
    static std::vector<std::string> clavesDe(const QList<ReporteColumna> &cols)
    {
        std::vector<std::string> claves{"destacado", "informativo"};
        for (const ReporteColumna &c : cols)
            claves.push_back(json::toStd(c.clave));
        return claves;
    }

    Nodo encabezado() const
    {
        QList<Nodo> textos;
        const Alineacion al = _rollo ? Alineacion::Centro : Alineacion::Inicio;
        textos << texto(_linea.toUpper(), estilo(a(13, 10), true), al) << espacio(2)
               << texto(_r.titulo, estilo(a(16, 9), true), al);
        if (_r.subtitulo && !_r.subtitulo->isEmpty())
            textos << espacio(2) << texto(*_r.subtitulo, estilo(a(9, 7), false, false, kGris), al);
        if (const std::optional<QString> p = _r.periodoTexto())
            textos << espacio(2) << texto(*p, estilo(a(9, 7), false, false, kGris), al);
        if (_rollo) {
            textos.prepend(logoDocumento(_logo, 45.35, 107.72, 0, 4));
            return columna(textos, Alineacion::Estirar);
        }
        return fila({fijo(logoDocumento(_logo, 51.02, 85.04, 12, 0)), flexible(columna(textos))});
    }

    Nodo encabezadoSeccion(const QString &titulo, const std::optional<QString> &estadoTexto) const
    {
        QList<Celda> celdas{fijo(texto(titulo, estilo(_x + 1, true)))};
        if (estadoTexto)
            celdas << fijo(espacio(0, 8))
                   << fijo(texto(u'(' + estadoTexto->toUpper() + u')', estilo(_x, false, false, kGris)));
        return fila(celdas, AlineacionVertical::Centro);
    }

    // --- A4 -------------------------------------------------------------------------------

    Nodo celda(const QString &t, const ReporteColumna &c, bool encabezado, bool informativo, bool total,
               bool negrita = false) const
    {
        if (encabezado)
            return texto(t, estilo(_x - 1, true, false, Qt::white), alineacionDe(c), 1);
        if (informativo)
            return texto(t, estilo(_x, total || negrita, true, kGris), alineacionDe(c));
        return texto(t, estilo(_x, total || negrita), alineacionDe(c));
    }

    FilaTabla filaEncabezado(const QList<ReporteColumna> &cols) const
    {
        FilaTabla f;
        f.fondo = Qt::black;
        for (const ReporteColumna &c : cols)
            f.celdas << celda(c.etiqueta, c, true, false, false);
        return f;
    }

    FilaTabla filaTotales(const QList<ReporteColumna> &cols, const Json &totales) const
    {
        FilaTabla f;
        f.lineaSuperior = 1;
        for (int i = 0; i < cols.size(); ++i) {
            const Json *v = json::find(totales, json::toStd(cols[i].clave));
            QString t = v ? ReporteData::formatear(v, cols[i].tipo) : QString();
            if (i == 0 && t.isEmpty())
                t = u"TOTAL"_s;
            f.celdas << celda(t, cols[i], false, false, true);
        }
        return f;
    }

    Tabla tablaBase(const QList<ReporteColumna> &cols, const QList<ContenidoColumna> &contenidos) const
    {
        Tabla t;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            AnchoColumna ancho = anchoDe(contenidos[i]);
            // A figure stays on one line where the page allows it.
            if (!cols[i].esTexto())
                ancho.minimo = anchoPalabra(contenidos[i]) + 2 * kRellenoCelda;
            t.columnas << ancho;
        }
        t.rellenoCelda = QMarginsF(kRellenoCelda, 4, kRellenoCelda, 4);
        return t;
    }

    // The width of a column's longest word, as the strong rows set it.
    double anchoPalabra(const ContenidoColumna &c) const { return anchoMinimo(texto(c.palabra, estilo(_x, true), Alineacion::Inicio, 1)); }

    const ContenidoColumna &contenidoPrincipal(const ReporteColumna &c) const { return *_principales.find(c.clave); }

    QList<ContenidoColumna> contenidosPrincipales(const QList<ReporteColumna> &cols) const
    {
        QList<ContenidoColumna> out;
        for (const ReporteColumna &c : cols)
            out << contenidoPrincipal(c);
        return out;
    }

    // The main columns in groups that each fit the page's width, judged by the least width of
    // each (its label on one line, its longest word; a text column its longest text on one line,
    // up to a third of the page): one group when they all fit. A group after the first starts
    // with the first column again, so that a row is known on every page.
    QList<QList<ReporteColumna>> gruposPrincipales() const
    {
        const QList<ReporteColumna> &cols = _r.columnas;
        QList<double> minimos;
        double suma = 0;
        for (const ReporteColumna &c : cols) {
            const ContenidoColumna &contenido = contenidoPrincipal(c);
            double m = std::max(anchoMinimo(celda(c.etiqueta, c, true, false, false)), anchoPalabra(contenido));
            if (c.esTexto())
                m = std::max(m, std::min(_anchoUtil / 3, anchoMinimo(texto(contenido.texto, estilo(_x), Alineacion::Inicio, 1))));
            m += 2 * kRellenoCelda;
            minimos << m;
            suma += m;
        }
        if (suma <= _anchoUtil || cols.size() <= 1)
            return {cols};
        QList<QList<ReporteColumna>> grupos;
        QList<ReporteColumna> grupo;
        double ancho = 0;
        for (int i = 0; i < cols.size(); ++i) {
            const int propias = int(grupo.size()) - (grupos.isEmpty() ? 0 : 1);
            if (propias > 0 && ancho + minimos[i] > _anchoUtil) {
                grupos << grupo;
                grupo = {cols[0]};
                ancho = minimos[0];
            }
            grupo << cols[i];
            ancho += minimos[i];
        }
        grupos << grupo;
        return grupos;
    }

    // A body row of a grid table: the `i`th of its rows.
    FilaTabla filaRejilla(const QList<ReporteColumna> &cols, const Json &fila, qsizetype i) const
    {
        const bool destacado = ReporteData::marcada(fila, "destacado");
        const bool informativo = ReporteData::marcada(fila, "informativo");
        FilaTabla f;
        if (destacado) {
            f.fondo = kSombra;
            f.lineaSuperior = 0.5;
        } else if (i % 2 == 1) {
            f.fondo = kSombra;
        }
        for (const ReporteColumna &c : cols)
            f.celdas << celda(ReporteData::celda(fila, c), c, false, informativo, false, destacado);
        return f;
    }

    // The grid table: the header is the first row, so it is not repeated on the next page; the
    // totals, when there are any, the last. Its rows are made as the table reads them.
    Nodo tablaRejilla(const QList<ReporteColumna> &cols, const QList<Json> &filas, const Json &totales,
                      const QList<ContenidoColumna> &contenidos) const
    {
        Tabla t = tablaBase(cols, contenidos);
        t.grosorReja = 0.5;
        t.colorReja = kRegla;
        t.diferidas.cuantas = filas.size() + (totales.empty() ? 1 : 2);
        t.diferidas.hacer = [self = shared_from_this(), cols, filas, totales, claves = clavesDe(cols)](qsizetype i) {
            if (i == 0)
                return self->filaEncabezado(cols);
            if (i > filas.size())
                return self->filaTotales(cols, totales);
            const auto hacer = [&](const Json &fila) { return self->filaRejilla(cols, fila, i - 1); };
            return conFila(filas[i - 1], hacer, &claves);
        };
        return tabla(std::move(t));
    }

    // With a breakdown under each row: one table for the header, for each row and for the totals,
    // all with the same widths, so the columns line up and each row's breakdown sits right under it.
    // Each table takes the least widths the words of all of them need, not only its own. The
    // tables and breakdowns are made as the document reads them.
    Nodo tablaConDetalle(const QList<ReporteColumna> &cols) const
    {
        Tabla base = tablaBase(cols, contenidosPrincipales(cols));
        const qsizetype n = _r.filas.size();
        const qsizetype tablas = n + (_r.totales.empty() ? 1 : 2);
        const std::vector<std::string> claves = clavesDe(cols);
        // Each row is a table of its own: every column is as wide as its widest cell in any of
        // them, padding included as in the base's least widths.
        for (qsizetype i = 0; i < tablas; ++i) {
            const FilaTabla f = filaConDetalle(cols, claves, i);
            for (int c = 0; c < cols.size(); ++c)
                base.columnas[c].minimo =
                    std::max(base.columnas[c].minimo, anchoMinimo(f.celdas.value(c)) + 2 * kRellenoCelda);
        }
        // In turn: the header's table, each row's table and its breakdown, the totals' table.
        return secuencia(tablas + n, [self = shared_from_this(), base, cols, claves, n](qsizetype k) {
            if (k >= 2 && k <= 2 * n && k % 2 == 0) {
                return conFila(self->_r.filas[k / 2 - 1], [&](const Json &fila) { return self->detalleDeFila(fila); },
                               &kClavesDetalle);
            }
            Tabla t = base;
            t.filas << self->filaConDetalle(cols, claves, k <= 2 * n ? (k + 1) / 2 : k - n);
            return tabla(std::move(t));
        });
    }

    // The one row of the `i`th table of tablaConDetalle: the header, a row of the report (from 1),
    // the totals.
    FilaTabla filaConDetalle(const QList<ReporteColumna> &cols, const std::vector<std::string> &claves,
                             qsizetype i) const
    {
        if (i == 0)
            return filaEncabezado(cols);
        if (i > _r.filas.size())
            return filaTotales(cols, _r.totales);
        return conFila(_r.filas[i - 1], [&](const Json &fila) {
            FilaTabla f;
            f.lineaSuperior = 0.5;
            f.colorLineaSuperior = kRegla;
            for (const ReporteColumna &c : cols)
                f.celdas << celda(ReporteData::celda(fila, c), c, false, false, false);
            return f;
        }, &claves);
    }

    Nodo detalleDeFila(const Json &fila) const
    {
        QList<Nodo> partes;
        if (const std::optional<QString> nota = DetallePorFila::notaDe(fila))
            partes << rellenar(texto(*nota, estilo(8, true, false, kGris)), QMarginsF(16, 1, 0, 1));
        const QList<Json> filas = DetallePorFila::filasDe(fila);
        if (!filas.isEmpty()) {
            Tabla t;
            t.columnas = QList<AnchoColumna>{AnchoColumna::fija(a(16, 6))} + _anchosDetalle;
            t.rellenoCelda = QMarginsF(6, 4, 6, 4);
            FilaTabla enc;
            enc.celdas << vacio();
            for (const ReporteColumna &c : _detalle->columnas)
                enc.celdas << texto(c.etiqueta, estilo(7.5, true, false, kGris), alineacionDe(c), 1);
            t.encabezado << enc;
            for (const Json &d : filas) {
                FilaTabla f;
                f.celdas << vacio();
                const bool destacado = ReporteData::marcada(d, "destacado");
                for (const ReporteColumna &c : _detalle->columnas)
                    f.celdas << texto(ReporteData::valorDetalle(d, c), estilo(8, destacado), alineacionDe(c));
                t.filas << f;
            }
            partes << tabla(std::move(t));
        }
        partes << espacio(4);
        return columna(partes);
    }

    // --- Roll -----------------------------------------------------------------------------

    Nodo rotulo(const QString &t, double tamano, const QColor &color = Qt::black) const
    {
        return texto(t.toUpper(), Estilo{.tamano = tamano, .negrita = true, .color = color, .espaciado = 0.8});
    }

    Nodo lineaEtiquetaValor(const QString &etiqueta, const QString &valor, bool destacado, bool informativo,
                            double x) const
    {
        const QColor colorValor = informativo ? kGris : QColor(Qt::black);
        return rellenar(fila({flexible(texto(etiqueta, estilo(x - 0.5, false, informativo, kGris))),
                              fijo(espacio(0, 6)),
                              flexible(texto(valor, estilo(destacado ? x + 1 : x, true, informativo, colorValor),
                                             Alineacion::Fin))}),
                        QMarginsF(0, 0, 0, 1.5));
    }

    QList<Nodo> lineaFila(const QString &etiqueta, const QString &valor, bool destacado, bool informativo,
                          double x) const
    {
        if (!destacado)
            return {lineaEtiquetaValor(etiqueta, valor, false, informativo, x)};
        return {regla(1, Qt::black),
                rellenar(fila({flexible(texto(etiqueta, estilo(x + 1, true))), fijo(espacio(0, 6)),
                               fijo(texto(valor, estilo(x + 2, true), Alineacion::Fin))},
                              AlineacionVertical::Centro),
                         QMarginsF(0, 3, 0, 3)),
                regla(1, Qt::black)};
    }

    QList<Nodo> bloqueApilado(const QList<ReporteColumna> &cols, const Json &fila, double x, bool destacado,
                              bool informativo) const
    {
        if (cols.isEmpty())
            return {};
        const auto conDato = [&fila](const ReporteColumna &c) {
            const QString v = ReporteData::valorDetalle(fila, c);
            return !v.isEmpty() && v != u"-"_s;
        };
        int titulo = -1;
        for (int i = 0; i < cols.size() && titulo < 0; ++i)
            if (cols[i].esTexto() && conDato(cols[i]))
                titulo = i;
        for (int i = 0; i < cols.size() && titulo < 0; ++i)
            if (conDato(cols[i]))
                titulo = i;
        if (titulo < 0)
            titulo = 0;
        const ReporteColumna &ct = cols[titulo];
        QString textoTitulo = ReporteData::valorDetalle(fila, ct);
        if (!ct.esTexto() && ct.tipo != u"fecha"_s)
            textoTitulo = ct.etiqueta + u": "_s + textoTitulo;
        QList<int> otras;
        for (int i = 0; i < cols.size(); ++i)
            if (i != titulo && conDato(cols[i]))
                otras << i;
        if (otras.size() == 1)
            return lineaFila(textoTitulo, ReporteData::valorDetalle(fila, cols[otras[0]]), destacado, informativo, x);
        QList<Nodo> out;
        if (destacado)
            out << regla(1, Qt::black) << espacio(2);
        const QColor color = informativo ? kGris : QColor(Qt::black);
        out << rellenar(texto(textoTitulo, estilo(destacado ? x + 2 : x + 1, true, informativo, color)),
                        QMarginsF(0, 0, 0, 1.5));
        for (int i : otras)
            out << lineaEtiquetaValor(cols[i].etiqueta, ReporteData::valorDetalle(fila, cols[i]), destacado,
                                      informativo, x);
        if (destacado)
            out << regla(1, Qt::black);
        return out;
    }

    QList<Nodo> detalleApilado(const Json &fila) const
    {
        const DetallePorFila &detalle = *_detalle;
        const std::optional<QString> nota = DetallePorFila::notaDe(fila);
        const QList<Json> filas = DetallePorFila::filasDe(fila);
        if (!nota && filas.isEmpty())
            return {};
        QList<Nodo> partes{espacio(2)};
        if (nota)
            partes << rellenar(texto(*nota, estilo(_x - 0.5, false, true, kGris)), QMarginsF(0, 0, 0, 2));
        if (!filas.isEmpty()) {
            if (!detalle.titulo.isEmpty())
                partes << rellenar(rotulo(detalle.titulo, _x - 0.5, kGris), QMarginsF(0, 0, 0, 2));
            for (int i = 0; i < filas.size(); ++i) {
                if (i > 0)
                    partes << regla(0.5, kRegla);
                partes << bloqueApilado(detalle.columnas, filas[i], _x - 0.5,
                                        ReporteData::marcada(filas[i], "destacado"), false);
            }
        }
        return {rellenar(columna(partes), QMarginsF(6, 0, 0, 0))};
    }

    // Its rows are made as the document reads them.
    Nodo tablaApilada(const QList<ReporteColumna> &cols, const QList<Json> &filas, const Json &totales,
                      bool conDetalle) const
    {
        if (filas.isEmpty())
            return rellenar(texto(kSinDatos, estilo(_x, false, false, kGris), Alineacion::Centro),
                            QMarginsF(0, 8, 0, 8));
        QList<Nodo> out{secuencia(filas.size(), [self = shared_from_this(), cols, filas, conDetalle](qsizetype i) {
            const bool trasFilaComun = i > 0 && !ReporteData::marcada(filas[i - 1], "destacado");
            return conFila(filas[i], [&](const Json &fila) {
                return columna(self->filaApilada(cols, fila, trasFilaComun, conDetalle));
            });
        })};
        if (!totales.empty()) {
            out << espacio(2);
            if (!ReporteData::marcada(filas.last(), "destacado"))
                out << regla(1, Qt::black);
            out << espacio(2) << rotulo(u"TOTALES"_s, _x) << espacio(2);
            for (const ReporteColumna &c : cols)
                if (const Json *v = json::find(totales, json::toStd(c.clave)))
                    out << lineaEtiquetaValor(c.etiqueta, ReporteData::formatear(v, c.tipo), false, false, _x);
        }
        return columna(out);
    }

    // A row of a stacked table with its breakdown under it, apart from the row before by a rule
    // when neither is highlighted (`trasFilaComun`: there is one before, not highlighted).
    QList<Nodo> filaApilada(const QList<ReporteColumna> &cols, const Json &fila, bool trasFilaComun,
                            bool conDetalle) const
    {
        const bool destacado = ReporteData::marcada(fila, "destacado");
        const bool informativo = ReporteData::marcada(fila, "informativo");
        QList<Nodo> out;
        if (trasFilaComun && !destacado)
            out << (conDetalle ? regla(1, Qt::black) : regla(0.5, kRegla));
        if (cols.size() == 2)
            out << lineaFila(ReporteData::celda(fila, cols[0]), ReporteData::celda(fila, cols[1]), destacado,
                             informativo, _x);
        else
            out << bloqueApilado(cols, fila, _x, destacado, informativo);
        if (conDetalle)
            out << detalleApilado(fila);
        return out;
    }

    // --- Both -----------------------------------------------------------------------------

    // On A4, a report of more columns than the page holds spreads them over one table after
    // another; a breakdown goes under the rows of the first.
    QList<Nodo> tablaPrincipal() const
    {
        if (_rollo)
            return {tablaApilada(_r.columnas, _r.filas, _r.totales, _detalle.has_value())};
        const QList<QList<ReporteColumna>> grupos = gruposPrincipales();
        QList<Nodo> out;
        for (int g = 0; g < grupos.size(); ++g) {
            if (g > 0)
                out << espacio(12);
            if (_detalle && g == 0)
                out << tablaConDetalle(grupos[g]);
            else
                out << tablaRejilla(grupos[g], _r.filas, _r.totales, contenidosPrincipales(grupos[g]));
        }
        return out;
    }

    Nodo seccion(const SeccionResumen &s) const
    {
        QString titulo = s.titulo;
        if (s.estadoTexto)
            titulo += u" - "_s + *s.estadoTexto;
        if (_rollo) {
            QList<Nodo> out{espacio(6), regla(1, Qt::black), espacio(2), rotulo(titulo, _x), espacio(2)};
            for (const LineaResumen &l : s.lineas) {
                if (l.separador)
                    out << linea(0.5, kRegla);
                out << lineaEtiquetaValor(l.etiqueta, l.valor, l.destacado, false, _x);
            }
            out << regla(1, Qt::black);
            return columna(out);
        }
        QList<Nodo> dentro{texto(titulo.toUpper(), estilo(_x, true)), espacio(3)};
        for (const LineaResumen &l : s.lineas) {
            const Nodo renglon = fila({flexible(texto(l.etiqueta, estilo(_x, l.destacado))), fijo(espacio(0, 6)),
                                       fijo(texto(l.valor, estilo(_x, l.destacado), Alineacion::Fin))},
                                      AlineacionVertical::Centro);
            if (l.separador)
                dentro << espacio(2) << linea(0.5, kRegla) << rellenar(renglon, QMarginsF(0, 3, 0, 1));
            else
                dentro << rellenar(renglon, QMarginsF(0, 1, 0, 1));
        }
        return columna({espacio(6), enmarcar(columna(dentro), Marco{QMarginsF(6, 6, 6, 6), 0.5, kRegla, QColor()})});
    }

    static constexpr double kRellenoCelda = 6;

    const ReporteData _r;
    const QByteArray _logo;
    const QString _linea;
    bool _rollo;
    double _x;
    double _anchoUtil;
    std::optional<DetallePorFila> _detalle;
    QHash<QString, ContenidoColumna> _principales;  // A4: what each main column holds, by its key
    QList<AnchoColumna> _anchosDetalle;             // A4: the breakdown's columns
};

} // namespace

double ReportePdf::pesoColumna(const ReporteColumna &columna, const QList<Json> &filas)
{
    return contenidoColumna(columna, filas).peso;
}

Documento ReportePdf::documento(const ReporteData &reporte, const QByteArray &logo, const QString &lineaNegocio,
                                bool rollo)
{
    Documento doc(rollo ? FormatoPagina::rollo(mm(80), mm(6))
                        : FormatoPagina::a4(QMarginsF(32, 28, 32, 28)));
    auto maquetador = std::make_shared<Maquetador>(reporte, logo, lineaNegocio, rollo, doc.formato().anchoUtil());
    for (Nodo &n : maquetador->bloques())
        doc.agregar(std::move(n));
    return doc;
}

QByteArray ReportePdf::construir(const ReporteData &reporte, const QByteArray &logo, const QString &lineaNegocio)
{
    // Written page by page as it is laid out: a long report holds about one page of its layout at
    // a time, and what that took goes back to the system once it is written.
    QByteArray pdf = documento(reporte, logo, lineaNegocio, false).pdf(reporte.titulo);
    memoria::devolverAlSistema();
    return pdf;
}

QCoro::Task<QString> ReportePdf::exportar(ReporteData reporte, QByteArray logo, QString lineaNegocio)
{
    const QByteArray bytes = construir(reporte, logo, lineaNegocio);
    co_return co_await guardarYAbrir(nombreArchivoUnico(slugArchivo(reporte.titulo), u"pdf"_s), bytes);
}

QCoro::Task<> ReportePdf::imprimir(ReporteData reporte, QByteArray logo, QString lineaNegocio, bool rollo)
{
    Maquetado hojas = documento(reporte, logo, lineaNegocio, rollo).maquetar();
    co_await imprimirDocumento(std::move(hojas), reporte.titulo);
}
