#pragma once

#include "servers/word/content/ContentBuilder.h"
#include "servers/word/content/ListNumbering.h"

#include <QElapsedTimer>

#include <librevenge/librevenge.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace servers::word {

// Turns the callbacks of a librevenge text document into content rows, keeping the text convention
// of the other readers. A limit passed inside a callback throws RevengeContentCollector::Stop, which
// the library's own catch-all turns into an error return; failure() then says which limit.
class RevengeContentCollector final : public librevenge::RVNGTextInterface
{
public:
    struct Stop
    {
    };

    explicit RevengeContentCollector(bool withPictures);

    // The first limit passed, or nothing.
    std::optional<ReadResult> failure() const;
    // Whether any paragraph or row was seen (an empty result of a failed parse says nothing).
    bool sawContent() const { return m_sawContent; }
    platform::Content finish();

    void setDocumentMetaData(const librevenge::RVNGPropertyList &) override { }
    void startDocument(const librevenge::RVNGPropertyList &) override { }
    void endDocument() override;
    void definePageStyle(const librevenge::RVNGPropertyList &) override { }
    void defineEmbeddedFont(const librevenge::RVNGPropertyList &) override { }
    void openPageSpan(const librevenge::RVNGPropertyList &) override { }
    void closePageSpan() override { }
    void openHeader(const librevenge::RVNGPropertyList &) override { ++m_hidden; }
    void closeHeader() override { leaveHidden(); }
    void openFooter(const librevenge::RVNGPropertyList &) override { ++m_hidden; }
    void closeFooter() override { leaveHidden(); }
    void defineParagraphStyle(const librevenge::RVNGPropertyList &) override { }
    void openParagraph(const librevenge::RVNGPropertyList &) override;
    void closeParagraph() override;
    void defineCharacterStyle(const librevenge::RVNGPropertyList &) override { }
    void openSpan(const librevenge::RVNGPropertyList &) override { }
    void closeSpan() override { }
    void openLink(const librevenge::RVNGPropertyList &) override { }
    void closeLink() override { }
    void defineSectionStyle(const librevenge::RVNGPropertyList &) override { }
    void openSection(const librevenge::RVNGPropertyList &) override { }
    void closeSection() override { }
    void insertTab() override;
    void insertSpace() override;
    void insertText(const librevenge::RVNGString &text) override;
    void insertLineBreak() override;
    void insertField(const librevenge::RVNGPropertyList &) override { }
    void openOrderedListLevel(const librevenge::RVNGPropertyList &propList) override;
    void openUnorderedListLevel(const librevenge::RVNGPropertyList &propList) override;
    void closeOrderedListLevel() override { closeListLevel(); }
    void closeUnorderedListLevel() override { closeListLevel(); }
    void openListElement(const librevenge::RVNGPropertyList &propList) override;
    void closeListElement() override { closeParagraph(); }
    void openFootnote(const librevenge::RVNGPropertyList &) override { ++m_hidden; }
    void closeFootnote() override { leaveHidden(); }
    void openEndnote(const librevenge::RVNGPropertyList &) override { ++m_hidden; }
    void closeEndnote() override { leaveHidden(); }
    void openComment(const librevenge::RVNGPropertyList &) override { ++m_hidden; }
    void closeComment() override { leaveHidden(); }
    void openTextBox(const librevenge::RVNGPropertyList &) override;
    void closeTextBox() override;
    void openTable(const librevenge::RVNGPropertyList &) override;
    void openTableRow(const librevenge::RVNGPropertyList &) override;
    void closeTableRow() override;
    void openTableCell(const librevenge::RVNGPropertyList &propList) override;
    void closeTableCell() override;
    void insertCoveredTableCell(const librevenge::RVNGPropertyList &) override;
    void closeTable() override;
    void openFrame(const librevenge::RVNGPropertyList &) override { }
    void closeFrame() override { }
    void insertBinaryObject(const librevenge::RVNGPropertyList &propList) override;
    void insertEquation(const librevenge::RVNGPropertyList &) override { }
    void openGroup(const librevenge::RVNGPropertyList &) override { }
    void closeGroup() override { }
    void defineGraphicStyle(const librevenge::RVNGPropertyList &) override { }
    void drawRectangle(const librevenge::RVNGPropertyList &) override { }
    void drawEllipse(const librevenge::RVNGPropertyList &) override { }
    void drawPolygon(const librevenge::RVNGPropertyList &) override { }
    void drawPolyline(const librevenge::RVNGPropertyList &) override { }
    void drawPath(const librevenge::RVNGPropertyList &) override { }
    void drawConnector(const librevenge::RVNGPropertyList &) override { }

private:
    // What a text box anchored in an open paragraph gives, kept until that paragraph ends.
    enum class Op {
        BeginParagraph,
        EndParagraph,
        Text,
        LineBreak,
        BeginTable,
        EndTable,
        BeginRow,
        EndRow,
        BeginCell,
        EndCell,
        Picture
    };
    struct Recorded
    {
        Op op;
        std::string text;
        platform::Picture picture;
    };
    // A list by its id: the levels defined so far and its counters, kept while the document
    // goes on so that a list interrupted by other paragraphs continues.
    struct List
    {
        ListLevels levels;
        std::array<std::pair<QString, QString>, kListLevels> affixes; // prefix and suffix per level
        ListCounter counter;
    };

    void apply(Op op, std::string text = {}, platform::Picture picture = {});
    void check();
    void leaveHidden();
    void closeListLevel();
    void openListLevel(const librevenge::RVNGPropertyList &propList, bool ordered);

    ContentBuilder m_builder;
    bool m_withPictures;
    int m_hidden = 0; // inside notes, comments, headers or footers
    int m_boxDepth = 0; // open text boxes
    bool m_recording = false; // a text box anchored in a paragraph is being read
    std::vector<Recorded> m_pending;
    std::vector<int> m_coveredLeft; // per open table: covered cells that are the rest of a span
    std::map<int, List> m_lists;
    std::vector<int> m_openLevels; // the list id of each open list level, innermost last
    int m_pictures = 0;
    bool m_sawContent = false;
    std::optional<ReadResult> m_failure;
    QElapsedTimer m_clock;
};

} // namespace servers::word
