/*
 * Checks app::parseStartupArguments against a table of argument lists, comparing the paths it
 * keeps, the new-window flag and the error text. It also starts the built program as a child
 * process with --help and --version and checks its exit code and standard output. Before that run,
 * the child's environment has every display-related variable removed.
 */
#include "app/StartupArguments.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest/QTest>

// The program's own command line: its options, and --help and --version of the real program.
class CommandLineTest final : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("newWindow");
        QTest::addColumn<QString>("error");

        // An empty error column means a clean parse.
        QTest::newRow("nothing") << QStringList {} << QStringList {} << false << "";
        QTest::newRow("files and folders")
            << QStringList { "/d/a.doc", "b.odt", "/d/" } << QStringList { "/d/a.doc", "b.odt", "/d/" } << false << "";
        QTest::newRow("new window") << QStringList { "--new-window", "a.doc" } << QStringList { "a.doc" } << true << "";
        // After "--", every word is a path, even one spelled like an option or beginning with a
        // dash.
        QTest::newRow("dash names after --") << QStringList { "--", "--new-window", "-x.doc" }
                                             << QStringList { "--new-window", "-x.doc" } << false << "";
        // An unknown option still yields the remaining paths, and its message is kept alongside
        // them.
        QTest::newRow("unknown option") << QStringList { "--fast", "a.doc" } << QStringList { "a.doc" } << false
                                        << "unrecognized option '--fast'";
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, paths);
        QFETCH(bool, newWindow);
        QFETCH(QString, error);
        const app::StartupArguments parsed = app::parseStartupArguments(arguments);
        QCOMPARE(parsed.paths, paths);
        QCOMPARE(parsed.newWindow, newWindow);
        QCOMPARE(parsed.error, error);
    }

    // Both answer on standard output and exit 0, without a display to connect to.
    void helpAndVersion_needNoDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these three variables the child has no platform override and no X11 or Wayland
        // display, so a pass shows that both options answer before any window system is needed.
        for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            environment.remove(QLatin1String(name));
        // Returns the exit code, a space and the output, for example "0 paragrid (Paragrid)
        // 1.2.3\n". A run that takes longer than 30 s or crashes gives a marker that matches
        // neither check.
        const auto run = [&](const QString &option) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(QStringLiteral(PARAGRID_PROGRAM), { option });
            if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
                return QByteArray("<did not finish>");
            return QByteArray::number(process.exitCode()) + ' ' + process.readAllStandardOutput();
        };
        const QByteArray version = run(QStringLiteral("--version"));
        // The pattern demands exit code 0, a three-part numeric version and exactly one newline at
        // the end.
        QVERIFY2(QRegularExpression(QStringLiteral("^0 paragrid \\(Paragrid\\) \\d+\\.\\d+\\.\\d+\\n$"))
                     .match(QString::fromUtf8(version))
                     .hasMatch(),
            version.constData());
        QVERIFY2(run(QStringLiteral("--help")).startsWith("0 Usage: paragrid [OPTION]..."), "--help");
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
