/*
 * Gives the base field its failure text, its retry name and a read that holds the business and
 * sort order by value, so it can run again later.
 */
#include "selector_empleados.h"

#include "commerce/empleado_service.h"

using namespace Qt::StringLiterals;

SelectorEmpleados::SelectorEmpleados(qint64 idNegocio, QString sortBy, Construir construir, QWidget *parent)
    : CampoConLectura<Json>(
          u"No se pudieron cargar los empleados"_s, u"reintentarEmpleados"_s,
          [idNegocio, sortBy] { return EmpleadoService::fetchActivos(idNegocio, sortBy); }, std::move(construir), parent)
{
    setObjectName(u"selectorEmpleados"_s);
}
