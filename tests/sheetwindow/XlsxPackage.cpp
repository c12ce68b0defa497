/*
 * Reads a zip archive fully into memory when constructed, keeping each entry's bytes by name. It
 * then parses the workbook part for sheet names, and a sheet part with the shared strings for cell
 * values, using pugixml. Entries that cannot be stat'ed, opened or fully read are left out, and
 * isOpen is true only if the archive opened.
 */
#include "XlsxPackage.h"

#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

XlsxPackage::XlsxPackage(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // On failure m_open stays false and there are no entries.
    if (!archive)
        return;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            continue;
        zip_file_t *file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            continue;
        // Sized to the uncompressed size. An entry is kept only when the read returns exactly that
        // many bytes.
        QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (read == static_cast<zip_int64_t>(stat.size))
            m_entries.insert(QString::fromUtf8(stat.name), data);
    }
    zip_close(archive);
    m_open = true;
}

QStringList XlsxPackage::sheetNames() const
{
    QStringList names;
    const QByteArray xml = entry(QStringLiteral("xl/workbook.xml"));
    pugi::xml_document doc;
    // A missing part gives empty bytes, the load fails and the list stays empty.
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())))
        return names;
    for (const pugi::xml_node sheet : doc.child("workbook").child("sheets").children("sheet"))
        names << QString::fromUtf8(sheet.attribute("name").value());
    return names;
}

QMap<QString, XlsxPackage::Cell> XlsxPackage::cells(int sheetNumber) const
{
    QStringList shared;
    const QByteArray sst = entry(QStringLiteral("xl/sharedStrings.xml"));
    pugi::xml_document sstDoc;
    // The shared strings part is optional.
    if (!sst.isEmpty() && sstDoc.load_buffer(sst.constData(), static_cast<size_t>(sst.size()))) {
        for (const pugi::xml_node si : sstDoc.child("sst").children("si"))
            shared << QString::fromUtf8(si.child("t").text().get());
    }

    QMap<QString, Cell> result;
    const QByteArray xml = entry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber));
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())))
        return result;
    for (const pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        for (const pugi::xml_node c : row.children("c")) {
            Cell cell;
            cell.type = QString::fromUtf8(c.attribute("t").value());
            // A cell without a t attribute is a number in SpreadsheetML.
            if (cell.type.isEmpty())
                cell.type = QStringLiteral("n");
            if (cell.type == QLatin1String("s"))
                cell.value = shared.value(c.child("v").text().as_int(-1));
            else if (cell.type == QLatin1String("inlineStr"))
                cell.value = QString::fromUtf8(c.child("is").child("t").text().get());
            else
                cell.value = QString::fromUtf8(c.child("v").text().get());
            // Keyed by the r attribute, for example "B3".
            result.insert(QString::fromUtf8(c.attribute("r").value()), cell);
        }
    }
    return result;
}
