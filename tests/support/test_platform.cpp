/*
 * Plays the native services by registering one handler per channel in the registry the object
 * owns. A handler looks at the method name, reads or changes the object's public fields and
 * answers through `reply` before it returns, so a test sets the fields first, makes the call and
 * then inspects them. The constructor makes that registry the current one for the whole process,
 * and the destructor withdraws it. The handlers hold `this`, so they can be called only while the
 * object lives.
 */
#include "test_platform.h"

#include "host/print_job.h"
#include "platform/platform_channels.h"

#include <QtCore/QDir>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtCore/QBuffer>
#include <QtCore/QUuid>

using host::ChannelReply;
using host::ChannelResult;

TestPlatform::TestPlatform()
{
    // The handlers go in before the registry becomes the current one, so nobody finds it half
    // filled.
    install();
    PlatformChannels::setRegistry(&registry);
}

TestPlatform::~TestPlatform()
{
    // Withdraws only its own registry: if a later TestPlatform has taken the place, destroying
    // this one leaves that one current.
    if (PlatformChannels::registry() == &registry)
        PlatformChannels::setRegistry(nullptr);
}

// The handlers read the fields at each call, so a flag changed in the middle of a test takes
// effect on the next call without registering again.
void TestPlatform::install()
{
    registry.registerChannel(host::channels::kFilePicker,
        [this](const QString &method, const QVariantMap &args, ChannelReply reply) {
            // Answered before the recording below, so this question does not appear in
            // `filePicker.calls`.
            if (method == QLatin1String("documentsFolder"))
                return reply(filePicker.documentsFolder.isEmpty()
                                 ? ChannelResult::failure(QStringLiteral("unavailable"))
                                 : ChannelResult::success(filePicker.documentsFolder));
            QVariantMap call = args;
            // The method name joins the arguments in one map, and would replace an argument also
            // called "method".
            call.insert(QStringLiteral("method"), method);
            filePicker.calls.append(call);
            // Any other method gets `nextFile`. The scripted answer is not used up: it repeats
            // until the test changes it.
            const QString chosen = method == QLatin1String("chooseFolder") ? filePicker.nextFolder : filePicker.nextFile;
            // A cancelled choice is a success with an invalid QVariant, which keeps it apart from
            // a failed service.
            reply(ChannelResult::success(chosen.isEmpty() ? QVariant() : QVariant(chosen)));
        });
    registry.registerChannel(host::channels::kKeychain,
        [this](const QString &method, const QVariantMap &args, ChannelReply reply) {
            const QString key = args.value(QStringLiteral("key")).toString();
            if (method == QLatin1String("read")) {
                // Counted before the failure check, so refused attempts count too; writes and
                // deletes do the same.
                ++keychain.reads;
                if (keychain.failReads)
                    return reply(ChannelResult::failure(QStringLiteral("keychain"), QStringLiteral("locked")));
                // Asks `contains` instead of looking for an empty value, so a stored empty string
                // comes back as an entry and an absent key as a success without a value.
                return reply(keychain.entries.contains(key) ? ChannelResult::success(keychain.entries.value(key))
                                                            : ChannelResult::success());
            }
            if (method == QLatin1String("write")) {
                ++keychain.writes;
                if (keychain.failWrites)
                    return reply(ChannelResult::failure(QStringLiteral("keychain"), QStringLiteral("locked")));
                keychain.entries.insert(key, args.value(QStringLiteral("value")).toString());
                return reply(ChannelResult::success(true));
            }
            if (method == QLatin1String("delete")) {
                ++keychain.deletes;
                if (keychain.failDeletes)
                    return reply(ChannelResult::failure(QStringLiteral("keychain"), QStringLiteral("locked")));
                // Deleting a key that is not there also succeeds.
                keychain.entries.remove(key);
                return reply(ChannelResult::success(true));
            }
            reply(ChannelResult::failure(QStringLiteral("unknown_method"), method));
        });
    registry.registerChannel(host::channels::kBookmarks,
        [this](const QString &method, const QVariantMap &args, ChannelReply reply) {
            if (method == QLatin1String("create")) {
                // A new UUID each time: bookmarking one folder twice gives two tokens that both
                // resolve to it.
                const QString token = QStringLiteral("bm-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
                bookmarks.insert(token, args.value(QStringLiteral("path")).toString());
                return reply(ChannelResult::success(token));
            }
            if (method == QLatin1String("resolve")) {
                const QString token = args.value(QStringLiteral("token")).toString();
                const QString path = bookmarks.value(token);
                // An unknown token gives an empty path, and QDir takes an empty path as the
                // current directory, which exists; hence the emptiness test first. The disk is
                // really asked, so a folder removed after "create" resolves with its path but
                // `valid` false.
                const bool valid = !path.isEmpty() && QDir(path).exists();
                return reply(ChannelResult::success(
                    QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("valid"), valid}}));
            }
            const QString token = args.value(QStringLiteral("token")).toString();
            if (method == QLatin1String("startAccess")) {
                // A refusal is a successful answer of false, and its token does not enter
                // `started`.
                if (bookmarkAccess.deny)
                    return reply(ChannelResult::success(false));
                bookmarkAccess.started.append(token);
            } else if (method == QLatin1String("stopAccess")) {
                bookmarkAccess.stopped.append(token);
            }
            reply(ChannelResult::success(true));
        });
    registry.registerChannel(host::channels::kPrinting,
        [this](const QString &method, const QVariantMap &args, ChannelReply reply) {
            const auto job = args.value(QStringLiteral("job")).value<host::PrintJobPtr>();
            if (method != QLatin1String("print") || !job)
                return reply(ChannelResult::failure(QStringLiteral("invalid")));
            // Recorded before the outcome is known, so failed and cancelled jobs have a name here
            // but no entry in `documents`.
            printer.jobNames.append(job->name);
            // The size already counts this job. With failFromJob = 1 the first job gives 1 > 1 and
            // goes on, the second 2 > 1 and fails; 0 fails them all. This comes before `cancel`,
            // so a failure wins over it.
            if (printer.failFromJob >= 0 && printer.jobNames.size() > printer.failFromJob)
                return reply(ChannelResult::failure(QStringLiteral("print_failed")));
            if (printer.cancel)
                return reply(ChannelResult::success(false));
            // Painted into a PDF in memory, so tests read the pages back as text.
            QBuffer pdf;
            pdf.open(QIODevice::WriteOnly);
            QPdfWriter writer(&pdf);
            // Set before the job paints, because its coordinates on the writer are in this unit,
            // 96 to the inch.
            writer.setResolution(96);
            writer.setPageLayout(job->layout);
            const bool ok = job->render(&writer);
            pdf.close();
            // Kept even when `render` returns false, so a job answered with print_failed here
            // still leaves its bytes.
            printer.documents.append(pdf.data());
            reply(ok ? ChannelResult::success(true) : ChannelResult::failure(QStringLiteral("print_failed")));
        });
    registry.registerChannel(host::channels::kPreferences,
        [this](const QString &method, const QVariantMap &args, ChannelReply reply) {
            const QString key = args.value(QStringLiteral("key")).toString();
            // A key never set is a success with an invalid QVariant, not a failure.
            if (method == QLatin1String("get"))
                return reply(ChannelResult::success(preferences.value(key)));
            if (method == QLatin1String("set"))
                preferences.insert(key, args.value(QStringLiteral("value")));
            else if (method == QLatin1String("remove"))
                preferences.remove(key);
            else
                return reply(ChannelResult::failure(QStringLiteral("unknown_method"), method));
            reply(ChannelResult::success(true));
        });
    registry.registerChannel(host::channels::kUrlLauncher,
        [this](const QString &method, const QVariantMap &args, ChannelReply reply) {
            if (method == QLatin1String("openFile")) {
                // A refused opening leaves no path in `openedFiles`.
                if (launcher.failOpen)
                    return reply(ChannelResult::failure(QStringLiteral("unavailable"), QStringLiteral("no viewer")));
                launcher.openedFiles.append(args.value(QStringLiteral("path")).toString());
                return reply(ChannelResult::success(true));
            }
            // Any method but "openFile" is recorded as an opened URL.
            openedUrls.append(args.value(QStringLiteral("url")).toString());
            reply(ChannelResult::success(true));
        });
}
