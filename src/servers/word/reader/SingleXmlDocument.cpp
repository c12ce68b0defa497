#include "servers/word/reader/SingleXmlDocument.h"

#include "servers/word/odf/OdtReader.h"
#include "servers/word/ooxml/OoxmlReader.h"

#include <string_view>

namespace servers::word {

namespace {

// Where the root element's name and namespace declarations are looked for.
constexpr qsizetype kPrologBytes = 64 * 1024;

enum class SingleXmlKind { None, WordXml2003, FlatOdt };

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The qualified name of the root element, skipping the XML declaration, processing instructions,
// comments and a document type declaration; empty when the text does not start like XML.
std::string_view rootName(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (true) {
        while (!text.empty() && isXmlSpace(text.front()))
            text.remove_prefix(1);
        // A document type declaration is passed over here so that the reader refuses it.
        if (text.substr(0, 2) == "<?" || text.substr(0, 4) == "<!--" || text.substr(0, 9) == "<!DOCTYPE") {
            const size_t subset = text.find('[');
            std::string_view close = text[1] == '?' ? "?>" : text[2] == '-' ? "-->" : ">";
            if (text[2] == 'D' && subset != std::string_view::npos && subset < text.find('>'))
                close = "]>";
            const size_t end = text.find(close);
            if (end == std::string_view::npos)
                return {};
            text.remove_prefix(end + close.size());
            continue;
        }
        break;
    }
    if (text.size() < 2 || text.front() != '<' || text[1] == '!')
        return {};
    text.remove_prefix(1);
    size_t length = 0;
    while (length < text.size() && !isXmlSpace(text[length]) && text[length] != '>' && text[length] != '/')
        ++length;
    return text.substr(0, length);
}

SingleXmlKind kindOf(const QByteArray &file)
{
    const std::string_view prolog(file.constData(), static_cast<size_t>(std::min(file.size(), kPrologBytes)));
    const std::string_view name = rootName(prolog);
    const size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    // The namespace is checked again when the document is parsed; here it keeps other XML whose
    // root happens to have the same name a text file.
    if (local == "wordDocument"
        && prolog.find("schemas.microsoft.com/office/word/2003/wordml") != std::string_view::npos)
        return SingleXmlKind::WordXml2003;
    if (local == "document"
        && prolog.find("urn:oasis:names:tc:opendocument:xmlns:office:1.0") != std::string_view::npos)
        return SingleXmlKind::FlatOdt;
    return SingleXmlKind::None;
}

} // namespace

std::optional<ReadResult> readSingleXmlDocument(const QByteArray &file, bool withPictures)
{
    const SingleXmlKind kind = kindOf(file);
    if (kind == SingleXmlKind::None)
        return std::nullopt;
    if (file.size() > limits::kMaxPartBytes)
        return ReadResult::failure(ReadStatus::TooLarge,
            QStringLiteral("the XML document holds %1 bytes, more than the limit of %2")
                .arg(file.size())
                .arg(limits::kMaxPartBytes));
    QByteArray bytes = file; // parsed in place
    bytes.detach();
    return kind == SingleXmlKind::WordXml2003 ? readWordXml2003(bytes, withPictures) : readFlatOdt(bytes, withPictures);
}

} // namespace servers::word
