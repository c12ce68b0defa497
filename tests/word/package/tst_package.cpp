/*
 * Exercises the package layer: part-path resolution, namespace-aware name lookup, ZipPackage's
 * opening and reading of archives, XML part parsing, and the nesting limit shared by the .docx and
 * .odt readers. Most zip inputs are built in memory by zipOf from ZipEntry descriptions, whose -1
 * fields fall back to the real values so that a single field can be made false. patched then
 * overwrites single bytes so that a local header disagrees with its directory entry. Each
 * ZipPackage test opens the package before reading parts, and failures are checked by ReadStatus
 * plus a fragment of the detail text.
 */
#include "servers/word/odf/OdtReader.h"
#include "servers/word/ooxml/OoxmlReader.h"
#include "servers/word/package/PackagePaths.h"
#include "servers/word/package/QualifiedNames.h"
#include "servers/word/package/XmlPart.h"
#include "servers/word/package/ZipPackage.h"

#include <QTest>

#include <vector>

using namespace servers::word;

// ReadStatus is declared as a metatype so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(servers::word::ReadStatus)

namespace {

// Writes value little-endian, low byte first, over width bytes; put(out, 0x21, 2) appends 0x21
// then 0x00. Bits beyond width are dropped.
void put(QByteArray &out, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(static_cast<char>(value >> (8 * i)));
}

// Bitwise CRC-32 with the reflected polynomial zip uses, preset to all ones and inverted at the
// end, so it matches the checksums archive tools write.
quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// One archive entry to write. The fields default to a valid deflated entry, and each one can be
// set to make the headers lie about it.
struct ZipEntry
{
    QByteArray name;
    QByteArray data;
    // false stores the data as is (method 0) instead of deflating it (method 8).
    bool deflate = true;
    qint64 declaredSize = -1; // -1: the real size
    qint64 crc = -1; // -1: the real checksum
    qint64 directoryOffset = -1; // where the directory says the entry starts; -1: where it does
    QByteArray extra {}; // extra fields, in both headers
    quint32 flags = 0; // general-purpose flags, in both headers
};

// A zip archive as writers lay it out: local headers with their data, then the central directory.
QByteArray zipOf(const std::vector<ZipEntry> &entries)
{
    // out collects local headers and data in entry order. directory collects the matching central
    // entries, which are appended only after all the data, so their offset is known only at that
    // point.
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry &entry : entries) {
        // qCompress gives a 4-byte length and a zlib stream; the zip holds the bare deflate data.
        // qCompress gives nothing for no data; a final empty block stands for it.
        const QByteArray stored = !entry.deflate ? entry.data
            : entry.data.isEmpty()               ? QByteArray("\x03\x00", 2)
                                                 : qCompress(entry.data, 9).mid(6).chopped(4);
        // The checksum and size always describe the uncompressed data, so an override makes both
        // headers lie in the same way.
        const quint32 crc = entry.crc >= 0 ? static_cast<quint32>(entry.crc) : crc32Of(entry.data);
        const quint32 size = static_cast<quint32>(entry.declaredSize >= 0 ? entry.declaredSize : entry.data.size());
        // Taken before the local header is written: this is where the entry starts, unless
        // directoryOffset overrides it.
        const auto offset = static_cast<quint32>(out.size());
        // The fields shared by the local header and the directory entry are written once into
        // each, so the two agree unless patched later.
        const auto common = [&](QByteArray &to) {
            put(to, 20, 2); // version needed
            put(to, entry.flags, 2);
            put(to, entry.deflate ? 8 : 0, 2);
            put(to, 0, 2); // time
            put(to, 0x21, 2); // date: 1 January 1980
            put(to, crc, 4);
            // The compressed size comes first, then the uncompressed size, in zip's order.
            put(to, static_cast<quint32>(stored.size()), 4);
            put(to, size, 4);
            put(to, static_cast<quint32>(entry.name.size()), 2);
            put(to, static_cast<quint32>(entry.extra.size()), 2);
        };
        // Local file header signature.
        put(out, 0x04034b50, 4);
        common(out);
        out.append(entry.name).append(entry.extra).append(stored);
        // Central directory header, which adds "version made by" before the common fields and the
        // comment, disk, attributes and offset after them.
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2); // version made by
        common(directory);
        put(directory, 0, 2); // comment
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        // The offset of the local header this directory entry points at.
        put(directory, entry.directoryOffset >= 0 ? static_cast<quint32>(entry.directoryOffset) : offset, 4);
        directory.append(entry.name).append(entry.extra);
    }
    // The directory starts right after the last entry's data; the end record below gives this
    // offset.
    const auto directoryOffset = static_cast<quint32>(out.size());
    out.append(directory);
    // End of central directory record: two disk numbers, the entry counts on this disk and in all,
    // the directory size and offset, then an empty comment. That makes 22 bytes in all, which the
    // "directory short of the end record" row relies on.
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, static_cast<quint32>(entries.size()), 2);
    put(out, static_cast<quint32>(entries.size()), 2);
    put(out, static_cast<quint32>(directory.size()), 4);
    put(out, directoryOffset, 4);
    put(out, 0, 2);
    return out;
}

