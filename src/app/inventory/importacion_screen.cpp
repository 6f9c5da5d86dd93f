/*
 * Walks the user through a data import in three steps: choose a workbook, read the validation
 * report, see the result. The step in _paso decides which card construir builds, and each change
 * of step rebuilds header and card from the stored fields. A chosen file goes from elegirArchivo
 * to validar, which keeps its bytes with the report; confirmarImportacion then sends those same
 * bytes again with the import flag on. The asynchronous methods share _ocupado and _generando to
 * refuse overlapping work, and check after waiting that the screen still exists.
 */
#include "importacion_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/segundo_plano.h"
#include "host/channel_registry.h"
#include "inventory/plantilla_importacion.h"
#include "kit/documento/documento.h"
#include "kit/app_button.h"
#include "kit/app_page_header.h"
#include "kit/app_status_badge.h"
#include "kit/divider.h"
#include "kit/flow_layout.h"
#include "kit/format/cantidad.h"
#include "kit/layout_builder.h"
#include "kit/lista_filas.h"
#include "kit/orvane_label.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/documento/guardar_archivo.h"
#include "platform/platform_channels.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

constexpr int kAnchoTarjeta = 760;
constexpr int kAltoFilaReporte = 36;
// Fixed width for the sheet and row number, so the column tags of all rows start at the same x.
constexpr int kAnchoUbicacion = 90;

const Glyph kIconoPasos = regularGlyph(0xEB22);     // file xls
const Glyph kIconoDescargar = regularGlyph(0xE20C); // download simple
const Glyph kIconoSubir = regularGlyph(0xE4C0);     // upload simple
const Glyph kIconoErrores = regularGlyph(0xE4F8);   // x circle
const Glyph kIconoAvisos = regularGlyph(0xE4E0);    // warning
const Glyph kIconoListo = regularGlyph(0xE184);     // check circle

// The result of reading the chosen file: its bytes and name, or what went wrong.
struct ArchivoLeido {
    // Left empty when the file is too large or could not be opened; cabe and error tell the two
    // cases apart.
    QByteArray bytes;
    QString nombre;
    QString error;
    // Starts true so that a file that fails to open, whose size is never tested, is reported with
    // its error and not as too large.
    bool cabe = true;  // not larger than the service takes
};

// A pill of a summary chip: the count on its colour at alpha 30, with a tooltip.
class PildoraConteo : public QWidget {
public:
    // The count and what it counts ("2 a importar", "1 error"): a bare figure says nothing on its
    // own. `ayuda`, the tooltip, names what the pill counts.
    PildoraConteo(const QString &texto, OrvaneColors::Slot tono, const QString &ayuda)
        : _texto(texto)
        , _tono(tono)
    {
        setToolTip(ayuda);
        setAccessibleName(_texto);
        const QFontMetrics fm(AppType::caption().withWeight(700).font());
        // The widget has a fixed size measured from the text: 9 pixels of room on each side, and
        // never narrower than 28. A text 60 pixels wide gives a pill of 78, while one of 8 would
        // give 26 and is raised to 28. The font must match the one set in paintEvent, or the text
        // would no longer fit.
        setFixedSize(std::max(28, fm.horizontalAdvance(_texto) + 18), 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colour is looked up at each paint from the stored slot, so the pill follows a change
        // of theme without being rebuilt.
        const QColor tono = OrvaneColorsX::c(this)[_tono];
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tono, 30.0 / 255.0));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setFont(AppType::caption().withWeight(700).font());
        p.setPen(tono);
        p.drawText(rect(), Qt::AlignCenter, _texto);
    }

private:
    QString _texto;
    OrvaneColors::Slot _tono;
};

