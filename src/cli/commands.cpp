/*
 * Implements the tool's subcommands: list, read, write, diff, check, convert and settings. Each
 * builds a Command around a QCommandLineParser, validates its options, then loads tables from
 * files or from a connected box through BoxSession, and prints or saves the result. Messages go to
 * standard error through say(), which first ends any open progress line; data goes to standard
 * output. Commands that talk to a box install an InterruptWatcher so that Ctrl+C fails the
 * session's wait, and failed() turns that into the interrupted exit code. run() dispatches on the
 * first argument and rewrites it so that help shows the full command name.
 */
#include "commands.h"

#include "boxsession.h"
#include "devicelist.h"
#include "interruptwatcher.h"
#include "ptybox.h"
#include "rulecheck.h"
#include "rulecsv.h"
#include "ruletable.h"
#include "settingsrecord.h"
#include "tablediff.h"
#include "tablefile.h"
#include "tablejson.h"
#include "tablestream.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <utility>
#include <unistd.h>

namespace {

using Commands::Exit;

const QString Brand = QStringLiteral("Quorvani");
const QString BoxName = QStringLiteral("box");

QTextStream &err()
{
    // One static stream, so every message shares a single buffer on standard error.
    static QTextStream stream(stderr);
    return stream;
}

// A progress line still open on standard error; a message starts below it.
bool progressOpen = false;

void say(const QString &text)
{
    // std::exchange reads and clears the flag in one step, so exactly one newline closes a
    // half-written progress line before the message.
    if (std::exchange(progressOpen, false))
        err() << '\n';
    err() << "lumetra-cli: " << text << Qt::endl;
}

int trouble(const QString &text)
{
    say(text);
    return Exit::Trouble;
}

bool isTerminal(int fd)
{
    // isatty returns 1 only when the descriptor is a terminal.
    return ::isatty(fd) == 1;
}

void printOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // The flush at once keeps standard output in step with messages on standard error, and gets
    // data into a pipe before the program blocks on the box.
    std::fflush(stdout);
}

