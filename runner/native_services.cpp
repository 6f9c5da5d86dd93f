#include "native_services.h"

#include "host/channel_registry.h"
#include "host/print_job.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QIdentityProxyModel>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtGui/QDesktopServices>
#include <QtGui/QFileSystemModel>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include <qt6keychain/keychain.h>

#include <sys/stat.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

using host::ChannelReply;
using host::ChannelResult;

namespace NativeServices {

namespace {

ChannelResult unknownMethod(const QString &method)
{
    return ChannelResult::failure(QStringLiteral("unknown_method"), method);
}

// Where a picker opens when the program names no folder: the download folder chosen in the
// settings (the preference the program keeps under this key), else the documents folder; never
// the folder the process happened to start in.
QString carpetaInicial(const QString &pedida)
{
    if (!pedida.isEmpty())
        return pedida;
    const QString descargas = QSettings().value(QStringLiteral("pref_carpeta_descargas")).toString();
    if (!descargas.isEmpty() && QFileInfo(descargas).isDir())
        return descargas;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documentos);
    return documentos;
}

// Qt's file list writes a file's size and modified date in the system's locale, which is the
// machine's (the C locale where none is set), while every other text of the program follows
// Colombia's; the file type already does, being read in the default locale. This view of the
// list writes those two columns in the default locale too.
class ColumnasLocales : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        constexpr int kTamano = 1, kFecha = 3;
        const auto *archivos = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !archivos || (index.column() != kTamano && index.column() != kFecha))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = archivos->fileInfo(mapToSource(index));
        if (index.column() == kFecha)
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        return info.isFile() ? QVariant(QLocale().formattedDataSize(info.size(), 2, QLocale::DataSizeTraditionalFormat)) : QIdentityProxyModel::data(index, role);
    }
};

// A file or a folder picked in the system's dialog; empty when cancelled. Qt's own dialog, where
// the system has none, lists in detail with its columns as wide as their texts (the modified
// date whole) at a size that shows them.
QString elegir(QWidget *parent, const QString &title, const QString &directory, const QString &filter, bool carpeta)
{
    QFileDialog dialog(parent, title, carpetaInicial(directory), filter);
    dialog.setFileMode(carpeta ? QFileDialog::Directory : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ShowDirsOnly, carpeta);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new ColumnasLocales(&dialog));
    dialog.resize(860, 520);
    if (auto *vista = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *columnas = vista->header();
        columnas->setStretchLastSection(false);
        columnas->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < columnas->count(); ++c)
            columnas->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

void registerAll(host::ChannelRegistry *registry, QWidget *dialogParent)
{
    static QSettings settings;  // the user's preferences store, for the whole run
    registerFilePicker(registry, dialogParent);
    registerKeychain(registry, QString::fromLatin1(kKeychainService));
    registerBookmarks(registry);
    registerPrinting(registry, dialogParent);
    registerPreferences(registry, &settings);
    registerUrlLauncher(registry);
}

// --- File picker ----------------------------------------------------------------------------
// openFile {title, filter, directory} → path, or null when cancelled.
// chooseFolder {title, directory} → path, or null when cancelled.
// documentsFolder → the user's documents folder (created when missing), where files are saved
// when no download folder was chosen.
void registerFilePicker(host::ChannelRegistry *registry, QWidget *dialogParent)
{
    QPointer<QWidget> parent(dialogParent);
    registry->registerChannel(host::channels::kFilePicker,
        [parent](const QString &method, const QVariantMap &args, ChannelReply reply) {
            if (method == QLatin1String("documentsFolder")) {
                const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                if (folder.isEmpty() || !QDir().mkpath(folder)) {
                    reply(ChannelResult::failure(QStringLiteral("unavailable"), QStringLiteral("no documents folder")));
                    return;
                }
                reply(ChannelResult::success(folder));
                return;
            }
            const QString title = args.value(QStringLiteral("title")).toString();
            const QString dir = args.value(QStringLiteral("directory")).toString();
            QString chosen;
            if (method == QLatin1String("openFile")) {
                chosen = elegir(parent, title, dir, args.value(QStringLiteral("filter")).toString(), false);
            } else if (method == QLatin1String("chooseFolder")) {
                chosen = elegir(parent, title, dir, {}, true);
            } else {
                reply(unknownMethod(method));
                return;
            }
            reply(ChannelResult::success(chosen.isEmpty() ? QVariant() : QVariant(chosen)));
        });
}

