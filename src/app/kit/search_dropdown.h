#pragma once
// Type-ahead pickers are assembled from these views. They hold no search logic: the caller runs
// the search, decides when the panel shows, and passes the results, the empty text and the
// loading flag in.
//
//   auto *campo = new AppSearchField(u"Buscar por nombre o identificación..."_s, regularGlyph(0xE30C),
//                                    {.label = u"CLIENTE"_s, .onChanged = ..., .onClear = ...});
//   auto *panel = new AppSearchResultsPanel({.maxHeight = 240, .emptyText = u"Buscando..."_s});
//   panel->attachUnder(campo->box());     // floats under the input on the window's overlay
//   panel->setResults(n, [&](int i) { return new AppSearchResultTile(...); });
#include "app_export.h"

#include "kit/labeled_field.h"
#include "kit/orvane_surface.h"
#include "kit/theme/glyph.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppButton;
class InputBox;
class OrvaneLabel;
class OrvanePressable;
class OverlayAnchor;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

struct ORVANE_APP_EXPORT AppSearchFieldOptions {
    QString label;                                   // empty: no caption
    std::function<void(const QString &)> onChanged;  // after every edit
    bool readOnly = false;                           // set while a choice is made
    bool isSet = false;                              // the text is the chosen record
    std::function<void()> onClear;                   // given: the clear button can show
};

// The input of a type-ahead picker. With `isSet` the caption and icon turn to warning and the
// text to bold accent; the clear button shows (when onClear is given) while a choice is set or
// there is text.
class ORVANE_APP_EXPORT AppSearchField : public LabeledField {
    Q_OBJECT
public:
    using Options = AppSearchFieldOptions;

    AppSearchField(const QString &hint, Glyph icon, Options options = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setReadOnly(bool readOnly);
    void setSet(bool isSet);
    bool isSet() const { return _o.isSet; }

    QLineEdit *lineEdit() const { return _edit; }
    InputBox *box() const { return _box; }
    OrvanePressable *clearButton() const { return _clear; }
    bool clearShown() const;
    // Colours in use now (caption, icon, text).
    QColor captionColor() const;
    QColor iconColor() const;
    QColor textColor() const;

protected:
    bool event(QEvent *e) override;

private:
    void restyle();

    Options _o;
    InputBox *_box;
    class Icon;
    Icon *_icon;
    QLineEdit *_edit;
    OrvanePressable *_clear;
};

struct ORVANE_APP_EXPORT AppSearchResultsPanelOptions {
    std::optional<int> width;   // nothing: the anchor's width
    int maxHeight = 240;        // of the list; it scrolls beyond
    QString emptyText = QStringLiteral("No se encontraron resultados");
    QWidget *footer = nullptr;  // usually an AppSearchFooterButton
};

// The floating panel of results: the rows (with dividers, scrolling beyond maxHeight, a spinner
// row while more are loading) or the empty text, then the footer.
class ORVANE_APP_EXPORT AppSearchResultsPanel : public OrvaneSurface {
    Q_OBJECT
public:
    using Options = AppSearchResultsPanelOptions;
    using ItemBuilder = std::function<QWidget *(int index)>;

    explicit AppSearchResultsPanel(Options options = {}, QWidget *parent = nullptr);

    void setResults(int itemCount, ItemBuilder itemBuilder, bool loadingMore = false);
    void setEmptyText(const QString &text);
    // Floats the panel under `anchor` on its overlay layer and keeps it there.
    void attachUnder(QWidget *anchor, int gap = 4);

    int itemCount() const { return _count; }
    QWidget *item(int index) const;
    bool showsSpinner() const;
    bool showsEmptyText() const;
    QScrollArea *scrollArea() const { return _scroll; }

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // The list was scrolled to its end: time to load more.
    void scrolledToEnd();

private:
    class ListBody;
    void rebuild();

    Options _o;
    int _count = 0;
    ItemBuilder _builder;
    bool _loadingMore = false;
    QWidget *_content;
    QVBoxLayout *_column;
    QScrollArea *_scroll;
    ListBody *_list;
    QWidget *_emptyBox;
    OrvaneLabel *_empty;
    QList<QWidget *> _items;
    QWidget *_spinnerRow = nullptr;
};

// One result row: an icon on a soft accent square, the title in bold and a caption under it.
class ORVANE_APP_EXPORT AppSearchResultTile : public QWidget {
    Q_OBJECT
public:
    AppSearchResultTile(Glyph icon, const QString &title, const QString &subtitle, std::function<void()> onTap,
                        QWidget *parent = nullptr);
    OrvanePressable *pressable() const { return _pressable; }

private:
    OrvanePressable *_pressable;
};

// An action at the foot of the panel ("REGISTRAR NUEVO CLIENTE").
class ORVANE_APP_EXPORT AppSearchFooterButton : public QWidget {
    Q_OBJECT
public:
    AppSearchFooterButton(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    AppButton *button() const { return _button; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    AppButton *_button;
};
