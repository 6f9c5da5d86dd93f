/*
 * Shows a legal document, chosen by its slug, in a modal dialog. DocumentoLegalModal::mostrar()
 * wraps a DocumentoLegalCuerpo, which starts fetching as soon as it is constructed and switches
 * between a loading, a failure and a text page. The fetched text is split by leerMarkdownLegal()
 * into one block for each line, and DocumentoLegalTexto keeps those blocks so that it can rebuild
 * its QTextDocument whenever the theme changes. Each rendered block carries its kind as a
 * property, from which paintEvent() decides where quote boxes and bullet dots go.
 */
#include "documento_legal_modal.h"

#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "session/documento_service.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Block property holding the kind of a rendered block, for the decorations painted behind it.
constexpr int kTipoBloque = QTextFormat::UserProperty + 1;
// Inset between a quote box and its text. construir() reserves it as block margins and
// paintEvent() draws the box by it, so both must use the same value.
constexpr qreal kMargenCita = 12;
// Blank before the dot, the dot itself, blank after it: the text starts at 21. paintEvent() draws
// the dot at 8 with a width of 5, so a change here has to be matched there.
constexpr qreal kSangriaVineta = 8 + 5 + 8;

TextStyle estiloLegal(qreal size, int weight, qreal height)
{
    TextStyle s;
    s.family = AppFonts::kText;
    s.size = size;
    s.weight = weight;
    s.height = height;
    return s;
}

// Cuts blanks at the end only, which includes the "\r" of a line ending in "\r\n". Leading blanks
// stay, because they decide whether a marker counts.
QString sinBlancosFinales(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

} // namespace

// A slug that is not in the table gets the general title, so the dialog has a heading in any case.
QString DocumentoLegalModal::tituloDe(const QString &slug)
{
    static const QHash<QString, QString> titulos{
        {u"terminos"_s, u"Términos y Condiciones"_s},
        {u"privacidad"_s, u"Política de Privacidad"_s},
        {u"encargo"_s, u"Acuerdo de Tratamiento de Datos"_s},
        {u"aviso"_s, u"Aviso de Privacidad"_s},
        {u"cookies"_s, u"Política de Cookies"_s},
    };
    return titulos.value(slug, u"Documento legal"_s);
}

QCoro::Task<> DocumentoLegalModal::mostrar(QWidget *context, QString slug)
{
    auto *cuerpo = new DocumentoLegalCuerpo(slug);
    AppModalOptions o;
    o.width = 720;
    o.maxHeight = 640;
    // The dialog does not exist yet when the button is made, so it is looked up from the body at
    // the moment of the press. If none is found, the press does nothing.
    o.actions = {AppButton::secondary(u"Cerrar"_s, {.onPressed = [cuerpo] {
        if (AppModal *m = AppModal::of(cuerpo))
            m->close();
    }})};
    o.accionPrincipal = o.actions.first();
    co_await AppModal::show(cuerpo, context, tituloDe(slug), std::move(o));
}

// Splits a text into runs of (text, bold) in reading order, without the asterisks: "a **b** c"
// gives "a " plain, "b" bold and " c" plain. An unclosed "**" stays in the text as it is, and an
// empty text gives an empty list.
QList<QPair<QString, bool>> tramosNegrita(const QString &texto)
{
    // The lazy match ends at the nearest closing pair, so "**a** y **b**" gives two bold runs and
    // not one that swallows the middle.
    static const QRegularExpression negrita(u"\\*\\*(.+?)\\*\\*"_s);
    QList<QPair<QString, bool>> tramos;
    qsizetype desde = 0;
    auto it = negrita.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        // Skipped when a bold run starts the text or directly follows another, which would add an
        // empty run.
        if (m.capturedStart() > desde)
            tramos.append({texto.mid(desde, m.capturedStart() - desde), false});
        tramos.append({m.captured(1), true});
        desde = m.capturedEnd();
    }
    // The rest after the last bold run, or the whole text when there was none.
    if (desde < texto.size())
        tramos.append({texto.mid(desde), false});
    return tramos;
}

