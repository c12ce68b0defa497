/*
 * Turns the callbacks a librevenge document library makes while it parses into calls on a content
 * builder. Each callback that gives content goes through apply, which first checks the time limit
 * and any failure and throws Stop to abort the library. While a text box anchored in an open
 * paragraph is read, apply queues the calls, and endDocument replays them once that paragraph
 * closes or the document ends. Content callbacks are dropped while m_hidden is above zero. List
 * labels are built here from the list-level properties, and a stack of covered-cell counts, one
 * per open table, folds column spans into single cells; after parsing, failure() tells whether the
 * read stopped and finish() hands over the content.
 */
#include "servers/word/legacy/RevengeContentCollector.h"

#include "servers/word/content/PictureProbe.h"

#include <algorithm>
#include <cstring>

namespace servers::word {

namespace {

// A library stuck on a hostile file still calls back now and then; past this it is stopped.
constexpr qint64 kMaxReadMilliseconds = 60000;
// Spans of covered cells are counts from the file: clamp them.
constexpr int kMaxSpan = 256;

// A missing property gives Decimal, and so does any non-empty string other than the four letters,
// such as "1".
NumberFormat formatOf(const librevenge::RVNGProperty *property)
{
    if (!property)
        return NumberFormat::Decimal;
    const librevenge::RVNGString value = property->getStr();
    const char *text = value.cstr();
    if (std::strcmp(text, "a") == 0)
        return NumberFormat::LowerLetter;
    if (std::strcmp(text, "A") == 0)
        return NumberFormat::UpperLetter;
    if (std::strcmp(text, "i") == 0)
        return NumberFormat::LowerRoman;
    if (std::strcmp(text, "I") == 0)
        return NumberFormat::UpperRoman;
    // "1", and an empty format, which shows no number but keeps prefix and suffix.
    return *text ? NumberFormat::Decimal : NumberFormat::None;
}

// A missing property reads as an empty string.
QString stringOf(const librevenge::RVNGProperty *property)
{
    return property ? QString::fromUtf8(property->getStr().cstr()) : QString();
}

} // namespace

RevengeContentCollector::RevengeContentCollector(bool withPictures)
    : m_withPictures(withPictures)
{
    // The clock starts at construction, so kMaxReadMilliseconds covers the whole parse.
    m_clock.start();
}

std::optional<ReadResult> RevengeContentCollector::failure() const
{
    // The collector's own failure (time or picture count) is reported before the builder's.
    if (m_failure)
        return m_failure;
    if (!m_builder.ok())
        return m_builder.failure();
    return std::nullopt;
}

platform::Content RevengeContentCollector::finish()
{
    return m_builder.finish();
}

void RevengeContentCollector::check()
{
    // The time is looked at only when the library calls back. A failure once set stays set, and
    // every later call throws Stop again, so a library that catches one Stop is stopped at its
    // next callback.
    if (!m_failure && m_clock.elapsed() > kMaxReadMilliseconds)
        m_failure = ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("reading it took longer than %1 seconds").arg(kMaxReadMilliseconds / 1000));
    if (m_failure || !m_builder.ok())
        throw Stop();
}

void RevengeContentCollector::apply(Op op, std::string text, platform::Picture picture)
{
    check();
    // check has already run, so the time limit holds while recording too; the op waits in
    // m_pending with its text and picture.
    if (m_recording) {
        m_pending.push_back({ op, std::move(text), std::move(picture) });
        return;
    }
    m_sawContent = true;
    switch (op) {
    case Op::BeginParagraph: m_builder.beginParagraph(); break;
    case Op::EndParagraph: m_builder.endParagraph(); break;
    case Op::Text: m_builder.appendText(text); break;
    case Op::LineBreak: m_builder.lineBreak(); break;
    case Op::BeginTable: m_builder.beginTable(); break;
    case Op::EndTable: m_builder.endTable(); break;
    case Op::BeginRow: m_builder.beginRow(); break;
    case Op::EndRow: m_builder.endRow(); break;
    case Op::BeginCell: m_builder.beginCell(); break;
    case Op::EndCell: m_builder.endCell(); break;
    case Op::Picture: m_builder.addPicture(std::move(picture)); break;
    }
}

void RevengeContentCollector::leaveHidden()
{
    // An unmatched leave does not take the count below zero.
    if (m_hidden > 0)
        --m_hidden;
}

