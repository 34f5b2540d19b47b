// Crash recovery end to end: the main window is run in a process of its own, edited, killed
// with SIGKILL once its recovery copy is written, and started again, where it offers the
// copy and restores it as an unsaved table bound to no file.
#include "edithistory.h"
#include "messages.h"
#include "projectdocument.h"
#include "recoverykeeper.h"
#include "ruletable.h"
#include "widget.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

// With this option and a stage, main runs the window in place of the tests; the test starts its
// own binary this way.
const QString ProgramOption = QStringLiteral("--run-window");

void say(const QString &line)
{
    // Flushed at once: the parent reads these lines from a pipe, and a SIGKILL would lose anything
    // still buffered.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The window as the program runs it; `stage` is "edit" or "restart".
int runWindow(int argc, char *argv[], const QString &stage)
{
    QApplication app(argc, argv);
    // Every box is told on stdout; the recovery question is answered Restore.
    Messages::setBoxAnswerer([](const Messages::Box &box) {
        // One line per box, white space folded, so the parent can search the output for it;
        // answering 0 takes the first choice, Restore for the recovery question.
        say(QStringLiteral("box: %1: %2").arg(box.title, box.text.simplified()));
        return 0;
    });
    Widget window;
    window.show();
    if (stage == QLatin1String("edit")) {
        QObject::connect(window.recovery, &RecoveryKeeper::copyWritten, &app,
                         [](const QString &path) { say(QStringLiteral("written: ") + path); });
        // Run once the event loop has started, on the fully built window.
        QTimer::singleShot(0, &window, [&window] {
            window.new_table();
            // The edits of the row and the remark are grouped as one step named Edit.
            EditHistory::Step step(window.editHistory, QStringLiteral("Edit"));
            const QStringList rule{"1", "777", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
            // Fills row 0 from the Dmx column on with the texts of `rule`, so the restarted window
            // can be checked for "777".
            for (int c = RuleTable::Dmx; c < RuleTable::ColumnCount; ++c)
                window.ruleModel->item(0, c)->setText(rule.at(c));
            window.remarkModel->item(0, 0)->setText(QStringLiteral("hours of work"));
        });
    } else {
        // Every 50 ms until the table is back at full size and marked modified, that is, until the
        // recovery copy has been restored.
        auto *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&window] {
            if (window.ruleModel->rowCount() < RuleTable::RowCount || !window.projectDocument->isModified())
                return;
            say(QStringLiteral("restored: %1|%2|%3")
                    .arg(window.windowTitle(), RuleTable::cellText(window.ruleModel, 0, RuleTable::Dmx),
                         RuleTable::cellText(window.remarkModel, 0, 0)));
            // A clean end: Discard the restored table, which is still unsaved.
            Messages::setBoxAnswerer([](const Messages::Box &) { return 1; });
            window.close();
        });
        poll->start(50);
    }
    return app.exec();
}

} // namespace

class TestCrashRecovery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedWindowsWorkIsRestored();
};

void TestCrashRecovery::killedWindowsWorkIsRestored()
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Recovery copies go to a folder inside the temporary directory, where the test can list them,
    // and the offscreen platform needs no display.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString recoveryFolder =
        dir.filePath(QStringLiteral("data/") + QCoreApplication::applicationName() + QStringLiteral("/recovery"));
    // Lists the folder afresh on each call, so it can be asked before and after the restart.
    const auto copies = [&] { return QDir(recoveryFolder).entryList({QStringLiteral("session-*.txt")}, QDir::Files); };

    QProcess edit;
    edit.setProcessEnvironment(env);
    edit.setWorkingDirectory(dir.path());
    // The child's errors pass through to the test's output; only stdout is read here, for the
    // lines of say.
    edit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    edit.start(QCoreApplication::applicationFilePath(), {ProgramOption, QStringLiteral("edit")});
    QVERIFY(edit.waitForStarted());
    QByteArray said;
    // Reads until the child reports its recovery copy, or a 60 s wait brings nothing more.
    while (!said.contains("written: ") && edit.waitForReadyRead(60000))
        said += edit.readAllStandardOutput();
    QVERIFY2(said.contains("written: "), said.constData());
    ::kill(pid_t(edit.processId()), SIGKILL);
    QVERIFY(edit.waitForFinished(10000));
    QCOMPARE(edit.exitStatus(), QProcess::CrashExit);
    // Exactly one copy is left for the restart to offer.
    QCOMPARE(copies().size(), 1);

    QProcess restart;
    restart.setProcessEnvironment(env);
    restart.setWorkingDirectory(dir.path());
    restart.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    restart.start(QCoreApplication::applicationFilePath(), {ProgramOption, QStringLiteral("restart")});
    // The restart ends itself: it restores, prints its line, and closes with the table discarded.
    QVERIFY(restart.waitForFinished(60000));
    const QString out = QString::fromUtf8(restart.readAllStandardOutput());
    QCOMPARE(restart.exitStatus(), QProcess::NormalExit);
    QCOMPARE(restart.exitCode(), 0);
    QVERIFY2(out.contains(QStringLiteral("box: Recover Unsaved Work: Lumetra did not end properly last time.")), qPrintable(out));
    // The recovery question must tell how many rules are in use and when the copy was written.
    QVERIFY2(out.contains(QStringLiteral(" of 3072 rules in use, written ")), qPrintable(out));
    // The title marks the table unsaved and bound to no file, and both the rule cell and the
    // remark came back.
    QVERIFY2(out.contains(QStringLiteral("restored: Recovered table* - Lumetra|777|hours of work")), qPrintable(out));
    // Restored, then a clean end: no copy is left to offer again.
    QCOMPARE(copies(), QStringList());
}

int main(int argc, char *argv[])
{
    // Exactly the option and one stage select the child run; any other command line runs the
    // tests.
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == ProgramOption)
        return runWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestCrashRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashrecovery.moc"
