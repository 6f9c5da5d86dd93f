#pragma once
// The labelled text input of every form: the label above, the input box (hover outline, focus
// ring, danger outline while a validation message shows) and the message under it.
//
//   auto *nombre = new AppTextField(u"NOMBRE"_s, {.hint = u"Nombre completo"_s,
//       .validator = [](const QString &t) -> std::optional<QString> {
//           if (t.trimmed().isEmpty()) return u"Requerido"_s;
//           return std::nullopt; }});
//   ...
//   if (!AppForm::validate(this)) return;   // runs every field's validator under `this`
//
// The field holds its own text (text(), setText()). Input formatters clean up every edit (see
// utils/text_input_formatter.h). Obscured fields (passwords) are one line whatever maxLines says.
#include "app_export.h"

#include "kit/format/text_input_formatter.h"
#include "kit/labeled_field.h"
#include "kit/theme/glyph.h"

#include <functional>
#include <optional>

class InputBox;
class OrvaneLabel;
class QLineEdit;
class QPlainTextEdit;

enum class AppKeyboard { text, number, decimal, phone, email, datetime };

struct ORVANE_APP_EXPORT AppTextFieldOptions {
    QString hint;
    Glyph icon;                                   // leading, 17 px in text3
    bool obscure = false;
    AppKeyboard keyboardType = AppKeyboard::text;
    std::function<std::optional<QString>(const QString &)> validator;
    std::function<void(const QString &)> onChanged;    // after every edit, with the whole text
    std::function<void(const QString &)> onSubmitted;  // Enter
    bool enabled = true;
    QWidget *suffix = nullptr;                    // trailing view inside the box
    TextInputFormatters inputFormatters;
    int maxLines = 1;
    bool autofocus = false;
    Qt::Alignment textAlignVertical = Qt::AlignVCenter;
    QString text;                                 // initial text
};

class ORVANE_APP_EXPORT AppTextField : public LabeledField {
    Q_OBJECT
public:
    using Options = AppTextFieldOptions;

    explicit AppTextField(const QString &label, Options options = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setEnabled(bool enabled);
    void setObscured(bool obscure);
    bool isObscured() const;

    // Runs the validator and shows its message under the input (or clears it). True when valid.
    bool validate();
    void clearError();
    // The message shown now, empty when none.
    QString errorText() const;

    // The editor: a QLineEdit for one line, else a QPlainTextEdit.
    QLineEdit *lineEdit() const { return _line; }
    QPlainTextEdit *textEdit() const { return _multi; }
    InputBox *box() const { return _box; }
    QWidget *editor() const;

    // One-line fields line up with the other fields of their row.
    bool alignsInRow() const override { return _line != nullptr; }

protected:
    void showEvent(QShowEvent *e) override;
    // Enter handled by onSubmitted goes no further (a dialog's primary action does not run too).
    void keyPressEvent(QKeyEvent *e) override;

private:
    Options _o;
    InputBox *_box;
    QLineEdit *_line = nullptr;
    QPlainTextEdit *_multi = nullptr;
    OrvaneLabel *_error;
    bool _autofocusDone = false;
};

// Validation of a form: every AppTextField under `root`.
// A form's field: its label, hint, initial text, object name, keyboard and input formatters.
ORVANE_APP_EXPORT AppTextField *campoDeFormulario(const QString &label, const QString &hint, const QString &texto,
                                                  const char *nombre, AppKeyboard teclado = AppKeyboard::text,
                                                  TextInputFormatters formatos = {});

class ORVANE_APP_EXPORT AppForm {
public:
    AppForm() = delete;
    // Validates every field (all of them, so every message shows); true when all are valid.
    static bool validate(QWidget *root);
    static void reset(QWidget *root);
};
