#pragma once
// ICA tax rates per municipality and economic activity, and the national municipality search
// used wherever an official municipality code is needed.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

class ORVANE_APP_EXPORT TarifasIcaService {
public:
    TarifasIcaService() = delete;

    // Up to 30 municipalities matching the text (all of them when it is blank), each a map with
    // at least `codigo` (DANE code), `municipio` and `departamento`. A missing `items` is no
    // match; a list that is not made of records is unreadable as a whole.
    static QCoro::Task<Resultado<QList<Json>>> fetchMunicipios(QString texto);
};