// Paints one report row from left to right: sheet and row number, the column tag if there is one,
// then the message in the space that is left. Each text is elided to its own cell, so a long value
// never runs into its neighbour.
void pintarFilaReporte(QPainter &p, const QRect &caja, const FilaReporte &f, const QColor &tono, const OrvaneColors &c)
{
    const int y = caja.top();
    const int alto = caja.height();
    QFont ubicacion = AppType::caption().withWeight(700).font();
    p.setFont(ubicacion);
    p.setPen(c.text);
    const QRect celda(caja.left() + Metrics::kGapRow, y, kAnchoUbicacion, alto);
    // Sheet "Productos" and row "14" read "Productos #14", cut with an ellipsis if wider than the
    // cell.
    p.drawText(celda, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(ubicacion).elidedText(f.hoja + u" #"_s + f.fila, Qt::ElideRight, celda.width()));
    int x = celda.right() + Metrics::kGapInline;
    if (f.columna) {
        const QFont fe = AppType::caption().withWeight(600).font();
        const QFontMetrics fm(fe);
        // The tag is its text plus 12 pixels, up to 160. A name 60 pixels wide gives a tag of 72;
        // one of 200 is held at 160 and elided to the 152 left by the inner margin below.
        const int ancho = std::min(fm.horizontalAdvance(*f.columna) + 12, 160);
        const QRectF etiqueta(x, y + (alto - 20) / 2.0, ancho, 20);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tono, 26.0 / 255.0));
        p.drawRoundedRect(etiqueta, Metrics::kRadiusSmall, Metrics::kRadiusSmall);
        p.setFont(fe);
        p.setPen(tono);
        p.drawText(etiqueta, Qt::AlignCenter, fm.elidedText(*f.columna, Qt::ElideRight, ancho - 8));
        // Moves the message past the tag. A row without a column skips this, and its message
        // starts right after the location cell.
        x += ancho + Metrics::kGapInline;
    }
    const QFont fm = AppType::body().font();
    p.setFont(fm);
    p.setPen(c.text2);
    // In a narrow window the location and the tag may use up the row; the width then stops at 0
    // instead of turning negative.
    const QRect mensaje(x, y, std::max(0, caja.right() - Metrics::kGapRow - x), alto);
    p.drawText(mensaje, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(fm).elidedText(f.mensaje, Qt::ElideRight, mensaje.width()));
}

} // namespace

// The count and its noun come from cantidad::conteo, but the verb has to agree as well: 1 gives
// "corrígela", any other number "corrígelas".
QString ImportacionScreen::textoErrores(qint64 n)
{
    return cantidad::conteo(n, u"fila"_s) + u" con error — "_s + (n == 1 ? u"corrígela"_s : u"corrígelas"_s)
        + u" en el Excel y vuelve a subirlo"_s;
}

// Warnings do not block the import: the whole phrase after the noun changes with the number, from
// "no cabe y se importará vacío" for 1 to "no caben y se importarán vacíos" for 2.
QString ImportacionScreen::textoAvisos(qint64 n)
{
    return cantidad::conteo(n, u"campo"_s) + u" de contacto "_s
        + (n == 1 ? u"no cabe y se importará vacío"_s : u"no caben y se importarán vacíos"_s)
        + u" — el resto de la fila entra normal"_s;
}

QString ImportacionScreen::textoOmitidas(qint64 n)
{
    return cantidad::conteo(n, u"fila"_s) + u" "_s
        + (n == 1 ? u"ya existía y se omitirá (no se duplicará)"_s : u"ya existían y se omitirán (no se duplicarán)"_s)
        + u"."_s;
}

ImportacionScreen::ImportacionScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"importacion"_s);
    auto *contenido = new QWidget;
    _colTarjeta = new QVBoxLayout(contenido);
    _colTarjeta->setContentsMargins(Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter);
    // The stretch stays last: construir inserts the card at index 0, above it, which keeps a short
    // card at the top of the page.
    _colTarjeta->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(contenido);
    // setWidget() turns the fill on, in the palette of the moment: after a change of theme the
    // page around the card stayed in the old one. What is behind the page shows through.
    contenido->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(scroll, 1);
    // Needs both layouts in place, since it puts the card in _colTarjeta and the header at index 0
    // of the outer layout, above the scroll area added just before.
    construir();
}

QList<QPair<QString, QString>> ImportacionScreen::entidadesNegocio() const
{
    return entidadesDelModo(_state.read<ModoNegocioProvider>().value());
}

