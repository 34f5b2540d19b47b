// lumetra-cli: backs up, restores, compares, checks and converts rule tables from a terminal.
#include "commands.h"

#include <QCoreApplication>
#include <QTextStream>

// Drops the program's own path from the arguments. No arguments, or a help flag, prints the usage,
// returning Trouble (2) for no arguments and Success (0) for asked-for help. --version prints the
// name and version. Anything else goes to Commands::run with the command name first.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumetra-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMETRA_VERSION));
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")
        || args.first() == QLatin1String("help")) {
        QTextStream(stdout) << Commands::usage();
        return args.isEmpty() ? Commands::Trouble : Commands::Success;
    }
    if (args.first() == QLatin1String("--version")) {
        QTextStream(stdout) << "lumetra-cli " << QCoreApplication::applicationVersion() << '\n';
        return Commands::Success;
    }
    return Commands::run(args);
}
