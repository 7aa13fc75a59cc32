// Cold start of the real executable until its home list shows its rows, with
// 1k, 10k and 100k stored items, beside the floor: a bare Qt Widgets window
// showing a list of 40 text rows (StartupBenchFloor, which links Qt Widgets
// only). Runs are interleaved; each start is timed from the spawn to the
// first paint of a list with rows, marked the same way in both (the
// application's QUILLORY_STARTUP_MARK hook), and memory is VmRSS at that
// moment and 5 s after the start. Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x900x24" build/bench/StartupBench [runs]
// The application talks to the sample server, started in this process, so
// its refresh at the start answers as a site does. Every program started
// gets configuration, data and cache folders of its own in a temporary
// folder and a session bus of its own, so nothing of the user's
// (~/.config/systemd/user included) is read or written. The library is made
// by the application itself (a first start on an empty data folder), then
// filled through its own schema.

#include "BenchFigures.h"
#include "HangGuard.h"
#include "SampleServer.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <csignal>
#include <cstdio>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kMemoryAfterMs = 5000;

qint64 vmRssKiB(pid_t pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

pid_t spawn(const QStringList& arguments, const QString& mark) {
    qputenv("QUILLORY_STARTUP_MARK", mark.toLocal8Bit());
    std::vector<QByteArray> storage;
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

void end(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        QThread::msleep(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

struct Start {
    double ms = -1;      // to the filled list; negative when it never showed
    double markMiB = 0;  // VmRSS then
    double laterMiB = 0; // VmRSS 5 s after the start
};

Start timeStart(const QStringList& arguments, const QString& mark) {
    QFile::remove(mark);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = spawn(arguments, mark);
    Start start;
    if (pid <= 0)
        return start;
    while (clock.elapsed() < kHangGuardMs) {
        if (QFile::exists(mark)) {
            start.ms = double(clock.nsecsElapsed()) / 1e6;
            start.markMiB = double(vmRssKiB(pid)) / 1024;
            break;
        }
        QThread::usleep(500);
    }
    while (clock.elapsed() < kMemoryAfterMs)
        QThread::msleep(20);
    start.laterMiB = double(vmRssKiB(pid)) / 1024;
    end(pid);
    return start;
}

// Points the XDG base folders of every program started at `root`.
void isolateEnvironment(const QString& root) {
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString dir = root + "/" + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        qputenv(name, dir.toLocal8Bit());
    }
}

// Lets the application create its library in `dataDir`, then stores `count`
// items in it: 60 channels of four publishers, one guid in 50 in two
// channels, one item in 40 deleted, one in 5 with a video.
bool makeLibrary(const QString& executable, const QString& dataDir, const QString& site,
                 int count) {
    const QString database = dataDir + "/Documents/application.sqlite";
    const QString shown = dataDir + "/shown-mark";
    const pid_t pid = spawn({executable, "--data-dir", dataDir, "--site", site}, shown);
    if (pid <= 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    // Its home list shows the site's items: the upgrade chain has run and
    // they are stored, however long a loaded machine took.
    while (!QFile::exists(shown) && clock.elapsed() < kHangGuardMs)
        QThread::msleep(20);
    end(pid);
    if (!QFile::exists(shown)) {
        std::fprintf(stderr, "StartupBench: the first start never showed its list\n");
        return false;
    }
    try {
        SQLite::Database db(database.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction batch(db);
        SQLite::Statement insert(
            db, "insert into Items (id, publisher, channel, guid, pubDate, title, link, audio, "
                "image, audioSize, audioLength, videoSize, deleted) "
                "values (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < count; ++i) {
            const int channel = 100 + i % 60;
            const int publisher = 1 + channel % 4;
            const std::string guid =
                QString("2024%1").arg(i % 50 == 1 ? i - 1 : i, 8, 10, QChar('0')).toStdString();
            // Newest last, an item every 7 minutes or so.
            const QDateTime when = QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc())
                                       .addSecs(qint64(i) * 420);
            insert.bind(1, publisher);
            insert.bind(2, channel);
            insert.bind(3, guid);
            insert.bind(4, when.toString("yyyy-MM-dd HH:mm:ss").toStdString());
            insert.bind(5, QString("A news story about the world, number %1").arg(i).toStdString());
            insert.bind(6, "http://www.example.com/articles/" + guid + ".html");
            insert.bind(7, "http://media.example.com/" + guid + ".mp3");
            insert.bind(8, "http://media.example.com/" + guid + ".jpg");
            insert.bind(9, 5300000 + i);
            insert.bind(10, 185 + i % 400);
            insert.bind(11, i % 5 == 0 ? 12000000 : 0);
            insert.bind(12, i % 40 == 3 ? 1 : 0);
            insert.exec();
            insert.reset();
        }
        batch.commit();
        return true;
    } catch (const SQLite::Exception& e) {
        std::fprintf(stderr, "StartupBench: %s: %s\n", qPrintable(database), e.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString executable = QUILLORY_EXECUTABLE;
    QTemporaryDir work;
    // The programs started here arm their study reminder: keep it away from
    // the user's systemd units and user manager.
    const QString bin = work.filePath("bin");
    QDir().mkpath(bin);
    QFile systemctl(bin + "/systemctl");
    if (systemctl.open(QIODevice::WriteOnly)) {
        systemctl.write("#!/bin/sh\nexit 1\n");
        systemctl.close();
        systemctl.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", bin.toLocal8Bit() + ":" + qgetenv("PATH"));
    isolateEnvironment(work.filePath("environment"));
    // A desktop session has a bus; without one Qt would launch a bus daemon
    // for every start (dbus-launch), and notifications would reach the
    // user's desktop.
    PrivateBus bus;
    if (!bus.isRunning()) {
        std::fprintf(stderr, "StartupBench: no session bus could be started (dbus-daemon)\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    SampleServer server;
    if (server.start() < 0) {
        std::fprintf(stderr, "StartupBench: the sample server could not start\n");
        return 1;
    }
    const QString site = server.baseUrl();

    struct Config {
        QString name;
        QStringList arguments;
    };
    std::vector<Config> configs = {
        {"bare Qt window with a list of 40 text rows", {QUILLORY_FLOOR_EXECUTABLE}}};
    for (int count : {1000, 10000, 100000}) {
        const QString dir = work.filePath(QString("library-%1").arg(count));
        QDir().mkpath(dir);
        if (!makeLibrary(executable, dir, site, count)) {
            std::fprintf(stderr, "StartupBench: could not make the %d-item library\n", count);
            return 1;
        }
        configs.push_back({QString("ours, %1 items").arg(count),
                           {executable, "--data-dir", dir, "--site", site}});
        if (count == 100000)
            configs.push_back(
                {QString("ours, %1 items, phone").arg(count),
                 {executable, "--data-dir", dir, "--site", site, "--idiom", "phone"}});
    }

    std::map<QString, BenchFigures> times, atMark, later;
    const QString mark = work.filePath("mark");
    for (int run = 0; run < runs; ++run) {
        for (const Config& config : configs) {
            const Start start = timeStart(config.arguments, mark);
            if (start.ms < 0) {
                std::fprintf(stderr, "StartupBench: %s never showed its list\n",
                             qPrintable(config.name));
                continue;
            }
            times[config.name].add(start.ms);
            atMark[config.name].add(start.markMiB);
            later[config.name].add(start.laterMiB);
        }
    }

    const QString floor = configs.front().name;
    for (const Config& config : configs) {
        const std::string name = config.name.toStdString();
        BenchFigures::printRatio(name + ", filled home", times[config.name], times[floor], "ms",
                                 "at most 1.3");
        BenchFigures::printRatio(name + ", memory at the home", atMark[config.name], atMark[floor],
                                 "MiB", "under 50 MiB");
        BenchFigures::printRatio(name + ", memory 5 s after the start", later[config.name],
                                 later[floor], "MiB", "under 100 MiB");
    }
    return 0;
}
