/*
 * Turns the program's own command-line words into a StartupArguments value in a single pass, and
 * supplies the fixed texts printed for -h/--help and --version. The options the usage text lists
 * are the ones the parser accepts.
 */
#include "app/StartupArguments.h"

namespace app {

StartupArguments parseStartupArguments(const QStringList &arguments)
{
    StartupArguments result;
    bool optionsEnded = false;
    // Only the first unknown option is kept as the error; parsing goes on, so paths and known
    // options after it are still recorded.
    for (const QString &argument : arguments) {
        // Example: {"a.doc", "-", "--", "--help"} gives the paths a.doc, - and --help, with help
        // left false.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            result.paths.append(argument);
        else if (argument == QLatin1String("--"))
            optionsEnded = true;
        else if (argument == QLatin1String("--new-window"))
            result.newWindow = true;
        else if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            result.help = true;
        else if (argument == QLatin1String("--version"))
            result.version = true;
        else if (result.error.isEmpty())
            result.error = QStringLiteral("unrecognized option '%1'").arg(argument);
    }
    return result;
}

QString startupUsageText()
{
    return QStringLiteral(
        "Usage: paragrid [OPTION]... [FILE|FOLDER]...\n"
        "Collects word-processor documents in a list and imports their contents into a spreadsheet.\n"
        "\n"
        "The files and folders given start in the list; a folder adds every file of its tree, as a\n"
        "drop onto the list does. While Paragrid already runs in this desktop session, they are added\n"
        "to the list of its window instead.\n"
        "\n"
        "      --new-window  open a window of its own, even when Paragrid is running\n"
        "  -h, --help        display this help and exit\n"
        "      --version     output version information and exit\n"
        "\n"
        "Without a window, paragrid-import(1) imports documents into a file.\n");
}

QString startupVersionText()
{
    // PARAGRID_VERSION is joined to the neighbouring literals at compile time, so it must be
    // defined as a quoted string.
    return QStringLiteral("paragrid (Paragrid) " PARAGRID_VERSION "\n");
}

} // namespace app