// A zip inside the stored data of "a.xml" whose entry the directory lists as well: every local
// header agrees with its directory entry, but "b.xml" lies in the bytes of "a.xml".
QByteArray sharedData()
{
    const ZipEntry inner { "b.xml", QByteArray(4000, 'b') };
    const QByteArray innerZip = zipOf({ inner });
    // Cuts the inner archive at its central directory signature, leaving only b.xml's local header
    // and deflated data.
    const QByteArray innerEntry = innerZip.left(innerZip.indexOf("PK\x01\x02"));
    ZipEntry listed = inner;
    // a.xml is stored, so its data starts after the 30 fixed header bytes plus its 5-byte name.
    // That is exactly where the copied local header of b.xml lies.
    listed.directoryOffset = 30 + 5; // the local header and name of "a.xml"
    // a.xml is stored, not deflated, so its bytes hold the inner entry unchanged for listed to
    // point into.
    return zipOf({ { "a.xml", innerEntry, false }, listed });
}

// The bytes with width bytes at offset replaced by value (offsets 8, 10 and 14 of the first local
// header hold its method, time and checksum; its name starts at 30).
QByteArray patched(QByteArray bytes, qsizetype offset, quint32 value, int width)
{
    // bytes is taken by value, so replace edits the copy and the caller's archive stays unchanged;
    // patched(one, 14, 7, 4) writes 07 00 00 00 over the local checksum.
    QByteArray field;
    put(field, value, width);
    return bytes.replace(offset, width, field);
}

// An Info-ZIP Unicode-path field that names the part stored under name shown instead.
QByteArray unicodePath(const QByteArray &name, const QByteArray &shown)
{
    // Layout: a 2-byte tag, a 2-byte length, a 1-byte version, a 4-byte CRC, then the shown name.
    // The length is 5 plus the shown name's size, e.g. 10 for "b.xml".
    QByteArray field;
    put(field, 0x7075, 2);
    put(field, static_cast<quint32>(5 + shown.size()), 2);
    put(field, 1, 1);
    // The CRC is taken over the stored name, so the field looks valid for that entry.
    put(field, crc32Of(name), 4);
    return field + shown;
}

// Makes count stored, empty entries named "0", "1", and so on, so each one adds only its name and
// headers.
QByteArray manyEntries(int count)
{
    std::vector<ZipEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.push_back({ QByteArray::number(i), QByteArray(), false });
    return zipOf(entries);
}

// Wraps inner in depth copies of open and close; nested("<a>", "</a>", 2, "x") gives
// "<a><a>x</a></a>".
QString nested(const char *open, const char *close, int depth, const char *inner)
{
    QString text;
    for (int i = 0; i < depth; ++i)
        text += QLatin1String(open);
    text += QLatin1String(inner);
    for (int i = 0; i < depth; ++i)
        text += QLatin1String(close);
    return text;
}

// A .docx whose body holds depth nested elements around a paragraph.
QByteArray docxNested(int depth)
{
    const QString body = nested("<w:sdt>", "</w:sdt>", depth, "<w:p><w:r><w:t>deep</w:t></w:r></w:p>");
    // Only the parts a .docx needs for its main part to be found: the content types, the package
    // relationship naming word/document.xml, and that part.
    return zipOf({
        { "[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>" },
        { "_rels/.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "officeDocument\" Target=\"word/document.xml\"/></Relationships>" },
        { "word/document.xml",
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                + body.toUtf8() + "</w:body></w:document>" },
    });
}

