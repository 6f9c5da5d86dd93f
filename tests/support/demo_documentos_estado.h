#pragma once
// The state of the demo's commercial documents, shared by the two files of the area:
// demo_documentos.cpp (the documents' book, the quotes and the service orders) and
// demo_documentos_contratos.cpp (the contracts and the generations made from them).
#include "core/json.h"
#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace demo_documentos {

// A small generator with a fixed seed: the demo shows the same documents on every run.
struct Azar {
    quint32 s;
    int entre(int n)
    {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % quint32(qMax(1, n)));
    }
    bool probabilidad(int porCiento) { return entre(100) < porCiento; }
    template <typename T>
    const T &de(const QList<T> &lista) { return lista[entre(int(lista.size()))]; }
};

std::string fechaIso(const QDate &d);
// A calendar date with a time of day (a validity that ends at 23:59:59, a contract that starts at
// midnight): the same day wherever it is read, so it travels without a zone.
std::string diaConHora(const QDate &dia, const QTime &hora);
QDate fechaDe(const Json &doc, const char *clave);
// Orders rows by one key of theirs; numbers as numbers, texts (ISO dates included) as texts,
// missing values last whatever the direction.
void ordenar(QList<Json> &filas, const QString &clave, bool ascendente);
ScriptedReply rechazo(int status, const std::string &error);

struct NegocioDemo {
    qint64 id = 0;
    Json semilla;                    // documentos.json for this business: technicians, lines, notes...
    QList<qint64> idsClientes;       // the directory's, for the documents made at start
    std::function<std::optional<Json>(qint64 idNegocio, qint64 idCliente)> directorio;
    QList<Json> cotizaciones;
    QList<Json> ordenes;
    QList<Json> contratos;
    QList<Json> generaciones;
    int codigoCotizacion = 0;
    int codigoOrden = 0;
    int codigoContrato = 0;

    // A customer of the directory, those created in the program included.
    std::optional<Json> cliente(const Json &id) const
    {
        if (!id.is_number_integer() || !directorio)
            return std::nullopt;
        return directorio(this->id, id.get<qint64>());
    }
    QString tecnico(const Json &id) const
    {
        for (const Json &t : semilla["tecnicos"])
            if (!id.is_null() && t["id_empleado"] == id)
                return json::str(t, "nombre_completo");
        return {};
    }
};

// The documents of every business, and what a document needs of the rest of the demo.
struct Documentos {
    QMap<qint64, NegocioDemo> negocios;
    DemoEnlaces enlaces;
    Json conceptos = Json::array();
    DemoArea::UsuarioDe usuarioDe;
    qint64 idCotizacion = 1;
    qint64 idOrden = 1;
    qint64 idContrato = 1;
    qint64 idGeneracion = 1;
    RespuestasPorClave respondidas;

    NegocioDemo *negocio(qint64 id);
    // The business a creating body names.
    NegocioDemo *negocioDelCuerpo(const Json &body);
    // The business of the request's user (the contract routes carry none in their path).
    NegocioDemo *negocioDe(const RecordedRequest &r);
    QString nombreUsuario(const RecordedRequest &r) const;
    qint64 idUsuario(const RecordedRequest &r) const;
    // The record whose `clave` is `id`, with its business.
    Json *buscar(QList<Json> NegocioDemo::*lista, const char *clave, qint64 id, NegocioDemo **dueno = nullptr);

    // A document line from a request entry (or a seed line): its name and flags from the
    // business's catalogue, its amount with tax, the taxable base and the tax.
    Json linea(qint64 idNegocio, const Json &entrada) const;
    // The concept's rate as a fraction when the base reaches its threshold; 0 otherwise (the
    // catalogue writes its rates in percent).
    double tasaRetencion(const Json &concepto, double base) const;
    QString nombreConcepto(const Json &concepto) const;
    // Lines, amounts and withholding of a document from the request's `productos`.
    void totalizar(qint64 idNegocio, Json &doc, const Json &productos) const;
    static void ponerCliente(const NegocioDemo &n, Json &doc, const Json &idCliente);

    // The preview of charging a document: its total after the withholding of `concepto`.
    Json previsualizacion(const Json &doc, const Json &concepto) const;
    // The withholding concept proposed for a document: the default of its first service line
    // that has one (null when none does).
    Json conceptoSugerido(qint64 negocio, const Json &doc) const;
    // The preview answer of a document with its own withholding concept.
    ScriptedReply previsualizar(const Json *doc, const char *siFalta) const;

    // The sale of a document (`origen`: the quote, the order, the generation's contract) with the
    // charge the user chose, made in the sales book behind the gates of any sale (an open
    // register, a customer fit for an electronic invoice, stock); `registro` remembers it and
    // takes its final state. A sale `hecha` in the past is written without gates.
    ScriptedReply vender(NegocioDemo &n, Json &registro, const Json &origen, const Json &cobro, qint64 idUsuario,
                         const Json &concepto, const char *estadoFinal, const char *mensaje,
                         std::optional<QDateTime> hecha = std::nullopt);
    // A document sold before names its sale.
    static ScriptedReply yaVendido(const Json &registro, const char *mensaje);
};

// ---- Making the documents of a business at start -----------------------------------------

// Who made the demo's documents of a business (a user of cuentas.json).
struct Vendedor {
    qint64 id;
    QString nombre;
};

Json lineasAlAzar(const NegocioDemo &n, Azar &azar);
Json clienteAlAzar(const NegocioDemo &n, Azar &azar, int sinClientePorCiento);
QString textoAlAzar(const Json &lista, Azar &azar);

// The contracts of a business, each with the generations of its last periods (the approved ones
// sold in the sales book by `aprobador`).
void crearContratos(Documentos &d, NegocioDemo &n, Azar &azar, const Vendedor &aprobador);

// A route of the service that answers only a valid access token (DemoArea::ruta).
using Ruta = std::function<void(const char *, const QString &, RouteHandler)>;
// The contracts and their generations.
void installContratos(const std::shared_ptr<Documentos> &d, const Ruta &ruta);

} // namespace demo_documentos
