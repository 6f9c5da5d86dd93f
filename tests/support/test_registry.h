#pragma once
// Test classes of one area are built into one program; each registers itself under the name of
// its file ("tst_formatos"), and CTest runs the program once per name:
//   tst_ui_kit tst_formatos [Qt Test options...]
// Without a name every registered class runs in turn.
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace test_registry {

using Factory = std::function<std::unique_ptr<QObject>()>;

// `file` is __FILE__ of the test's source; its base name without extension is the test's name.
bool add(const char *file, Factory factory);

} // namespace test_registry

// In place of QTEST_MAIN: registers the class of this file with the area's program.
#define ORVANE_TEST(Class)                                                                         \
    static const bool Class##_registrado = test_registry::add(                                    \
        __FILE__, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); });