// An .odt whose text holds depth nested sections around a paragraph.
QByteArray odtNested(int depth)
{
    const QString text = nested("<text:section>", "</text:section>", depth, "<text:p>deep</text:p>");
    // mimetype comes first and stored, as ODF packages lay it out.
    return zipOf({
        { "mimetype", "application/vnd.oasis.opendocument.text", false },
        { "content.xml",
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>"
                + text.toUtf8() + "</office:text></office:body></office:document-content>" },
    });
}

// The ids QualifiedNames hands back for the two test namespaces.
enum { kMain, kOther };

// A part parsed in place (xml must outlive it) with the names of the namespaces "urn:main" and
// "urn:other" declared from its root.
struct NamedPart
{
    // If parsing fails, root stays a null node, and the tests check root before using it.
    explicit NamedPart(QByteArray &xml)
    {
        if (parseXmlPart(xml, document, "test.xml"))
            root = document.document_element();
        names.declare(root);
    }

    // Owns the parsed tree; root and the resolved names point into it.
    pugi::xml_document document;
    pugi::xml_node root;
    // Maps the two namespace URIs to kMain and kOther; the tests show that any other URI resolves
    // to QualifiedNames::kUnknown.
    QualifiedNames names { { "urn:main", kMain }, { "urn:other", kOther } };
};

} // namespace

class TestPackage final : public QObject
{
    Q_OBJECT

private slots:
    void resolvePartTarget_data();
    void resolvePartTarget();
    void partFolder();
    void qualifiedNames_matchNamespacesNotPrefixes();
    void qualifiedNames_nestedRedeclaration();
    void zip_readsPartsWhateverTheirLetterCase();
    void zip_readsWhatArchiveToolsRead_data();
    void zip_readsWhatArchiveToolsRead();
    void zip_brokenPackage_failsWithDetail_data();
    void zip_brokenPackage_failsWithDetail();
    void xmlPart_refusesWhatNoPackageHolds_data();
    void xmlPart_refusesWhatNoPackageHolds();
    void xmlWalk_deepNesting_failsTheSameInBothFormats_data();
    void xmlWalk_deepNesting_failsTheSameInBothFormats();
};

void TestPackage::resolvePartTarget_data()
{
    // Each row gives a base folder, a relationship target, and the package path expected.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected"); // empty: outside the package
    QTest::newRow("relative") << "word/"
                              << "media/image1.png"
                              << "word/media/image1.png";
    QTest::newRow("up one folder") << "word/"
                                   << "../customXml/item1.xml"
                                   << "customXml/item1.xml";
    QTest::newRow("from the root") << "word/"
                                   << "/word/media/a.png"
                                   << "word/media/a.png";
    QTest::newRow("dot and empty steps") << "word/"
                                         << "./media/.//a.png"
                                         << "word/media/a.png";
    QTest::newRow("no base folder") << ""
                                    << "Pictures/a.png"
                                    << "Pictures/a.png";
    // Percent escapes are decoded in the result: %20 becomes a space and %2E a dot.
    QTest::newRow("escapes decoded") << "word/"
                                     << "media/my%20picture%2Epng"
                                     << "word/media/my picture.png";
    // An escape without two hex digits is left as typed instead of failing the target.
    QTest::newRow("broken escapes kept") << "word/"
                                         << "media/a%zz%2"
                                         << "word/media/a%zz%2";
    // A colon inside a later step is kept as part of the name, unlike the scheme and drive-letter
    // rows below.
    QTest::newRow("colon inside a name") << "word/"
                                         << "media/a:b.png"
                                         << "word/media/a:b.png";
    QTest::newRow("above the root") << "word/"
                                    << "../../secret.xml"
                                    << "";
    // The escapes are decoded before the dot steps are resolved, so %2e%2e climbs just as ".."
    // does.
    QTest::newRow("escaped steps above the root") << "word/"
                                                  << "%2e%2e/%2E%2E/secret.xml"
                                                  << "";
    // With no base folder, the first ".." already leaves the root, and coming back down does not
    // make the path valid.
    QTest::newRow("above the root, then back") << ""
                                               << "../word/document.xml"
                                               << "";
    // Absolute addresses and drive paths point outside the package and resolve to empty.
    QTest::newRow("web address") << "word/"
                                 << "http://example.com/a.png"
                                 << "";
    QTest::newRow("file address") << "word/"
                                  << "file:///etc/passwd"
                                  << "";
    QTest::newRow("drive letter") << "word/"
                                  << "C:\\pictures\\a.png"
                                  << "";
}

