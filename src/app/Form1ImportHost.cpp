#include "app/Form1ImportHost.h"

#include "app/Form1.h"

#include <QLineEdit>
#include <QRadioButton>

#include <stdexcept>

namespace app {

Form1ImportHost::Form1ImportHost(Form1 &form)
    : m_form(form)
{ }

int Form1ImportHost::rowCount() const
{
    return m_form.fileList().count();
}

QString Form1ImportHost::rowText(int row) const
{
    return m_form.fileList().text(row);
}

bool Form1ImportHost::isOptionChecked(int number) const
{
    const QRadioButton *button = m_form.option(number);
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
