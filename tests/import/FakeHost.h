#pragma once

#include "import/ImportHost.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <stdexcept>

// The main window's controls as plain values.
class FakeHost final : public importing::ImportHost
{
public:
    int rowCount() const override { return static_cast<int>(rows.size()); }
    QString rowText(int row) const override
    {
        if (row < 1 || row > rows.size())
            throw std::out_of_range("Row out of range.");
        return rows.at(row - 1);
    }
    bool isOptionChecked(int number) const override { return checked.contains(number); }
    QString text1() const override { return delimiter; }
    void setProgress(double value) override { progress.append(value); }

    // Checks one button of a group and clears the others, as a radio group does.
    void check(int number)
    {
        static const QSet<int> formats { 1, 2, 3, 4, 7 };
        static const QSet<int> modes { 5, 6, 8 };
        const QSet<int> &group = formats.contains(number) ? formats : modes;
        checked.subtract(group);
        checked.insert(number);
    }

    QStringList rows;
    QSet<int> checked { 1, 5 };
    QString delimiter;
    QList<double> progress;
};
