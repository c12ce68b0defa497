#include "FormFixture.h"
#include "gathering/MakeTree.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

// A folder scan through the main window: the progress bar shows that it works and the list grows
// while folders are read; afterwards, or when the window closes, the bar is at rest again.
class FormScanTest final : public QObject
{
    Q_OBJECT

private:
    struct Sample
    {
        int maximum = 0;
        int rows = 0;
    };

    struct Scan : FormFixture
    {
        Scan()
            : FormFixture({})
        {
            form->Form_Load();
            form->show();
            QStringList entries;
            QString folder;
            for (int level = 1; level <= 6; ++level) {
                folder += QStringLiteral("F%1/").arg(level);
                entries << folder + QStringLiteral("a.doc");
            }
            makeTree(tree.path(), entries);
            prompts.queueInput(QStringLiteral("doc"));
            prompts.queueFolder(tree.path());
        }
        // Presses "Add All File(s) In Folder", looking at the window whenever the scan lets events in.
        QList<Sample> press(const std::function<void(const Sample &)> &onSample = {})
        {
            QList<Sample> samples;
            QTimer look;
            look.setInterval(0);
            connect(&look, &QTimer::timeout, form.get(), [&] {
                samples.append({ form->ProgressBar1->maximum(), form->fileList().count() });
                if (onSample)
                    onSample(samples.last());
            });
            look.start();
            form->PushButton4->click();
            return samples;
        }
        QTemporaryDir tree;
    };

private slots:
    void folderScan_busyWhileItWorks_listGrows_thenAtRest()
    {
        Scan scan;
        scan.form->ProgressBar1->setExactValue(0.0);
        const QList<Sample> samples = scan.press();

        QCOMPARE(scan.form->fileList().count(), 6);
        bool busy = false;
        bool growing = false;
        for (const Sample &sample : samples) {
            busy = busy || sample.maximum == 0;
            growing = growing || (sample.maximum == 0 && sample.rows > 0 && sample.rows < 6);
        }
        QVERIFY(busy);
        QVERIFY(growing);
        QCOMPARE(scan.form->ProgressBar1->maximum(), 100);
        QCOMPARE(scan.form->ProgressBar1->value(), 0);
    }

    void closingTheWindow_stopsTheScan_barAtRest()
    {
        Scan scan;
        scan.press([&](const Sample &sample) {
            if (sample.rows > 0)
                scan.form->close();
        });
        QVERIFY(scan.form->fileList().count() < 6);
        QCOMPARE(scan.form->ProgressBar1->maximum(), 100);
        QVERIFY(!scan.form->ProgressBar1->isBusy());
    }
};

QTEST_MAIN(FormScanTest)
#include "tst_formscan.moc"
