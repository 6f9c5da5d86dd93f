#pragma once
// The business's sites: the list with the main and inactive ones marked, the form that adds or
// edits one, and activation and deactivation. It shows the app-wide sites state, so every other
// screen sees a change at once, and reloads that state after every successful write.
#include "app_export.h"

class AppState;
class QWidget;

class ORVANE_APP_EXPORT SedesModal {
public:
    SedesModal() = delete;

    static void show(QWidget *context, AppState &state, qint64 idNegocio);
};
