#pragma once

#include "import/ImportHost.h"

namespace app {

class Form1;

// The main window's controls as the import run sees them: ListView1 through the file list,
// Option1 to Option8, Text1 and ProgressBar1, each read or set at the moment the run asks.
class Form1ImportHost final : public importing::ImportHost
{
public:
    explicit Form1ImportHost(Form1 &form);

    int rowCount() const override;
    QString rowText(int row) const override;
    bool isOptionChecked(int number) const override;
    QString text1() const override;
    void setProgress(double value) override;

private:
    Form1 &m_form;
};

} // namespace app