void TestPackage::resolvePartTarget()
{
    QFETCH(QString, base);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    // resolvePartTarget works on std::string, so the QString columns are converted both ways.
    const std::string resolved = servers::word::resolvePartTarget(base.toStdString(), target.toStdString());
    QCOMPARE(QString::fromStdString(resolved), expected);
}

void TestPackage::partFolder()
{
    // The folder is everything up to and including the last slash; a name without a slash has no
    // folder and gives an empty view.
    QCOMPARE(servers::word::partFolder("word/document.xml"), std::string_view("word/"));
    QCOMPARE(servers::word::partFolder("a/b/c.xml"), std::string_view("a/b/"));
    QCOMPARE(servers::word::partFolder("content.xml"), std::string_view());
}

void TestPackage::qualifiedNames_matchNamespacesNotPrefixes()
{
    // x and y are two prefixes for urn:main, u is bound to a namespace the table does not know, c
    // takes urn:other as its default, z binds urn:other locally, and n is never declared.
    QByteArray xml = "<x:root xmlns:x=\"urn:main\" xmlns:y=\"urn:main\" xmlns:u=\"urn:unknown\">"
                     "<y:a x:val=\"1\" val=\"plain\" u:val=\"2\"/>"
                     "<u:b/>"
                     "<c xmlns=\"urn:other\"/>"
                     "<z:d xmlns:z=\"urn:other\"><z:e z:val=\"3\"/></z:d>"
                     "<n:f/>"
                     "</x:root>";
    NamedPart part(xml);
    QVERIFY(part.root);
    QualifiedNames &names = part.names;
    const pugi::xml_node root = part.root;
    const auto resolve = [&names](pugi::xml_node node) { return names.resolve(node.name(), node); };
    using Name = std::pair<int, std::string_view>;

    // resolve returns the namespace id together with the local name, with the prefix removed.
    QCOMPARE(resolve(root), Name(kMain, "root"));
    const pugi::xml_node a = root.child("y:a");
    QCOMPARE(resolve(a), Name(kMain, "a"));
    // A prefix bound to an unlisted URI gives kUnknown, just as the undeclared n prefix does
    // below.
    QCOMPARE(resolve(root.child("u:b")), Name(QualifiedNames::kUnknown, "b"));
    QCOMPARE(resolve(root.child("c")), Name(kOther, "c"));
    QCOMPARE(resolve(root.child("z:d").child("z:e")), Name(kOther, "e"));
    QCOMPARE(resolve(root.child("n:f")), Name(QualifiedNames::kUnknown, "f"));
    // Attributes: by namespace; one without a prefix is in no namespace.
    QCOMPARE(std::string_view(names.attribute(a, kMain, "val")), "1");
    // No attribute of a is in urn:other, so the lookup gives an empty string.
    QCOMPARE(std::string_view(names.attribute(a, kOther, "val")), "");
    QCOMPARE(std::string_view(names.attribute(root.child("z:d").child("z:e"), kOther, "val")), "3");
}

// A prefix or the default namespace bound again further down names another namespace there.
void TestPackage::qualifiedNames_nestedRedeclaration()
{
    // The root binds urn:main both to w and as the default; further down, w is rebound to an
    // unknown URI and the default to urn:other.
    QByteArray xml = "<w:root xmlns:w=\"urn:main\" xmlns=\"urn:main\">"
                     "<w:a/><b/>"
                     "<w:wrap xmlns:w=\"urn:foreign\"><w:t/></w:wrap>"
                     "<svg xmlns=\"urn:other\"><t/></svg>"
                     "</w:root>";
    NamedPart part(xml);
    QVERIFY(part.root);
    QualifiedNames &names = part.names;
    const pugi::xml_node root = part.root;
    const auto ns = [&names](pugi::xml_node node) { return names.resolve(node.name(), node).first; };
    QCOMPARE(ns(root.child("w:a")), int(kMain));
    QCOMPARE(ns(root.child("b")), int(kMain));
    // Inside wrap, w names urn:foreign, which is not in the table.
    QCOMPARE(ns(root.child("w:wrap").child("w:t")), int(QualifiedNames::kUnknown));
    QCOMPARE(ns(root.child("svg").child("t")), int(kOther));
}

