/*
 * Turns the program's arguments into a CommandLine shaped like the main window's controls, and
 * supplies the help, version and list-file texts. parseCommandLine works in two passes. First a
 * loop sorts each argument into a path or an option, stopping at the first usage error. Then the
 * mode and split words become option numbers and the whole combination is validated. Help and
 * version skip that validation, and errors come back in the error field rather than as exceptions.
 */
#include "cli/CommandLine.h"

#include "platform/FileNames.h"

namespace cli {

namespace {

// Takes the value from the same argument after "=", or else from the next argument, advancing i so
// the loop skips it: "--mode sheets" moves i from 0 to 1 and yields "sheets". If there is no next
// argument it sets error, which ends the caller's loop; "--list=" gives an empty value with no
// error.
bool takeValue(const QStringList &arguments, qsizetype &i, const QString &name, QString &value, QString &error)
{
    const QString &argument = arguments.at(i);
    if (argument.startsWith(name + QLatin1Char('='))) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    if (i + 1 >= arguments.size()) {
        error = QStringLiteral("option %1 needs a value").arg(name);
        return false;
    }
    value = arguments.at(++i);
    return true;
}

bool isOption(const QString &argument, const QString &name)
{
    // Matches the bare option or its "=" form, so "--lister" is not taken for "--list".
    return argument == name || argument.startsWith(name + QLatin1Char('='));
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    QString mode = QStringLiteral("text");
    QString split = QStringLiteral("none");
    bool optionsEnded = false;
    // The loop stops as soon as error is set, so only the first usage error is reported.
    for (qsizetype i = 0; i < arguments.size() && line.error.isEmpty(); ++i) {
        const QString &argument = arguments.at(i);
        // After "--", every argument is a path, even one starting with "-"; a lone "-" is always a
        // path.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            line.paths.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            line.help = true;
        } else if (argument == QLatin1String("--version")) {
            line.version = true;
        } else if (argument == QLatin1String("--source")) {
            // Bare --source means the file-name column; only the "=" form takes a value, never the
            // next argument.
            line.source = QStringLiteral("name");
        } else if (argument.startsWith(QLatin1String("--source="))) {
            // Nine characters skip "--source="; an empty value or any word other than name or path
            // is a usage error.
            line.source = argument.mid(9);
            if (line.source != QLatin1String("name") && line.source != QLatin1String("path"))
                line.error = QStringLiteral("unknown --source \"%1\" (name or path)").arg(line.source);
        } else if (isOption(argument, QStringLiteral("--list"))) {
            takeValue(arguments, i, QStringLiteral("--list"), line.listFile, line.error);
        } else if (isOption(argument, QStringLiteral("--mode"))) {
            takeValue(arguments, i, QStringLiteral("--mode"), mode, line.error);
        } else if (isOption(argument, QStringLiteral("--split"))) {
            takeValue(arguments, i, QStringLiteral("--split"), split, line.error);
        } else if (isOption(argument, QStringLiteral("--ext"))) {
            takeValue(arguments, i, QStringLiteral("--ext"), line.extension, line.error);
        } else if (argument == QLatin1String("-o") || isOption(argument, QStringLiteral("--output"))) {
            // The error message names the option as typed; -o takes its value only from the next
            // argument, so "-o=x" counts as an unknown option.
            takeValue(arguments, i, argument == QLatin1String("-o") ? argument : QStringLiteral("--output"),
                line.output, line.error);
        } else {
            line.error = QStringLiteral("unknown option %1").arg(argument);
        }
    }
    // Help and version return before validation, so --help alone succeeds without -o or paths.
    if (!line.error.isEmpty() || line.help || line.version)
        return line;

    // Clears the defaults {1, 5} so that one mode number and one split number end up set: --mode
    // sheets --split comma gives {6, 3}.
    line.checkedOptions.clear();
    if (mode == QLatin1String("text"))
        line.checkedOptions.insert(5);
    else if (mode == QLatin1String("sheets"))
        line.checkedOptions.insert(6);
    else if (mode == QLatin1String("pictures"))
        line.checkedOptions.insert(8);
    else
        line.error = QStringLiteral("unknown mode \"%1\" (text, sheets or pictures)").arg(mode);

