#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;

namespace app {

// The channel by which a second start hands its documents to the window that already runs in the
// same desktop login: a local socket in the user's private runtime folder, named after the display,
// so that a program on another display (a test under Xvfb) is left alone.
//
//     if (InstanceChannel::forward(InstanceChannel::socketPath(), paths)) return 0;   // second start
//     InstanceChannel channel;  channel.listen(InstanceChannel::socketPath());          // first start
class InstanceChannel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceChannel)

public:
    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The socket for this user and display: a file in XDG_RUNTIME_DIR; empty when that is not set
    // or is not a folder of this user's alone (mode 0700), so no other user can reach the window.
    static QString socketPath();

    // Hands the paths (absolute) to the window listening at socketPath; true once it took them.
    static bool forward(const QString &socketPath, const QStringList &paths);

    // Takes the socket for this window, unless a live window holds it; false when it cannot.
    bool listen(const QString &socketPath);

    // One message: the paths, or nothing when the message is malformed.
    static QByteArray encode(const QStringList &paths);
    static std::optional<QStringList> decode(const QByteArray &message);

signals:
    // A second start handed over documents.
    void documentsReceived(const QStringList &paths);

private:
    void takeConnection();

    QLocalServer *m_server = nullptr;
};

} // namespace app
