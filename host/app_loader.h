#pragma once
// Finds libApp.so beside the program, resolves its entry point and starts it in a host view.
#include "host_export.h"

#include <QtCore/QString>

namespace host {

class HostView;

// Signature of the entry point App exports under kAppEntryPoint.
using AppEntryPoint = void (*)(HostView *view);
inline constexpr auto kAppEntryPoint = "orvane_app_main";

class ORVANE_HOST_EXPORT AppLoader {
public:
    // Loads the library from `directory` (the program's folder when empty) and runs its entry
    // point. Returns an empty string on success, else a clear Spanish message that the view
    // also shows.
    static QString load(HostView *view, const QString &directory = {});

    static QString libraryFileName();
};

} // namespace host
