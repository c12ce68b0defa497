#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the program's own command line asks for. Qt's options (-platform, -style, ...) are taken out
// by the application object before these are read.
struct StartupArguments
{
    QStringList paths; // documents and folders to put in the list, as given
    bool newWindow = false; // a window of its own even when one is running
    bool help = false;
    bool version = false;
    QString error; // not empty: a usage error, said in one line
};

// Reads the arguments that follow the program name; "--" ends the options.
StartupArguments parseStartupArguments(const QStringList &arguments);

// The text --help prints, and the line --version prints.
QString startupUsageText();
QString startupVersionText();

} // namespace app
