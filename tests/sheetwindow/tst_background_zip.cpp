#include "XlsxPackage.h"

#include "servers/sheet/BackgroundZipWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using servers::sheet::BackgroundZipWriter;

namespace {

// Bytes that do not compress, so that the device sees about as many as were written.
QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// A device that takes so many bytes and then fails, as a full disk does, or throws (as running
// out of memory on the way would).
class FillingDevice final : public QIODevice
{
public:
    explicit FillingDevice(qint64 room, bool throws = false)
        : m_room(room)
        , m_throws(throws)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (size > m_room && m_throws)
            throw std::bad_alloc();
        if (size > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
    bool m_throws;
};

} // namespace

class TestBackgroundZip final : public QObject
{
    Q_OBJECT

private slots:
    void entries_readBackAsWritten();
    void fullDevice_failsWithoutHanging_data();
    void fullDevice_failsWithoutHanging();
};

void TestBackgroundZip::entries_readBackAsWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.zip"));
    QByteArray first;
    const QByteArray second = "<a/>";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        BackgroundZipWriter zip(file);
        QVERIFY(zip.beginEntry("big.xml"));
        // More pieces than wait in the queue; every second one from a spare buffer, as the
        // spreadsheet writer does.
        for (int i = 0; i < 40; ++i) {
            QByteArray piece = zip.takeSpareBuffer();
            piece += i % 2 ? noise(50'000, quint32(i)) : QByteArray(70'000, char('a' + i % 26));
            first.append(QByteArrayView(piece)); // a copy: the piece itself goes to the thread
            QVERIFY(zip.write(std::move(piece)));
        }
        QVERIFY(zip.endEntry());
        QVERIFY(zip.beginEntry("small.xml") && zip.write(second) && zip.endEntry());
        QVERIFY2(zip.finish(), qPrintable(zip.errorString()));
    }
    const XlsxPackage package(path);
    QVERIFY(package.isOpen());
    QCOMPARE(package.entryNames(), (QStringList { "big.xml", "small.xml" }));
    QVERIFY(package.entry(QStringLiteral("big.xml")) == first);
    QCOMPARE(package.entry(QStringLiteral("small.xml")), second);
}

void TestBackgroundZip::fullDevice_failsWithoutHanging_data()
{
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("why");
    QTest::newRow("write fails") << false << "No space left";
    QTest::newRow("write throws") << true << "the compressor failed";
}

void TestBackgroundZip::fullDevice_failsWithoutHanging()
{
    QFETCH(bool, throws);
    QFETCH(QString, why);
    FillingDevice device(200'000, throws);
    bool refused = false;
    {
        BackgroundZipWriter zip(device);
        QVERIFY(zip.beginEntry("big.xml"));
        for (int i = 0; i < 100 && !refused; ++i)
            refused = !zip.write(noise(64'000, quint32(i)));
        refused = refused || !zip.endEntry() || !zip.finish();
        QVERIFY(refused);
        QVERIFY(zip.failed());
        QVERIFY2(zip.errorString().contains(why), qPrintable(zip.errorString()));
    }
    // And a writer dropped with work still queued ends at once.
    FillingDevice roomy(1LL << 40);
    BackgroundZipWriter dropped(roomy);
    QVERIFY(dropped.beginEntry("x.xml"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(dropped.write(noise(1'000'000, quint32(i))));
}

QTEST_GUILESS_MAIN(TestBackgroundZip)
#include "tst_background_zip.moc"
