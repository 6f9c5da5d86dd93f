#include "commerce/directorio_terceros.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;

DirectorioTerceros::DirectorioTerceros(AppState &state, OpcionesLista opciones, QWidget *parent)
    : ListaRegistros(std::move(opciones), parent)
    , _state(state)
{
}

void DirectorioTerceros::ponerEncabezado(const Encabezado &e)
{
    QPointer<DirectorioTerceros> self(this);
    auto *nuevo = AppButton::primary(e.textoNuevo, {.icon = boldGlyph(0xE3D4),  // plus
                                                    .onPressed = [self] {
                                                        if (self)
                                                            self->abrirModal();
                                                    },
                                                    .small = true});
    nuevo->setObjectName(e.nombreNuevo);
    _kpiTotal = new AppKpiCard(e.textoTotal, QString(), e.iconoTotal);
    _kpiTotal->setObjectName(e.nombreTotal);
    _kpiNuevos = new AppKpiCard(e.textoNuevos, QString(), e.iconoNuevos);
    _kpiNuevos->setObjectName(e.nombreNuevos);
    AppPageHeaderOptions o;
    o.subtitle = e.subtitulo;
    o.actions = {nuevo};
    o.metrics = {_kpiTotal, _kpiNuevos};
    auto *encabezado = new AppPageHeader(e.titulo, o);
    encabezado->setObjectName(u"encabezado"_s + e.nombre);
    setEncabezado(encabezado);
}

std::function<void(const Json &)> DirectorioTerceros::recargaTrasGuardar()
{
    QPointer<DirectorioTerceros> self(this);
    return [self](const Json &) {
        if (self)
            self->recargarEnSilencio();
    };
}

bool DirectorioTerceros::puedeCargar() const
{
    return _state.read<AuthNotifier>().haySesion();
}

void DirectorioTerceros::mostrarFiguras()
{
    if (!_kpiTotal)
        return;
    if (sinFiguras()) {
        _kpiTotal->setValue(u"—"_s);
        _kpiNuevos->setValue(u"—"_s);
        return;
    }
    const auto [total, nuevos] = cifras();
    _kpiTotal->setValue(moneda::formatoConteo(total));
    _kpiNuevos->setValue(u"+ "_s + moneda::formatoConteo(nuevos));
}