// Rebuilds the header and the card for the current step. Callers set _paso and the data that step
// reads before calling it: pasoReporte dereferences _reporte without a check. It runs first from
// the constructor, when there is no old header or card to replace, and afterwards at every change
// of step.
void ImportacionScreen::construir()
{
    QStringList etiquetas;
    for (const auto &[clave, etiqueta] : entidadesNegocio())
        etiquetas << etiqueta;
    const QPointer<ImportacionScreen> self(this);
    AppPageHeaderOptions o;
    o.subtitle = u"Importa "_s + PlantillaImportacion::enumerar(etiquetas) + u" desde un Excel de otro sistema"_s;
    // Without a navigator there is nowhere to return to, so the header gets no back action.
    if (_navigator)
        o.onBack = [self] {
            if (self && self->_navigator)
                self->_navigator->pop();
        };
    auto *encabezado = new AppPageHeader(u"Migración de datos"_s, o);
    encabezado->setObjectName(u"encabezadoImportacion"_s);
    if (_encabezado) {
        // The layout hands back the item that held the old header; it is ours to delete.
        delete static_cast<QVBoxLayout *>(layout())->replaceWidget(_encabezado, encabezado);
        // Deletion is deferred because a rebuild can start from a click inside the widgets being
        // replaced, and the one that sent it must outlive its own handler.
        _encabezado->deleteLater();
    } else {
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, encabezado);
    }
    _encabezado = encabezado;

    // The old buttons go away with the old card. Clearing the pointers first leaves set only those
    // that the new step creates, which marcarOcupado relies on.
    _botonSubir = _botonPlantilla = _botonOtro = nullptr;
    QWidget *paso = nullptr;
    switch (_paso) {
    case Paso::inicio: paso = pasoInicio(); break;
    case Paso::reporte: paso = pasoReporte(); break;
    case Paso::resultado: paso = pasoResultado(); break;
    }
    auto *tarjeta = new AppCard(paso, Metrics::kCardPadding + QMargins(8, 8, 8, 8));
    tarjeta->setObjectName(u"tarjetaImportacion"_s);
    tarjeta->setMaximumWidth(kAnchoTarjeta);
    if (_tarjeta) {
        _colTarjeta->removeWidget(_tarjeta);
        // The old card lives on until the event loop deletes it; hidden, it does not show over the
        // new one in the meantime.
        _tarjeta->hide();
        _tarjeta->deleteLater();
    }
    _tarjeta = tarjeta;
    _colTarjeta->insertWidget(0, tarjeta, 0, Qt::AlignHCenter | Qt::AlignTop);
    // Carries work in progress over to the new buttons. If the template is still being generated
    // when the user comes back to the first step, its new button shows as loading at once.
    marcarOcupado(_ocupado);
}

// Records the state and brings the buttons into line with it. Which buttons exist depends on the
// step: upload and template at the start, upload and "Elegir otro archivo" on the report, none on
// the result; hence the null checks.
void ImportacionScreen::marcarOcupado(bool ocupado)
{
    _ocupado = ocupado;
    if (_botonSubir)
        _botonSubir->setLoading(ocupado);
    // Going back while a request is under way would clear the file and report it belongs to, and
    // its answer would then move the screen to another step.
    if (_botonOtro)
        _botonOtro->setEnabled(!ocupado);
    // The template has its own flag, so generating it leaves the upload button usable, and an
    // upload does not make this button spin.
    if (_botonPlantilla)
        _botonPlantilla->setLoading(_generando);
}