// Each line becomes a block of its own; neighbouring lines are not joined into a paragraph. Empty
// lines are kept as espacio blocks, so an empty content still yields one block.
QList<BloqueLegal> leerMarkdownLegal(const QString &contenido)
{
    QList<BloqueLegal> bloques;
    for (const QString &cruda : contenido.split(u'\n')) {
        const QString line = sinBlancosFinales(cruda);
        BloqueLegal b;
        // Markers count only at the very start of the line and only with their blank.
        const auto cabecera = [&](BloqueLegal::Tipo tipo, qsizetype n) {
            b.tipo = tipo;
            b.texto = line.mid(n);
            // Headings get a single plain run, so asterisks in them are not read as bold and
            // appear literally.
            b.tramos = {{b.texto, false}};
        };
        const auto conTramos = [&](BloqueLegal::Tipo tipo, qsizetype n) {
            b.tipo = tipo;
            b.texto = line.mid(n);
            b.tramos = tramosNegrita(b.texto);
        };
        // The prefixes include the blank, so they exclude each other: "## X" does not start with
        // "# ". A line that is only "- " has already lost its blank to the trimming and becomes
        // the paragraph "-", and "#### X" is a paragraph too.
        if (line.trimmed().isEmpty())
            b.tipo = BloqueLegal::Tipo::espacio;
        else if (line.startsWith(u"# "))
            cabecera(BloqueLegal::Tipo::h1, 2);
        else if (line.startsWith(u"## "))
            cabecera(BloqueLegal::Tipo::h2, 3);
        else if (line.startsWith(u"### "))
            cabecera(BloqueLegal::Tipo::h3, 4);
        else if (line.startsWith(u"> "))
            conTramos(BloqueLegal::Tipo::cita, 2);
        else if (line.startsWith(u"- "))
            conTramos(BloqueLegal::Tipo::vineta, 2);
        else
            conTramos(BloqueLegal::Tipo::parrafo, 0);
        bloques.append(b);
    }
    return bloques;
}

// ---------------------------------------------------------------------------------------------

DocumentoLegalTexto::DocumentoLegalTexto(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(u"documentoLegalTexto"_s);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Text on the dialog's page, not an input box: none of the text fields' frame and padding.
    setProperty("orvaneBare", true);
    // With no margin of the document's own, the block margins alone place the text, which the
    // fixed horizontal offsets in paintEvent() count on.
    document()->setDocumentMargin(0);
    // The dialog's body scrolls; this text is as tall as its content, whatever frame the style
    // gives it, so nothing scrolls inside it.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                // What the frame and the style take around the viewport. A content height of 300.4
                // with 4 of frame gives 301 + 4 + 2 = 307. A new width wraps the text anew,
                // changes the document size and so comes through here again.
                const int marco = height() - viewport()->height();
                setFixedHeight(int(std::ceil(size.height())) + std::max(marco, 0) + 2);
            });
    // Colours are written into the character formats, so a change of theme needs a rebuild; the
    // kept blocks spare a new fetch and parse.
    connect(&ThemeController::app(), &ThemeController::changed, this, [this] { construir(); });
}

void DocumentoLegalTexto::setDocumento(const std::optional<QString> &version, const QString &contenido)
{
    _version = version;
    _bloques = leerMarkdownLegal(contenido);
    construir();
}

