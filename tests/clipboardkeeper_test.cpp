// The hand-over to a keeping tool, with small shell scripts standing where xclip or wl-copy
// would: what reaches the tool, how it is detached from us, and how every failure ends.
#include "clipboardkeeper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using TOutcome = TClipboardKeeper::TOutcome;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The line the window makes from a million characters is about 30 MB: far beyond a pipe's
// buffer, with CR LF, Cyrillic and emoji in it.
QByteArray HugeLine() {
    QByteArray line;
    const QByteArray piece = QStringLiteral("<font color=\"#505000\">Ж🐞</font>").toUtf8();
    while (line.size() < 30'000'000)
        line += piece;
    return line + "\r\n";
}

QStringList Shell(const QString& script, const QString& directory) {
    return {QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), directory};
}

QString Target(const QString& path) {
    return QFile::symLinkTarget(path);
}

// Until the shell's background child has become `sleep` (a busy machine may still find it
// between fork and exec, where the shell moves its standard input), for at most 20 s.
void AwaitExec(pid_t pid, const QByteArray& name) {
    const QString comm = QStringLiteral("/proc/%1/comm").arg(pid);
    for (int i = 0; i < 2000 && ReadAll(comm).trimmed() != name; ++i)
        usleep(10'000);
}

TEST(ClipboardKeeperHandOver, TheToolGetsTheExactTextDetachedFromUs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // As xclip does: read everything, then leave a process behind that keeps serving.
    const QString script =
        QStringLiteral("cat >\"$1/text\" && { exec sleep 60 & } && echo $! >\"$1/pid\"");
    // A descriptor of ours left open across exec, as a library's connection might be.
    const int ours = open("/dev/null", O_RDONLY);
    ASSERT_GE(ours, 3);
    for (const QByteArray& text :
         {QStringLiteral("Привет 👋🏽 <3\r\n").toUtf8(), HugeLine()}) {
        QString error;
        EXPECT_EQ(TClipboardKeeper::HandOver(Shell(script, dir.path()), text, 60'000, &error),
                  TOutcome::HandedOver)
            << error.toStdString();
        EXPECT_TRUE(ReadAll(dir.filePath("text")) == text) << "text of " << text.size() << " bytes";
        const pid_t server = ReadAll(dir.filePath("pid")).trimmed().toInt();
        ASSERT_GT(server, 0);
        AwaitExec(server, "sleep");
        const QString proc = QStringLiteral("/proc/%1/").arg(server);
        EXPECT_NE(getsid(server), getsid(0));
        EXPECT_NE(getpgid(server), getpgid(0));
        // Only its standard streams: an inherited X connection would keep ours open, an
        // inherited output pipe would keep whoever reads ours waiting.
        EXPECT_EQ(
            QDir(proc + QStringLiteral("fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList({"0", "1", "2"}));
        EXPECT_EQ(Target(proc + QStringLiteral("fd/1")), QStringLiteral("/dev/null"));
        EXPECT_EQ(Target(proc + QStringLiteral("fd/2")), QStringLiteral("/dev/null"));
        EXPECT_EQ(Target(proc + QStringLiteral("cwd")), QStringLiteral("/"));
        kill(server, SIGKILL);
    }
    close(ours);
}

TEST(ClipboardKeeperHandOver, FailuresEndCleanly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QStringList command;
        QByteArray text;
        TOutcome outcome;
        const char* error;
    } cases[] = {
        {"tool missing",
         {QStringLiteral("pestroslov-test-no-such-tool")},
         "line\r\n",
         TOutcome::ToolMissing,
         "No such file"},
        // Quits at once without reading 30 MB: no SIGPIPE for us, its status reported.
        {"tool fails", Shell(QStringLiteral("exit 3"), dir.path()), HugeLine(), TOutcome::Failed,
         "exited with status 3"},
        {"tool killed", Shell(QStringLiteral("kill -9 $$"), dir.path()), "line\r\n",
         TOutcome::Failed, "signal 9"},
        // Never reads: given up at the deadline and killed, so no partial text is served.
        {"tool stuck", Shell(QStringLiteral("echo $$ >\"$1/stuck\"; exec sleep 60"), dir.path()),
         HugeLine(), TOutcome::Failed, "in time"},
        {"no tool for the platform", {}, "line\r\n", TOutcome::Unsupported, ""},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(TClipboardKeeper::HandOver(c.command, c.text, 1000, &error), c.outcome) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.error)))
            << c.name << ": " << error.toStdString();
    }
    const int stuck = ReadAll(dir.filePath("stuck")).trimmed().toInt();
    ASSERT_GT(stuck, 0);
    errno = 0;
    EXPECT_EQ(kill(stuck, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the stuck tool still runs";
}

} // namespace
