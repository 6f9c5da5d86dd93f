#pragma once
// The search band above a list: an input with a search icon that takes the free width, a clear
// button while there is text, and room for trailing controls (filters, buttons). When the band is
// too narrow for the input to show its whole hint beside them, the controls go to a second line
// under it. It waits for nothing: the screens that search wait 300 ms after the last keystroke
// themselves.
#include "app_export.h"

#include <QtWidgets/QWidget>

#include <functional>

class InputBox;
class OrvanePressable;
class QHBoxLayout;
class QLineEdit;

class ORVANE_APP_EXPORT AppSearchBar : public QWidget {
    Q_OBJECT
public:
    // `onChanged` runs after every edit, and once with the empty text after clearing.
    AppSearchBar(const QString &hint, std::function<void(const QString &)> onChanged = {},
                 QList<QWidget *> trailing = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Empties the input and reports the empty text (what the clear button does).
    void clear();

    // Leaves only the trailing controls (a list filtered but not searched).
    void ocultarCampo();

    QLineEdit *lineEdit() const { return _edit; }
    OrvanePressable *clearButton() const { return _clear; }

    // Whether the trailing controls stand on their own line under the input now.
    bool controlesDebajo() const { return _debajo; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void syncClear();
    void colocar(bool debajo);

    QLineEdit *_edit;
    InputBox *_box;
    OrvanePressable *_clear;
    QList<QWidget *> _detras;
    QHBoxLayout *_fila;
    QHBoxLayout *_segunda;
    bool _debajo = false;
    bool _sinCampo = false;
    std::function<void(const QString &)> _onChanged;
};
