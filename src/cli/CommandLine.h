#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace cli {

// What the command line asks for, as the main window's controls would hold it.
struct CommandLine
{
    QSet<int> checkedOptions { 1, 5 }; // Option1..Option8: one format option and one import mode
    QString text1; // the delimiter for Option4
    QString extension = QStringLiteral("doc");
    QString output; // "-": .csv on standard output
    QStringList paths;
    QString listFile; // --list: a file of paths, one a line ("-": standard input); empty: none
    // --source: a first column with each row's document: "name" its file name, "path" its path;
    // empty: no such column.
    QString source;
    bool help = false;
    bool version = false;
    QString error; // not empty: a usage error, said in one line
};

// Reads the arguments that follow the program name.
CommandLine parseCommandLine(const QStringList &arguments);

// The text --help prints, and the line --version prints.
QString usageText();
QString versionText();

// The paths in the text of a --list file: one a line (LF or CRLF), empty lines skipped.
QStringList pathsOfList(const QByteArray &text);

} // namespace cli
