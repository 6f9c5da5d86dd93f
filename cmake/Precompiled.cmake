# Precompiled headers: the library headers (the standard library, Qt, QCoro, nlohmann json) that
# nearly every unit includes, parsed once per target instead of once per batch. Only headers
# from outside the tree: a header of ours in the precompiled set would make every unit depend
# on it. The list names headers, never paths, so the generated header is alike in every clone
# and build folder and the compiler cache shares it.
option(ORVANE_PRECOMPILE "Precompile the library headers" ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # CMake hands clang the generated header and the precompiled one behind -Xclang, where the
  # compiler cache does not see them as paths: their place in this build folder would then be
  # part of every unit's key, and no other folder or clone would hit. Given as the driver's own
  # -include and -include-pch, the cache takes them relative to the source tree. The driver swaps
  # an -include of X for X.pch or X.gch when one lies beside it, so the precompiled header takes
  # another name, and what an earlier configuration of this folder left under those names (g++'s,
  # or clang's before) is removed.
  # clang writes the time of its making into a precompiled header (the same header made twice
  # would differ, and no unit using it would hit), and names the generated header it was made
  # from by its path in the folder that made it, which a unit that takes it from the cache in
  # another folder must still read: with every header it holds inside, it does not.
  set(CMAKE_PCH_EXTENSION .clang-pch)
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -emit-pch -include <PCH_HEADER> -x c++-header
    -Xclang -fno-pch-timestamp -Xclang -fmodules-embed-all-files)
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include-pch <PCH_FILE>)
  file(GLOB_RECURSE stale_precompiled ${CMAKE_BINARY_DIR}/cmake_pch.hxx.[gp]ch)
  if(stale_precompiled)
    file(REMOVE ${stale_precompiled})
  endif()
endif()
set(ORVANE_PRECOMPILED_HEADERS
  <QtCore/QAbstractListModel> <QtCore/QBuffer> <QtCore/QByteArray> <QtCore/QCoreApplication>
  <QtCore/QCryptographicHash> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QDir>
  <QtCore/QDirIterator> <QtCore/QEasingCurve> <QtCore/QElapsedTimer> <QtCore/QEvent>
  <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QFuture> <QtCore/QFutureWatcher> <QtCore/QHash>
  <QtCore/QItemSelectionModel> <QtCore/QList> <QtCore/QLocale> <QtCore/QMap> <QtCore/QMargins>
  <QtCore/QMarginsF> <QtCore/QMetaType> <QtCore/QObject> <QtCore/QPair> <QtCore/QPointF>
  <QtCore/QPointer> <QtCore/QPromise> <QtCore/QRandomGenerator> <QtCore/QRectF>
  <QtCore/QRegularExpression> <QtCore/QScopeGuard> <QtCore/QSet> <QtCore/QSizeF> <QtCore/QString>
  <QtCore/QStringDecoder> <QtCore/QStringList> <QtCore/QStringView> <QtCore/QTemporaryDir>
  <QtCore/QTextBoundaryFinder> <QtCore/QThreadPool> <QtCore/QTimer> <QtCore/QUrl>
  <QtCore/QVariant> <QtCore/QVariantAnimation> <QtCore/Qt> <QtCore/QtGlobal> <QtCore/qglobal.h>
  <QtDBus/QDBusConnection> <QtDBus/QDBusMessage> <QtDBus/QDBusPendingCallWatcher>
  <QtDBus/QDBusPendingReply> <QtDBus/QDBusVariant> <QtGui/QAbstractTextDocumentLayout>
  <QtGui/QAccessible> <QtGui/QAccessibleInterface> <QtGui/QClipboard> <QtGui/QColor>
  <QtGui/QCursor> <QtGui/QFont> <QtGui/QFontDatabase> <QtGui/QFontMetrics> <QtGui/QFontMetricsF>
  <QtGui/QGuiApplication> <QtGui/QHelpEvent> <QtGui/QIcon> <QtGui/QImage> <QtGui/QImageReader>
  <QtGui/QKeyEvent> <QtGui/QLinearGradient> <QtGui/QMouseEvent> <QtGui/QPageLayout>
  <QtGui/QPagedPaintDevice> <QtGui/QPainter> <QtGui/QPainterPath> <QtGui/QPalette>
  <QtGui/QPdfWriter> <QtGui/QPixmap> <QtGui/QPixmapCache> <QtGui/QPolygonF>
  <QtGui/QRadialGradient> <QtGui/QResizeEvent> <QtGui/QScreen> <QtGui/QTextBlock>
  <QtGui/QTextCursor> <QtGui/QTextDocument> <QtGui/QTextLayout> <QtGui/QValidator>
  <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply> <QtNetwork/QNetworkRequest>
  <QtSvg/QSvgRenderer> <QtWidgets/QAbstractButton> <QtWidgets/QAbstractScrollArea>
  <QtWidgets/QAccessibleWidget> <QtWidgets/QApplication> <QtWidgets/QBoxLayout>
  <QtWidgets/QCalendarWidget> <QtWidgets/QCheckBox> <QtWidgets/QFrame> <QtWidgets/QGraphicsEffect>
  <QtWidgets/QGraphicsOpacityEffect> <QtWidgets/QGridLayout> <QtWidgets/QHBoxLayout>
  <QtWidgets/QLabel> <QtWidgets/QLayout> <QtWidgets/QLineEdit> <QtWidgets/QListView>
  <QtWidgets/QPlainTextEdit> <QtWidgets/QScrollArea> <QtWidgets/QScrollBar>
  <QtWidgets/QStackedLayout> <QtWidgets/QStackedWidget> <QtWidgets/QStyle>
  <QtWidgets/QStyledItemDelegate> <QtWidgets/QTextEdit> <QtWidgets/QToolTip>
  <QtWidgets/QVBoxLayout> <QtWidgets/QWidget> <algorithm> <array> <chrono> <climits> <cmath>
  <compare> <concepts> <coroutine> <cstdint> <cstdlib> <exception> <functional> <initializer_list>
  <limits> <memory> <numeric> <optional> <qcoro/qcorofuture.h> <qcoro/qcorosignal.h>
  <qcoro/qcorotask.h> <qcoro/qcorotimer.h> <set> <stdexcept> <string> <string_view> <type_traits>
  <typeindex> <unordered_map> <utility> <variant> <vector> <nlohmann/json.hpp>)

# Precompiles the list for `target`, with `ARGN` added (for instance <QtTest/QtTest>).
function(orvane_precompile target)
  if(ORVANE_PRECOMPILE)
    target_precompile_headers(${target} PRIVATE ${ORVANE_PRECOMPILED_HEADERS} ${ARGN})
  endif()
endfunction()

# `target` uses the precompiled headers of `donor`, which must compile with the same flags.
function(orvane_precompile_like target donor)
  if(ORVANE_PRECOMPILE)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()