void TestPackage::zip_readsPartsWhateverTheirLetterCase()
{
    // The part is long and repetitive, so its deflated data is much shorter than the bytes read
    // back.
    const QByteArray xml = QByteArray("<w:document>") + QByteArray(5000, 'x') + "</w:document>";
    const QByteArray bytes
        = zipOf({ { "mimetype", "text/plain", false }, { "word/Document.xml", xml }, { "empty", QByteArray() } });
    ZipPackage package(bytes);
    QVERIFY(package.open());
    // Names match regardless of letter case, but only in full: the name without its extension is
    // not found.
    QVERIFY(package.contains("WORD/document.XML"));
    QVERIFY(!package.contains("word/document"));
    QByteArray part;
    QVERIFY(package.read("word/document.xml", part));
    QCOMPARE(part, xml);
    QVERIFY(package.read("MimeType", part));
    QCOMPARE(part, QByteArray("text/plain"));
    QVERIFY(package.read("empty", part));
    QVERIFY(part.isEmpty());
    // Counts the uncompressed bytes of successful reads: 5025 for the document (12 + 5000 + 13)
    // and 10 for "text/plain", with the empty part adding none.
    QCOMPARE(package.bytesRead(), xml.size() + 10);
    // Reading a part absent from the archive fails as Damaged and names the part.
    const ReadResult missing = package.read("word/styles.xml", part);
    QCOMPARE(missing.status, ReadStatus::Damaged);
    QVERIFY(missing.detail.contains(QLatin1String("\"word/styles.xml\" is missing")));
}

void TestPackage::zip_readsWhatArchiveToolsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("content"); // of a.xml
    const QByteArray one = zipOf({ { "a.xml", "first" } });
    // Offset 10 is the local header's time field. Only that copy is changed, and the package must
    // still open and read.
    QTest::newRow("local time stamp unlike the directory's") << patched(one, 10, 0x6000, 2) << QByteArray("first");
    // The end record at the end of the file counts, as for archive tools: the last archive.
    QTest::newRow("two archives in one file")
        << one + zipOf({ { "b.xml", "x" }, { "a.xml", "second" } }) << QByteArray("second");
    // Trailing bytes after the end record must not stop the package from opening.
    QTest::newRow("bytes after the end record") << one + "trailing" << QByteArray("first");
    // The extra field claims the name b.xml, but the part is still found under its stored name
    // a.xml.
    QTest::newRow("Unicode-path field naming another part")
        << zipOf({ { "a.xml", "stored name", true, -1, -1, -1, unicodePath("a.xml", "b.xml") } })
        << QByteArray("stored name");
}

void TestPackage::zip_readsWhatArchiveToolsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, content);
    ZipPackage package(bytes);
    const ReadResult opened = package.open();
    QVERIFY2(opened, qPrintable(opened.detail));
    QByteArray part;
    QVERIFY(package.read("a.xml", part));
    QCOMPARE(part, content);
}

