#pragma once

#include "import/ImportHost.h"

namespace platform {
class UpcomingDocuments;
}

namespace app {

class Form1;

// The main window's controls as the import run sees them: ListView1 through the file list,
// Option1 to Option8, Text1 and ProgressBar1, each read or set at the moment the run asks. When the
// run takes a row, upcoming (if given) hears of the rows after it; when the run ends, of none.
class Form1ImportHost final : public importing::ImportHost
{
public:
    Form1ImportHost(Form1 &form, platform::UpcomingDocuments *upcoming);
    ~Form1ImportHost() override;
    Form1ImportHost(const Form1ImportHost &) = delete;
    Form1ImportHost &operator=(const Form1ImportHost &) = delete;

    int rowCount() const override;
    QString rowText(int row) const override;
    bool isOptionChecked(int number) const override;
    QString text1() const override;
    void setProgress(double value) override;

private:
    Form1 &m_form;
    platform::UpcomingDocuments *m_upcoming;
};

} // namespace app
