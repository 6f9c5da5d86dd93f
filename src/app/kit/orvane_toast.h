#pragma once
// Short messages in the top right corner of the window, over everything (dialogs included; under
// the title and close button of the dialog on top when they would cover them), that go away by
// themselves: errors after 4 s, the other kinds after 2.2 s; the mouse resting on a
// toast keeps it. At most three are shown, the newest on top; a fourth pushes the oldest out.
//
//   OrvaneToast::success(this, u"Producto guardado"_s);
//   OrvaneToast::error(this, u"No se pudo guardar"_s, mensajeDelServidor);
//
// `context` is any widget inside the window; the toast lives in the window's toast layer, so it
// outlives the screen that showed it. Texts are shown as plain text.
#include "app_export.h"

#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

enum class OrvaneToastVariant { success, error, warning, info };

struct ORVANE_APP_EXPORT ToastEntry {
    int id = 0;
    OrvaneToastVariant variant = OrvaneToastVariant::info;
    QString message;
    std::optional<QString> detail;
};

class ORVANE_APP_EXPORT OrvaneToast {
public:
    OrvaneToast() = delete;

    static constexpr int kMax = 3;
    static constexpr int kErrorMs = 4000;
    static constexpr int kDefaultMs = 2200;
    static constexpr int kWidth = 380;
    static constexpr int kEdge = 16;
    static constexpr int kGap = 8;

    static void success(QWidget *context, const QString &message);
    static void error(QWidget *context, const QString &message, const std::optional<QString> &detail = std::nullopt);
    static void warning(QWidget *context, const QString &message);
    static void info(QWidget *context, const QString &message);

    // The toasts shown now, oldest first.
    static QList<ToastEntry> items();
    // The card widget of a shown toast (null when gone).
    static QWidget *cardFor(int id);

    // How long a toast of this kind stays, and its colour slot and glyph.
    static int durationFor(OrvaneToastVariant variant);
    static OrvaneColors::Slot colorFor(OrvaneToastVariant variant);
    static Glyph glyphFor(OrvaneToastVariant variant);

private:
    friend class ToastStack;
    friend class ToastCard;
    static void show(QWidget *context, OrvaneToastVariant variant, const QString &message,
                     const std::optional<QString> &detail);
    static void remove(int id);
};
