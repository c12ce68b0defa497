/*
 * Tests the channel that lets a second start of the program pass its documents to one already
 * running. Before every test, init points XDG_RUNTIME_DIR at a fresh folder with mode 0700,
 * because socketPath() only yields a path inside such a folder. The tests then cover where the
 * socket may go, how messages are encoded and which ones are rejected, a real second start of the
 * built program, and when a socket file already at the path may be replaced.
 */
#include "app/InstanceChannel.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <sys/stat.h>

// A second start hands its documents to the running window over a local socket in the user's
// private runtime folder.
class InstanceChannelTest final : public QObject
{
    Q_OBJECT

private:
    // Short, as runtime folders are: a socket's path has room for 107 bytes only.
    QTemporaryDir m_runtime { QStringLiteral("/tmp/paragrid-run-XXXXXX") };

private slots:
    void init()
    {
        // init runs before every test slot, so the mode goes back to 0700 even after
        // socketPath_onlyInAPrivateRuntimeFolder loosens it.
        QVERIFY(::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void socketPath_onlyInAPrivateRuntimeFolder()
    {
        const QString path = app::InstanceChannel::socketPath();
        QVERIFY2(path.startsWith(m_runtime.path() + QStringLiteral("/paragrid-")), qPrintable(path));
        // Once others may read the folder (0755), socketPath() gives an empty string, and so does
        // an empty XDG_RUNTIME_DIR.
        QVERIFY(::chmod(QFile::encodeName(m_runtime.path()).constData(), 0755) == 0);
        QCOMPARE(app::InstanceChannel::socketPath(), QString());
        qputenv("XDG_RUNTIME_DIR", "");
        QCOMPARE(app::InstanceChannel::socketPath(), QString());
    }

    void message_roundTripAndMalformed()
    {
        // The third path is built from raw bytes through platform::pathFromBytes, so the round
        // trip also covers a name given as bytes.
        const QStringList paths { "/d/a.doc", "/d/folder", platform::pathFromBytes("/old/\xe9t\xe9.doc") };
        QCOMPARE(app::InstanceChannel::decode(app::InstanceChannel::encode(paths)), std::optional(paths));
        const QByteArray good = app::InstanceChannel::encode({ "/a.doc" });
        // Each of these must decode to nothing: no bytes, a wrong header, the good message one
        // byte short or one byte long, the header line alone, a header followed by a relative
        // name, and a negative count.
        for (const QByteArray &bad :
            { QByteArray(), QByteArray("hello\n"), good.chopped(1), good + "x", good.left(good.indexOf('\n') + 1),
                QByteArray("PARAGRID-OPEN 7\nrel.doc").append('\0'), QByteArray("PARAGRID-OPEN -1\n") })
            QVERIFY2(!app::InstanceChannel::decode(bad), bad.constData());
    }

    // The real program, started a second time with documents, hands them over and ends.
    void secondStart_addsToTheRunningWindow()
    {
        app::InstanceChannel channel;
        QVERIFY(channel.listen(app::InstanceChannel::socketPath()));
        QSignalSpy received(&channel, &app::InstanceChannel::documentsReceived);
        QTemporaryDir work;
        QProcess second;
        second.setWorkingDirectory(work.path());
        // The relative argument must come back joined to the child's working folder, and the
        // absolute one unchanged.
        second.start(QStringLiteral(PARAGRID_PROGRAM), { "relative.doc", "/abs/b.odt" });
        QVERIFY(received.wait(20000));
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(received.first().first().toStringList(),
            (QStringList { work.path() + QStringLiteral("/relative.doc"), "/abs/b.odt" }));
    }

    void malformedMessage_isIgnored()
    {
        app::InstanceChannel channel;
        QVERIFY(channel.listen(app::InstanceChannel::socketPath()));
        QSignalSpy received(&channel, &app::InstanceChannel::documentsReceived);
        QLocalSocket sender;
        sender.connectToServer(app::InstanceChannel::socketPath());
        QVERIFY(sender.waitForConnected(5000));
        // The count 6 equals the length of "x.doc" plus its closing NUL byte. The body is a
        // relative name.
        sender.write(QByteArray("PARAGRID-OPEN 6\nx.doc").append('\0'));
        QVERIFY(sender.waitForBytesWritten(5000));
        // Dropped without an answer.
        QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
        // The listener sends no reply bytes and emits no signal.
        QCOMPARE(sender.readAll(), QByteArray());
        QCOMPARE(received.count(), 0);
    }

    // A socket left by a program that ended is taken over; a live one is not.
    void listen_takesOverOnlyAStaleSocket()
    {
        // While first listens, second fails on the same path. After first is destroyed at the end
        // of the block, a plain file is written there, and third still manages to listen.
        const QString path = app::InstanceChannel::socketPath();
        {
            app::InstanceChannel first;
            QVERIFY(first.listen(path));
            app::InstanceChannel second;
            QVERIFY(!second.listen(path));
        }
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        app::InstanceChannel third;
        QVERIFY(third.listen(path));
    }
};

QTEST_MAIN(InstanceChannelTest)
#include "tst_instancechannel.moc"