void TestPackage::zip_brokenPackage_failsWithDetail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Rows with an empty part must fail in open. The others must open and then fail when that part
    // is read with maxBytes as the limit.
    QTest::addColumn<QByteArray>("part"); // empty: the package does not open
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("detail");
    // The default per-part limit, used by every row that does not test a smaller one.
    const qint64 max = limits::kMaxPartBytes;
    const QByteArray text(3000, 't');
    // 2 MiB of zeros, which deflate shrinks to a tiny fraction of their size.
    const QByteArray zeros(2 * 1024 * 1024, '\0');
    // Starts with the local header signature but holds no archive structure.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 but nothing else") << QByteArray() << max
                               << ReadStatus::Damaged << "incomplete or broken";
    // Names differing only in letter case count as the same part, matching lookups that ignore
    // case.
    QTest::newRow("names differing in case")
        << zipOf({ { "word/document.xml", "a" }, { "Word/Document.xml", "b" } }) << QByteArray() << max
        << ReadStatus::Damaged << "holds the part \"Word/Document.xml\" twice";
    QTest::newRow("part stored twice") << zipOf({ { "word/document.xml", "a" }, { "word/document.xml", "b" } })
                                       << QByteArray() << max << ReadStatus::Damaged
                                       << "holds the part \"word/document.xml\" twice";
    // 3000 bytes deflated under a.xml; the rows below patch this archive or set one field wrong.
    const QByteArray one = zipOf({ { "a.xml", text } });
    // Offset 30 is the first letter of the local name, so "a.xml" becomes "b.xml" in the local
    // header only.
    QTest::newRow("local header names another part")
        << patched(one, 30, 'b', 1) << QByteArray() << max << ReadStatus::Damaged
        << "local header of \"a.xml\" names \"b.xml\"";
    // Sets the local method to 0 (stored) while the directory still says 8 (deflate).
    QTest::newRow("local header gives another method")
        << patched(one, 8, 0, 2) << QByteArray() << max << ReadStatus::Damaged
        << "compression method 0, the directory 8";
    QTest::newRow("local header gives another checksum")
        << patched(one, 14, 7, 4) << QByteArray() << max << ReadStatus::Damaged << "another checksum";
    // Inserts 3 bytes between the directory and the 22-byte end record, so the directory no longer
    // ends where the record begins.
    QTest::newRow("directory short of the end record")
        << one.left(one.size() - 22) + "gap" + one.right(22) << QByteArray() << max << ReadStatus::Damaged
        << "directory entry 1 is out of place";
    // Dropping the first 10 bytes puts every structure 10 bytes earlier than the offsets recorded
    // in the archive.
    QTest::newRow("beginning cut off") << one.mid(10) << QByteArray() << max << ReadStatus::Damaged
                                       << "before the offset";
    // Both headers of each entry are consistent, so only the overlap of their bytes shows the
    // problem.
    QTest::newRow("entries sharing their bytes")
        << sharedData() << QByteArray() << max << ReadStatus::Damaged << "two entries share the same bytes";
    // One entry over limits::kMaxZipEntries, and the detail gives the count, 10001.
    QTest::newRow("too many entries") << manyEntries(limits::kMaxZipEntries + 1) << QByteArray() << max
                                      << ReadStatus::LimitExceeded << "has 10001 entries";
    // Offset 35 is the first byte of a.xml's deflated data. 0x07 marks a final block of the
    // reserved type 3, which inflation cannot decode.
    QTest::newRow("deflate data invalid") << patched(one, 35, 0x07, 1) << QByteArray("a.xml") << max
                                          << ReadStatus::Damaged << "\"a.xml\" cannot be inflated";
    // Flag bit 0, set in both headers, marks the entry encrypted. The package opens, but reading
    // the part reports Encrypted.
    QTest::newRow("encrypted entry") << zipOf({ { "a.xml", text, true, -1, -1, -1, {}, 1 } }) << QByteArray("a.xml")
                                     << max << ReadStatus::Encrypted << "\"a.xml\" is encrypted";
    // The data is intact, but the recorded checksum does not match it. The stored row below shows
    // the same check without deflate.
    QTest::newRow("wrong checksum") << zipOf({ { "a.xml", text, true, -1, 12345 } }) << QByteArray("a.xml") << max
                                    << ReadStatus::Damaged << "\"a.xml\" fails its checksum";
    QTest::newRow("stored, wrong checksum") << zipOf({ { "a.xml", text, false, -1, 12345 } }) << QByteArray("a.xml")
                                            << max << ReadStatus::Damaged << "\"a.xml\" fails its checksum";
    // The header says 1000 uncompressed bytes while 3000 inflate, and the detail gives the
    // declared size.
    QTest::newRow("more than declared") << zipOf({ { "a.xml", text, true, 1000 } }) << QByteArray("a.xml") << max
                                        << ReadStatus::Damaged << "holds more data than its header declares (1000";
    // The declared 4000 is above the real 3000, and the detail gives both counts.
    QTest::newRow("less than declared") << zipOf({ { "a.xml", text, true, 4000 } }) << QByteArray("a.xml") << max
                                        << ReadStatus::Damaged << "ends after 3000 of 4000 bytes";
    // The caller's limit of 2999 is one below the declared 3000, so the declared size alone
    // exceeds it.
    QTest::newRow("above the caller's limit") << zipOf({ { "a.xml", text } }) << QByteArray("a.xml") << qint64(2999)
                                              << ReadStatus::LimitExceeded << "declares 3000 bytes; at most 2999";
    // The zeros inflate to over 100 times their deflated size, which is reported as a limit and
    // not as damage.
    QTest::newRow("expands too much") << zipOf({ { "a.xml", zeros } }) << QByteArray("a.xml") << max
                                      << ReadStatus::LimitExceeded << "expands more than 100 times";
    // The same zeros with 1000 declared: the test expects the overrun of the declared size to be
    // reported, not the expansion ratio.
    QTest::newRow("expands beyond a small declared size")
        << zipOf({ { "a.xml", zeros, true, 1000 } }) << QByteArray("a.xml") << max << ReadStatus::Damaged
        << "holds more data than its header declares (1000";
}

