#include "import/SaveString.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSaveString final : public QObject
{
    Q_OBJECT

private slots:
    void written_sameBytesAsTheWholeText_data();
    void written_sameBytesAsTheWholeText();
};

void TestSaveString::written_sameBytesAsTheWholeText_data()
{
    // The text is written a slice of 2^20 characters at a time.
    constexpr qsizetype slice = qsizetype(1) << 20;
    const QString pair = QStringLiteral("\U0001F600");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short, not ASCII") << QStringLiteral("Привет¸мир\r\n");
    QTest::newRow("pair across a slice end") << QString(slice - 1, u'a') + pair + QStringLiteral("tail");
    QTest::newRow("pair just before a slice end") << QString(slice - 2, u'a') + pair + QStringLiteral("tail");
    QTest::newRow("lone high surrogate at the end") << QString(slice - 1, u'a') + QChar(0xD83D);
    QTest::newRow("three slices") << QString(3 * slice + 7, u'z');
}

void TestSaveString::written_sameBytesAsTheWholeText()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.txt"));
    SaveString::WriteTextFile(text, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(written.size(), text.toUtf8().size());
    QVERIFY(written == text.toUtf8());
}

QTEST_GUILESS_MAIN(TestSaveString)
#include "tst_savestring.moc"
