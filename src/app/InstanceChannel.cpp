#include "app/InstanceChannel.h"

#include "platform/FileNames.h"

#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const QByteArray kHeader = QByteArrayLiteral("PARAGRID-OPEN ");
// A list of documents far longer than any selection in a file manager; anything bigger is refused
// unread.
constexpr qsizetype kMostBytes = 16 * 1024 * 1024;
constexpr int kWaitMilliseconds = 5000;

// The display the program shows on, as a name that fits a file name.
QString displayKey()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    QString key = QGuiApplication::platformName() + QLatin1Char('-') + display;
    for (QChar &c : key) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return key;
}

} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
{ }

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !runtime.startsWith('/'))
        return QString();
    struct stat info = {};
    // Only a folder of this user's alone keeps other users from adding files to the window.
    if (::stat(runtime.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 077) != 0)
        return QString();
    return platform::pathFromBytes(runtime) + QStringLiteral("/paragrid-") + displayKey() + QStringLiteral(".socket");
}

QByteArray InstanceChannel::encode(const QStringList &paths)
{
    QByteArray payload;
    for (const QString &path : paths)
        payload += platform::pathToBytes(path) + '\0';
    return kHeader + QByteArray::number(payload.size()) + '\n' + payload;
}

std::optional<QStringList> InstanceChannel::decode(const QByteArray &message)
{
    if (!message.startsWith(kHeader))
        return std::nullopt;
    const qsizetype end = message.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    bool number = false;
    const qsizetype length = message.mid(kHeader.size(), end - kHeader.size()).toLongLong(&number);
    const QByteArray payload = message.mid(end + 1);
    if (!number || length != payload.size() || length == 0 || !payload.endsWith('\0'))
        return std::nullopt;
    QStringList paths;
    for (const QByteArray &bytes : payload.chopped(1).split('\0')) {
        // Absolute paths only: the sender's working folder means nothing here.
        if (!bytes.startsWith('/'))
            return std::nullopt;
        paths.append(platform::pathFromBytes(bytes));
    }
    return paths;
}

bool InstanceChannel::forward(const QString &socketPath, const QStringList &paths)
{
    if (socketPath.isEmpty() || paths.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kWaitMilliseconds))
        return false;
    socket.write(encode(paths));
    if (!socket.waitForBytesWritten(kWaitMilliseconds))
        return false;
    // The window answers once it has the paths; without the answer they were not delivered.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kWaitMilliseconds))
            return false;
    }
    return socket.readLine() == "OK\n";
}

bool InstanceChannel::listen(const QString &socketPath)
{
    if (socketPath.isEmpty())
        return false;
    // A window that is still there keeps its socket (listening would replace the file under it);
    // one left by a program that ended is taken over.
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(1000))
        return false;
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::takeConnection);
    return m_server->listen(socketPath);
}

void InstanceChannel::takeConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that stalls is dropped.
        QTimer::singleShot(kWaitMilliseconds, socket, [socket] { socket->abort(); });
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf('\n');
            if (buffer->size() > kMostBytes || (end < 0 && buffer->size() > 64)) {
                socket->abort();
                return;
            }
            if (end < 0)
                return;
            const qsizetype length = buffer->mid(kHeader.size(), end - kHeader.size()).toLongLong();
            if (buffer->size() - end - 1 < length)
                return;
            const std::optional<QStringList> paths = decode(*buffer);
            if (!paths) {
                socket->abort();
                return;
            }
            socket->write("OK\n");
            socket->flush();
            socket->disconnectFromServer();
            // Added after this handler, so that a long folder scan does not hold the sender.
            QTimer::singleShot(0, this, [this, paths = *paths] { emit documentsReceived(paths); });
        });
    }
}

} // namespace app