QWidget *ImportacionScreen::pasoInicio()
{
    const QList<QPair<QString, QString>> entidades = entidadesNegocio();
    const QPointer<ImportacionScreen> self(this);
    auto *pasos = new OrvaneLabel(u"1. Descarga la plantilla y llénala\n2. Súbela aquí para validarla"_s,
                                  AppType::heading());
    pasos->setObjectName(u"pasosImportacion"_s);
    // With a single entity the text names its sheet; with more it gives their number, so three
    // read "las 3 hojas", and says that they need not all be filled in.
    QString parrafo = entidades.size() == 1
        ? u"La plantilla trae la hoja "_s + entidades.first().second + u". "_s
        : u"No es necesario llenar las "_s + QString::number(entidades.size())
            + u" hojas — puedes migrar solo lo que necesites. "_s;
    parrafo += u"Los registros que ya existan se omiten automáticamente: puedes reintentar el mismo archivo sin miedo "
               u"a duplicar."_s;
    auto *texto = new TextoParrafo(parrafo, AppType::bodyMuted());
    texto->setObjectName(u"textoInicio"_s);
    _botonPlantilla = AppButton::secondary(u"Descargar plantilla"_s, {.icon = kIconoDescargar, .onPressed = [self] {
                                                                          // The screen is also the context of the connection,
                                                                          // so the continuation is dropped if it is destroyed
                                                                          // first. The coroutine itself may still resume,
                                                                          // which is why it keeps a guard of its own.
                                                                          if (self)
                                                                              QCoro::connect(self->descargarPlantilla(),
                                                                                             self.data(), [] {});
                                                                      }});
    _botonPlantilla->setObjectName(u"descargarPlantilla"_s);
    _botonSubir = AppButton::primary(u"Seleccionar archivo Excel"_s, {.icon = kIconoSubir, .onPressed = [self] {
                                                                        if (self)
                                                                            QCoro::connect(self->elegirArchivo(),
                                                                                           self.data(), [] {});
                                                                    }});
    _botonSubir->setObjectName(u"seleccionarArchivo"_s);
    return Column{Row{new GlyphIcon(kIconoPasos, 40, &OrvaneColors::accent), grow(pasos)}.spacing(Metrics::kGapBlock),
                  texto, Row{_botonPlantilla, _botonSubir, st}.spacing(Metrics::kGapInline)}
        .spacing(Metrics::kGapGroup)
        .emerge();
}

// Returns three texts, or four when fields were discarded, in a fixed order that chipResumen
// matches by index. With 12 rows to import, 3 skipped, no errors and 2 warnings there are four,
// the last for the warnings; with no warnings the list ends at the errors, whose pill is shown
// even at zero.
QStringList ImportacionScreen::textosConteo(const ConteoEntidad &conteo, bool importado)
{
    // Once imported, the rows to import are the rows imported.
    QStringList textos{importado ? cantidad::conteo(conteo.ok, u"importada"_s)
                                 : cantidad::conteo(conteo.ok, u"a importar"_s, u"a importar"_s),
                       cantidad::conteo(conteo.omitidas, u"omitida"_s),
                       cantidad::conteo(conteo.errores, u"error"_s, u"errores"_s)};
    if (conteo.avisos > 0)
        textos << cantidad::conteo(conteo.avisos, u"campo descartado"_s, u"campos descartados"_s);
    return textos;
}

// Builds the summary card of one entity, used by both the report and the result. A text added to
// or moved in textosConteo needs the same change in the table here, or a pill would take the
// colour and tooltip of another.
QWidget *ImportacionScreen::chipResumen(const QString &etiqueta, const ConteoEntidad &conteo, bool importado) const
{
    // What each pill counts (its tooltip) and its colour, in the order of textosConteo.
    const std::pair<QString, OrvaneColors::Slot> pildora[] = {
        {importado ? u"importadas"_s : u"a importar"_s, &OrvaneColors::success},
        {u"omitidas"_s, &OrvaneColors::warning},
        {u"errores"_s, &OrvaneColors::danger},
        {u"campos descartados"_s, &OrvaneColors::warning}};
    const QStringList textos = textosConteo(conteo, importado);
    QList<QWidget *> p;
    for (int i = 0; i < textos.size(); ++i)
        p << new PildoraConteo(textos[i], pildora[i].second, pildora[i].first);
    // The labelled pills, two to a line, so the card grows with them instead of cutting one off.
    Column pildoras{Row{p[0], p[1], st}.spacing(Metrics::kGapTight), Row{p[2], st}};
    // The fourth pill exists only when there are warnings, so its index must be tested; the first
    // three are always there.
    if (p.size() > 3)
        pildoras.add(Row{p[3], st});
    pildoras.spacing(Metrics::kGapTight);
    auto *cuerpo = Column{new OrvaneLabel(etiqueta, AppType::title().withWeight(700)), pildoras}
                       .spacing(Metrics::kGapInline)
                       .emerge();
    auto *chip = new AppCard(cuerpo, Metrics::kTilePadding);
    chip->setObjectName(u"chipResumen_"_s + etiqueta);
    chip->setFixedWidth(220);
    return chip;
}