// --- Keychain -------------------------------------------------------------------------------
// read {key} → text, or null when there is no entry; write {key, value}; delete {key}
// (deleting a missing entry is not an error).
namespace {

// The keychain's jobs run on a thread of their own, one after another in the order asked. The
// first one loads the Secret Service's library and opens its D-Bus session, tens of
// milliseconds: on the window's thread that would wait until the window is built and shown,
// while here it is done as the window is being built. Each answer goes from there straight to
// the registry, which hands it over on its own thread.
QObject *llavero()
{
    // Never deleted, nor the thread stopped: a job may be under way when the program ends, and
    // the thread ends with the process.
    static QObject *const enHilo = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("llavero"));
        auto *objeto = new QObject;
        objeto->moveToThread(thread);
        thread->start();
        return objeto;
    }();
    return enHilo;
}

// Runs on the keychain's thread.
void correrEnElLlavero(const QString &service, const QString &method, const QVariantMap &args, const ChannelReply &reply)
{
    QKeychain::Job *job = nullptr;
    if (method == QLatin1String("read")) {
        job = new QKeychain::ReadPasswordJob(service);
    } else if (method == QLatin1String("write")) {
        auto *write = new QKeychain::WritePasswordJob(service);
        write->setTextData(args.value(QStringLiteral("value")).toString());
        job = write;
    } else {
        job = new QKeychain::DeletePasswordJob(service);
    }
    job->setKey(args.value(QStringLiteral("key")).toString());
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, [method, reply](QKeychain::Job *done) {
        ChannelResult result;
        if (done->error() == QKeychain::EntryNotFound)
            result = ChannelResult::success();
        else if (done->error() != QKeychain::NoError)
            result = ChannelResult::failure(QStringLiteral("keychain"), done->errorString());
        else if (method == QLatin1String("read"))
            result = ChannelResult::success(static_cast<QKeychain::ReadPasswordJob *>(done)->textData());
        else
            result = ChannelResult::success(true);
        reply(result);
    });
    job->start();
}

void enElLlavero(const QString &service, const QString &method, const QVariantMap &args, const ChannelReply &reply)
{
    QMetaObject::invokeMethod(llavero(), [service, method, args, reply] {
        correrEnElLlavero(service, method, args, reply);
    }, Qt::QueuedConnection);
}

// How long the read ahead waits for each of the Secret Service's answers; the keychain's own read
// follows one that did not come.
constexpr int kEsperaDelServicioMs = 5000;

// The answers of the read ahead (readAhead) under way, until the channel's first read of its
// entry takes it or a call on that entry sets it aside.
struct LecturaAdelantada {
    QString service;
    QString key;
    bool terminada = false;
    StoredEntry respuesta;
    // A read that came before the answer: runs on the reading thread once it has the answer.
    std::function<void()> alTerminar;
    std::promise<void> lista;
};

std::mutex &mutexAdelantada()
{
    static std::mutex mutex;
    return mutex;
}

// Touched under mutexAdelantada() only.
std::shared_ptr<LecturaAdelantada> &lecturaAdelantada()
{
    static std::shared_ptr<LecturaAdelantada> lectura;
    return lectura;
}

// Services read ahead, whose keychain is not opened ahead of its first call.
QStringList &abiertosAparte()
{
    static QStringList servicios;
    return servicios;
}

void abrirLlavero(const QString &service)
{
    // The first read opens the Secret Service's session; this one, of an entry nobody writes,
    // does it now, so the entries App asks for later are read in one exchange.
    static const bool abierto = [&] {
        enElLlavero(service, QStringLiteral("read"), {{QStringLiteral("key"), QStringLiteral("apertura")}},
                    [](const ChannelResult &) {});
        return true;
    }();
    Q_UNUSED(abierto);
}

void responderConLoLeido(const StoredEntry &leido, const QString &service, const QVariantMap &args,
                         const ChannelReply &reply)
{
    if (leido.answered)
        reply(ChannelResult::success(leido.value ? QVariant(*leido.value) : QVariant()));
    else
        enElLlavero(service, QStringLiteral("read"), args, reply);
}

