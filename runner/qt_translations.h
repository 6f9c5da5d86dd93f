#pragma once
// Qt draws some texts itself: the print and file dialogs, the context menu of every text field,
// standard buttons. The program speaks Spanish, so Qt's own Spanish catalogue is loaded at start.
class QCoreApplication;

namespace QtTranslations {

// Installs Qt's Spanish translations on `app`; false when the catalogue is not installed.
bool install(QCoreApplication *app);

} // namespace QtTranslations