void printJson(const QJsonArray &array)
{
    // An empty array is written as the literal "[]" plus a newline instead of going through
    // QJsonDocument.
    printOut(array.isEmpty() ? QByteArray("[]\n") : QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// A file the user cares about is replaced in one step or not at all.
bool writeOutput(const QString &path, const QByteArray &bytes, QString *error)
{
    // An empty path or "-" means standard output; nothing is staged there.
    if (path.isEmpty() || path == QLatin1String("-")) {
        printOut(bytes);
        return true;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write or commit leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Progress on standard error, only where somebody watches it.
BoxSession::Progress progressLine(const QString &what)
{
    // Without a terminal an empty function comes back; BoxSession tests it and then connects no
    // progress signal.
    if (!isTerminal(STDERR_FILENO))
        return {};
    return [what, last = -1](qint64 done, qint64 total) mutable {
        // The total is floored at 1 so a zero total cannot divide by zero: 512 of 2048 gives 25.
        // Only a rise prints, so repeated reports of the same percentage are skipped.
        const int percent = int(done * 100 / qMax<qint64>(total, 1));
        if (percent <= last)
            return;
        last = percent;
        // The flag stays true below 100%, so a message arriving mid-transfer starts on a fresh
        // line.
        progressOpen = percent < 100;
        err() << "\r" << what << ": " << percent << "%" << (percent >= 100 ? "\n" : "") << Qt::flush;
    };
}

class Command
{
public:
    Command(const QString &name, const QString &description, const QString &arguments)
    {
        parser.setApplicationDescription(description);
        parser.addHelpOption();
        // trimmed drops the trailing space when the command takes no arguments.
        m_usage = QStringLiteral("lumetra-cli %1 [options] %2").arg(name, arguments).trimmed();
    }

    void addPort() { add({QStringLiteral("port")}, QStringLiteral("The box's serial port (default: the one box found)."), QStringLiteral("P")); }
    void addNaming()
    {
        m_hasNaming = true;
        add({QStringLiteral("naming")}, QStringLiteral("Note naming C3, C4 (default) or C5, for CSV files and the box."),
            QStringLiteral("N"));
    }
    void addJson() { add({QStringLiteral("json")}, QStringLiteral("Print JSON only.")); }
    void addFormat()
    {
        add({QStringLiteral("format")},
            QStringLiteral("Output form: project, csv or json (default: by the file's suffix, project for standard output)."),
            QStringLiteral("F"));
    }
    void add(const QStringList &names, const QString &description, const QString &value = {})
    {
        parser.addOption(QCommandLineOption(names, description, value));
    }

    // Parses; false with the exit code in `exit` when the command is over (help or a mistake).
    bool parse(const QStringList &args, int minPositional, int maxPositional, int *exit)
    {
        // On a parse error the usage line is added after Qt's own error text.
        if (!parser.parse(args)) {
            *exit = trouble(parser.errorText() + QStringLiteral("\nusage: ") + m_usage);
            return false;
        }
        if (parser.isSet(QStringLiteral("help"))) {
            QString help = parser.helpText();
            // Qt's help begins "Usage: <program> [options]"; this regex swaps that prefix for the
            // usage line with the command name and its arguments.
            help.replace(QRegularExpression(QStringLiteral("^Usage: \\S+ \\[options\\]")), QStringLiteral("Usage: ") + m_usage);
            QTextStream(stdout) << help;
            *exit = Exit::Success;
            return false;
        }
        const qsizetype count = parser.positionalArguments().size();
        if (count < minPositional || count > maxPositional) {
            *exit = trouble(QStringLiteral("wrong number of arguments\nusage: ") + m_usage);
            return false;
        }
        // A value that namingOf maps to 0 is rejected here, so naming() later never sees an
        // unknown one.
        if (m_hasNaming && isSet(QStringLiteral("naming")) && TableJson::namingOf(value(QStringLiteral("naming"))) == 0) {
            *exit = trouble(QStringLiteral("--naming must be C3, C4 or C5"));
            return false;
        }
        return true;
    }

    // An unset option gives an empty string, never the parser's default.
    QString value(const QString &name) const { return parser.isSet(name) ? parser.value(name) : QString(); }
    bool isSet(const QString &name) const { return parser.isSet(name); }
    QStringList positional() const { return parser.positionalArguments(); }
    int naming() const
    {
        const int c = m_hasNaming ? TableJson::namingOf(value(QStringLiteral("naming"))) : 0;
        // Without --naming, or on a command that does not add it, C4 is used.
        return c ? c : NoteNames::C4;
    }

    QCommandLineParser parser;

private:
    QString m_usage;
    bool m_hasNaming = false;
};

// How a command that waited on the box ends when it gave up: Ctrl+C or the reason already said.
int failed(const InterruptWatcher &watcher)
{
    // The reason has already been said by connectBox or readBox, so only the exit code remains.
    return watcher.wasInterrupted() ? Exit::Interrupted : Exit::Trouble;
}

// The table form of --format, else the one the path's suffix names; nothing for an unknown name.
std::optional<TableFile::Format> chosenFormat(const Command &command, const QString &path)
{
    if (!command.isSet(QStringLiteral("format")))
        return TableFile::formatOfPath(path);
    return TableFile::formatOfName(command.value(QStringLiteral("format")));
}

// The port to use: the one given, else the only box found.
std::optional<QString> choosePort(const Command &command)
{
    // An empty --port value falls through to scanning, just as if the option were absent.
    const QString given = command.isSet(QStringLiteral("port")) ? command.value(QStringLiteral("port")) : QString();
    if (!given.isEmpty())
        return given;
    const QList<DeviceList::Item> boxes = DeviceList::scan(Brand);
    // Exactly one box found is needed; with none or several the user must name the port.
    if (boxes.size() == 1)
        return boxes.first().portName;
    if (boxes.isEmpty())
        say(QStringLiteral("no box found; connect one or name its port with --port"));
    else
        say(QStringLiteral("%1 boxes found; choose one with --port (see lumetra-cli list)").arg(boxes.size()));
    return std::nullopt;
}

// A session with the box of the command, connected; Ctrl+C stops whatever it waits for.
std::unique_ptr<BoxSession> connectBox(const Command &command, InterruptWatcher &watcher)
{
    const std::optional<QString> port = choosePort(command);
    if (!port)
        return nullptr;
    auto session = std::make_unique<BoxSession>();
    // The interrupt is connected before connectTo, so Ctrl+C during the handshake already closes
    // the link.
    QObject::connect(&watcher, &InterruptWatcher::interrupted, session.get(), &BoxSession::interrupt);
    if (!session->connectTo(*port)) {
        say(QStringLiteral("%1: %2").arg(*port, session->error()));
        return nullptr;
    }
    return session;
}

// The box's table as a table of the files, or nothing after the reason is said.
std::optional<TableContents> readBox(BoxSession &session, int cnum, bool withSettings)
{
    TableContents table = TableContents::empty();
    // The naming travels with the table, so building a CSV or JSON later uses it.
    table.cnum = cnum;
    // Settings are read first, and only when asked for: read wants them, while write, diff and
    // check compare records only.
    if (withSettings) {
        const auto settings = session.readSettings();
        if (!settings) {
            say(QStringLiteral("reading the box's settings failed: %1. Nothing was written.").arg(session.error()));
            return std::nullopt;
        }
        table.settings = settings;
    }
    const auto records = session.readTable(progressLine(QStringLiteral("reading the table")));
    if (!records) {
        say(QStringLiteral("reading the box's table failed: %1. Nothing was written.").arg(session.error()));
        return std::nullopt;
    }
    // Records beyond RecordCount are dropped; if there are fewer, the remaining slots keep what
    // TableContents::empty put there.
    for (int r = 0; r < records->size() && r < TableStream::RecordCount; ++r)
        table.records[r] = records->at(r);
    return table;
}

std::optional<TableContents> loadFile(const QString &path, int cnum)
{
    // The input format comes from the suffix only; --format applies to output.
    const TableFile::Loaded loaded = TableFile::load(path, TableFile::formatOfPath(path), cnum);
    if (!loaded.error.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(path, loaded.error));
        return std::nullopt;
    }
    return loaded.table;
}

int incompleteRows(const TableContents &table)
{
    int count = 0;
    for (const QStringList &cells : table.csvRows) {
        if (RuleTable::isIncompleteRule(cells))
            ++count;
    }
    return count;
}

QString columnName(int column)
{
    // value() gives an empty string for a column outside the header list.
    return RuleCsv::headerLabels().value(column);
}

void printChanges(const QList<TableDiff::Change> &changes, bool json)
{
    if (json) {
        QJsonArray array;
        for (const TableDiff::Change &c : changes)
            array << QJsonObject{{QStringLiteral("sn"), c.sn}, {QStringLiteral("column"), columnName(c.column)},
                                 {QStringLiteral("old"), c.before}, {QStringLiteral("new"), c.after}};
        printJson(array);
        return;
    }
    QByteArray out;
    for (const TableDiff::Change &c : changes)
        out += QStringLiteral("%1\t%2\t%3\t%4\n").arg(c.sn).arg(columnName(c.column), c.before, c.after).toUtf8();
    printOut(out);
}

// ---- the commands ----

int listCommand(const QStringList &args)
{
    Command command(QStringLiteral("list"), QStringLiteral("Lists the boxes found: name and port."), QString());
    command.addJson();
    command.add({QStringLiteral("simulated")},
                QStringLiteral("Also start a simulated box and serve it until Ctrl+C."));
    command.add({QStringLiteral("paced")}, QStringLiteral("The simulated box answers at the 115200-baud line rate."));
    int exit = 0;
    if (!command.parse(args, 0, 0, &exit))
        return exit;
    // The scan runs before a simulated box starts, so the simulated one is listed last.
    QList<DeviceList::Item> boxes = DeviceList::scan(Brand);
    std::unique_ptr<PtyBox> simulated;
    if (command.isSet(QStringLiteral("simulated"))) {
        simulated = std::make_unique<PtyBox>();
        simulated->setPaced(command.isSet(QStringLiteral("paced")));
        if (!simulated->start())
            return trouble(QStringLiteral("the simulated box could not open a pseudo-terminal"));
        boxes << DeviceList::Item{QString::fromLatin1(PtyBox::ProductName), simulated->portName()};
    }
    if (command.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const DeviceList::Item &item : boxes)
            array << QJsonObject{{QStringLiteral("name"), item.text}, {QStringLiteral("port"), item.portName}};
        printJson(array);
    } else {
        QByteArray out;
        for (const DeviceList::Item &item : boxes)
            out += (item.text + QLatin1Char('\t') + item.portName + QLatin1Char('\n')).toUtf8();
        printOut(out);
        // The "no box found" message goes to standard error while standard output stays empty.
        if (boxes.isEmpty())
            say(QStringLiteral("no box found"));
    }
    if (!simulated)
        return Exit::Success;
    say(QStringLiteral("serving the simulated box on %1 until Ctrl+C").arg(simulated->portName()));
    InterruptWatcher watcher;
    // The simulated box is served by the event loop until Ctrl+C quits it; it is destroyed when
    // the function returns.
    QObject::connect(&watcher, &InterruptWatcher::interrupted, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return Exit::Success;
}

int readCommand(const QStringList &args)
{
    Command command(QStringLiteral("read"),
                    QStringLiteral("Reads the box's table and settings into a project, CSV or JSON file."), QString());
    command.addPort();
    command.add({QStringLiteral("o"), QStringLiteral("output")},
                QStringLiteral("The file to write; - or none: standard output."), QStringLiteral("FILE"));
    command.addFormat();
    command.addNaming();
    int exit = 0;
    if (!command.parse(args, 0, 0, &exit))
        return exit;
    const QString output = command.value(QStringLiteral("output"));
    // The format is checked before connecting, so a bad --format never touches the box.
    const auto chosen = chosenFormat(command, output);
    if (!chosen)
        return trouble(QStringLiteral("--format must be project, csv or json"));
    const TableFile::Format format = *chosen;
    InterruptWatcher watcher;
    const std::unique_ptr<BoxSession> session = connectBox(command, watcher);
    if (!session)
        return failed(watcher);
    const std::optional<TableContents> table = readBox(*session, command.naming(), true);
    if (!table)
        return failed(watcher);
    QStringList lost;
    // Parts the chosen form cannot hold are collected in lost; each is reported, and the file is
    // written anyway.
    const QByteArray bytes = TableFile::build(*table, format, &lost);
    for (const QString &part : lost)
        say(QStringLiteral("note: not kept in this form: ") + part);
    QString error;
    if (!writeOutput(output, bytes, &error))
        return trouble(error);
    return Exit::Success;
}

int writeCommand(const QStringList &args)
{
    Command command(QStringLiteral("write"),
                    QStringLiteral("Sends a project, CSV or JSON table to the box. Without --yes it shows what "
                                   "would change and asks."),
                    QStringLiteral("FILE"));
    command.addPort();
    command.addNaming();
    command.add({QStringLiteral("y"), QStringLiteral("yes")}, QStringLiteral("Write without showing the changes or asking."));
    int exit = 0;
    if (!command.parse(args, 1, 1, &exit))
        return exit;
    const bool yes = command.isSet(QStringLiteral("yes"));
    const QString path = command.positional().first();
    const std::optional<TableContents> table = loadFile(path, command.naming());
    if (!table)
        return Exit::Trouble;
    // This is checked before connecting, so a run without --yes and without a terminal exits with
    // the box untouched.
    if (!yes && !isTerminal(STDIN_FILENO))
        return trouble(QStringLiteral("standard input is not a terminal, so nobody can be asked; add --yes to write "
                                      "without asking. The box was not touched."));
    if (const int incomplete = incompleteRows(*table))
        say(QStringLiteral("note: %1 incomplete row(s) go to the box as free slots").arg(incomplete));

    InterruptWatcher watcher;
    const std::unique_ptr<BoxSession> session = connectBox(command, watcher);
    if (!session)
        return failed(watcher);
    if (!yes) {
        // Only without --yes is the box read, to show the differences and ask; its settings are
        // not read.
        const std::optional<TableContents> box = readBox(*session, table->cnum, false);
        if (!box)
            return failed(watcher);
        const QList<TableDiff::Change> changes = TableDiff::changes(*box, *table);
        // An identical table returns success without sending anything.
        if (changes.isEmpty()) {
            say(QStringLiteral("the box already holds this table; nothing was written"));
            return Exit::Success;
        }
        printChanges(changes, false);
        err() << QStringLiteral("Write these %1 change(s) to the box? [y/N] ").arg(changes.size()) << Qt::flush;
        char answer[64] = {};
        // The watcher is switched off only for the blocking read of the answer, and switched back
        // on before the write.
        watcher.setActive(false);
        // End of input makes fgets return null, which counts as no; only an answer starting with y
        // or Y confirms.
        const bool confirmed = std::fgets(answer, sizeof answer, stdin)
                               && (answer[0] == 'y' || answer[0] == 'Y');
        watcher.setActive(true);
        if (!confirmed) {
            say(QStringLiteral("nothing was written"));
            // A declined write exits with the "different" code.
            return Exit::Differs;
        }
    }
    const QByteArray stream = TableStream::build(table->records);
    if (session->writeTable(stream, progressLine(QStringLiteral("writing the table"))))
        return say(QStringLiteral("the box stored the table")), Exit::Success;
    if (watcher.wasInterrupted()) {
        // sentBytes tells a stop mid-stream from a stop while waiting for the confirmation: 1000
        // of 4096 bytes gives the first message, 4096 of 4096 gives the second.
        if (session->sentBytes() < stream.size())
            say(QStringLiteral("interrupted after %1 of %2 bytes of the table had been sent.\n"
                               "The device may hold an incomplete table; write the table again.")
                    .arg(session->sentBytes()).arg(stream.size()));
        else
            say(QStringLiteral("interrupted after the whole table was sent, before the box confirmed it.\n"
                               "The device may not hold the new table; read it back or write again."));
        return Exit::Interrupted;
    }
    return trouble(QStringLiteral("writing the table failed: %1.\nThe device may hold an incomplete table.")
                       .arg(session->error()));
}

// A table named on the command line: a file, or "box" for the connected box.
std::optional<TableContents> loadSide(const QString &name, const Command &command, InterruptWatcher &watcher,
                                      std::unique_ptr<BoxSession> &session)
{
    // Any name other than "box" is a file path, so a file called box has to be named with a
    // directory, as in ./box.
    if (name != BoxName)
        return loadFile(name, command.naming());
    // The session is shared between both sides, so "box box" connects once and reads the box
    // twice.
    if (!session)
        session = connectBox(command, watcher);
    if (!session)
        return std::nullopt;
    return readBox(*session, command.naming(), false);
}

int diffCommand(const QStringList &args)
{
    Command command(QStringLiteral("diff"),
                    QStringLiteral("Prints the rules in which two tables differ, one cell a line: SN, column, old, "
                                   "new. A or B may be \"box\". Exit 0 same, 1 different, 2 trouble."),
                    QStringLiteral("A B"));
    command.addPort();
    command.addNaming();
    command.addJson();
    int exit = 0;
    if (!command.parse(args, 2, 2, &exit))
        return exit;
    InterruptWatcher watcher;
    std::unique_ptr<BoxSession> session;
    const auto a = loadSide(command.positional().at(0), command, watcher, session);
    if (!a)
        return failed(watcher);
    const auto b = loadSide(command.positional().at(1), command, watcher, session);
    if (!b)
        return failed(watcher);
    const QList<TableDiff::Change> changes = TableDiff::changes(*a, *b);
    printChanges(changes, command.isSet(QStringLiteral("json")));
    // The exit code is Success when the tables match and Differs when any cell changed.
    return changes.isEmpty() ? Exit::Success : Exit::Differs;
}

QString kindName(RuleCheck::Kind kind)
{
    switch (kind) {
    case RuleCheck::Conflict: return QStringLiteral("conflict");
    case RuleCheck::Note: return QStringLiteral("note");
    case RuleCheck::Incomplete: return QStringLiteral("incomplete");
    case RuleCheck::Invalid: return QStringLiteral("invalid");
    }
    // Reached only for a kind outside the four cases; it gives an empty name.
    return QString();
}

int checkCommand(const QStringList &args)
{
    Command command(QStringLiteral("check"),
                    QStringLiteral("The editor's rule check: conflicts, notes, incomplete rows and invalid cells with their SNs. "
                                   "FILE may be \"box\". Exit 0 no conflict, 1 conflicts, 2 trouble."),
                    QStringLiteral("FILE"));
    command.addPort();
    command.addNaming();
    command.addJson();
    int exit = 0;
    if (!command.parse(args, 1, 1, &exit))
        return exit;
    InterruptWatcher watcher;
    std::unique_ptr<BoxSession> session;
    const auto table = loadSide(command.positional().first(), command, watcher, session);
    if (!table)
        return failed(watcher);
    RuleCheck check;
    check.setRows(TableFile::checkedRows(*table));
    const QList<RuleCheck::Entry> entries = check.entries();
    if (command.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const RuleCheck::Entry &e : entries)
            array << QJsonObject{{QStringLiteral("sn"), e.row + 1}, {QStringLiteral("kind"), kindName(e.kind)},
                                 {QStringLiteral("text"), e.text}};
        printJson(array);
    } else {
        QByteArray out;
        for (const RuleCheck::Entry &e : entries)
            out += QStringLiteral("%1\t%2\t%3\n").arg(e.row + 1).arg(kindName(e.kind), e.text).toUtf8();
        printOut(out);
        say(QStringLiteral("%1 conflict(s), %2 note(s), %3 incomplete row(s), %4 invalid cell finding(s)")
                .arg(check.count(RuleCheck::Conflict))
                .arg(check.count(RuleCheck::Note))
                .arg(check.count(RuleCheck::Incomplete))
                .arg(check.count(RuleCheck::Invalid)));
    }
    // Only conflicts change the exit code; notes, incomplete rows and invalid cells still exit 0.
    return check.count(RuleCheck::Conflict) > 0 ? Exit::Differs : Exit::Success;
}

int convertCommand(const QStringList &args)
{
    Command command(QStringLiteral("convert"),
                    QStringLiteral("Converts a table between project file, CSV and JSON (by the suffixes)."),
                    QStringLiteral("IN OUT"));
    command.addFormat();
    command.addNaming();
    int exit = 0;
    if (!command.parse(args, 2, 2, &exit))
        return exit;
    const QString in = command.positional().at(0);
    const QString out = command.positional().at(1);
    const auto chosen = chosenFormat(command, out);
    if (!chosen)
        return trouble(QStringLiteral("--format must be project, csv or json"));
    const TableFile::Format format = *chosen;
    const std::optional<TableContents> table = loadFile(in, command.naming());
    if (!table)
        return Exit::Trouble;
    QStringList lost;
    const QByteArray bytes = TableFile::build(*table, format, &lost);
    // CSV keeps incomplete rows as they are; the other forms hold them as free slots, so that is
    // reported as lost.
    if (format != TableFile::Format::Csv) {
        if (const int incomplete = incompleteRows(*table))
            lost << QStringLiteral("%1 incomplete row(s), kept as free slots as the box would hold them").arg(incomplete);
    }
    // A project file built from a CSV or JSON input does not keep the note naming, and this is
    // reported.
    if (format == TableFile::Format::Project && TableFile::formatOfPath(in) != TableFile::Format::Project)
        lost << QStringLiteral("the note naming (%1)").arg(TableJson::namingText(table->cnum));
    for (const QString &part : lost)
        say(QStringLiteral("note: not kept in %1: %2").arg(out, part));
    QString error;
    if (!writeOutput(out, bytes, &error))
        return trouble(error);
    return Exit::Success;
}

QJsonObject settingsObject(const SettingsRecord::Report &report)
{
    // A code with a known factor prints its item text; any other code prints as the raw number.
    const auto factor = SettingsRecord::coefficientFactor(report.coefficientCode);
    return {{QStringLiteral("breakTime"), report.breakTime},
            {QStringLiteral("markAfterBreak"), report.markAfterBreak},
            {QStringLiteral("coefficient"),
             factor ? SettingsRecord::coefficientItems().value(report.coefficientCode) : QString::number(report.coefficientCode)}};
}

int settingsCommand(const QStringList &args)
{
    Command command(QStringLiteral("settings"),
                    QStringLiteral("Prints the box's settings, or sets those given and prints them as the box then "
                                   "reports them."),
                    QString());
    command.addPort();
    command.addJson();
    command.add({QStringLiteral("break")},
                QStringLiteral("Break time in microseconds: 100..1000 in steps of 20."), QStringLiteral("N"));
    command.add({QStringLiteral("mab")},
                QStringLiteral("Mark after break in microseconds: 50..510 in steps of 20."), QStringLiteral("N"));
    command.add({QStringLiteral("coefficient")}, QStringLiteral("Coefficient: 1, 2, 2.01, 3, 4 or 5."), QStringLiteral("X"));
    int exit = 0;
    if (!command.parse(args, 0, 0, &exit))
        return exit;
    // Each option is paired with its setting id and the exact texts it accepts.
    struct Wanted { int id; QString option; QStringList items; };
    const QList<Wanted> all{{SettingsRecord::BreakTime, QStringLiteral("break"), SettingsRecord::breakTimeItems()},
                            {SettingsRecord::MarkAfterBreak, QStringLiteral("mab"), SettingsRecord::markAfterBreakItems()},
                            {SettingsRecord::Coefficient, QStringLiteral("coefficient"), SettingsRecord::coefficientItems()}};
    QList<QPair<int, quint16>> changes;
    for (const Wanted &w : all) {
        if (!command.isSet(w.option))
            continue;
        const QString text = command.value(w.option);
        // Only an exact item text is taken. All options are checked before connecting, so one bad
        // value leaves the box untouched.
        if (!w.items.contains(text))
            return trouble(QStringLiteral("--%1 %2 is not offered; choose one of: %3").arg(w.option, text, w.items.join(QStringLiteral(", "))));
        changes << qMakePair(w.id, SettingsRecord::valueOf(w.id, text));
    }
    InterruptWatcher watcher;
    const std::unique_ptr<BoxSession> session = connectBox(command, watcher);
    if (!session)
        return failed(watcher);
    // The box sends no reply to a setting, so success is judged below by reading the settings
    // back.
    for (const auto &[id, value] : changes)
        session->writeSetting(id, value);
    const auto report = session->readSettings();
    if (!report)
        return trouble(QStringLiteral("reading the box's settings failed: %1").arg(session->error()));
    // Each value written is compared with what the box now reports; the first mismatch ends the
    // command as trouble.
    for (const auto &[id, value] : changes) {
        const quint16 now = id == SettingsRecord::BreakTime ? report->breakTime
                            : id == SettingsRecord::MarkAfterBreak ? report->markAfterBreak : report->coefficientCode;
        if (now != value)
            return trouble(QStringLiteral("the box did not take the new %1 (it reports %2)")
                               .arg(all.at(id - 1).option).arg(now));
    }
    const QJsonObject object = settingsObject(*report);
    if (command.isSet(QStringLiteral("json"))) {
        printOut(QJsonDocument(object).toJson(QJsonDocument::Indented));
    } else {
        printOut(QStringLiteral("break time\t%1 us\nmark after break\t%2 us\ncoefficient\t%3\n")
                     .arg(report->breakTime).arg(report->markAfterBreak)
                     .arg(object.value(QStringLiteral("coefficient")).toString()).toUtf8());
    }
    return Exit::Success;
}

} // namespace

namespace Commands {

QString usage()
{
    return QStringLiteral(
        "Usage: lumetra-cli COMMAND [options] [arguments]\n"
        "Backs up, restores, compares, checks and converts the rule tables of ZKQ converter boxes.\n\n"
        "Commands:\n"
        "  list [--simulated]             the boxes found (name, port)\n"
        "  read [-o FILE]                 reads the box's table into a project, CSV or JSON file\n"
        "  write FILE [--yes]             sends a table to the box\n"
        "  diff A B                       the cells in which two tables differ (A or B may be \"box\")\n"
        "  check FILE                     the rule check: conflicts, notes, incomplete rows\n"
        "  convert IN OUT                 between project file, CSV and JSON\n"
        "  settings [--break N] [--mab N] [--coefficient X]\n"
        "                                 prints or sets the box's settings\n\n"
        "Every command takes --help. Exit codes: 0 success or same, 1 different or conflicts,\n"
        "2 trouble, 130 interrupted.\n");
}

int run(const QStringList &args)
{
    // The caller passes a list whose first element is the command name. QCommandLineParser treats
    // the first element as the program's name, so it is rewritten to the tool plus the command.
    const QString name = args.first();
    QStringList withProgram = args;
    withProgram.first() = QStringLiteral("lumetra-cli ") + name;
    if (name == QLatin1String("list"))
        return listCommand(withProgram);
    if (name == QLatin1String("read"))
        return readCommand(withProgram);
    if (name == QLatin1String("write"))
        return writeCommand(withProgram);
    if (name == QLatin1String("diff"))
        return diffCommand(withProgram);
    if (name == QLatin1String("check"))
        return checkCommand(withProgram);
    if (name == QLatin1String("convert"))
        return convertCommand(withProgram);
    if (name == QLatin1String("settings"))
        return settingsCommand(withProgram);
    // For an unknown name, the message and the full usage go to standard error and the run ends as
    // trouble.
    say(QStringLiteral("unknown command \"%1\"").arg(name));
    QTextStream(stderr) << usage();
    return Exit::Trouble;
}

} // namespace Commands