// Answers a keychain call from the read ahead when it is the first read of its entry; true when
// it did (or will, once the read ahead ends). Any call on that entry sets the read ahead aside.
bool responderConLaLecturaAdelantada(const QString &service, const QString &method, const QVariantMap &args,
                                     const ChannelReply &reply)
{
    std::shared_ptr<LecturaAdelantada> lectura;
    {
        const std::lock_guard<std::mutex> lock(mutexAdelantada());
        auto &actual = lecturaAdelantada();
        if (!actual || actual->service != service || actual->key != args.value(QStringLiteral("key")).toString())
            return false;
        lectura = std::exchange(actual, nullptr);
        if (method != QLatin1String("read"))
            return false;
        if (!lectura->terminada) {
            lectura->alTerminar = [lectura = lectura.get(), service, args, reply] {
                responderConLoLeido(lectura->respuesta, service, args, reply);
            };
            return true;
        }
    }
    responderConLoLeido(lectura->respuesta, service, args, reply);
    return true;
}

} // namespace

// It asks the Secret Service itself over the session bus, as the keychain's library does, in three
// short exchanges and without loading that library (with its own D-Bus stack and cryptography,
// tens of milliseconds of a start). The secret comes back under the "plain" transfer the
// service's interface offers: it crosses the user's own bus unencrypted, where only that user's
// processes can watch, and those may as well ask the service for the entry.
StoredEntry readStoredEntry(const QString &service, const QString &key)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    const QString destino = QStringLiteral("org.freedesktop.secrets");
    const auto llamar = [&](const QString &ruta, const QString &interfaz, const QString &metodo,
                            const QVariantList &argumentos) {
        QDBusMessage llamada = QDBusMessage::createMethodCall(destino, ruta, interfaz, metodo);
        llamada.setArguments(argumentos);
        return bus.call(llamada, QDBus::Block, kEsperaDelServicioMs);
    };
    const QString servicio = QStringLiteral("/org/freedesktop/secrets");
    const QString interfaz = QStringLiteral("org.freedesktop.Secret.Service");
    const QDBusMessage abierta = llamar(servicio, interfaz, QStringLiteral("OpenSession"),
                                        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (abierta.type() != QDBusMessage::ReplyMessage || abierta.arguments().size() != 2)
        return {};
    const QDBusObjectPath sesion = qdbus_cast<QDBusObjectPath>(abierta.arguments().at(1));
    const auto cerrar = qScopeGuard([&] {
        bus.send(QDBusMessage::createMethodCall(destino, sesion.path(), QStringLiteral("org.freedesktop.Secret.Session"),
                                                QStringLiteral("Close")));
    });

    // Where the keychain keeps an entry written as text: the service in "server", the entry's
    // name in "user", "plaintext" in "type".
    QDBusArgument atributos;
    atributos.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    const std::pair<QString, QString> pares[] = {{QStringLiteral("user"), key},
                                                 {QStringLiteral("server"), service},
                                                 {QStringLiteral("type"), QStringLiteral("plaintext")}};
    for (const auto &[nombre, valor] : pares) {
        atributos.beginMapEntry();
        atributos << nombre << valor;
        atributos.endMapEntry();
    }
    atributos.endMap();
    const QDBusMessage halladas = llamar(servicio, interfaz, QStringLiteral("SearchItems"), {QVariant::fromValue(atributos)});
    if (halladas.type() != QDBusMessage::ReplyMessage || halladas.arguments().size() != 2)
        return {};
    const auto abiertas = qdbus_cast<QList<QDBusObjectPath>>(halladas.arguments().at(0));
    const auto cerradas = qdbus_cast<QList<QDBusObjectPath>>(halladas.arguments().at(1));
    if (abiertas.isEmpty()) {
        // A locked entry is the keychain's to read: unlocking it may ask the user.
        return cerradas.isEmpty() ? StoredEntry{true, std::nullopt} : StoredEntry{};
    }

    const QDBusMessage secreto = llamar(abiertas.first().path(), QStringLiteral("org.freedesktop.Secret.Item"),
                                        QStringLiteral("GetSecret"), {QVariant::fromValue(sesion)});
    if (secreto.type() != QDBusMessage::ReplyMessage || secreto.arguments().size() != 1)
        return {};
    // (session, parameters, value, content type)
    const QDBusArgument estructura = secreto.arguments().at(0).value<QDBusArgument>();
    QDBusObjectPath deSesion;
    QByteArray parametros, valor;
    QString tipo;
    estructura.beginStructure();
    estructura >> deSesion >> parametros >> valor >> tipo;
    estructura.endStructure();
    return {true, QString::fromUtf8(valor)};
}

