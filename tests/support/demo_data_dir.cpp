// The one unit that knows where the source tree is: every other unit compiles the same in any
// clone, so their compiled results are shared between build folders. Kept small: this unit is
// compiled anew in every build folder.
#include <QtCore/QString>

QString demoDataDirFromBuild()
{
    return QStringLiteral(ORVANE_DEMO_DATA_DIR);
}