// Builds the card that lists report rows, for errors and warnings alike. The tone colours the icon
// and the column tags and also picks the glyph: the cross for danger, the warning sign for
// anything else. The name becomes the list's object name and, prefixed, the title's.
QWidget *ImportacionScreen::tarjetaFilas(const QString &titulo, OrvaneColors::Slot tono, const QList<FilaReporte> &filas,
                                         int altoMaximo, const QString &nombre)
{
    auto *encabezado = new OrvaneLabel(titulo, AppType::title().withWeight(700));
    encabezado->setWordWrap(true);
    encabezado->setObjectName(u"titulo_"_s + nombre);
    // Drawn row by row: a report of twenty thousand rows costs one screenful of painting.
    auto *lista = new ListaFilas(kAltoFilaReporte, altoMaximo);
    lista->setObjectName(nombre);
    // The painter works on its own copy of the rows, because reiniciar clears _reporte before the
    // old card is deleted. QList shares its data, so the copy does not duplicate the rows.
    const auto copia = std::make_shared<QList<FilaReporte>>(filas);
    // The list holds the painter, which needs the list for the theme's colours; a guarded pointer
    // gives it that without owning the widget.
    const QPointer<ListaFilas> guardia(lista);
    lista->setPintor([copia, tono, guardia](QPainter &p, const QRect &caja, int fila, bool) {
        if (guardia && fila >= 0 && fila < copia->size()) {
            const OrvaneColors &c = OrvaneColorsX::c(guardia);
            pintarFilaReporte(p, caja, (*copia)[fila], c[tono], c);
        }
    });
    lista->setFilas(int(filas.size()));
    auto *cuerpo = Column{Row{new GlyphIcon(tono == &OrvaneColors::danger ? kIconoErrores : kIconoAvisos, 20, tono),
                              grow(encabezado)}
                              .spacing(Metrics::kGapInline),
                          lista}
                       .spacing(Metrics::kGapInline)
                       .emerge();
    return new AppCard(cuerpo, Metrics::kTilePadding);
}

// Lays out the answer to a validation. Errors decide the rest of the card: while there are some,
// warnings and skipped rows appear only as counts in the chips, and the main button asks for a
// corrected file. Without errors their details are shown and the button starts the import.
QWidget *ImportacionScreen::pasoReporte()
{
    // A reference into the optional, used only while the card is being built; the handlers below
    // capture the guarded screen and never this report.
    const ResultadoImportacion &r = *_reporte;
    const QPointer<ImportacionScreen> self(this);
    auto *nombre = new OrvaneLabel(_nombre.value_or(QString()), AppType::heading());
    nombre->setObjectName(u"nombreArchivo"_s);
    Column col{nombre};
    auto *chips = new QWidget;
    // Chips of different heights (a warnings pill or not) stand level at the top.
    auto *flujo = new FlowLayout(chips, Metrics::kGapInline, Qt::AlignLeft | Qt::AlignTop);
    for (const auto &[clave, etiqueta] : entidadesNegocio())
        flujo->addWidget(chipResumen(etiqueta, r.conteo(clave), false));
    col.add(chips);
    if (!r.hojasIgnoradas.isEmpty()) {
        auto *ignoradas = new TextoParrafo(u"Se ignoran las hojas "_s + PlantillaImportacion::enumerar(r.hojasIgnoradas)
                                               + u": no aplican a este tipo de negocio."_s,
                                           AppType::bodyMuted());
        ignoradas->setObjectName(u"hojasIgnoradas"_s);
        col.add(ignoradas);
    }
    const bool conErrores = !r.errores.isEmpty();
    if (conErrores)
        col.add(tarjetaFilas(textoErrores(r.errores.size()), &OrvaneColors::danger, r.errores, 320, u"erroresReporte"_s));
    if (!conErrores && !r.avisos.isEmpty())
        col.add(tarjetaFilas(textoAvisos(r.avisos.size()), &OrvaneColors::warning, r.avisos, 220, u"avisosReporte"_s));
    if (!conErrores && !r.omitidas.isEmpty()) {
        auto *omitidas = new OrvaneLabel(textoOmitidas(r.omitidas.size()), AppType::body());
        omitidas->setObjectName(u"textoOmitidas"_s);
        omitidas->setWordWrap(true);
        col.add(omitidas);
    }
    // Kept in a field, unlike the similar button of the result step, so that marcarOcupado can
    // disable it while a request is running.
    _botonOtro = AppButton::ghost(u"Elegir otro archivo"_s, {.onPressed = [self] {
                                                                if (self)
                                                                    self->reiniciar();
                                                            }});
    _botonOtro->setObjectName(u"elegirOtroArchivo"_s);
    // The import button is created only for a report free of errors, so confirmarImportacion
    // cannot be reached from one that has them.
    if (conErrores) {
        _botonSubir = AppButton::primary(u"Volver a subir el archivo corregido"_s, {.icon = kIconoSubir, .onPressed = [self] {
                                                                                        if (self)
                                                                                            QCoro::connect(self->elegirArchivo(),
                                                                                                           self.data(), [] {});
                                                                                    }});
        _botonSubir->setObjectName(u"subirCorregido"_s);
    } else {
        _botonSubir = AppButton::primary(u"Importar ahora"_s, {.icon = kIconoListo, .onPressed = [self] {
                                                                   if (self)
                                                                       QCoro::connect(self->confirmarImportacion(),
                                                                                      self.data(), [] {});
                                                               }});
        _botonSubir->setObjectName(u"importarAhora"_s);
    }
    col.add(Row{_botonOtro, st, _botonSubir}.spacing(Metrics::kGapInline));
    return col.spacing(Metrics::kGapBlock).emerge();
}

