/*
 * Builds a labelled text field around an editor and adds validation to it. The constructor creates
 * either _line or _multi, never both, and later calls go to the one that exists. The editor sits
 * in an InputBox, which also carries the error state, while a label hidden at first holds the
 * message. validate() runs the caller's validator and shows or clears that error, and AppForm does
 * the same for all the fields under a root widget.
 */
#include "app_text_field.h"

#include "kit/input_box.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {
// These hints guide an input method such as an on-screen keyboard; they do not filter what a
// hardware keyboard types. Filtering is left to the input formatters.
Qt::InputMethodHints hintsFor(AppKeyboard k)
{
    switch (k) {
    case AppKeyboard::number: return Qt::ImhDigitsOnly;
    case AppKeyboard::decimal: return Qt::ImhFormattedNumbersOnly;
    case AppKeyboard::phone: return Qt::ImhDialableCharactersOnly;
    case AppKeyboard::email: return Qt::ImhEmailCharactersOnly;
    case AppKeyboard::datetime: return Qt::ImhDate | Qt::ImhTime;
    case AppKeyboard::text: break;
    }
    return Qt::ImhNone;
}

TextStyle errorStyle() { return AppType::caption().withRole(&OrvaneColors::danger); }
} // namespace

AppTextField::AppTextField(const QString &label, Options options, QWidget *parent)
    : LabeledField(label, parent), _o(std::move(options))
{
    const QMargins pad = OrvaneColorsX::theme(this).metrics.inputPadding;
    // An obscured field is a single line whatever maxLines says, because the password echo mode
    // belongs to QLineEdit.
    const bool oneLine = _o.obscure || _o.maxLines <= 1;
    QWidget *editor = nullptr;
    if (oneLine) {
        _line = new QLineEdit(this);
        _line->setPlaceholderText(_o.hint);
        _line->setEchoMode(_o.obscure ? QLineEdit::Password : QLineEdit::Normal);
        // The mask keeps only the vertical bits, so a horizontal flag in the option cannot clash
        // with the fixed left alignment.
        _line->setAlignment(Qt::AlignLeft | (_o.textAlignVertical & Qt::AlignVertical_Mask));
        if (!_o.inputFormatters.empty())
            _line->setValidator(new FormatterValidator(_o.inputFormatters, _line));
        _line->setText(_o.text);
        // textEdited reports edits by the user only, so setText() on a single-line field does not
        // call onChanged.
        connect(_line, &QLineEdit::textEdited, this, [this](const QString &t) {
            if (_o.onChanged)
                _o.onChanged(t);
        });
        // With a validator set, QLineEdit emits this only when the text is acceptable to it.
        connect(_line, &QLineEdit::returnPressed, this, [this] {
            if (_o.onSubmitted)
                _o.onSubmitted(_line->text());
        });
        editor = _line;
    } else {
        _multi = new QPlainTextEdit(this);
        _multi->setPlaceholderText(_o.hint);
        _multi->setPlainText(_o.text);
        _multi->setTabChangesFocus(true);
        // Without the document margin the height below depends on the lines alone: three lines of
        // 17.2 make 51.6, rounded up to 52, plus 2.
        _multi->document()->setDocumentMargin(0);
        const qreal line = QFontMetricsF(_multi->font()).lineSpacing();
        _multi->setFixedHeight(int(std::ceil(line * _o.maxLines)) + 2);
        // textChanged also fires for changes made in code, so setText() on a multi-line field does
        // call onChanged. The initial text is not reported because it is set before this
        // connection.
        connect(_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (_o.onChanged)
                _o.onChanged(_multi->toPlainText());
        });
        editor = _multi;
    }
    editor->setInputMethodHints(hintsFor(_o.keyboardType));

    _box = new InputBox(editor, {.hoverOutline = true, .focusRing = true, .padding = pad}, this);
    _box->setRingHost(this);
    if (!_o.icon.isNull()) {
        auto *icon = new GlyphIcon(_o.icon, 17, &OrvaneColors::text3, _box);
        _box->setLeading(icon, Metrics::kGapIcon);
    }
    if (_o.suffix)
        _box->addTrailing(_o.suffix);
    _error = new OrvaneLabel(QString(), errorStyle(), this);
    _error->setObjectName(u"fieldError"_s);
    _error->setWordWrap(true);
    // The left inset repeats the box's padding, so the message lines up with the box's content
    // edge.
    _error->setContentsMargins(pad.left(), Metrics::kGapLabel, 0, 0);
    _error->hide();
    setBox(_box);
    setMessage(_error);

    setFocusProxy(editor);
    // Has to come after the editor and the box exist, since it uses both.
    setEnabled(_o.enabled);
}

