#pragma once

#include <QString>

namespace importing {

// What the import run needs from the main window: the file list, the option buttons, the delimiter
// box and the progress bar. Everything is read at the moment the run asks, never cached, because
// the window stays usable while a run goes on.
class ImportHost
{
public:
    virtual ~ImportHost() = default;

    // The number of rows of the file list now.
    virtual int rowCount() const = 0;
    // The text of a row, 1-based; throws when the row is not there.
    virtual QString rowText(int row) const = 0;
    // Whether the option button `Option<number>` (1 to 8) is checked.
    virtual bool isOptionChecked(int number) const = 0;
    // The current text of the delimiter box Text1.
    virtual QString text1() const = 0;
    // Sets the progress bar to the exact value given (0 to 100).
    virtual void setProgress(double value) = 0;
};

} // namespace importing
