/*
 * Offers withholding codes in a drop-down and swaps it for a failure line when the catalogue
 * cannot be read. leer() fetches and passes the result to mostrarLeido(), which rebuilds the
 * entries or shows the failure. The chosen code is kept apart from the widget, so it survives a
 * failed read and is set again after the entries change.
 */
#include "selector_retencion.h"

#include "core/tareas.h"
#include "kit/linea_fallo.h"

#include <QtCore/QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

SelectorRetencion::SelectorRetencion(Opciones opciones, QString codigo, std::function<void(const QString &)> alElegir,
                                     QWidget *parent)
    : CampoLeido(parent)
    , _o(std::move(opciones))
    , _codigo(std::move(codigo))
    , _codigoInicial(_codigo)
    , _alElegir(std::move(alElegir))
{
    setObjectName(u"selectorConceptoRetencion"_s);
    QPointer<SelectorRetencion> self(this);
    AppDropdownFieldOptions o;
    o.hint = _o.pista;
    _desplegable = new AppDropdownField(_o.etiqueta, QVariant(_codigo), items(),
                                        [self](const QVariant &v) {
                                            if (!self)
                                                return;
                                            // The choice is shown and stored before the owner
                                            // hears of it, so the owner's handler finds the
                                            // selector up to date.
                                            self->setCodigo(v.toString());
                                            if (self->_alElegir)
                                                self->_alElegir(v.toString());
                                        },
                                        o);
    _desplegable->setObjectName(_o.nombre);
    mostrar(_desplegable);
}

void SelectorRetencion::setCodigo(const QString &codigo)
{
    _codigo = codigo;
    _desplegable->setValue(QVariant(codigo));
}

AppDropdownItems SelectorRetencion::items() const
{
    AppDropdownItems items{{QVariant(QString()), _o.sinRetencion}};
    if (_catalogo)
        for (const ConceptoRetencion &c : _catalogo->conceptos())
            items.append({QVariant(c.codigo()), c.nombre()});
    const bool ofrecido = std::any_of(items.cbegin(), items.cend(),
                                      [this](const auto &item) { return item.first.toString() == _codigoInicial; });
    // With concepts A and B and an initial code X, the entries are "", A, B and X. An initial code
    // of "" matches the first entry and is not added twice.
    if (_o.ofrecerCodigoInicial && !ofrecido)
        items.append({QVariant(_codigoInicial), _codigoInicial});
    return items;
}

void SelectorRetencion::mostrarLeido(const Resultado<ConfigTributaria> &leido)
{
    if (!leido) {
        const QPointer<SelectorRetencion> self(this);
        AppButtonOptions reintentar;
        reintentar.onPressedAsync = [self] { return self ? self->leer() : tareaTerminada(); };
        mostrarFallo(u"No se pudieron cargar los conceptos de retención"_s, FalloLectura::de(leido),
                     std::move(reintentar), u"reintentarRetenciones"_s);
        // Clears the busy mark that releerSiFallo() may have put on the line, so that the retry
        // can be used again.
        lineaFallo()->setOcupado(false);
        return;
    }
    _catalogo = leido.valor();
    // New entries come before the value, so that the held code is looked for among the concepts
    // just read.
    _desplegable->setItems(items());
    _desplegable->setValue(QVariant(_codigo));
    mostrar(_desplegable);
}

QCoro::Task<> SelectorRetencion::leer()
{
    const QPointer<SelectorRetencion> self(this);
    // Numbers the reads: if read 2 starts while read 1 waits, read 1 finds 2 in `_lecturas` and
    // leaves without touching `_leyendo`, which still belongs to read 2.
    const quint64 lectura = ++_lecturas;
    _leyendo = true;
    const Resultado<ConfigTributaria> leido = co_await ConfigService::fetchRetenciones();
    if (!self || lectura != _lecturas)
        co_return;
    _leyendo = false;
    mostrarLeido(leido);
}

void SelectorRetencion::releerSiFallo()
{
    if (!muestraFallo() || _leyendo)
        return;
    lineaFallo()->setOcupado(true);
    QCoro::connect(leer(), this, [] {});
}
