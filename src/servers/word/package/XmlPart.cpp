/*
 * Reads one package part into a byte buffer and parses it in place with pugixml, refusing
 * malformed XML, a DOCTYPE before the root, or a part without a root element. XmlPart's
 * constructor takes a buffer from a per-thread list of spares, and its destructor returns the
 * buffer emptied. Because the parsed document points into that buffer, the document must be reset
 * before the buffer is recycled. Inline base64 pictures are size-checked against the picture limit
 * before they are decoded.
 */
#include "servers/word/package/XmlPart.h"

#include <vector>

namespace servers::word {

namespace {

// Buffers kept for the next parts: a few, and none larger than documents' parts usually are.
constexpr size_t kKeptBuffers = 4;
constexpr qsizetype kKeptBufferBytes = 4 * 1024 * 1024;

std::vector<QByteArray> &spareBuffers()
{
    // thread_local gives each thread its own list, so taking and returning buffers needs no lock.
    thread_local std::vector<QByteArray> spares;
    return spares;
}

} // namespace

XmlPart::XmlPart()
{
    std::vector<QByteArray> &spares = spareBuffers();
    if (!spares.empty()) {
        bytes = std::move(spares.back());
        spares.pop_back();
    }
}

XmlPart::~XmlPart()
{
    // The document points into the bytes: it goes first.
    document.reset();
    std::vector<QByteArray> &spares = spareBuffers();
    // Only a buffer that no other QByteArray shares, with at most 4 MiB of capacity, goes back,
    // and never more than four are kept.
    if (spares.size() < kKeptBuffers && bytes.capacity() <= kKeptBufferBytes && bytes.isDetached()) {
        // resize(0) empties the buffer but keeps its capacity for the next part.
        bytes.resize(0);
        spares.push_back(std::move(bytes));
    }
}

ReadResult parseXmlPart(QByteArray &bytes, pugi::xml_document &document, std::string_view partName, unsigned options)
{
    const QString part = QString::fromUtf8(partName.data(), static_cast<qsizetype>(partName.size()));
    const pugi::xml_parse_result parsed
        = document.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()), options, pugi::encoding_auto);
    if (!parsed)
        return ReadResult::failure(ReadStatus::Damaged,
            QStringLiteral("the part \"%1\" is not well-formed XML (%2 at byte %3)")
                .arg(part, QString::fromUtf8(parsed.description()))
                .arg(parsed.offset));
    // A DOCTYPE can only stand before the root element.
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_doctype)
            return ReadResult::failure(ReadStatus::Unsupported,
                QStringLiteral("the part \"%1\" carries a document type declaration, "
                               "which documents of this kind never have")
                    .arg(part));
        if (child.type() == pugi::node_element)
            break;
    }
    if (!document.document_element())
        return ReadResult::failure(ReadStatus::Damaged, QStringLiteral("the part \"%1\" is empty").arg(part));
    return {};
}

ReadResult readXmlPart(ZipPackage &package, std::string_view partName, XmlPart &part, unsigned options)
{
    if (ReadResult read = package.read(partName, part.bytes); !read)
        return read;
    return parseXmlPart(part.bytes, part.document, partName, options);
}

ReadResult decodeInlinePicture(std::string_view base64, QByteArray &bytes)
{
    // Four base64 characters decode to at most three bytes, so 8 characters give an estimate of 6.
    // The estimate is checked before anything is decoded or allocated.
    if (static_cast<qint64>(base64.size()) / 4 * 3 > limits::kMaxPictureBytes)
        return ReadResult::failure(ReadStatus::TooLarge,
            QStringLiteral("a picture of the document is larger than %1 bytes").arg(limits::kMaxPictureBytes));
    bytes = QByteArray::fromBase64(QByteArray::fromRawData(base64.data(), static_cast<qsizetype>(base64.size())));
    return {};
}

} // namespace servers::word