void RevengeContentCollector::endDocument()
{
    // A text box anchored in the last paragraph of a document that never closed it.
    m_recording = false;
    // The queue is moved out before the replay, so it is empty afterwards even when check throws
    // partway.
    std::vector<Recorded> pending;
    pending.swap(m_pending);
    for (Recorded &item : pending)
        apply(item.op, std::move(item.text), std::move(item.picture));
}

void RevengeContentCollector::openParagraph(const librevenge::RVNGPropertyList &)
{
    if (!m_hidden)
        apply(Op::BeginParagraph);
}

// The queued box content is replayed only when the collector is no longer recording and the
// builder reports no open paragraph.
void RevengeContentCollector::closeParagraph()
{
    if (m_hidden)
        return;
    apply(Op::EndParagraph);
    // The text boxes anchored in the paragraph follow it.
    if (!m_recording && !m_pending.empty() && !m_builder.inParagraph())
        endDocument();
}

void RevengeContentCollector::insertTab()
{
    if (!m_hidden)
        apply(Op::Text, "\t");
}

void RevengeContentCollector::insertSpace()
{
    if (!m_hidden)
        apply(Op::Text, " ");
}

void RevengeContentCollector::insertText(const librevenge::RVNGString &text)
{
    if (m_hidden)
        return;
    // A soft hyphen only marks where a word may be broken: it gives nothing.
    std::string utf8(text.cstr());
    // The search resumes at the erase point, so "co\xC2\xADop" becomes "coop" and adjacent soft
    // hyphens all go.
    for (size_t at = utf8.find("\xC2\xAD"); at != std::string::npos; at = utf8.find("\xC2\xAD", at))
        utf8.erase(at, 2);
    apply(Op::Text, std::move(utf8));
}

void RevengeContentCollector::insertLineBreak()
{
    if (!m_hidden)
        apply(Op::LineBreak);
}

// The second open level, for example, gets the definition text "%2" and its own prefix and suffix.
// A start value from the file is clamped to 0..1000000.
void RevengeContentCollector::openListLevel(const librevenge::RVNGPropertyList &propList, bool ordered)
{
    // A level with no list id falls into list 0.
    const librevenge::RVNGProperty *id = propList["librevenge:list-id"];
    const int listId = id ? id->getInt() : 0;
    // The level is the number of levels already open, capped at the last of kListLevels, so deeper
    // levels share and redefine that last one. Each opening resets the definition.
    const int level = std::min<int>(static_cast<int>(m_openLevels.size()), kListLevels - 1);
    m_openLevels.push_back(listId);
    List &list = m_lists[listId];
    ListLevel &definition = list.levels[static_cast<size_t>(level)];
    definition = ListLevel();
    if (!ordered) {
        definition.format = NumberFormat::Bullet;
        return;
    }
    definition.format = formatOf(propList["style:num-format"]);
    // The number alone: prefix and suffix are added around it, so that a percent sign in them is text.
    definition.text = QLatin1Char('%') + QString::number(level + 1);
    list.affixes[static_cast<size_t>(level)]
        = { stringOf(propList["style:num-prefix"]), stringOf(propList["style:num-suffix"]) };
    if (const librevenge::RVNGProperty *start = propList["text:start-value"])
        definition.start = std::clamp(start->getInt(), 0, 1000000);
}

void RevengeContentCollector::openOrderedListLevel(const librevenge::RVNGPropertyList &propList)
{
    openListLevel(propList, true);
}

void RevengeContentCollector::openUnorderedListLevel(const librevenge::RVNGPropertyList &propList)
{
    openListLevel(propList, false);
}

void RevengeContentCollector::closeListLevel()
{
    if (!m_openLevels.empty())
        m_openLevels.pop_back();
}

void RevengeContentCollector::openListElement(const librevenge::RVNGPropertyList &propList)
{
    if (m_hidden)
        return;
    // A list element is a paragraph even with no open level; it then gets no label.
    apply(Op::BeginParagraph);
    if (m_openLevels.empty())
        return;
    List &list = m_lists[m_openLevels.back()];
    const int level = std::min<int>(static_cast<int>(m_openLevels.size()) - 1, kListLevels - 1);
    // A start value on the element sets the counter's next number at this level.
    if (const librevenge::RVNGProperty *start = propList["text:start-value"])
        list.counter.setNext(level, std::clamp(start->getInt(), 0, 1000000));
    // The counter is called for bullet levels as well; only their label is left out.
    const QString number = list.counter.count(list.levels, level);
    if (list.levels[static_cast<size_t>(level)].format == NumberFormat::Bullet)
        return;
    const auto &[prefix, suffix] = list.affixes[static_cast<size_t>(level)];
    // Prefix "(", number "3" and suffix ")" put "(3) " before the text. A label that trims to
    // nothing adds no text.
    const QString label = (prefix + number + suffix).trimmed();
    if (!label.isEmpty())
        apply(Op::Text, label.toStdString() + ' ');
}

