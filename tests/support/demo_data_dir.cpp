// The one unit that knows where the source tree is: every other unit compiles the same in any
// clone, so their compiled results are shared between build folders.
#include "support/demo_business.h"

QString DemoBusiness::dataDir()
{
    return QStringLiteral(ORVANE_DEMO_DATA_DIR);
}
