#pragma once

// Shared by the client's fuzz targets: one Qt application per process, with a
// home, settings and temporary folder of its own (removed at exit, once the
// client's threads have ended) and its log silenced, so that inputs run fast
// and leave nothing behind.
#include "threads/ClientThread.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace FuzzClient {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

inline void silent(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

// The application and the folders, made once (from LLVMFuzzerInitialize).
inline void start()
{
    static const bool started = [] {
        // In memory where the system has such a folder: the presets folder
        // syncs every file it writes.
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        pattern += "/client-fuzz-XXXXXX";
        check(::mkdtemp(pattern.data()) != nullptr);
        static const std::string root = pattern;
        for (const char* folder : {"home", "config", "data", "cache", "tmp"})
            std::filesystem::create_directories(root + "/" + folder);
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(silent);
        static int argc = 1;
        static char name[] = "moravex";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(root, error);
        });
        // Registered after the removal, so it runs first: no client thread
        // writes into the folders as they go, or uses a static after it.
        ClientThread::stopAtExit();
        return true;
    }();
    (void)started;
}

// One T for the whole process, made after the application; never destroyed,
// since what it holds may outlive the application object at exit.
template <typename T>
T& madeOnce()
{
    static T* made = [] {
        start();
        return new T();
    }();
    return *made;
}

inline QString tempFolder()
{
    return QDir::tempPath();
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// The input before its first NUL byte and what follows it (empty without one): a
// seed file keeps its two parts apart with it.
inline std::pair<QByteArray, QByteArray> splitAtFirstNul(const QByteArray& input)
{
    const int split = input.indexOf('\0');
    if (split < 0)
        return {input, QByteArray()};
    return {input.left(split), input.mid(split + 1)};
}

// Runs the event loop until done says so or the time is up.
template <typename Done>
void runEventsUntil(Done&& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() >= milliseconds)
            loop.quit();
    });
    poll.start();
    if (!done())
        loop.exec();
}

} // namespace FuzzClient