std::shared_future<void> readAhead(const QString &service, const QString &key)
{
    auto lectura = std::make_shared<LecturaAdelantada>();
    const std::shared_future<void> lista = lectura->lista.get_future().share();
    lectura->service = service;
    lectura->key = key;
    {
        const std::lock_guard<std::mutex> lock(mutexAdelantada());
        lecturaAdelantada() = lectura;
        if (!abiertosAparte().contains(service))
            abiertosAparte().append(service);
    }
    std::thread([lectura] {
        StoredEntry respuesta = readStoredEntry(lectura->service, lectura->key);
        std::function<void()> alTerminar;
        {
            const std::lock_guard<std::mutex> lock(mutexAdelantada());
            lectura->respuesta = std::move(respuesta);
            lectura->terminada = true;
            alTerminar = std::move(lectura->alTerminar);
        }
        // The answer is written once, above, and only read from then on.
        if (alTerminar)
            alTerminar();
        lectura->lista.set_value();
    }).detach();
    return lista;
}

void registerKeychain(host::ChannelRegistry *registry, const QString &service)
{
    bool abrir = false;
    {
        const std::lock_guard<std::mutex> lock(mutexAdelantada());
        abrir = !abiertosAparte().contains(service);
    }
    if (abrir)
        abrirLlavero(service);
    llavero();  // its thread is started here, on the application's thread
    registry->registerChannel(host::channels::kKeychain,
        [service](const QString &method, const QVariantMap &args, ChannelReply reply) {
            if (method != QLatin1String("read") && method != QLatin1String("write")
                && method != QLatin1String("delete")) {
                reply(unknownMethod(method));
                return;
            }
            if (responderConLaLecturaAdelantada(service, method, args, reply))
                return;
            enElLlavero(service, method, args, reply);
        });
}

// --- Folder bookmarks -----------------------------------------------------------------------
namespace {
constexpr auto kBookmarkPrefix = "orvane-bookmark:1:";

QString folderIdentity(const QString &folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}
} // namespace

QString createBookmark(const QString &folder)
{
    const QString path = QDir(folder).absolutePath();
    const QString identity = folderIdentity(path);
    if (identity.isEmpty())
        return {};
    const QByteArray payload = (identity + QLatin1Char('\n') + path).toUtf8();
    return QLatin1String(kBookmarkPrefix)
           + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding));
}

ResolvedBookmark resolveBookmark(const QString &token)
{
    if (!token.startsWith(QLatin1String(kBookmarkPrefix)))
        return {};
    const QByteArray raw = QByteArray::fromBase64(token.mid(int(strlen(kBookmarkPrefix))).toLatin1(),
                                                  QByteArray::Base64UrlEncoding);
    const QString payload = QString::fromUtf8(raw);
    const int newline = payload.indexOf(QLatin1Char('\n'));
    if (newline <= 0)
        return {};
    ResolvedBookmark resolved;
    resolved.path = payload.mid(newline + 1);
    resolved.valid = folderIdentity(resolved.path) == payload.left(newline);
    return resolved;
}

// create {path} → token; resolve {token} → {path, valid}; startAccess/stopAccess {token} → true
// (a Linux process already has the user's access to a folder it names).
void registerBookmarks(host::ChannelRegistry *registry)
{
    registry->registerChannel(host::channels::kBookmarks,
        [](const QString &method, const QVariantMap &args, ChannelReply reply) {
            if (method == QLatin1String("create")) {
                const QString token = createBookmark(args.value(QStringLiteral("path")).toString());
                reply(token.isEmpty() ? ChannelResult::failure(QStringLiteral("not_found"))
                                      : ChannelResult::success(token));
            } else if (method == QLatin1String("resolve")) {
                const auto resolved = resolveBookmark(args.value(QStringLiteral("token")).toString());
                reply(ChannelResult::success(QVariantMap{{QStringLiteral("path"), resolved.path},
                                                         {QStringLiteral("valid"), resolved.valid}}));
            } else if (method == QLatin1String("startAccess") || method == QLatin1String("stopAccess")) {
                reply(ChannelResult::success(true));
            } else {
                reply(unknownMethod(method));
            }
        });
}

