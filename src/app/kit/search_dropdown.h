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
// text to bold accent, and a text wider than the input shows cut with "…", whole in its tool tip
// (text() is still the whole text); the clear button shows (when onClear is given) while a
// choice is set or there is text.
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
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void restyle();
    // Shows the chosen text cut to the input's width.
    void recortarElegido();

    Options _o;
    InputBox *_box;
    class Icon;
    Icon *_icon;
    class Entrada;
    QLineEdit *_edit;
    OrvanePressable *_clear;
    QString _elegido;  // the whole text while isSet
};

struct ORVANE_APP_EXPORT AppSearchResultsPanelOptions {
    std::optional<int> width;   // nothing: the anchor's width
    int maxHeight = 240;        // of the list; it scrolls beyond
    QString emptyText = QStringLiteral("No se encontraron resultados");
    QWidget *footer = nullptr;  // usually an AppSearchFooterButton
};

// A further page that failed, said at the foot of the rows: what failed, the hint for its kind,
// and a "Reintentar" named `nombreBoton` that asks that page again.
struct ORVANE_APP_EXPORT AppSearchFalloPagina {
    QString ayuda;
    std::function<void()> reintentar;
    QString nombreBoton = QStringLiteral("reintentarPagina");
    QString titulo = QStringLiteral("No se pudieron cargar más resultados");
};

// The row that says it at the foot of a list of results: the failure's line, brought into sight
// once laid out (the user reached the end for more). Its "Reintentar" asks once the press is over,
// as the answer may rebuild the rows and the button with them; `contexto` (the list's owner)
// outlives those rows.
ORVANE_APP_EXPORT QWidget *filaFalloPagina(const AppSearchFalloPagina &fallo, QObject *contexto,
                                           QWidget *parent = nullptr);

// The floating panel of results: the rows (with dividers, scrolling beyond maxHeight, a spinner
// row while more are loading, or the failure of a further page) or the empty text, then the footer.
class ORVANE_APP_EXPORT AppSearchResultsPanel : public OrvaneSurface {
    Q_OBJECT
public:
    using Options = AppSearchResultsPanelOptions;
    using ItemBuilder = std::function<QWidget *(int index)>;

    explicit AppSearchResultsPanel(Options options = {}, QWidget *parent = nullptr);

    void setResults(int itemCount, ItemBuilder itemBuilder, bool loadingMore = false,
                    std::optional<AppSearchFalloPagina> falloPagina = std::nullopt);
    // The row the keyboard points at (-1: none): tinted and scrolled into view.
    void setResaltada(int index);
    int resaltada() const { return _resaltada; }
    // Presses the highlighted row as a click would; false when none is.
    bool elegirResaltada();
    void setEmptyText(const QString &text);
    // A search that failed: in place of the empty text, `titulo`, the hint `ayuda` and a
    // "Reintentar" named `nombreBoton` that runs `reintentar` ("nothing found" would say that
    // what may well exist is missing).
    void setFallo(const QString &titulo, const QString &ayuda, std::function<void()> reintentar,
                  const QString &nombreBoton = QStringLiteral("reintentarBusqueda"));
    // Floats the panel under `anchor` on its overlay layer and keeps it there.
    void attachUnder(QWidget *anchor, int gap = 4);

    int itemCount() const { return _count; }
    QWidget *item(int index) const;
    bool showsSpinner() const;
    bool showsEmptyText() const;
    bool showsFallo() const { return _fallo != nullptr; }
    bool showsFalloPagina() const { return _falloPaginaFila != nullptr; }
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
    QWidget *_fallo = nullptr;
    QList<QWidget *> _items;
    QWidget *_spinnerRow = nullptr;
    std::optional<AppSearchFalloPagina> _falloPagina;
    QWidget *_falloPaginaFila = nullptr;
    int _resaltada = -1;
};

// One result row: an icon on a soft accent square, the title in bold and a caption under it.
class ORVANE_APP_EXPORT AppSearchResultTile : public QWidget {
    Q_OBJECT
public:
    AppSearchResultTile(Glyph icon, const QString &title, const QString &subtitle, std::function<void()> onTap,
                        QWidget *parent = nullptr);
    OrvanePressable *pressable() const { return _pressable; }
    void setResaltado(bool resaltado);
    bool resaltado() const { return _resaltado; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    OrvanePressable *_pressable;
    bool _resaltado = false;
};

// The keyboard of a suggestion list under its input. While the list is open, Down and Up move
// the highlight through its rows, Enter picks the highlighted row and Escape closes the list;
// the list also closes when the input loses the focus or a click lands outside the input and the
// list. Enter with no row highlighted hands the text to `alEnter` (a scanned code adds its exact
// match), also while the list is still closed. Keys the list does not take go on to the input
// and its dialog.
struct ORVANE_APP_EXPORT OpcionesTecladoSugerencias {
    std::function<bool()> abierta;                  // the list shows now
    std::function<int()> filas;                     // its rows
    std::function<void(int)> resaltar;              // shows row i highlighted (-1: none)
    std::function<void(int)> elegir;                // picks row i
    std::function<void()> cerrar;
    std::function<bool(const QString &)> alEnter;  // given: Enter with no highlight; true: taken
    std::function<QWidget *()> lista;               // the list's widget (clicks in it keep it open)
};

class ORVANE_APP_EXPORT TecladoSugerencias : public QObject {
    Q_OBJECT
public:
    // Watches `entrada` (owned by it) for the list's keys.
    static TecladoSugerencias *instalar(QLineEdit *entrada, OpcionesTecladoSugerencias opciones);
    // The same for a results panel that the owner opens and closes: `panel` gives the open one
    // (or null), `cerrar` closes it.
    static TecladoSugerencias *paraPanel(QLineEdit *entrada, std::function<AppSearchResultsPanel *()> panel,
                                         std::function<void()> cerrar,
                                         std::function<bool(const QString &)> alEnter = {});

    // The highlighted row, -1 when none.
    int resaltada() const { return _resaltada; }
    // New rows came: nothing is highlighted.
    void olvidarResaltada();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TecladoSugerencias(QLineEdit *entrada, OpcionesTecladoSugerencias opciones);
    bool abierta() const;
    void mover(int delta);
    void cerrar();

    QLineEdit *_entrada;
    OpcionesTecladoSugerencias _o;
    int _resaltada = -1;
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
