#pragma once
// Qt draws some texts itself: the print and file dialogs, the context menu of every text field,
// standard buttons. The program speaks Spanish, so Qt's own Spanish catalogue is loaded at start,
// and after it the program's own words for what that catalogue leaves in English or writes as
// Spain does.
class QCoreApplication;

namespace QtTranslations {

// Makes Colombia's Spanish the default locale and installs Qt's Spanish translations on `app`,
// then the program's own; false when Qt's catalogue is not installed.
bool install(QCoreApplication *app);

} // namespace QtTranslations
