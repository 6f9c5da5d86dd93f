#pragma once
// In-memory native services answering the same channels as the runner's, for tests: a keychain
// that can be told to fail, a preferences store, a printer that keeps the pages it was given,
// a file picker with scripted answers, folder bookmarks whose access can be refused and a URL
// launcher that records what it opened.
#include "host/channel_registry.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

struct MemoryKeychain {
    QMap<QString, QString> entries;
    int reads = 0, writes = 0, deletes = 0;
    bool failReads = false, failWrites = false, failDeletes = false;
};

struct MemoryPrinter {
    QList<QByteArray> documents;  // each printed job painted into a PDF, to read back
    QStringList jobNames;
    bool cancel = false;     // the user closes the print dialog
    int failFromJob = -1;    // the job with this index (from 0) and every later one fail
};

struct MemoryFilePicker {
    QString nextFile;        // empty: the user cancels
    QString nextFolder;
    QList<QVariantMap> calls;
    QString documentsFolder; // the user's documents folder; empty: the service fails
};

struct MemoryBookmarkAccess {
    bool deny = false;       // startAccess is refused
    QStringList started;     // tokens, in order
    QStringList stopped;
};

struct MemoryLauncher {
    QStringList openedFiles; // paths opened with their default application
    bool failOpen = false;
};

class TestPlatform {
public:
    // Installs itself as App's channel registry.
    TestPlatform();
    ~TestPlatform();

    host::ChannelRegistry registry;
    MemoryKeychain keychain;
    QVariantMap preferences;
    MemoryPrinter printer;
    MemoryFilePicker filePicker;
    QStringList openedUrls;
    MemoryLauncher launcher;
    QMap<QString, QString> bookmarks;  // token → folder
    MemoryBookmarkAccess bookmarkAccess;

private:
    void install();
};
