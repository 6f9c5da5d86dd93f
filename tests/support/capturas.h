#pragma once
// To look at a screen as a person would. With ORVANE_CAPTURAS_DIR set, `capturar` saves what the
// window shows at 1024 × 720 and 1280 × 800, in the light and the dark theme, as
// <folder>/<nombre>_<ancho>_<claro|oscuro>.png; without it, it does nothing. `ajustar` sizes what
// fills the window (a navigator, a page) for each size; the window gets its size back afterwards.
//
//   capturar(window.get(), u"cierre_periodo"_s);
//   ORVANE_CAPTURAS_DIR=/tmp/x bin/tst_payroll tst_nomina_screen cierreRechazado
#include "kit/theme/theme_controller.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <functional>

inline void capturar(QWidget *ventana, const QString &nombre, const std::function<void(QSize)> &ajustar = {})
{
    const QString carpeta = qEnvironmentVariable("ORVANE_CAPTURAS_DIR");
    if (carpeta.isEmpty())
        return;
    QDir().mkpath(carpeta);
    const QSize antes = ventana->size();
    const auto tamano = [&](QSize s) {
        ventana->resize(s);
        if (ajustar)
            ajustar(s);
    };
    for (const QSize s : {QSize(1024, 720), QSize(1280, 800)}) {
        tamano(s);
        for (const bool oscuro : {false, true}) {
            ThemeController::app().setDark(oscuro, false);
            // Only to look at: a moment for the layouts and the dialogs to settle at the new size.
            QTest::qWait(150);
            ventana->grab().save(QDir(carpeta).filePath(nombre + u'_' + QString::number(s.width())
                                                        + (oscuro ? QStringLiteral("_oscuro.png") : QStringLiteral("_claro.png"))));
        }
    }
    ThemeController::app().setDark(false, false);
    tamano(antes);
    QTest::qWait(150);
}
