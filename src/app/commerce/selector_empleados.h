#pragma once
// The place of a picker of the business's staff (a waiter, a delivery person, a technician, an
// account's link): the picker its owner builds from the active employees (null: none to offer,
// the place hides), or, while they could not be read, "No se pudieron cargar los empleados"
// worded by the failure's kind with a "Reintentar" that reads them again and builds the picker.
#include "app_export.h"

#include "core/json.h"
#include "kit/campo_leido.h"

class ORVANE_APP_EXPORT SelectorEmpleados : public CampoConLectura<Json> {
public:
    // Reads the active employees of `idNegocio` (EmpleadoService::fetchActivos with `sortBy`).
    SelectorEmpleados(qint64 idNegocio, QString sortBy, Construir construir, QWidget *parent = nullptr);
};
