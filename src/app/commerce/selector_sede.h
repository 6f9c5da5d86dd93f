#pragma once
// Where a form or a screen offers the business's sites: the register's opening, an employee, a
// report's filters, an adjustment, the inventory, a contract, a purchase's payment, a dining zone.
// The owner builds its own picker from the sites (a drop-down, chips, a line naming the site), or
// nothing in a business of one site, which leaves the place hidden as if it were not there.
//
// While the sites are unknown because their read failed, the place shows that failure instead,
// worded by its kind, with a "Reintentar" that reads them again: a business of several sites never
// looks like one of a single site. Opening it reads such sites again; until that answer comes it
// shows nothing, and once the sites are known the picker is built. Otherwise the picker is built
// once, as the place opens: a form the user is filling does not change under them.
#include "app_export.h"

#include "commerce/sede_provider.h"
#include "kit/campo_leido.h"

#include <QtCore/QPointer>

#include <functional>

class ORVANE_APP_EXPORT SelectorSede : public CampoLeido {
    Q_OBJECT
public:
    // The picker of these sites, or null for none. Without it the place only ever shows the
    // failure (for a screen that lays out its picker itself).
    using Construir = std::function<QWidget *(const SedeState &)>;
    // Where the failure shows: in the picker's place, or apart, where a form has the room for it
    // (a picker that shares a row with other fields): the owner puts a SelectorSede without
    // picker there, and this place stays hidden while the sites are unknown.
    enum class Fallo { enSuLugar, aparte };

    explicit SelectorSede(AppState &state, Construir construir = {}, Fallo fallo = Fallo::enSuLugar,
                          QWidget *parent = nullptr);

    // Builds the picker again from the sites as they are (what the owner shows in it changed).
    void reconstruir();

private:
    void seguir();

    QPointer<SedeNotifier> _sedes;
    Construir _construir;
    Fallo _fallo;
    bool _construido = false;
    // The sites were unknown since the picker was built: once known, it is built again.
    bool _esperaSedes = false;
};