QWidget *AppTextField::editor() const { return _line ? static_cast<QWidget *>(_line) : _multi; }

QString AppTextField::text() const { return _line ? _line->text() : _multi->toPlainText(); }

void AppTextField::setText(const QString &text)
{
    if (_line)
        _line->setText(text);
    else
        _multi->setPlainText(text);
}

void AppTextField::setEnabled(bool enabled)
{
    // Only the editor and the box are switched; the field widget's own enabled state is left as it
    // is.
    _o.enabled = enabled;
    editor()->setEnabled(enabled);
    _box->setEnabled(enabled);
}

void AppTextField::setObscured(bool obscure)
{
    if (_line)
        _line->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

bool AppTextField::isObscured() const { return _line && _line->echoMode() == QLineEdit::Password; }

bool AppTextField::validate()
{
    const std::optional<QString> message = _o.validator ? _o.validator(text()) : std::nullopt;
    // No validator counts as valid. A returned message counts as an error even when its text is
    // empty.
    if (!message) {
        clearError();
        return true;
    }
    _error->setText(*message);
    _error->show();
    _box->setError(true);
    return false;
}

void AppTextField::clearError()
{
    _error->clear();
    _error->hide();
    _box->setError(false);
}

// isHidden() tells whether the label itself was hidden, so the message can be read even while the
// page is off screen.
QString AppTextField::errorText() const { return _error->isHidden() ? QString() : _error->text(); }

void AppTextField::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (_o.autofocus && !_autofocusDone) {
        editor()->setFocus(Qt::OtherFocusReason);
        // A page switched in with motion is shown once for its picture and hidden again at once:
        // the focus is taken for good only by a showing that lasts, else the next one takes it.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                _autofocusDone = true;
        });
    }
}

void AppTextField::keyPressEvent(QKeyEvent *e)
{
    // QLineEdit lets the Return key travel on to its parent after returnPressed. Accepting it here
    // keeps one key press from also triggering something further up, such as a dialog's default
    // button.
    if (_line && _o.onSubmitted && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        return;
    }
    LabeledField::keyPressEvent(e);
}

bool AppForm::validate(QWidget *root)
{
    // validate() stands to the left of && so that it runs for each field even after a failure, and
    // all the errors show at once. A root without fields is valid.
    bool ok = true;
    for (AppTextField *f : root->findChildren<AppTextField *>())
        ok = f->validate() && ok;
    return ok;
}

void AppForm::reset(QWidget *root)
{
    // Clears the error messages only; the text in the fields stays.
    for (AppTextField *f : root->findChildren<AppTextField *>())
        f->clearError();
}

// The field is returned without a parent, so the caller must give it one, for example by adding it
// to a layout. Options not set here keep their defaults.
AppTextField *campoDeFormulario(const QString &label, const QString &hint, const QString &texto, const char *nombre,
                                AppKeyboard teclado, TextInputFormatters formatos)
{
    AppTextField::Options o;
    o.hint = hint;
    o.text = texto;
    o.keyboardType = teclado;
    o.inputFormatters = std::move(formatos);
    auto *f = new AppTextField(label, o);
    f->setObjectName(QString::fromLatin1(nombre));
    return f;
}
