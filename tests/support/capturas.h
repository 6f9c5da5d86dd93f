#pragma once
// To look at a screen as a person would. With ORVANE_CAPTURAS_DIR set, `capturar` saves what the
// window shows at 1024 × 720 and 1280 × 800, in the light and the dark theme, as
// <folder>/<nombre>_<ancho>_<claro|oscuro>.png; without it, it does nothing. `ajustar` sizes what
// fills the window (a navigator, a page) as the program sizes a section beside its menu: the
// shell is laid out at least 1140 wide (it scrolls sideways below that) and its menu takes 260.
// The window gets its size back afterwards.
//
//   capturar(window.get(), u"cierre_periodo"_s);
//   ORVANE_CAPTURAS_DIR=/tmp/x bin/tst_payroll tst_nomina_screen cierreRechazado
#include "kit/theme/theme_controller.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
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
    const auto tamano = [&](QSize s, bool comoSeccion) {
        ventana->resize(s);
        if (ajustar)
            ajustar(comoSeccion ? QSize(std::max(s.width(), 1140) - 260, s.height()) : s);
    };
    for (const QSize s : {QSize(1024, 720), QSize(1280, 800)}) {
        tamano(s, true);
        for (const bool oscuro : {false, true}) {
            ThemeController::app().setDark(oscuro, false);
            // Only to look at: a moment for the layouts and the dialogs to settle at the new size.
            QTest::qWait(150);
            // Over the theme's page colour, which the program's window paints behind every page.
            QImage imagen(ventana->size(), QImage::Format_ARGB32);
            imagen.fill(OrvaneColorsX::c(ventana).bg);
            ventana->render(&imagen, QPoint(), QRegion(), QWidget::DrawChildren);
            imagen.save(QDir(carpeta).filePath(nombre + u'_' + QString::number(s.width())
                                               + (oscuro ? QStringLiteral("_oscuro.png") : QStringLiteral("_claro.png"))));
        }
    }
    ThemeController::app().setDark(false, false);
    tamano(antes, false);
    QTest::qWait(150);
}
