#!/usr/bin/env python3
"""Writes a deterministic set of documents for timing the import.

Usage: make_documents.py [--count N] [--seed S] [--formats docx,odt,rtf,doc] [--text-kb K]
                         [--tables] [--pictures] [--soffice] OUTPUT_FOLDER

Every document holds about K kilobytes of text (UTF-8) in paragraphs of words from a fixed
vocabulary with a few non-ASCII words; with --tables every fifth document also has a small table,
with --pictures every tenth a small PNG picture. Formats are used in turn (doc0001.docx,
doc0002.odt, ...). The same arguments always give byte-identical files (fixed zip timestamps).

.doc files cannot be written with the standard library: with --soffice a few are converted by
LibreOffice once and copied; without it (or when that fails) the .doc fixtures of tests/data are
copied. Either way their text size does not follow --text-kb.
"""
import argparse
import glob
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

WORDS = ("alpha beta gamma delta report annual budget total region north south east west "
         "quarter revenue cost margin item value note summary draft final review plan").split()
# Non-ASCII words make the staged text's encoding matter.
WIDE_WORDS = ["Привет", "мир", "größe", "café", "naïve", "日本語"]
FIXED_TIME = (2020, 1, 1, 0, 0, 0)
HERE = os.path.dirname(os.path.abspath(__file__))

DOCX_CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="png" ContentType="image/png"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>"""

DOCX_ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>"""

DOCX_DOC_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"/>
</Relationships>"""

DOCX_NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
           'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
           'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
           'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
           'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"')

DOCX_PICTURE = """<w:p><w:r><w:drawing><wp:inline><wp:extent cx="190500" cy="190500"/><wp:docPr id="1" name="p"/>
<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>
<pic:nvPicPr><pic:cNvPr id="1" name="p.png"/><pic:cNvPicPr/></pic:nvPicPr>
<pic:blipFill><a:blip r:embed="rIdImg"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic>
</wp:inline></w:drawing></w:r></w:p>"""

ODT_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
          'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
          'xmlns:xlink="http://www.w3.org/1999/xlink"')

ODT_MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>"""


class Document:
    """The format-free content of one document: paragraphs, an optional table and picture."""

    def __init__(self, rng, number, text_bytes, with_table, with_picture):
        self.paragraphs = ["Document %d" % number]
        size = len(self.paragraphs[0])
        while size < text_bytes:
            words = []
            for _ in range(rng.randint(4, 16)):
                words.append(rng.choice(WIDE_WORDS) if rng.random() < 0.05 else rng.choice(WORDS))
            line = " ".join(words)
            self.paragraphs.append(line)
            size += len(line.encode("utf-8")) + 1
        self.table = None
        if with_table:
            self.table = [["%s%d" % (rng.choice(WORDS), r) for _ in range(3)] for r in range(rng.randint(2, 4))]
        self.picture = png(8, 8, (rng.randrange(256), 80, 160)) if with_picture else None


def png(width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def write_zip(path, parts):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data, compress in parts:
            info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED if compress else zipfile.ZIP_STORED
            archive.writestr(info, data)


def write_docx(path, doc):
    def paragraph(text):
        return '<w:p><w:r><w:t xml:space="preserve">%s</w:t></w:r></w:p>' % xml_escape(text)

    body = [paragraph(text) for text in doc.paragraphs]
    if doc.table:
        rows = ("<w:tr>%s</w:tr>" % "".join("<w:tc>%s</w:tc>" % paragraph(cell) for cell in row) for row in doc.table)
        body.append("<w:tbl>%s</w:tbl>" % "".join(rows))
    if doc.picture:
        body.append(DOCX_PICTURE)
    xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<w:document %s><w:body>%s</w:body></w:document>' % (DOCX_NS, "".join(body)))
    parts = [("[Content_Types].xml", DOCX_CONTENT_TYPES, True), ("_rels/.rels", DOCX_ROOT_RELS, True),
             ("word/document.xml", xml.encode("utf-8"), True)]
    if doc.picture:
        parts.append(("word/_rels/document.xml.rels", DOCX_DOC_RELS, True))
        parts.append(("word/media/image1.png", doc.picture, True))
    write_zip(path, parts)


def write_odt(path, doc):
    def paragraph(text):
        return "<text:p>%s</text:p>" % xml_escape(text)

    body = [paragraph(text) for text in doc.paragraphs]
    if doc.table:
        rows = ("<table:table-row>%s</table:table-row>"
                % "".join("<table:table-cell>%s</table:table-cell>" % paragraph(cell) for cell in row)
                for row in doc.table)
        body.append('<table:table table:name="T1"><table:table-column table:number-columns-repeated="3"/>%s'
                    "</table:table>" % "".join(rows))
    if doc.picture:
        body.append('<text:p><draw:frame svg:width="0.2in" svg:height="0.2in"><draw:image '
                    'xlink:href="Pictures/p.png"/></draw:frame></text:p>')
    xml = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content %s office:version="1.2">'
           "<office:body><office:text>%s</office:text></office:body></office:document-content>"
           % (ODT_NS, "".join(body)))
    parts = [("mimetype", b"application/vnd.oasis.opendocument.text", False),
             ("content.xml", xml.encode("utf-8"), True), ("META-INF/manifest.xml", ODT_MANIFEST, True)]
    if doc.picture:
        parts.append(("Pictures/p.png", doc.picture, False))
    write_zip(path, parts)