void TestPackage::zip_brokenPackage_failsWithDetail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, part);
    QFETCH(qint64, maxBytes);
    QFETCH(ReadStatus, status);
    QFETCH(QString, detail);
    ZipPackage package(bytes);
    ReadResult result = package.open();
    if (!part.isEmpty()) {
        QVERIFY2(result, qPrintable(result.detail));
        // Starts non-empty so that the check below shows a failed read clears the output.
        QByteArray out("stale");
        result = package.read(part.toStdString(), out, maxBytes);
        QVERIFY(out.isEmpty()); // nothing of a part that failed is handed on
    }
    QCOMPARE(result.status, status);
    // Details are matched by substring, so the rows give only a telling fragment.
    QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
}

void TestPackage::xmlPart_refusesWhatNoPackageHolds_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("detail");
    QTest::newRow("malformed") << QByteArray("<a><b></a>") << ReadStatus::Damaged << "not well-formed XML";
    // An internal DTD with an entity is refused as Unsupported.
    QTest::newRow("document type") << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>")
                                   << ReadStatus::Unsupported << "document type";
    // Only a declaration and a comment: with no root element, the part counts as malformed.
    QTest::newRow("no element") << QByteArray("<?xml version=\"1.0\"?><!-- only this -->") << ReadStatus::Damaged
                                << "not well-formed XML";
}

void TestPackage::xmlPart_refusesWhatNoPackageHolds()
{
    QFETCH(QByteArray, xml);
    QFETCH(ReadStatus, status);
    QFETCH(QString, detail);
    // Each XML text is packed alone as part.xml, so readXmlPart gets it through a real package.
    const QByteArray bytes = zipOf({ { "part.xml", xml } });
    ZipPackage package(bytes);
    QVERIFY(package.open());
    XmlPart part;
    const ReadResult result = readXmlPart(package, "part.xml", part);
    QCOMPARE(result.status, status);
    // The detail names the part as well as the reason.
    QVERIFY2(result.detail.contains(QLatin1String("\"part.xml\"")), qPrintable(result.detail));
    QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
}

// Both readers walk their part the same way: nesting up to the limit is read, past it the
// document fails and says where.
void TestPackage::xmlWalk_deepNesting_failsTheSameInBothFormats_data()
{
    QTest::addColumn<bool>("odt");
    QTest::addColumn<QString>("partName");
    QTest::newRow(".docx") << false << "word/document.xml";
    QTest::newRow(".odt") << true << "content.xml";
}

void TestPackage::xmlWalk_deepNesting_failsTheSameInBothFormats()
{
    QFETCH(bool, odt);
    QFETCH(QString, partName);
    // Builds the package at the given depth and reads it with the matching reader; an open failure
    // is returned as it is.
    const auto read = [odt](int depth) {
        const QByteArray bytes = odt ? odtNested(depth) : docxNested(depth);
        ZipPackage package(bytes);
        if (ReadResult opened = package.open(); !opened)
            return opened;
        return odt ? readOdt(package, false) : readOoxml(package, false);
    };
    // The body (or text) and the paragraph's own levels count too; 250 wrappers stay inside.
    const ReadResult inside = read(250);
    QVERIFY2(inside, qPrintable(inside.detail));
    // All the wrappers yield a single row with the single cell "deep".
    QCOMPARE(inside.content.rows.size(), 1);
    QCOMPARE(inside.content.rows.front().cells, QStringList { QStringLiteral("deep") });

    const ReadResult deep = read(300);
    QCOMPARE(deep.status, ReadStatus::LimitExceeded);
    // The detail is compared whole, so both readers must word it alike, differing only in the
    // part's name.
    QCOMPARE(deep.detail, QStringLiteral("the part \"%1\" nests elements more than 256 levels deep").arg(partName));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
