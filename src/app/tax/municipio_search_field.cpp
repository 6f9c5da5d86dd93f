/*
 * Turns typing into delayed municipality searches and shows the answers in a panel under the
 * field. An edit goes through onChanged to a timer, then to buscar, which stores the outcome and
 * has mostrarOverlay build a fresh panel from it. Picking a tile ends in elegir, which fills in
 * the text, closes the panel and calls the callback. Searches may overlap, so a generation counter
 * decides which answer counts.
 */
#include "tax/municipio_search_field.h"

#include "kit/input_box.h"
#include "kit/search_dropdown.h"
#include "kit/vista_error.h"
#include "tax/tarifas_ica_service.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

MunicipioSearchField::MunicipioSearchField(std::function<void(const Json &)> onSelected, const QString &label,
                                           const QString &initialText, QWidget *parent)
    : QWidget(parent)
    , _onSelected(std::move(onSelected))
{
    AppSearchFieldOptions o;
    o.label = label;
    o.onChanged = [this](const QString &t) { onChanged(t); };
    _campo = new AppSearchField(u"Escribe el nombre del municipio..."_s, regularGlyph(0xE30C), o, this);
    _campo->setText(initialText);
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    _timer->setInterval(kEsperaMs);
    connect(_timer, &QTimer::timeout, this, [this] { buscar(_pendiente); });

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(_campo);
    _campo->lineEdit()->installEventFilter(this);
    TecladoSugerencias::paraPanel(_campo->lineEdit(), [this] { return _panel.data(); }, [this] { cerrarOverlay(); });
}

MunicipioSearchField::~MunicipioSearchField()
{
    // The panel is created without this field as its parent, so the field closes it itself.
    cerrarOverlay();
}

// Each edit restarts the wait, so typing "bog" and then "bogo" within 300 ms searches once, for
// "bogo". Spaces at the ends do not count towards the two characters needed.
void MunicipioSearchField::onChanged(const QString &texto)
{
    _timer->stop();
    if (texto.trimmed().size() >= 2) {
        _pendiente = texto;
        _timer->start();
    } else {
        cerrarOverlay();
    }
}

QCoro::Task<> MunicipioSearchField::buscar(QString texto)
{
    // The field may be destroyed during the wait, so self is checked before any member is read. If
    // search 2 starts before search 1 answers, answer 1 finds the counter at 2 and is dropped.
    QPointer<MunicipioSearchField> self(this);
    const int generacion = ++_generacion;
    _buscando = true;
    const Resultado<QList<Json>> items = co_await TarifasIcaService::fetchMunicipios(texto);
    // Only the newest search may fill the panel; a failed search offers nothing to pick, and says
    // so instead of "no such municipality".
    if (!self || generacion != _generacion)
        co_return;
    _resultados = items.valorO({});
    _fallo = items ? std::nullopt : std::optional(FalloLectura::de(items));
    _consulta = texto;
    _buscando = false;
    mostrarOverlay();
}

void MunicipioSearchField::mostrarOverlay()
{
    cerrarOverlay();
    AppSearchResultsPanelOptions o;
    o.maxHeight = 300;
    o.emptyText = _buscando ? u"Buscando..."_s : u"Sin municipios con ese nombre"_s;
    const int ancho = _campo->box()->width() > 0 ? _campo->box()->width() : 300;
    o.width = ancho;
    auto *panel = new AppSearchResultsPanel(o);
    if (_fallo) {
        QPointer<MunicipioSearchField> self(this);
        panel->setFallo(u"No se pudo buscar"_s, VistaError::ayudaDe(*_fallo), [self] {
            if (self)
                QCoro::connect(self->buscar(self->_consulta), self.data(), [] {});
        }, u"reintentarMunicipios"_s);
    }
    // The tile builder keeps its own copy, so a later search that replaces _resultados does not
    // change what this panel offers.
    const QList<Json> items = _resultados;
    panel->setResults(int(items.size()), [this, items](int i) -> QWidget * {
        const Json item = items.at(i);
        const QString subtitulo = u"Depto. "_s + json::str(item, "departamento") + u" · Código DANE "_s
            + json::str(item, "codigo");
        return new AppSearchResultTile(regularGlyph(0xE31A), json::str(item, "municipio"), subtitulo,
                                       [this, item] { elegir(item); });
    });
    panel->attachUnder(_campo->box(), 6);
    _panel = panel;
}

// Deletion is deferred because a pick runs from a tile inside this panel: the tile and the item it
// captured must last until elegir returns.
void MunicipioSearchField::cerrarOverlay()
{
    if (!_panel)
        return;
    _panel->hide();
    _panel->deleteLater();
    _panel = nullptr;
}

void MunicipioSearchField::elegir(const Json &item)
{
    // Setting the text this way is not an edit, so it starts no search.
    _timer->stop();
    _campo->setText(json::str(item, "municipio") + u" ("_s + json::str(item, "departamento") + u')');
    cerrarOverlay();
    _campo->lineEdit()->clearFocus();
    if (_onSelected)
        _onSelected(item);
}

bool MunicipioSearchField::eventFilter(QObject *watched, QEvent *event)
{
    // The zero-length timer waits for the focus to settle, and the event itself still goes on to
    // the line edit.
    if (watched == _campo->lineEdit() && event->type() == QEvent::FocusOut) {
        // A click inside the panel may move the focus there first; let the tap land.
        QTimer::singleShot(0, this, [this] {
            QWidget *f = QApplication::focusWidget();
            if (_panel && f && _panel->isAncestorOf(f))
                return;
            if (!_campo->lineEdit()->hasFocus())
                cerrarOverlay();
        });
    }
    return QWidget::eventFilter(watched, event);
}
