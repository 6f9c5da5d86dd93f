#pragma once
// The client's version, shown by the settings screen and printed at the foot of its documents.
#include <QtCore/QString>

inline const QString kVersionCliente = QStringLiteral("1.2.6");