    // A mode error set above wins, because the split error is written only if no error is set yet.
    if (split == QLatin1String("none"))
        line.checkedOptions.insert(1);
    else if (split == QLatin1String("space"))
        line.checkedOptions.insert(2);
    else if (split == QLatin1String("comma"))
        line.checkedOptions.insert(3);
    else if (split == QLatin1String("tab"))
        line.checkedOptions.insert(7);
    else if (split.startsWith(QLatin1String("chars="))) {
        line.checkedOptions.insert(4);
        // Skips "chars=" (six characters); the rest, which may be empty, is the delimiter kept in
        // text1.
        line.text1 = split.mid(6);
    } else if (line.error.isEmpty())
        line.error = QStringLiteral("unknown split \"%1\" (none, space, comma, tab or chars=STRING)").arg(split);

    if (!line.error.isEmpty())
        return line;
    // Checks run in this order and the first failure wins: extension, output, one-sheet standard
    // output, output suffix, then something to import. The extension is empty only when given that
    // way, as "--ext=" or an empty next argument.
    if (line.extension.isEmpty())
        line.error = QStringLiteral("--ext needs an extension");
    else if (line.output.isEmpty())
        line.error = QStringLiteral("no output file given (-o OUTPUT)");
    else if (line.output == QLatin1String("-") && line.checkedOptions.contains(6))
        line.error = QStringLiteral("standard output takes one sheet: --mode sheets needs an output file");
    else if (line.output != QLatin1String("-") && !line.output.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
        && !line.output.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        line.error
            = QStringLiteral("the output must end in .xlsx or .csv, or be - for standard output: %1").arg(line.output);
    else if (line.paths.isEmpty() && line.listFile.isEmpty())
        line.error = QStringLiteral("no documents or folders given");
    return line;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: paragrid-import [OPTION]... -o OUTPUT PATH...\n"
        "  or:  paragrid-import [OPTION]... -o OUTPUT --list FILE\n"
        "Imports the contents of word-processor documents into a spreadsheet file, without a display.\n"
        "\n"
        "  PATH              a document, or a folder: the folder and every folder below it are scanned\n"
        "                    for files with the extension EXT (names starting with \"~\" are skipped)\n"
        "      --list FILE   also read PATHs from FILE, one a line; - reads standard input\n"
        "      --mode text   the text of all documents into one sheet (default)\n"
        "      --mode sheets the text of each document into a sheet of its own, named after the file\n"
        "      --mode pictures  text and pictures of all documents into one sheet\n"
        "      --split WHAT  text modes: split every line into columns at each space, comma, tab, or\n"
        "                    occurrence of STRING (none, space, comma, tab or chars=STRING; default none)\n"
        "      --ext EXT     the extension looked for in folders (default: doc; a three-letter\n"
        "                    extension also finds longer ones that begin with it, so doc finds .docx)\n"
        "      --source[=name|path]  a first column holding each row's document: its file name\n"
        "                    (the default) or its path\n"
        "  -o, --output FILE the result: FILE.xlsx gets the whole workbook; FILE.csv gets the sheet,\n"
        "                    or with several sheets one file per sheet, FILE-<sheet name>.csv;\n"
        "                    - writes .csv to standard output (one sheet)\n"
        "  -h, --help        display this help and exit\n"
        "      --version     output version information and exit\n"
        "\n"
        "Documents are imported in the order given (folders in name order, level by level), the PATHs\n"
        "on the command line before those of the list. A document that cannot be imported is reported\n"
        "on standard error as one line, PATH: DESCRIPTION, and the others are imported; the output is\n"
        "written all the same. With standard error on a terminal a progress bar is shown there.\n"
        "\n"
        "  find ~/letters -name '*.odt' | paragrid-import --list - --source -o letters.xlsx\n"
        "\n"
        "Exit status: 0 all documents imported, 1 some failed, 2 usage error or output not written.\n");
}

QString versionText()
{
    // PARAGRID_VERSION must be a string literal, joined to the text around it at compile time.
    return QStringLiteral("paragrid-import (Paragrid) " PARAGRID_VERSION "\n");
}

QStringList pathsOfList(const QByteArray &text)
{
    QStringList paths;
    // Splitting on LF and dropping one trailing CR accepts both line endings: "a\r\n\r\nb\n" gives
    // a and b, and the blank line and the empty piece after the last newline are skipped.
    for (QByteArray &line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            paths.append(platform::pathFromBytes(line));
    }
    return paths;
}

} // namespace cli
