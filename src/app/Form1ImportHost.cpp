/*
 * Adapts Form1 to the import run: each call reads the file list, an option button or Text1, or
 * sets ProgressBar1, at the moment it is made, and it keeps the optional upcoming-documents object
 * told which rows come next.
 */
#include "app/Form1ImportHost.h"

#include "app/Form1.h"
#include "platform/UpcomingDocuments.h"

#include <QLineEdit>
#include <QRadioButton>

#include <stdexcept>

namespace app {

Form1ImportHost::Form1ImportHost(Form1 &form, platform::UpcomingDocuments *upcoming)
    : m_form(form)
    , m_upcoming(upcoming)
{ }

Form1ImportHost::~Form1ImportHost()
{
    if (m_upcoming)
        m_upcoming->clear();
}

int Form1ImportHost::rowCount() const
{
    return m_form.fileList().count();
}

QString Form1ImportHost::rowText(int row) const
{
    QString text = m_form.fileList().text(row);
    // The look-ahead counts the row itself: with ahead 3 and row 5, rows 5, 6 and 7 are announced.
    if (const int ahead = m_upcoming ? m_upcoming->lookAhead() : 0; ahead > 0) {
        // The list as it stands now: rows changed meanwhile are simply read again when opened.
        QStringList next { text };
        for (int r = row + 1; r < row + ahead && r <= m_form.fileList().count(); ++r)
            next.append(m_form.fileList().text(r));
        m_upcoming->expect(next);
    }
    return text;
}

bool Form1ImportHost::isOptionChecked(int number) const
{
    const QRadioButton *button = m_form.option(number);
    // A number that Form1::option maps to no button throws rather than reading as unchecked.
    if (!button)
        throw std::out_of_range("There is no option button with that number.");
    return button->isChecked();
}

QString Form1ImportHost::text1() const
{
    return m_form.Text1->text();
}

void Form1ImportHost::setProgress(double value)
{
    m_form.ProgressBar1->setExactValue(value);
}

} // namespace app
