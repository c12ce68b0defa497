#pragma once

#include "import/ImportHost.h"

#include <QSet>
#include <QStringList>

#include <cstdio>

namespace platform {
class UpcomingDocuments;
}

namespace cli {

// The main window's controls without a window: the documents as the file list, the options from
// the command line, and the progress bar drawn on standard error when that is a terminal.
class HeadlessHost final : public importing::ImportHost
{
public:
    HeadlessHost(QStringList rows, QSet<int> checkedOptions, QString text1, std::FILE *progressOut);

    int rowCount() const override { return m_only > 0 ? 1 : static_cast<int>(m_rows.size()); }
    QString rowText(int row) const override;
    bool isOptionChecked(int number) const override { return m_checked.contains(number); }
    QString text1() const override { return m_text1; }
    void setProgress(double value) override;

    // The document whose row was read last: the one being imported.
    QString currentDocument() const { return m_current; }
    // Offers only the document at 1-based `row` to the next run, as a list of one row whose progress
    // is that document's share of the whole; 0 offers all of them again.
    void offerOnly(int row) { m_only = row; }
    // Clears the progress bar line, if one is drawn.
    void clearProgress();
    // When a run takes a row, upcoming hears of the documents from that one on.
    void announceTo(platform::UpcomingDocuments *upcoming) { m_upcoming = upcoming; }

private:
    QStringList m_rows;
    QSet<int> m_checked;
    QString m_text1;
    std::FILE *m_progressOut;
    mutable QString m_current;
    bool m_drawn = false;
    int m_only = 0;
    platform::UpcomingDocuments *m_upcoming = nullptr;
};

} // namespace cli