def rtf_escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif code < 128:
            out.append(ch)
        else:
            # \uN takes a signed 16-bit number; "?" is the fallback for readers without Unicode.
            out.append("\\u%d?" % (code - 65536 if code > 32767 else code))
    return "".join(out)


def write_rtf(path, doc):
    lines = ["{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"]
    lines.extend("\\pard %s\\par" % rtf_escape(text) for text in doc.paragraphs)
    if doc.table:
        for row in doc.table:
            cells = "".join("\\cellx%d" % (1500 * (c + 1)) for c in range(len(row)))
            lines.append("\\trowd%s\\pard\\intbl %s\\cell\\row"
                         % (cells, "\\cell ".join(rtf_escape(cell) for cell in row)))
    if doc.picture:
        lines.append("\\pard{\\pict\\pngblip\\picw8\\pich8 %s}\\par" % doc.picture.hex())
    lines.append("}")
    with open(path, "w", encoding="ascii", newline="\r\n") as out:
        out.write("\n".join(lines))


def doc_sources(count, seed, text_kb, use_soffice):
    """A few .doc files to copy: converted by LibreOffice when asked and possible, else fixtures."""
    if use_soffice and shutil.which("soffice"):
        scratch = tempfile.mkdtemp(prefix="paragrid-doc-")
        try:
            rng = random.Random(seed + 7919)
            sources = []
            for number in range(1, min(count, 3) + 1):
                name = os.path.join(scratch, "src%d.docx" % number)
                write_docx(name, Document(rng, number, text_kb * 1024, number == 1, False))
                sources.append(name)
            profile = "file://" + os.path.join(scratch, "profile")
            subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "doc",
                            "--outdir", scratch] + sources, check=True, timeout=300,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            converted = sorted(glob.glob(os.path.join(scratch, "src*.doc")))
            if converted:
                kept = tempfile.mkdtemp(prefix="paragrid-docs-")
                for name in converted:
                    shutil.copy(name, kept)
                return sorted(glob.glob(os.path.join(kept, "*.doc")))
        except (subprocess.SubprocessError, OSError) as error:
            print("make_documents: LibreOffice conversion failed (%s); using fixtures" % error, file=sys.stderr)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    fixtures = os.path.join(HERE, os.pardir, "tests", "data")
    names = ("doc_common.doc", "doc_no_table.doc", "doc_unicode.doc", "doc_picture.doc")
    return [os.path.join(fixtures, name) for name in names if os.path.exists(os.path.join(fixtures, name))]


WRITERS = {"docx": write_docx, "odt": write_odt, "rtf": write_rtf}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--formats", default="docx", help="comma-separated: docx, odt, rtf, doc")
    parser.add_argument("--text-kb", type=float, default=1.0, help="text per document in kilobytes")
    parser.add_argument("--tables", action="store_true")
    parser.add_argument("--pictures", action="store_true")
    parser.add_argument("--soffice", action="store_true", help="make .doc files with LibreOffice")
    args = parser.parse_args()

    formats = [name.strip().lower() for name in args.formats.split(",") if name.strip()]
    unknown = [name for name in formats if name not in WRITERS and name != "doc"]
    if not formats or unknown:
        parser.error("unknown format(s): %s" % ", ".join(unknown or ["(none)"]))
    rng = random.Random(args.seed)
    os.makedirs(args.output, exist_ok=True)
    doc_files = doc_sources(args.count, args.seed, int(args.text_kb), args.soffice) if "doc" in formats else []
    if "doc" in formats and not doc_files:
        parser.error("no .doc sources: install LibreOffice or keep tests/data")
    text_bytes = int(args.text_kb * 1024)
    total = 0
    for number in range(1, args.count + 1):
        kind = formats[(number - 1) % len(formats)]
        path = os.path.join(args.output, "doc%05d.%s" % (number, kind))
        # Every document draws from the generator, whatever its format, so a set's text does not
        # depend on which formats are mixed in.
        doc = Document(rng, number, text_bytes, args.tables and number % 5 == 0,
                       args.pictures and number % 10 == 0)
        if kind == "doc":
            shutil.copyfile(doc_files[(number - 1) % len(doc_files)], path)
        else:
            WRITERS[kind](path, doc)
            total += sum(len(text.encode("utf-8")) + 1 for text in doc.paragraphs)
    print("%d documents, %.1f MB of paragraph text (not counting .doc copies) in %s"
          % (args.count, total / 1e6, args.output))


if __name__ == "__main__":
    main()
