/*
 * Tells a repeated creating request from a new one by hashing what is sent. `huella` gives the
 * hash, `claveDe` looks up the key under it before the send, and `anotar` then keeps or drops the
 * entry by the outcome. They share one list for the whole process, searched from its oldest entry.
 */
#include "idempotencia.h"

#include "core/api_client.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QList>

namespace {

struct Pendiente {
    QByteArray huella;
    QString ruta;
    QString clave;
};

// Oldest first.
QList<Pendiente> &pendientes()
{
    static QList<Pendiente> lista;
    return lista;
}

qsizetype posicionDe(const QByteArray &huella)
{
    const QList<Pendiente> &lista = pendientes();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista[i].huella == huella)
            return i;
    }
    return -1;
}

} // namespace

QByteArray ClavesIdempotencia::huella(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Lengths first, so that no two different requests run together into the same bytes.
    for (const QByteArray &parte : {metodo, ruta.toUtf8(), cuerpo}) {
        // "ab" then "c" goes in as 2:ab1:c, "a" then "bc" as 1:a2:bc. Sizes count UTF-8 bytes.
        hash.addData(QByteArray(QByteArray::number(parte.size()) + ':'));
        hash.addData(parte);
    }
    return hash.result();
}

QString ClavesIdempotencia::claveDe(const QByteArray &huella)
{
    const qsizetype i = posicionDe(huella);
    // A fresh key is not stored here; the same key has to reach `anotar` to be found again.
    return i >= 0 ? pendientes()[i].clave : ApiClient::nuevaClaveIdempotencia();
}

void ClavesIdempotencia::anotar(const QByteArray &huella, const QString &ruta, const QString &clave, bool respondida)
{
    QList<Pendiente> &lista = pendientes();
    // Removed even when it is appended again below, so a fingerprint has one entry and a retried
    // document becomes the newest.
    if (const qsizetype i = posicionDe(huella); i >= 0)
        lista.removeAt(i);
    if (respondida)
        return;
    lista.append({huella, ruta, clave});
    while (lista.size() > kMaximo)
        lista.removeFirst();
}

bool ClavesIdempotencia::respondida(const ApiResponse &respuesta)
{
    if (!respuesta.ok())
        return false;
    if (respuesta.statusCode != 502 && respuesta.statusCode != 504)
        return true;
    // A gateway's page is not a JSON object; an answer of the service itself is.
    const auto cuerpo = respuesta.json();
    return cuerpo && cuerpo->is_object();
}

void ClavesIdempotencia::marcarDesenlace(ApiResponse &respuesta)
{
    // A request that never left has a certain outcome: nothing was done.
    respuesta.desenlaceIncierto = !respondida(respuesta) && !respuesta.noEnviada;
}

void ClavesIdempotencia::olvidarRuta(const QString &ruta)
{
    pendientes().removeIf([&ruta](const Pendiente &p) { return p.ruta == ruta; });
}

void ClavesIdempotencia::olvidarTodas()
{
    pendientes().clear();
}