// Shows the same chips as the report, now with the counts the import returned and in their
// "importadas" wording. Nothing runs in this step, so its one button is not tracked by
// marcarOcupado.
QWidget *ImportacionScreen::pasoResultado()
{
    const QPointer<ImportacionScreen> self(this);
    auto *insignia = AppStatusBadge::success(u"Listo"_s);
    auto *titulo = new OrvaneLabel(u"Importación completada"_s, AppType::dialogTitle());
    titulo->setObjectName(u"importacionCompletada"_s);
    auto *chips = new QWidget;
    auto *flujo = new FlowLayout(chips, Metrics::kGapInline, Qt::AlignLeft | Qt::AlignTop);
    for (const auto &[clave, etiqueta] : entidadesNegocio())
        flujo->addWidget(chipResumen(etiqueta, _resultado ? _resultado->conteo(clave) : ConteoEntidad(), true));
    auto *otro = AppButton::secondary(u"Importar otro archivo"_s, {.onPressed = [self] {
                                                                      if (self)
                                                                          self->reiniciar();
                                                                  }});
    otro->setObjectName(u"importarOtro"_s);
    return Column{Row{insignia, titulo, st}.spacing(Metrics::kGapRow), chips, Row{otro, st}}
        .spacing(Metrics::kGapBlock)
        .emerge();
}

// Goes back to the first step and forgets the file, its name, the report and the result together,
// so that nothing of one file can be mixed with the next. The fields are cleared before construir,
// which reads them.
void ImportacionScreen::reiniciar()
{
    _paso = Paso::inicio;
    _bytes.reset();
    _nombre.reset();
    _reporte.reset();
    _resultado.reset();
    construir();
}