// --- Printing -------------------------------------------------------------------------------
// print {job: PrintJobPtr} → true when printed, false when the user cancelled the dialog. The
// document prints on the page size, orientation and margins of its own layout.
void registerPrinting(host::ChannelRegistry *registry, QWidget *dialogParent)
{
    QPointer<QWidget> parent(dialogParent);
    registry->registerChannel(host::channels::kPrinting,
        [parent](const QString &method, const QVariantMap &args, ChannelReply reply) {
            if (method != QLatin1String("print")) {
                reply(unknownMethod(method));
                return;
            }
            const auto job = args.value(QStringLiteral("job")).value<host::PrintJobPtr>();
            if (!job || !job->render) {
                reply(ChannelResult::failure(QStringLiteral("invalid"), QStringLiteral("no document")));
                return;
            }
            QPrinter printer(QPrinter::HighResolution);
            printer.setDocName(job->name);
            printer.setPageLayout(job->layout);
            QPrintDialog dialog(&printer, parent);
            dialog.setWindowTitle(job->name);
            // The system print dialog is modal by nature; it is the one place the client waits.
            if (dialog.exec() != QDialog::Accepted) {
                reply(ChannelResult::success(false));
                return;
            }
            // The dialog puts its printer's default paper back (Letter, A4) unless its properties
            // were opened; a document was laid out for one page and margins and prints on them.
            printer.setPageLayout(job->layout);
            reply(job->render(&printer) ? ChannelResult::success(true)
                                        : ChannelResult::failure(QStringLiteral("print_failed")));
        });
}

// --- Preferences ----------------------------------------------------------------------------
// get {key} → value or null; set {key, value}; remove {key}.
void registerPreferences(host::ChannelRegistry *registry, QSettings *settings)
{
    registry->registerChannel(host::channels::kPreferences,
        [settings](const QString &method, const QVariantMap &args, ChannelReply reply) {
            const QString key = args.value(QStringLiteral("key")).toString();
            if (method == QLatin1String("get")) {
                reply(ChannelResult::success(settings->value(key)));
                return;
            }
            if (method == QLatin1String("set"))
                settings->setValue(key, args.value(QStringLiteral("value")));
            else if (method == QLatin1String("remove"))
                settings->remove(key);
            else {
                reply(unknownMethod(method));
                return;
            }
            settings->sync();
            reply(settings->status() == QSettings::NoError
                      ? ChannelResult::success(true)
                      : ChannelResult::failure(QStringLiteral("io"), QStringLiteral("preferences not written")));
        });
}

// --- URL launcher ---------------------------------------------------------------------------
// launch {url} → true when the desktop opened it. Only web addresses are opened.
// openFile {path} → true when the desktop opened the file with its default application; only an
// existing local file is opened.
void registerUrlLauncher(host::ChannelRegistry *registry)
{
    registry->registerChannel(host::channels::kUrlLauncher,
        [](const QString &method, const QVariantMap &args, ChannelReply reply) {
            if (method == QLatin1String("openFile")) {
                const QFileInfo file(args.value(QStringLiteral("path")).toString());
                if (!file.isFile()) {
                    reply(ChannelResult::failure(QStringLiteral("not_found"), QStringLiteral("no such file")));
                    return;
                }
                reply(ChannelResult::success(
                    QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))));
                return;
            }
            if (method != QLatin1String("launch")) {
                reply(unknownMethod(method));
                return;
            }
            const QUrl url(args.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
                reply(ChannelResult::failure(QStringLiteral("denied"), QStringLiteral("not a web address")));
                return;
            }
            reply(ChannelResult::success(QDesktopServices::openUrl(url)));
        });
}

} // namespace NativeServices
