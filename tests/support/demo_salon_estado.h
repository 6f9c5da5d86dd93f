#pragma once
// The state of the demo restaurants, shared by the two files of the area: demo_salon.cpp (the
// dining room, its zones and tables, the kitchen stations and view, opening accounts and
// sending to the kitchen) and demo_salon_cuentas.cpp (an account's lines and operations, its
// preview and its charge).
#include "core/json.h"
#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <utility>

// The restaurant of one business.
struct Restaurante {
    qint64 idNegocio = 0;
    Json zonas = Json::array();
    Json mesas = Json::array();
    Json estaciones = Json::array();
    QHash<qint64, QString> empleados;
    QList<Json> cuentas;  // with their "lineas"; times already written as moments
};

struct DemoRestaurantes {
    QHash<qint64, Restaurante> negocios;
    DemoEnlaces enlaces;  // the menu, the sales
    DemoArea::UsuarioDe usuarioDe;
    RespuestasPorClave respondidas;
    qint64 siguienteEstacion = 40;
    qint64 siguienteZona = 50;
    qint64 siguienteMesa = 500;
    qint64 siguienteCuenta = 2000;
    qint64 siguienteLinea = 9000;

    Restaurante *de(qint64 idNegocio);
    // The account and its business, searched across businesses.
    std::pair<Json *, Restaurante *> cuenta(qint64 idCuenta);
    // The line, its account and its business.
    struct LineaEn {
        Json *linea = nullptr;
        Json *cuenta = nullptr;
        Restaurante *restaurante = nullptr;
    };
    LineaEn linea(qint64 idLinea);
    // A zone or table by its id, searched across businesses.
    std::pair<Json *, Restaurante *> registro(Json Restaurante::*lista, const char *clave, qint64 id);
    std::pair<Json *, Restaurante *> estacion(qint64 idEstacion);
};

namespace demo_salon {

ScriptedReply rechazo(int status, const char *mensaje);
bool estaActivo(const Json &registro);
const Json *buscarPorId(const Json &lista, const char *clave, qint64 id);
bool estaAbierta(const Json &cuenta);
// The open account on a table, or null.
const Json *abiertaEnMesa(const Restaurante &r, qint64 idMesa);
// The table's name, or the server's name of an order without a table ("Domicilio #904").
QString nombreMesa(const Restaurante &r, const Json &cuenta);
// An account as the lists give it: its waiter's and delivery person's names and its running
// total; with or without its lines.
Json resumenCuenta(const Restaurante &r, const Json &cuenta, bool conLineas);
// The batch `numero` of an account as the kitchen ticket prints it; null when there is none.
Json tandaDe(const Restaurante &r, const Json &cuenta, qint64 numero);
// The routes of an account's lines and operations, its preview and charge.
void rutasCuentas(const DemoArea &area, const std::shared_ptr<DemoRestaurantes> &demo);

} // namespace demo_salon
