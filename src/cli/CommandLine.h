#pragma once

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
    QString output;
    QStringList paths;
    bool help = false;
    QString error; // not empty: a usage error, said in one line
};

// Reads the arguments that follow the program name.
CommandLine parseCommandLine(const QStringList &arguments);

// The text --help prints.
QString usageText();

} // namespace cli