void DocumentoLegalTexto::construir()
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QTextDocument *doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    // A cleared document still holds one empty block. The first call of bloque() formats that one
    // instead of inserting another, which would leave a blank line at the top.
    bool primero = true;

    const auto bloque = [&](QTextBlockFormat bf, BloqueLegal::Tipo tipo) {
        bf.setProperty(kTipoBloque, int(tipo));
        if (primero) {
            cursor.setBlockFormat(bf);
            primero = false;
        } else {
            cursor.insertBlock(bf);
        }
    };
    const auto formato = [](const TextStyle &s, const QColor &color, bool negrita = false) {
        QTextCharFormat f;
        QFont font = s.font();
        if (negrita)
            font.setWeight(QFont::Bold);
        f.setFont(font);
        f.setForeground(color);
        return f;
    };
    const auto lineas = [](QTextBlockFormat &bf, qreal altura) {
        // Qt takes the proportional height in percent: 1.6 becomes 160.
        bf.setLineHeight(altura * 100, QTextBlockFormat::ProportionalHeight);
    };
    const auto tramos = [&](const QList<QPair<QString, bool>> &ts, const TextStyle &s, const QColor &color) {
        for (const auto &[texto, negrita] : ts)
            cursor.insertText(texto, formato(s, color, negrita));
    };

    if (_version) {
        QTextBlockFormat bf;
        bf.setBottomMargin(12);
        bloque(bf, BloqueLegal::Tipo::parrafo);
        cursor.insertText(u"Versión "_s + *_version, formato(estiloLegal(11, 400, 0), c.text3));
    }

    const TextStyle parrafo = estiloLegal(13.5, 400, 1.6);
    for (const BloqueLegal &b : std::as_const(_bloques)) {
        QTextBlockFormat bf;
        switch (b.tipo) {
        case BloqueLegal::Tipo::espacio:
            // A blank line of the source becomes a gap of fixed height, independent of the font.
            bf.setLineHeight(10, QTextBlockFormat::FixedHeight);
            bloque(bf, b.tipo);
            cursor.setCharFormat(formato(estiloLegal(1, 400, 0), c.text));
            break;
        case BloqueLegal::Tipo::h1:
        case BloqueLegal::Tipo::h2:
        case BloqueLegal::Tipo::h3: {
            bf.setTopMargin(16);
            bf.setBottomMargin(8);
            lineas(bf, 1.3);
            bloque(bf, b.tipo);
            const bool h1 = b.tipo == BloqueLegal::Tipo::h1, h2 = b.tipo == BloqueLegal::Tipo::h2;
            const TextStyle s = estiloLegal(h1 ? 24 : h2 ? 17 : 14.5, h1 ? 800 : 700, 1.3);
            // The main heading takes the sidebar's deep ink; on the dark theme that ink is the
            // dialog's own background, so it takes the text colour there.
            const QColor tintaH1 = OrvaneColorsX::isDark(this) ? c.text : c.sidebarBg;
            cursor.insertText(b.texto, formato(s, h1 ? tintaH1 : h2 ? c.accent : c.text2));
            break;
        }
        case BloqueLegal::Tipo::cita:
            // Room for the 3 wide bar that paintEvent() draws at the left edge, then the inset:
            // the text starts at 15.
            bf.setLeftMargin(3 + kMargenCita);
            bf.setRightMargin(kMargenCita);
            bf.setTopMargin(kMargenCita);
            // The first 12 lie inside the painted box, the other 12 are space below it.
            bf.setBottomMargin(kMargenCita + 12);
            lineas(bf, 1.5);
            bloque(bf, b.tipo);
            tramos(b.tramos, estiloLegal(12.5, 400, 1.5), c.text2);
            break;
        case BloqueLegal::Tipo::vineta:
            bf.setLeftMargin(kSangriaVineta);
            bf.setBottomMargin(5);
            lineas(bf, 1.6);
            bloque(bf, b.tipo);
            tramos(b.tramos, parrafo, c.text);
            break;
        case BloqueLegal::Tipo::parrafo:
            bf.setBottomMargin(4);
            lineas(bf, 1.6);
            bloque(bf, b.tipo);
            tramos(b.tramos, parrafo, c.text);
            break;
        }
    }
    // The document opens on its first line (the version): the caret, which a rebuild leaves at
    // the end, goes back to the start.
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void DocumentoLegalTexto::paintEvent(QPaintEvent *event)
{
    // Quote boxes and bullet dots are painted behind the text.
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    // From here on positions are in document coordinates, the ones the block layouts report.
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const int tipo = b.blockFormat().property(kTipoBloque).toInt();
        const QTextLayout *layout = b.layout();
        // A block that has not been laid out has no lines and so no usable geometry.
        if (!layout || layout->lineCount() == 0)
            continue;
        const QRectF texto(layout->position(), layout->boundingRect().size());
        if (tipo == int(BloqueLegal::Tipo::cita)) {
            // The box spans the viewport and reaches beyond the text above and below: text 40 high
            // at 100 gives a box from 88, 64 high.
            const QRectF caja(0, texto.top() - kMargenCita, viewport()->width(), texto.height() + 2 * kMargenCita);
            QPainterPath forma;
            forma.addRoundedRect(caja, 8, 8);
            p.fillPath(forma, QColor(c.warning.red(), c.warning.green(), c.warning.blue(), 20));
            p.save();
            // The clip makes the bar follow the rounded corners of the box; restore() lifts it
            // again before the next block is drawn.
            p.setClipPath(forma);
            p.fillRect(QRectF(caja.left(), caja.top(), 3, caja.height()), c.warning);
            p.restore();
        } else if (tipo == int(BloqueLegal::Tipo::vineta)) {
            // Placed from the top of the block, so the dot stays beside the first line when a
            // bullet wraps.
            fillGlyph(0xE18A).paint(p, QRectF(8, texto.top() + 6, 5, 5 * 1.6), 5, c.text2);
        }
    }
    // The base class opens its own painter on the same viewport, and Qt allows only one active
    // painter on a device. It has to run last, so that the text lies over the decorations.
    p.end();
    QTextEdit::paintEvent(event);
}

