#pragma once

#include "platform/Content.h"

#include <QMimeData>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Clipboard data whose formats are made only when somebody asks for one. A copy inside the
// program then costs no encoding at all: the paste takes the cells or the content themselves
// (cellsOf, contentOf), sharing their text instead of encoding and decoding it. Other programs,
// and code that asks for a format by name, get the same bytes as ever.
class DeferredMimeData : public QMimeData
{
    Q_OBJECT

public:
    // Makes one format's value: a QString for text/plain and text/html, else a QByteArray.
    using Maker = std::function<QVariant()>;

    // Formats are listed in the order they are added.
    void addFormat(const QString &mimeType, Maker maker);

    // The data this object was made from, for a paste within the program.
    void setCells(CellGrid cells) { m_cells = std::move(cells); }
    void setContent(Content content) { m_content = std::move(content); }

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    friend const CellGrid *cellsOf(const QMimeData *data);
    friend const Content *contentOf(const QMimeData *data);

    std::vector<std::pair<QString, Maker>> m_formats;
    std::optional<CellGrid> m_cells;
    std::optional<Content> m_content;
};

// The cells or content behind clipboard data made by this program; nullptr for anything else.
const CellGrid *cellsOf(const QMimeData *data);
const Content *contentOf(const QMimeData *data);

} // namespace platform