void RevengeContentCollector::openTextBox(const librevenge::RVNGPropertyList &)
{
    // Only the outermost box decides whether to record; nested boxes only deepen m_boxDepth. A box
    // outside any paragraph is applied in place.
    if (m_hidden)
        return;
    // A box anchored in a paragraph is read after that paragraph, as the other readers do.
    if (m_boxDepth++ == 0 && m_builder.inParagraph())
        m_recording = true;
}

void RevengeContentCollector::closeTextBox()
{
    // A close with no box open is ignored.
    if (m_hidden || m_boxDepth == 0)
        return;
    // Recording stops at the outermost close, but what it queued waits for the paragraph to close.
    if (--m_boxDepth == 0)
        m_recording = false;
}

void RevengeContentCollector::openTable(const librevenge::RVNGPropertyList &)
{
    if (m_hidden)
        return;
    // One count per open table, so a nested table keeps its own. It holds the covered cells the
    // current spanning cell still absorbs.
    m_coveredLeft.push_back(0);
    apply(Op::BeginTable);
}

void RevengeContentCollector::openTableRow(const librevenge::RVNGPropertyList &)
{
    if (m_hidden)
        return;
    // Spans do not reach across rows.
    if (!m_coveredLeft.empty())
        m_coveredLeft.back() = 0;
    apply(Op::BeginRow);
}

void RevengeContentCollector::closeTableRow()
{
    if (!m_hidden)
        apply(Op::EndRow);
}

void RevengeContentCollector::openTableCell(const librevenge::RVNGPropertyList &propList)
{
    if (m_hidden)
        return;
    if (!m_coveredLeft.empty()) {
        const librevenge::RVNGProperty *span = propList["table:number-columns-spanned"];
        // A span of 3 leaves 2 covered cells to absorb. A span outside 1..kMaxSpan is clamped, and
        // a cell without one leaves none.
        m_coveredLeft.back() = span ? std::clamp(span->getInt(), 1, kMaxSpan) - 1 : 0;
    }
    apply(Op::BeginCell);
}

void RevengeContentCollector::closeTableCell()
{
    if (!m_hidden)
        apply(Op::EndCell);
}

void RevengeContentCollector::insertCoveredTableCell(const librevenge::RVNGPropertyList &)
{
    if (m_hidden)
        return;
    // The rest of a cell spanning columns is part of that cell; one covered from the row above is
    // an empty cell, as in the other formats.
    if (!m_coveredLeft.empty() && m_coveredLeft.back() > 0) {
        // A cell spanning 2 followed by one covered cell gives a single cell. A second covered
        // cell, or one covered from the row above, becomes an empty cell.
        --m_coveredLeft.back();
        return;
    }
    apply(Op::BeginCell);
    apply(Op::EndCell);
}

void RevengeContentCollector::closeTable()
{
    if (m_hidden)
        return;
    if (!m_coveredLeft.empty())
        m_coveredLeft.pop_back();
    apply(Op::EndTable);
}

void RevengeContentCollector::insertBinaryObject(const librevenge::RVNGPropertyList &propList)
{
    if (m_hidden || !m_withPictures)
        return;
    const librevenge::RVNGProperty *data = propList["office:binary-data"];
    if (!data)
        return;
    // Every binary object with data counts, even one later skipped as empty or too large. The one
    // past kMaxPictures sets the failure, and check throws Stop.
    if (++m_pictures > limits::kMaxPictures) {
        m_failure = ReadResult::failure(ReadStatus::LimitExceeded,
            QStringLiteral("the document has more than %1 pictures").arg(limits::kMaxPictures));
        check();
    }
    const librevenge::RVNGBinaryData binary(data->getStr());
    // Empty or oversized data is skipped without failing the read.
    if (binary.empty() || static_cast<qint64>(binary.size()) > limits::kMaxPictureBytes)
        return;
    QByteArray bytes(reinterpret_cast<const char *>(binary.getDataBuffer()), static_cast<qsizetype>(binary.size()));
    // Pictures in formats of their own (WordPerfect graphics) are left out; the text stays.
    if (std::optional<platform::Picture> picture = probePicture(std::move(bytes)))
        apply(Op::Picture, {}, std::move(*picture));
}

} // namespace servers::word
