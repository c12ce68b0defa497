#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace gathering {

// The file names a folder listing found, numbered from 1 to upperBound(). When nothing was found the
// upper bound is 0 and index 0 holds the empty string, so a loop from 1 to the upper bound does nothing.
//
//     const NameList names = AddFolder::ListFolderFiles(folder, "*.doc");
//     for (int i = 1; i <= names.upperBound(); ++i) use(names.at(i));
class NameList final
{
public:
    NameList() = default;
    explicit NameList(QStringList names)
        : m_names(std::move(names))
    { }

    // The highest valid index: the number of names, 0 when there are none.
    int upperBound() const { return int(m_names.size()); }
    bool isEmpty() const { return m_names.isEmpty(); }
    // The name at index 1 to upperBound(); index 0 of an empty list is the empty string.
    QString at(int index) const
    {
        if (index == 0 && m_names.isEmpty())
            return QString();
        if (index < 1 || index > m_names.size())
            throw std::out_of_range("Name list index out of range.");
        return m_names.at(index - 1);
    }
    // The names in listing order.
    const QStringList &names() const { return m_names; }
    QStringList::const_iterator begin() const { return m_names.cbegin(); }
    QStringList::const_iterator end() const { return m_names.cend(); }

private:
    QStringList m_names;
};

} // namespace gathering