// ---------------------------------------------------------------------------------------------

DocumentoLegalCuerpo::DocumentoLegalCuerpo(QString slug, QWidget *parent)
    : QWidget(parent)
    , _slug(std::move(slug))
    , _stack(new QStackedLayout(this))
    , _cargando(new QWidget(this))
    , _fallo(new QWidget(this))
    , _texto(new DocumentoLegalTexto(this))
{
    setObjectName(u"DocumentoLegalCuerpo"_s);
    // Same height as the failure page, so moving between the two does not resize the body.
    _cargando->setFixedHeight(240);
    auto *cargandoLayout = new QVBoxLayout(_cargando);
    cargandoLayout->addWidget(new AppLoader(24), 0, Qt::AlignCenter);

    _fallo->setFixedHeight(240);
    auto *falloLayout = new QVBoxLayout(_fallo);
    falloLayout->addStretch();
    falloLayout->addWidget(new GlyphIcon(regularGlyph(0xE23A), 48, &OrvaneColors::text3), 0, Qt::AlignHCenter);
    falloLayout->addSpacing(12);
    auto *mensaje = new OrvaneLabel(u"No se pudo cargar el documento"_s, AppType::bodyMuted().withWeight(600));
    mensaje->setAlignment(Qt::AlignHCenter);
    falloLayout->addWidget(mensaje);
    falloLayout->addSpacing(12);
    auto *reintentar = AppButton::ghost(u"Reintentar"_s, {.onPressedAsync = [this] { return cargar(); }});
    reintentar->setObjectName(u"reintentar"_s);
    falloLayout->addWidget(reintentar, 0, Qt::AlignHCenter);
    falloLayout->addStretch();

    _stack->addWidget(_cargando);
    _stack->addWidget(_fallo);
    _stack->addWidget(_texto);
    // The task runs at once up to its first wait and switches the stack on the way, so it is
    // started only after the three pages have been added.
    QCoro::connect(cargar(), this, [] {});
}

QCoro::Task<> DocumentoLegalCuerpo::cargar()
{
    // Each load takes the next number. If load 1 is still waiting when load 2 starts, the answer
    // to 1 finds the counter at 2 and is dropped, so an old answer cannot replace a newer state.
    const quint64 generacion = ++_generacion;
    QPointer<DocumentoLegalCuerpo> self(this);
    _loading = true;
    _error = false;
    _stack->setCurrentWidget(_cargando);
    const Resultado<Json> doc = co_await DocumentoService::fetchDocumento(_slug);
    // The pointer is tested first, because the counter is a member and can be read only while the
    // widget lives.
    if (!self || generacion != _generacion)
        co_return;
    _loading = false;
    _error = !doc;
    if (!doc) {
        _stack->setCurrentWidget(_fallo);
        co_return;
    }
    // Stays empty when the key is missing or null; construir() then writes no version line.
    std::optional<QString> version;
    if (const Json *v = json::find(doc.valor(), "version"); v && !v->is_null())
        version = json::text(*v);
    // The text is filled before its page is shown, so the user does not see an empty or former
    // document.
    _texto->setDocumento(version, json::str(doc.valor(), "contenido"));
    _stack->setCurrentWidget(_texto);
}
