#pragma once
// A read that fails, as a test scripts it, with the hint the client words that kind of failure
// with; and the failure's line a place shows instead of what the read would have given.
//
//   QTest::addColumn<FalloPrueba>("fallo");
//   QTest::newRow("mesero") << ... << FalloPrueba::delServidor();
//   for (...) QTest::newRow(etiqueta) << ... << FalloPrueba::porTurno(i++, R"({"sedes":"Centro"})");
//
//   server->on("GET", ruta, fallo.respuesta());
//   QCOMPARE(textoDe(lineaFalloVisible(window.get(), titulo), u"ayudaError"_s), fallo.ayuda);
#include "kit/linea_fallo.h"
#include "support/buscar.h"
#include "support/stand_in_service.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QString>

struct FalloPrueba {
    int estado = 0;  // 0: the connection drops with no answer
    QByteArray cuerpo;
    QString ayuda;

    // The server answered with an error.
    static FalloPrueba delServidor(int estado = 500, QByteArray cuerpo = R"({"error":"Fallo interno"})")
    {
        return {estado, std::move(cuerpo), QStringLiteral("No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte")};
    }
    // A 200 whose body does not read.
    static FalloPrueba ilegible(QByteArray cuerpo)
    {
        return {200, std::move(cuerpo), QStringLiteral("La respuesta del servidor no tiene el formato esperado")};
    }
    static FalloPrueba sinRespuesta() { return {0, {}, QStringLiteral("Verifica tu conexión e inténtalo de nuevo")}; }
    // For a table whose rows take the kinds by turns: the server's error, an unreadable 200 with
    // `ilegible`, no answer.
    static FalloPrueba porTurno(int fila, const QByteArray &ilegible)
    {
        switch (fila % 3) {
        case 0:
            return delServidor();
        case 1:
            return FalloPrueba::ilegible(ilegible);
        default:
            return sinRespuesta();
        }
    }

    ScriptedReply respuesta() const { return estado ? ScriptedReply::text(estado, cuerpo) : ScriptedReply::dropped(); }
};
Q_DECLARE_METATYPE(FalloPrueba)

// The failure's line titled `titulo` that shows under `raiz`; null when none does.
inline LineaFallo *lineaFalloVisible(QWidget *raiz, const QString &titulo)
{
    for (LineaFallo *linea : raiz->findChildren<LineaFallo *>())
        if (linea->isVisible() && textoDe(linea, QStringLiteral("tituloError")) == titulo)
            return linea;
    return nullptr;
}
