#pragma once
// A compact choice row of the restaurant dialogs: a check box (or a radio mark) with a title and
// an optional muted subtitle, painted from the current palette. The row is the button: a click
// anywhere on it, or Space, toggles it.
#include "app_export.h"

#include "kit/form_fields.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>

#include <functional>

#include <memory>
#include <optional>

class AppButton;

class ORVANE_APP_EXPORT CasillaLinea : public QAbstractButton {
    Q_OBJECT
public:
    enum class Marca { Casilla, Radio };

    CasillaLinea(const QString &titulo, const QString &subtitulo = {}, Marca marca = Marca::Casilla,
                QWidget *parent = nullptr);

    QString titulo() const { return text(); }
    QString subtitulo() const { return _subtitulo; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QString _subtitulo;
    Marca _marca;
};

// A drop-down of a restaurant dialog that holds its own choice: a pick is shown at once and kept
// in `eleccion` (nothing while nothing was chosen), which the caller reads once the dialog closed.
ORVANE_APP_EXPORT AppDropdownField *desplegableEleccion(const QString &etiqueta, AppDropdownItems items,
                                                        std::shared_ptr<std::optional<QVariant>> eleccion,
                                                        const QString &pista = QStringLiteral("Selecciona..."));

// The rows in a scrolling list at most `altoMaximo` tall (and no taller than they need).
ORVANE_APP_EXPORT QWidget *listaCasillas(const QList<CasillaLinea *> &filas, int altoMaximo);

// Closes the dialog that holds `dentro` with `valor`; nothing once it is gone.
ORVANE_APP_EXPORT std::function<void()> cerrarDialogoCon(QPointer<QWidget> dentro, QVariant valor);
// The actions of a yes-or-no dialog: "Cancelar" (or `no`) closes it with false, `si` (the
// caller's primary or danger button, without an action yet) with true.
ORVANE_APP_EXPORT QList<QWidget *> accionesSiNo(QPointer<QWidget> dentro, AppButton *si,
                                                const QString &no = QStringLiteral("Cancelar"));
