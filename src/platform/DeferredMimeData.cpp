/*
 * Keeps each clipboard format as a name and a maker run on every request, and holds the source
 * grid or content for pastes within the program.
 */
#include "platform/DeferredMimeData.h"

namespace platform {

void DeferredMimeData::addFormat(const QString &mimeType, Maker maker)
{
    // Formats are appended as given; a name added twice is listed twice, but lookups always use
    // its first maker.
    m_formats.emplace_back(mimeType, std::move(maker));
}

QStringList DeferredMimeData::formats() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_formats.size()));
    for (const auto &format : m_formats)
        names.append(format.first);
    return names;
}

bool DeferredMimeData::hasFormat(const QString &mimeType) const
{
    for (const auto &format : m_formats) {
        if (format.first == mimeType)
            return true;
    }
    return false;
}

QVariant DeferredMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    // The requested type is ignored: each maker decides what kind of value it returns.
    Q_UNUSED(type);
    for (const auto &format : m_formats) {
        if (format.first == mimeType)
            return format.second();
    }
    return QVariant();
}

const CellGrid *cellsOf(const QMimeData *data)
{
    const auto *deferred = qobject_cast<const DeferredMimeData *>(data);
    // qobject_cast gives nullptr for clipboard data of any other class, so foreign data yields
    // nullptr.
    return deferred && deferred->m_cells ? &*deferred->m_cells : nullptr;
}

const Content *contentOf(const QMimeData *data)
{
    const auto *deferred = qobject_cast<const DeferredMimeData *>(data);
    return deferred && deferred->m_content ? &*deferred->m_content : nullptr;
}

} // namespace platform