// Generates a template with the sheets of the current business mode. A second call while one is
// running returns at once.
QCoro::Task<> ImportacionScreen::descargarPlantilla()
{
    if (_generando)
        co_return;
    QPointer<ImportacionScreen> self(this);
    _generando = true;
    marcarOcupado(_ocupado);
    QStringList etiquetas;
    for (const auto &[clave, etiqueta] : entidadesNegocio())
        etiquetas << etiqueta;
    // Failures are noted here and shown after the wait, once the guard has confirmed that there is
    // still a screen to show them on.
    QString error;
    QString ruta;
    try {
        ruta = co_await PlantillaImportacion::generar(etiquetas);
    } catch (const documento::ErrorDocumento &e) {
        error = e.mensaje();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // Reset after success and failure alike; left on, it would refuse every later download and
    // keep the button loading.
    _generando = false;
    marcarOcupado(_ocupado);
    if (error.isEmpty())
        OrvaneToast::success(this, u"Plantilla descargada. "_s + documento::textoGuardado(ruta));
    else
        OrvaneToast::error(this, u"No se pudo generar la plantilla: "_s + error);
}

// Asks for a file, reads it and hands it to validar. _ocupado is tested here but not set, because
// nothing is being sent while the dialog is open; validar tests it again before the upload.
QCoro::Task<> ImportacionScreen::elegirArchivo()
{
    if (_ocupado)
        co_return;
    QPointer<ImportacionScreen> self(this);
    QVariantMap args;
    args.insert(u"title"_s, u"Elegir archivo Excel"_s);
    args.insert(u"filter"_s, u"Excel (*.xlsx)"_s);
    QString ruta;
    try {
        const QVariant elegido =
            co_await PlatformChannels::invoke(QString::fromLatin1(host::channels::kFilePicker), u"openFile"_s, args);
        // A dialog that yields no path and one that fails both end as an empty path, and the
        // method stops without a message.
        ruta = elegido.toString();
    } catch (const std::exception &) {
        ruta.clear();
    }
    if (!self || ruta.isEmpty())
        co_return;
    // Read off the window's thread: a workbook may weigh megabytes. One the service would refuse
    // is not read at all, nor sent.
    auto leer = [ruta] {
        // Runs on another thread, so it captures the path by value and touches nothing of the
        // screen; everything it finds travels back in the returned record.
        ArchivoLeido a;
        QFile archivo(ruta);
        a.nombre = QFileInfo(ruta).fileName();
        if (!archivo.open(QIODevice::ReadOnly)) {
            a.error = u"no se pudo leer el archivo elegido"_s;
            return a;
        }
        // The size is tested before readAll, so a file over the limit costs no memory.
        a.cabe = ImportacionService::cabe(archivo.size());
        if (a.cabe)
            a.bytes = archivo.readAll();
        return a;
    };
    ArchivoLeido leido = co_await enSegundoPlano(std::move(leer));
    if (!self)
        co_return;
    if (!leido.cabe) {
        OrvaneToast::error(this, ImportacionService::textoTamanoMaximo());
        co_return;
    }
    if (!leido.error.isEmpty()) {
        OrvaneToast::error(this, u"No se pudo validar el archivo: "_s + leido.error);
        co_return;
    }
    co_await validar(std::move(leido.bytes), std::move(leido.nombre));
}

// Uploads the file for checking only. The bytes and the name are taken by value because they must
// survive the wait and are stored afterwards. A refusal leaves the step and all stored fields as
// they were, so a failed second attempt keeps the earlier report on screen.
QCoro::Task<> ImportacionScreen::validar(QByteArray bytes, QString nombre)
{
    const auto negocio = _state.read<AuthNotifier>().idNegocio();
    if (!negocio || _ocupado)
        co_return;
    QPointer<ImportacionScreen> self(this);
    marcarOcupado(true);
    // The false asks for validation without importing; confirmarImportacion makes the same call
    // with true.
    ResultadoImportacion r = co_await ImportacionService::subirExcel(bytes, false, *negocio, nombre);
    if (!self)
        co_return;
    // Cleared before the rebuild, since construir would otherwise pass the loading state on to the
    // new buttons.
    marcarOcupado(false);
    if (!r.ok) {
        // The file on the report stays the one it describes.
        OrvaneToast::error(this, r.message.value_or(u"No se pudo validar el archivo"_s));
        co_return;
    }
    // Stored together, only after a valid answer: the file kept for the import is the one the
    // report describes.
    _bytes = std::move(bytes);
    _nombre = std::move(nombre);
    _reporte = std::move(r);
    _paso = Paso::reporte;
    construir();
}

// Sends the validated bytes from memory, not from disk, so changes made to the file since the
// report do not enter the import. Without a business or a stored file it does nothing.
QCoro::Task<> ImportacionScreen::confirmarImportacion()
{
    const auto negocio = _state.read<AuthNotifier>().idNegocio();
    if (_ocupado || !negocio || !_bytes)
        co_return;
    QPointer<ImportacionScreen> self(this);
    marcarOcupado(true);
    ResultadoImportacion r = co_await ImportacionService::subirExcel(*_bytes, true, *negocio, _nombre.value_or(QString()));
    if (!self)
        co_return;
    marcarOcupado(false);
    // Both flags are required: an answer that is ok but has importado false counts as a failure.
    // The report and the bytes stay in place, so the user can press the button again.
    if (!r.ok || !r.importado) {
        OrvaneToast::error(this, r.message.value_or(u"No se pudo completar la importación"_s));
        co_return;
    }
    _resultado = std::move(r);
    _paso = Paso::resultado;
    construir();
}
