#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back an .xlsx file we wrote, for checks in tests.
class XlsxPackage final
{
public:
    // One cell as stored: its type attribute ("n" for numbers, "s" shared or "inlineStr" text)
    // and its value with shared strings resolved.
    struct Cell
    {
        QString type;
        QString value;
    };

    explicit XlsxPackage(const QString &path);

    bool isOpen() const { return m_open; }
    QStringList entryNames() const { return m_entries.keys(); }
    bool hasEntry(const QString &name) const { return m_entries.contains(name); }
    QByteArray entry(const QString &name) const { return m_entries.value(name); }

    // Sheet names in workbook order.
    QStringList sheetNames() const;
    // The cells of the 1-based sheet part, keyed by "A1"-style reference.
    QMap<QString, Cell> cells(int sheetNumber) const;

private:
    bool m_open = false;
    QMap<QString, QByteArray> m_entries;
};
