#!/usr/bin/env python3
"""Makes a corpus of documents for the fidelity harness (tools/fidelity/run.sh).

Usage: tools/fidelity/make_corpus.py OUT_DIR [--count N] [--seed S] [--no-convert]

N source documents (default: one of each class) cycle through the classes below. A file's name
starts with its class. Word documents are written with python-docx (numbering, notes, fields, text
boxes and revisions as raw WordprocessingML) and converted by headless LibreOffice into .doc, .rtf
and .odt versions of the same text. What no tool saves is built byte by byte: Word 6/95 .doc, RTF
with font code pages and odd groups, text files in legacy code pages, packages with zip oddities,
.docm/.dotm, encrypted packages. For those the generator knows the text a reader must see and
writes it to OUT_DIR/expected/<file name>.txt, which run.sh prefers to LibreOffice's export.
The same seed gives the same text; files LibreOffice writes differ only in their time stamps.
Needs python3-docx, python3-cryptography and (unless --no-convert) soffice.
"""
import argparse
import base64
import hashlib
import hmac
import io
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import warnings
import zipfile
from xml.sax.saxutils import escape

try:
    import docx
except ImportError:  # python-docx comes with Debian's python3, which another python3 first on PATH may hide
    if os.path.exists('/usr/bin/python3') and sys.executable != '/usr/bin/python3':
        os.execv('/usr/bin/python3', ['/usr/bin/python3'] + sys.argv)
    raise
from docx.enum.style import WD_STYLE_TYPE
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fixtures'))
# The compound-file writer of the fixtures, and their Word 6 writer with paragraph and character properties.
from make_binary_fixtures import Compound, w6_numbered, word6_file  # noqa: E402

WORDS = ('harbour lantern meadow copper violet ember quartz willow saddle orchard timber falcon '
         'glacier pebble thistle canyon marble juniper beacon hollow prairie cobalt velvet '
         'ledger summit rivulet tundra bramble cedar lagoon nectar obsidian pigment quiver '
         'ridge sorrel trellis umber vessel wicker yarrow zephyr anchor basalt cinder dune').split()
CYRILLIC = 'пример текст документ строка таблица слово север город река поле окно книга'.split()
CENTRAL = 'źródło żółw łąka ściana gęś čaj řeka dům šťáva ő űr'.split()
JAPANESE = ['日本語', '文書', 'テスト', '東京', '会社', '表示', '確認', 'ソフト', '名前', '漢字']
GREEK = 'αλφα βήτα γάμμα δέλτα'.split()
GONE = 'retracted withdrawn struck expunged'.split()  # words a reader must never show


def words(rng, n):
    return ' '.join(rng.choice(WORDS) for _ in range(n))


def sentence(rng, lo=4, hi=10):
    text = words(rng, rng.randint(lo, hi))
    return text[0].upper() + text[1:] + '.'


# --- .docx through python-docx ------------------------------------------------------------------------

W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
VML = 'urn:schemas-microsoft-com:vml'


def frag(xml):
    """One WordprocessingML element from text; w: and the other usual prefixes are declared."""
    return parse_xml(re.sub(r'^<([\w:]+)', r'<\1 ' + nsdecls('w', 'wp', 'a', 'r'), xml, 1))


def run_xml(text):
    return '<w:r><w:t xml:space="preserve">%s</w:t></w:r>' % escape(text)


def new_document():
    doc = docx.Document()
    doc.core_properties.author = 'Jane Roe'
    doc.core_properties.title = 'Corpus'
    return doc


def abstract_num(doc, aid, levels):
    """levels: (numFmt, lvlText, start) per level, from level 0."""
    numbering = doc.part.numbering_part.element
    lvls = ''.join('<w:lvl w:ilvl="%d"><w:start w:val="%d"/><w:numFmt w:val="%s"/><w:lvlText w:val="%s"/>'
                   '<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="%d" w:hanging="360"/></w:pPr></w:lvl>'
                   % (i, start, fmt, escape(text, {'"': '&quot;'}), 720 * (i + 1))
                   for i, (fmt, text, start) in enumerate(levels))
    element = frag('<w:abstractNum w:abstractNumId="%d"><w:multiLevelType w:val="multilevel"/>%s</w:abstractNum>'
                   % (aid, lvls))
    nums = numbering.findall(qn('w:num'))
    if nums:
        nums[0].addprevious(element)
    else:
        numbering.append(element)


def num(doc, nid, aid, restart=None):
    """A list instance of an abstract list; restart: the level-0 start that overrides the list's."""
    override = ('<w:lvlOverride w:ilvl="0"><w:startOverride w:val="%d"/></w:lvlOverride>' % restart
                if restart is not None else '')
    doc.part.numbering_part.element.append(
        frag('<w:num w:numId="%d"><w:abstractNumId w:val="%d"/>%s</w:num>' % (nid, aid, override)))


def set_num(ppr_owner, nid, ilvl=0):
    numpr = ppr_owner.get_or_add_pPr().get_or_add_numPr()
    numpr.get_or_add_ilvl().val = ilvl
    numpr.get_or_add_numId().val = nid


def numbered(doc, text, nid, ilvl=0):
    paragraph = doc.add_paragraph(text)
    set_num(paragraph._p, nid, ilvl)
    return paragraph


def raw_paragraph(doc, inner):
    """A paragraph whose runs are given as WordprocessingML."""
    paragraph = doc.add_paragraph()
    for element in parse_xml('<w:p %s>%s</w:p>' % (nsdecls('w', 'wp', 'a', 'r'), inner)):
        paragraph._p.append(element)
    return paragraph


def ordinary(doc, rng):
    doc.add_heading(sentence(rng, 2, 4)[:-1], 1)
    doc.add_paragraph(sentence(rng) + ' ' + sentence(rng))
    paragraph = doc.add_paragraph(sentence(rng) + ' ')
    paragraph.add_run(rng.choice(WORDS)).bold = True
    paragraph.add_run(' ' + words(rng, 3) + ' ')
    paragraph.add_run(rng.choice(WORDS)).italic = True
    paragraph.add_run('.')
    doc.add_heading(sentence(rng, 2, 3)[:-1], 2)
    rows, cols = rng.randint(2, 4), rng.randint(2, 3)
    table = doc.add_table(rows=rows, cols=cols)
    for r in range(rows):
        for c in range(cols):
            table.cell(r, c).text = words(rng, rng.randint(1, 3))
    doc.add_paragraph(sentence(rng))


def make_para(doc, rng):
    ordinary(doc, rng)
    paragraph = doc.add_paragraph(words(rng, 3))
    paragraph.add_run().add_break()
    paragraph.add_run(words(rng, 3) + '\t' + words(rng, 2))
    doc.add_paragraph(' '.join(rng.sample(CYRILLIC, 4)) + ' ' + ' '.join(rng.sample(GREEK, 2)))
    table = doc.add_table(rows=2, cols=3)
    merged = table.cell(0, 0).merge(table.cell(0, 1))
    merged.text = words(rng, 2)
    for r, c in ((0, 2), (1, 0), (1, 1)):
        table.cell(r, c).text = words(rng, 2)
    inner = table.cell(1, 2).add_table(rows=2, cols=2)  # a nested table
    for r in range(2):
        for c in range(2):
            inner.cell(r, c).text = words(rng, 1)
    doc.add_page_break()
    doc.add_paragraph(sentence(rng))


def make_list(doc, rng):
    abstract_num(doc, 101, [('decimal', '%1.', 1), ('lowerLetter', '%2)', 1), ('lowerRoman', '%3.', 1)])
    abstract_num(doc, 102, [('decimal', '%1.', 1), ('decimal', '%1.%2.', 1), ('decimal', '%1.%2.%3.', 1)])
    abstract_num(doc, 103, [('upperRoman', '%1.', 1)])
    abstract_num(doc, 104, [('upperLetter', '(%1)', 1)])
    abstract_num(doc, 105, [('decimal', 'Step %1:', rng.randint(2, 5))])
    abstract_num(doc, 106, [('bullet', '\u2022', 1)])
    abstract_num(doc, 107, [('decimalZero', '%1.', 1)])
    abstract_num(doc, 108, [('decimal', '%1)', 1)])
    for nid, aid in ((201, 101), (202, 102), (203, 103), (204, 104), (205, 105), (206, 106), (207, 107),
                     (208, 108)):
        num(doc, nid, aid)
    num(doc, 209, 101, restart=1)  # the same list started again
    doc.add_paragraph(sentence(rng))
    for _ in range(3):
        numbered(doc, words(rng, 3), 201)
    numbered(doc, words(rng, 2), 201, 1)
    numbered(doc, words(rng, 2), 201, 1)
    numbered(doc, words(rng, 2), 201, 2)
    doc.add_paragraph('Interruption: ' + sentence(rng))
    for _ in range(2):
        numbered(doc, words(rng, 3), 201)  # continues after the interruption
    doc.add_paragraph(sentence(rng))
    for _ in range(2):
        numbered(doc, words(rng, 3), 209)  # restarts at 1
    for level in (0, 1, 1, 2, 0, 1):
        numbered(doc, words(rng, 3), 202, level)
    for nid in (203, 204, 205, 207, 208):
        for _ in range(rng.randint(2, 4)):
            numbered(doc, words(rng, 3), nid)
    for _ in range(2):
        numbered(doc, words(rng, 3), 206)  # bullets give nothing
    table = doc.add_table(rows=1, cols=2)
    table.cell(0, 0).text = words(rng, 2)
    cell = table.cell(0, 1)
    cell.text = words(rng, 2)
    set_num(cell.paragraphs[0]._p, 208)  # a list in a cell, continuing the one above
    set_num(cell.add_paragraph(words(rng, 2))._p, 208)
    # Numbering through a style and a style based on it.
    abstract_num(doc, 110, [('lowerLetter', '%1.', 1)])
    num(doc, 210, 110)
    base = doc.styles.add_style('Numbered Point', WD_STYLE_TYPE.PARAGRAPH)
    base.base_style = doc.styles['Normal']
    set_num(base.element, 210)
    derived = doc.styles.add_style('Numbered Point Bold', WD_STYLE_TYPE.PARAGRAPH)
    derived.base_style = base
    derived.font.bold = True
    for style in ('Numbered Point', 'Numbered Point Bold', 'Numbered Point'):
        doc.add_paragraph(words(rng, 3), style=style)
    set_num(doc.add_paragraph(words(rng, 3), style='Numbered Point')._p, 0)  # list 0: none, whatever the style
    # A list instance that defines its first level anew.
    doc.part.numbering_part.element.append(frag(
        '<w:num w:numId="211"><w:abstractNumId w:val="101"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="5"/>'
        '<w:lvl w:ilvl="0"><w:start w:val="5"/><w:numFmt w:val="upperLetter"/><w:lvlText w:val="%1."/>'
        '<w:lvlJc w:val="left"/></w:lvl></w:lvlOverride></w:num>'))
    for _ in range(2):
        numbered(doc, words(rng, 3), 211)
    doc.add_paragraph(sentence(rng))
    # Drawn formats, texts and starts (past z and 99 at times), so that a larger corpus varies.
    formats = ['decimal', 'lowerLetter', 'upperLetter', 'lowerRoman', 'upperRoman', 'decimalZero']
    for aid in (112, 113):
        first = rng.choice(['%1.', '%1)', '(%1)', '%1', 'Item %1:'])
        second = rng.choice(['%1.%2.', '%1-%2', '%2)', '(%2)'])
        abstract_num(doc, aid, [(rng.choice(formats), first, rng.choice([1, 2, 5, 24, 27, 98])),
                                (rng.choice(formats), second, rng.choice([1, 3]))])
        num(doc, aid + 100, aid)
        for _ in range(rng.randint(3, 5)):
            numbered(doc, words(rng, 3), aid + 100, rng.choice([0, 0, 1]))


def make_heading(doc, rng):
    abstract_num(doc, 120, [('decimal', '%1.', 1), ('decimal', '%1.%2.', 1), ('decimal', '%1.%2.%3', 1)])
    num(doc, 220, 120)
    for level in (1, 2, 3):
        set_num(doc.styles['Heading %d' % level].element, 220, level - 1)
    for level in (1, 2, 2, 3, 3, 1, 2, 1):
        doc.add_heading(words(rng, 2), level)
        doc.add_paragraph(sentence(rng))


def field(instr, result):
    return ('<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> %s </w:instrText>'
            '</w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>%s<w:r><w:fldChar w:fldCharType="end"/></w:r>'
            % (escape(instr), run_xml(result)))


def make_field(doc, rng):
    ordinary(doc, rng)
    raw_paragraph(doc, run_xml('See ') + field('HYPERLINK "http://example.com/quill"', words(rng, 2))
                  + run_xml(' ' + sentence(rng)))
    raw_paragraph(doc, run_xml('Written by ') + field('AUTHOR \\* MERGEFORMAT', 'Jane Roe') + run_xml('.'))
    raw_paragraph(doc, run_xml('Titled ') + '<w:fldSimple w:instr=" TITLE "><w:r><w:t>Corpus</w:t></w:r></w:fldSimple>')


def make_fieldcalc(doc, rng):
    doc.add_paragraph(sentence(rng))
    raw_paragraph(doc, run_xml('Dated ') + field('DATE \\@ "d MMMM yyyy"', '3 March 2019') + run_xml('.'))
    raw_paragraph(doc, run_xml('Owner ') + field('AUTHOR', 'Quentin Oldname') + run_xml('.'))
    raw_paragraph(doc, run_xml('Page ') + '<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>'
                  + run_xml(' of ') + field('NUMPAGES \\* MERGEFORMAT', '1'))
    doc.add_paragraph(sentence(rng))


def make_note(doc, rng, notes):
    for kind in ('footnote', 'endnote', 'footnote'):
        notes.append((kind, len(notes) + 1, sentence(rng)))
        raw_paragraph(doc, run_xml(sentence(rng)[:-1])
                      + '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:%sReference w:id="%d"/></w:r>'
                      % (kind, len(notes)) + run_xml(' ' + sentence(rng)))
    ordinary(doc, rng)


def vml_box(text, shape_id):
    return ('<w:pict><v:shape xmlns:v="%s" id="box%d" type="#_x0000_t202" style="width:180pt;height:40pt">'
            '<v:textbox><w:txbxContent><w:p>%s</w:p></w:txbxContent></v:textbox></v:shape></w:pict>'
            % (VML, shape_id, run_xml(text)))


def drawing_box(text, shape_id):
    """A DrawingML text box with the VML fallback that Word writes beside it: one text, shown once."""
    return ('<w:r><mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
            '<mc:Choice xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" Requires="wps">'
            '<w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="1" '
            'behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
            '<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>'
            '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
            '<wp:extent cx="2286000" cy="508000"/><wp:wrapSquare wrapText="bothSides"/>'
            '<wp:docPr id="%d" name="Text Box %d"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData '
            'uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp>'
            '<wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="2286000" cy="508000"/>'
            '</a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx><w:txbxContent>'
            '<w:p>%s</w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>'
            '</wp:anchor></w:drawing></mc:Choice><mc:Fallback>%s</mc:Fallback></mc:AlternateContent></w:r>'
            % (shape_id, shape_id, run_xml(text), vml_box(text, shape_id)))


def make_textbox(doc, rng):
    doc.add_paragraph(sentence(rng))
    box = sentence(rng)
    raw_paragraph(doc, run_xml(sentence(rng) + ' ') + '<w:r>%s</w:r>' % vml_box(box, 3))
    box = sentence(rng)
    raw_paragraph(doc, run_xml(sentence(rng) + ' ') + drawing_box(box, 7))
    framed = doc.add_paragraph(sentence(rng))
    framed._p.get_or_add_pPr().append(frag('<w:framePr w:w="3000" w:h="600" w:hSpace="180" w:wrap="around" '
                                           'w:vAnchor="text" w:hAnchor="page" w:x="1500" w:y="1"/>'))
    doc.add_paragraph(sentence(rng))


def make_revision(doc, rng):
    stamp = 'w:author="Jane Roe" w:date="2020-01-01T00:00:00Z"'
    doc.add_paragraph(sentence(rng))
    raw_paragraph(doc, run_xml(words(rng, 3) + ' ')
                  + '<w:ins w:id="1" %s>%s</w:ins>' % (stamp, run_xml(words(rng, 2) + ' '))
                  + '<w:del w:id="2" %s><w:r><w:delText xml:space="preserve">%s </w:delText></w:r></w:del>'
                  % (stamp, ' '.join(rng.sample(GONE, 2))) + run_xml(words(rng, 3) + '.'))
    raw_paragraph(doc, '<w:del w:id="3" %s><w:r><w:delText>%s</w:delText></w:r></w:del>' % (stamp, rng.choice(GONE))
                  + run_xml(sentence(rng)))
    ordinary(doc, rng)


def make_shy(doc, rng):
    """Soft hyphens inside words, as Word writes them and as a raw U+00AD."""
    doc.add_paragraph(sentence(rng))
    for _ in range(3):
        word = rng.choice([w for w in WORDS if len(w) > 6])
        cut = len(word) // 2
        raw_paragraph(doc, run_xml(words(rng, 3) + ' ' + word[:cut]) + '<w:r><w:softHyphen/></w:r>'
                      + run_xml(word[cut:] + ' ' + words(rng, 2) + ' ' + word[:cut] + '\u00ad' + word[cut:] + '.'))
    ordinary(doc, rng)


# --- OpenDocument lists by hand (LibreOffice's own .odt lists are those it converted from .docx) ------------

ODF_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"')
ODF_STYLES = '''<office:styles>
<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph"
 style:default-outline-level="1"/>
<style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph"
 style:default-outline-level="2"/>
<text:outline-style style:name="Outline">
 <text:outline-level-style text:level="1" style:num-format="1" style:num-suffix="."/>
 <text:outline-level-style text:level="2" style:num-format="1" style:num-suffix="." text:display-levels="2"/>
</text:outline-style>
<text:list-style style:name="L1">
 <text:list-level-style-number text:level="1" style:num-format="a" style:num-suffix=")"/>
 <text:list-level-style-number text:level="2" style:num-format="i" style:num-prefix="(" style:num-suffix=")"/>
</text:list-style>
<text:list-style style:name="L2">
 <text:list-level-style-number text:level="1" style:num-format="I" style:num-suffix="." text:start-value="4"/>
</text:list-style>
<text:list-style style:name="L3">
 <text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix="."/>
 <text:list-level-style-number text:level="2" style:num-format="1" style:num-suffix="." text:display-levels="2"/>
</text:list-style>
<text:list-style style:name="L4"><text:list-level-style-bullet text:level="1" text:bullet-char="\u2022"/></text:list-style>
</office:styles>'''


def odt_lists(rng, name):
    def items(count, nested=None, start=None):
        first = ' text:start-value="%d"' % start if start else ''
        out = ''.join('<text:list-item%s><text:p>%s</text:p></text:list-item>' % (first if i == 0 else '', words(rng, 3))
                      for i in range(count))
        if nested:
            out += '<text:list-item><text:p>%s</text:p><text:list>%s</text:list></text:list-item>' % (
                words(rng, 2), items(nested))
        return out

    def heading(level):
        return ('<text:h text:style-name="Heading_20_%d" text:outline-level="%d">%s</text:h><text:p>%s</text:p>'
                % (level, level, words(rng, 2), sentence(rng)))
    body = (heading(1) + heading(2) + heading(2)
            + '<text:list text:style-name="L1">%s</text:list>' % items(2, nested=2)
            + '<text:p>%s</text:p>' % sentence(rng)
            + '<text:list text:style-name="L1" text:continue-numbering="true">%s</text:list>' % items(2)
            + '<text:list text:style-name="L2">%s</text:list>' % items(2)
            + '<text:list text:style-name="L3">%s</text:list>' % items(2, nested=2, start=7)
            + '<text:list xml:id="kept" text:style-name="L3">%s</text:list>' % items(2)
            + '<text:p>%s</text:p>' % sentence(rng)
            + '<text:list text:style-name="L3">%s</text:list>' % items(1)
            + '<text:list text:continue-list="kept" text:style-name="L3">%s</text:list>' % items(2)
            + '<text:list text:style-name="L4">%s</text:list>' % items(2) + heading(1) + heading(2))
    parts = {
        'mimetype': b'application/vnd.oasis.opendocument.text',
        'META-INF/manifest.xml': ('<?xml version="1.0" encoding="UTF-8"?><manifest:manifest xmlns:manifest="urn:oasis:'
                                  'names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2"><manifest:file-entry '
                                  'manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>'
                                  '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                                  '<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>'
                                  '</manifest:manifest>').encode(),
        'styles.xml': ('<?xml version="1.0" encoding="UTF-8"?><office:document-styles %s>%s</office:document-styles>'
                       % (ODF_NS, ODF_STYLES)).encode('utf-8'),
        'content.xml': ('<?xml version="1.0" encoding="UTF-8"?><office:document-content %s><office:body><office:text>'
                        '%s</office:text></office:body></office:document-content>' % (ODF_NS, body)).encode('utf-8')}
    return {name + '.odt': odf_zip(parts)}, {}


def odf_zip(parts):
    """An OpenDocument package: the media type first and stored, fixed time stamps."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo('mimetype', STAMP), parts.pop('mimetype'), zipfile.ZIP_STORED)
        for name, data in parts.items():
            z.writestr(zipfile.ZipInfo(name, STAMP), data, zipfile.ZIP_DEFLATED)
    return out.getvalue()


# --- package surgery --------------------------------------------------------------------------------

DROPPED = ('docProps/thumbnail.jpeg', 'word/stylesWithEffects.xml', 'customXml/')
STAMP = (2020, 1, 1, 0, 0, 0)


def unzip(data):
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        return {name: z.read(name) for name in z.namelist()}


def zip_parts(parts):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for name in sorted(parts, key=lambda n: (n != '[Content_Types].xml', n)):
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, parts[name])
    return out.getvalue()


def slim(doc):
    """The saved document without the parts no reader needs, with fixed time stamps."""
    buffer = io.BytesIO()
    doc.save(buffer)
    parts = {n: d for n, d in unzip(buffer.getvalue()).items() if not n.startswith(DROPPED)}
    for name in [n for n in parts if n.endswith('.rels')]:
        parts[name] = re.sub(rb'<Relationship [^>]*Target="[^"]*(thumbnail\.jpeg|stylesWithEffects\.xml|customXml/'
                             rb'[^"]*)"[^>]*/>', b'', parts[name])
    parts['[Content_Types].xml'] = re.sub(rb'<Override PartName="/(docProps/thumbnail\.jpeg|word/stylesWithEffects'
                                          rb'\.xml|customXml/[^"]*)"[^>]*/>', b'', parts['[Content_Types].xml'])
    # Only the styles in use (and those they name), no latent styles: a tenth of the size.
    styles = re.sub(r'<w:latentStyles.*?</w:latentStyles>', '', parts['word/styles.xml'].decode(), flags=re.S)
    blocks = {re.search(r'w:styleId="([^"]+)"', b).group(1): b
              for b in re.findall(r'<w:style [^>]*>.*?</w:style>', styles, re.S)}
    keep = set(re.findall(r'w:(?:pStyle|rStyle|tblStyle) w:val="([^"]+)"', parts['word/document.xml'].decode()))
    keep |= {i for i, b in blocks.items() if 'w:default="1"' in b}
    while True:
        named = {v for i in keep if i in blocks
                 for v in re.findall(r'<w:(?:basedOn|link|next) w:val="([^"]+)"', blocks[i])} - keep
        if not named:
            break
        keep |= named
    parts['word/styles.xml'] = re.sub(r'<w:style [^>]*>.*?</w:style>', lambda m: m.group(0) if re.search(
        r'w:styleId="([^"]+)"', m.group(0)).group(1) in keep else '', styles, flags=re.S).encode()
    return parts


def add_part(parts, name, content_type, rel_type, xml):
    parts[name] = xml.encode('utf-8')
    parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace(
        b'</Types>', ('<Override PartName="/%s" ContentType="%s"/></Types>' % (name, content_type)).encode())
    parts['word/_rels/document.xml.rels'] = parts['word/_rels/document.xml.rels'].replace(
        b'</Relationships>', ('<Relationship Id="rIdX%s" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                              'relationships/%s" Target="%s"/></Relationships>'
                              % (rel_type, rel_type, name.split('/', 1)[1])).encode())


def add_notes(parts, notes):
    for kind in ('footnote', 'endnote'):
        body = ''.join('<w:%s w:id="%d"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:%sRef/></w:r>%s'
                       '</w:p></w:%s>' % (kind, nid, kind, run_xml(' ' + text), kind)
                       for k, nid, text in notes if k == kind)
        xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:%ss xmlns:w="%s">'
               '<w:%s w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:%s>'
               '<w:%s w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:%s>'
               '%s</w:%ss>' % (kind, W_NS, kind, kind, kind, kind, body, kind))
        add_part(parts, 'word/%ss.xml' % kind,
                 'application/vnd.openxmlformats-officedocument.wordprocessingml.%ss+xml' % kind, kind + 's', xml)


def body_text(doc):
    """The text of a document without lists, fields or nested tables, one line a paragraph or row; a text
    box's text stays in the paragraph it is anchored in, once (not again from the fallback picture)."""
    def text(element):
        fallback = '{http://schemas.openxmlformats.org/markup-compatibility/2006}Fallback'
        return ''.join(t.text or '' for t in element.iter(qn('w:t'))
                       if not any(a.tag == fallback for a in t.iterancestors()))
    lines = []
    for block in doc.element.body.iterchildren():
        if block.tag == qn('w:p'):
            lines.append(text(block))
        elif block.tag == qn('w:tbl'):
            lines += ['\t'.join(text(cell) for cell in row.iter(qn('w:tc'))) for row in block.iter(qn('w:tr'))]
    return '\n'.join(lines) + '\n'


def plain_doc(rng):
    doc = new_document()
    for _ in range(rng.randint(2, 4)):
        doc.add_paragraph(sentence(rng))
    table = doc.add_table(rows=2, cols=2)
    for r in range(2):
        for c in range(2):
            table.cell(r, c).text = words(rng, 2)
    doc.add_paragraph(sentence(rng))
    return doc


# --- zip oddities ---------------------------------------------------------------------------------------

def local_headers(data):
    """Offsets of the local file headers of an archive without data descriptors."""
    offsets, pos = [], 0
    while data[pos:pos + 4] == b'PK\x03\x04':
        offsets.append(pos)
        size, name_len, extra_len = struct.unpack_from('<I', data, pos + 18)[0], *struct.unpack_from('<HH', data,
                                                                                                    pos + 26)
        pos += 30 + name_len + extra_len + size
    return offsets


def with_unicode_path(parts, part, shown):
    """An archive whose entry `part` carries a Unicode-path extra field (0x7075) naming `shown`."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for name in sorted(parts, key=lambda n: (n != '[Content_Types].xml', n)):
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            if name == part:
                body = struct.pack('<BI', 1, zipfile.crc32(name.encode())) + shown.encode('utf-8')
                info.extra = struct.pack('<HH', 0x7075, len(body)) + body
            z.writestr(info, parts[name])
    return out.getvalue()


def zip_files(rng, name):
    files, expected = {}, {}
    doc = plain_doc(rng)
    parts, text = slim(doc), body_text(doc)
    data = bytearray(zip_parts(parts))
    for offset in local_headers(data):  # a local time stamp unlike the central directory's
        struct.pack_into('<HH', data, offset + 10, 0x6000, 0x5A21)
    files[name + '_timestamp.docx'], expected[name + '_timestamp.docx'] = bytes(data), text
    other = plain_doc(rng)
    files[name + '_concat.docx'] = zip_parts(parts) + zip_parts(slim(other))  # the last archive is the one shown
    expected[name + '_concat.docx'] = body_text(other)
    files[name + '_unicodepath.docx'] = with_unicode_path(parts, 'word/styles.xml', 'word/styles.xml')
    expected[name + '_unicodepath.docx'] = text
    files[name + '_renamed.docx'] = with_unicode_path(parts, 'word/document.xml', 'word/elsewhere.xml')
    expected[name + '_renamed.docx'] = text
    buffer = io.BytesIO(zip_parts(parts))
    with warnings.catch_warnings(), zipfile.ZipFile(buffer, 'a', zipfile.ZIP_DEFLATED) as z:
        warnings.simplefilter('ignore')  # the point: a part stored twice
        z.writestr(zipfile.ZipInfo('word/document.xml', STAMP), parts['word/document.xml'])
    files[name + '_duplicate.docx'] = buffer.getvalue()  # must stay refused: no reference
    return files, expected


def macro_files(rng, name):
    files, expected = {}, {}
    for ext, kind in (('docm', 'document.macroEnabled.main+xml'), ('dotm', 'template.macroEnabledTemplate.main+xml')):
        doc = plain_doc(rng)
        parts = slim(doc)
        parts['[Content_Types].xml'] = re.sub(rb'application/vnd\.openxmlformats-officedocument\.wordprocessingml\.'
                                              rb'document\.main\+xml', b'application/vnd.ms-word.' + kind.encode(),
                                              parts['[Content_Types].xml'])
        files['%s.%s' % (name, ext)], expected['%s.%s' % (name, ext)] = zip_parts(parts), body_text(doc)
    return files, expected


def body_files(rng, name):
    doc, second = plain_doc(rng), plain_doc(rng)
    parts = slim(doc)
    extra = re.search(rb'<w:body>(.*?)<w:sectPr', slim(second)['word/document.xml'], re.S).group(1)
    parts['word/document.xml'] = parts['word/document.xml'].replace(b'</w:body>', b'</w:body><w:body>' + extra
                                                                    + b'</w:body>')
    return {name + '.docx': zip_parts(parts)}, {name + '.docx': body_text(doc) + body_text(second)}


# --- encrypted packages (the read-only default password) ---------------------------------------------------

DEFAULT_PASSWORD = 'VelvetSweatshop'


def aes(key, data, iv=None):
    mode = modes.CBC(iv) if iv else modes.ECB()
    encryptor = Cipher(algorithms.AES(key), mode).encryptor()
    return encryptor.update(data) + encryptor.finalize()


def pad(data, block=16):
    return data + b'\0' * (-len(data) % block)


def standard_encrypted(package, password, rng):
    salt, verifier = rng.randbytes(16), rng.randbytes(16)
    h = hashlib.sha1(salt + password.encode('utf-16-le')).digest()
    for i in range(50000):
        h = hashlib.sha1(struct.pack('<I', i) + h).digest()
    h = hashlib.sha1(h + struct.pack('<I', 0)).digest()
    x1 = hashlib.sha1(bytes(0x36 ^ (h[i] if i < 20 else 0) for i in range(64))).digest()
    x2 = hashlib.sha1(bytes(0x5C ^ (h[i] if i < 20 else 0) for i in range(64))).digest()
    key = (x1 + x2)[:16]
    csp = 'Microsoft Enhanced RSA and AES Cryptographic Provider\0'.encode('utf-16-le')
    header = struct.pack('<IIIIIIII', 0x24, 0, 0x660E, 0x8004, 128, 0x18, 0, 0) + csp
    info = (struct.pack('<HHII', 4, 2, 0x24, len(header)) + header + struct.pack('<I', 16) + salt
            + aes(key, verifier) + struct.pack('<I', 20) + aes(key, pad(hashlib.sha1(verifier).digest(), 32)))
    return info, struct.pack('<Q', len(package)) + aes(key, pad(package))


def agile_encrypted(package, password, rng):
    def sha(*chunks):
        return hashlib.sha512(b''.join(chunks)).digest()
    key_salt, pw_salt = rng.randbytes(16), rng.randbytes(16)
    secret, verifier, hmac_key = rng.randbytes(32), rng.randbytes(16), rng.randbytes(64)
    h = sha(pw_salt, password.encode('utf-16-le'))
    for i in range(100000):
        h = sha(struct.pack('<I', i), h)

    def password_key(block):
        return sha(h, block)[:32]
    blocks = {'input': bytes.fromhex('fea7d2763b4b9e79'), 'value': bytes.fromhex('d7aa0f6d3061344e'),
              'key': bytes.fromhex('146e0be7abacd0d6')}
    enc_input = aes(password_key(blocks['input']), verifier, pw_salt)
    enc_value = aes(password_key(blocks['value']), sha(verifier), pw_salt)
    enc_key = aes(password_key(blocks['key']), secret, pw_salt)
    stream = bytearray(struct.pack('<Q', len(package)))
    for index in range(0, len(package), 4096):
        stream += aes(secret, pad(package[index:index + 4096]), sha(key_salt, struct.pack('<I', index // 4096))[:16])
    enc_hmac_key = aes(secret, hmac_key, sha(key_salt, bytes.fromhex('5fb2ad010cb9e1f6'))[:16])
    enc_hmac = aes(secret, hmac.new(hmac_key, bytes(stream), hashlib.sha512).digest(),
                   sha(key_salt, bytes.fromhex('a0677f02b22c8433'))[:16])
    b64 = lambda b: base64.b64encode(b).decode()  # noqa: E731
    algorithm = ('saltSize="16" blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" '
                 'cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512"')
    xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<encryption xmlns="http://schemas.microsoft.com/'
           'office/2006/encryption" xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           '<keyData %s saltValue="%s"/><dataIntegrity encryptedHmacKey="%s" encryptedHmacValue="%s"/><keyEncryptors>'
           '<keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password"><p:encryptedKey '
           'spinCount="100000" %s saltValue="%s" encryptedVerifierHashInput="%s" encryptedVerifierHashValue="%s" '
           'encryptedKeyValue="%s"/></keyEncryptor></keyEncryptors></encryption>'
           % (algorithm, b64(key_salt), b64(enc_hmac_key), b64(enc_hmac), algorithm, b64(pw_salt), b64(enc_input),
              b64(enc_value), b64(enc_key)))
    return struct.pack('<HHI', 4, 4, 0x40) + xml.encode('utf-8'), bytes(stream)


def crypt_files(rng, name):
    files, expected = {}, {}
    for kind, encrypt, password in (('agile', agile_encrypted, DEFAULT_PASSWORD),
                                    ('standard', standard_encrypted, DEFAULT_PASSWORD),
                                    ('password', agile_encrypted, 'secret words')):
        doc = plain_doc(rng)
        info, package = encrypt(zip_parts(slim(doc)), password, rng)
        file = '%s_%s.docx' % (name, kind)
        files[file] = Compound([('EncryptionInfo', info), ('EncryptedPackage', package)]).bytes()
        if password == DEFAULT_PASSWORD:
            expected[file] = body_text(doc)  # another password stays refused: no reference
    return files, expected


# --- Word 6.0 / Word 95 (.doc without a table stream) -----------------------------------------------------

W6_FCMIN = 0x300


def w6_font_table(fonts):
    """fonts: (name, charset); a total size, then one FFN each (cbFfnM1, family, weight, chs, alt, name)."""
    body = b''
    for font, charset in fonts:
        ffn = struct.pack('<BHBB', 0x14, 400, charset, 0) + font.encode('latin-1') + b'\0'
        body += bytes([len(ffn)]) + ffn
    return struct.pack('<H', len(body) + 2) + body


def word6(runs, nfib, fonts, pieces=None, appended=b'', lid=0x0409, prc=True):
    """runs: (bytes, font index) laid out from fcMin; pieces: (start, end) byte ranges of the laid-out text
    (offsets from fcMin, or 'appended') giving the document's order: a fast-saved file's piece table.

    The FIB of these versions, as written here: 0 wIdent 0xA5DC, 2 nFib, 6 lid, 10 flags (0x0004
    fComplex, 0x00F0 cQuickSaves), 24 fcMin, 28 fcMac, 32 cbMac, 52 ccpText, then fc/lcb pairs from 88:
    184 PlcfbteChpx (BTEs of 2 bytes), 208 SttbfFfn (2-byte total size, FFNs with chs at 4), 352 Clx
    (pieces of 8 bytes, plain byte offsets); 394 pnChpFirst, 398 cpnBteChp. CHPX sprmCFtc is 93 with a
    2-byte font index. No table stream: every offset is in the WordDocument stream."""
    text = b''.join(data for data, _ in runs)
    stream = bytearray(W6_FCMIN) + text + appended
    fields = {}

    def put(data, align=1):
        while len(stream) % align:
            stream.append(0)
        offset = len(stream)
        stream.extend(data)
        return offset, len(data)
    if fonts:
        fields[208] = put(w6_font_table(fonts))
    # Character runs: one FKP page of CHPX (sprmCFtc), and its bin table.
    page = bytearray(512)
    fc, grpprls, pos = W6_FCMIN, [], 511
    bounds = [fc]
    for data, font in runs:
        fc += len(data)
        bounds.append(fc)
    if appended:
        bounds.append(fc + len(appended))
        runs = runs + [(appended, 0)]
    for i, bound in enumerate(bounds):
        struct.pack_into('<I', page, 4 * i, bound)
    for i, (_, font) in enumerate(runs):
        chpx = bytes([3, 0x5D]) + struct.pack('<H', font)
        pos = (pos - len(chpx)) & ~1
        page[pos:pos + len(chpx)] = chpx
        page[4 * len(bounds) + i] = pos // 2
    page[511] = len(runs)
    fkp_offset = 0
    if fonts:
        fkp_offset, _ = put(bytes(page), 512)
        fields[184] = put(struct.pack('<II', bounds[0], bounds[-1]) + struct.pack('<H', fkp_offset // 512))
    flags = 0
    ccp = len(text)
    if pieces is not None:
        flags = 0x0004 | (2 << 4)  # fComplex, two quick saves
        cps, pcds = [0], b''
        for start, end in pieces:
            if start == 'appended':
                fc, size = W6_FCMIN + len(text), len(appended)
            else:
                fc, size = W6_FCMIN + start, end - start
            cps.append(cps[-1] + size)
            pcds += struct.pack('<HIH', 0, fc, 0)
        plc = b''.join(struct.pack('<I', cp) for cp in cps) + pcds
        clx = (struct.pack('<BH', 1, 3) + bytes([0x55, 0x01, 0]) if prc else b'') + struct.pack('<BI', 2, len(plc)) + plc
        fields[352] = put(clx)
        ccp = cps[-1]
    if len(stream) < 4096:
        stream.extend(bytes(4096 - len(stream)))
    fib = bytearray(W6_FCMIN)
    struct.pack_into('<HHHHHH', fib, 0, 0xA5DC, nfib, 0x6000 if nfib < 104 else 0x8000, lid, 0, flags)
    struct.pack_into('<III', fib, 24, W6_FCMIN, W6_FCMIN + len(text) + len(appended), len(stream))
    struct.pack_into('<I', fib, 52, ccp)
    for offset, (fc, lcb) in fields.items():
        struct.pack_into('<II', fib, offset, fc, lcb)
    struct.pack_into('<HHHH', fib, 392, 0, fkp_offset // 512, 0, 1 if fonts else 0)  # pnChpFirst, cpnBteChp
    stream[:W6_FCMIN] = fib
    return Compound([('WordDocument', bytes(stream))]).bytes()


def word6_files(rng, name):
    files, expected = {}, {}
    latin = [('Times New Roman', 0)]
    paras = [sentence(rng) for _ in range(3)]
    cells = [words(rng, 1) for _ in range(4)]
    # Paragraphs, a field (its result only), a table told by its cell marks alone (two end a row).
    text = (paras[0] + '\r' + paras[1][:-1] + ' caf\xe9 na\xefve \u201cquoted\u201d.\r'
            + 'Written by \x13 AUTHOR \x14Jane Roe\x15.\r' + '%s\x07%s\x07\x07%s\x07%s\x07\x07' % tuple(cells)
            + paras[2] + '\r')
    files[name + '_plain.doc'] = word6([(text.encode('cp1252'), 0)], 101, latin)
    expected[name + '_plain.doc'] = re.sub('\x13[^\x14]*\x14|\x15', '', text).replace('\x07\x07', '\n').replace(
        '\x07', '\t').replace('\r', '\n')
    # Fast-saved: the text in the order of the piece table, with an insertion appended at the end of the
    # stream and a deletion left in the laid-out text but in no piece.
    first, second = sentence(rng), sentence(rng)
    deleted = ' '.join(rng.sample(GONE, 2)) + ' '
    laid = (first + ' ' + deleted + second + '\r' + sentence(rng) + '\r').encode('cp1252')
    cut = len(first) + 1
    inserted = (words(rng, 3) + ' ').encode('cp1252')
    pieces = [(0, cut), ('appended', None), (cut + len(deleted), len(laid))]
    files[name + '_fastsaved.doc'] = word6([(laid, 0)], 104, latin, pieces, inserted)
    expected[name + '_fastsaved.doc'] = (laid[:cut] + inserted + laid[cut + len(deleted):]).decode('cp1252').replace(
        '\r', '\n')
    # Cyrillic: Windows-1251 text in a "Cyr" font with charset 204 beside Windows-1252 text.
    english = sentence(rng)[:-1] + ' d\xe9j\xe0 vu\r'
    russian = ' '.join(rng.sample(CYRILLIC, 5)) + ' \u00abцитата\u00bb.\r'
    fonts = [('Times New Roman', 0), ('Times New Roman Cyr', 204)]
    files[name + '_cyrillic.doc'] = word6([(english.encode('cp1252'), 0), (russian.encode('cp1251'), 1),
                                           (b'End\r', 0)], 104, fonts)
    expected[name + '_cyrillic.doc'] = (english + russian + 'End\r').replace('\r', '\n')
    # No font table: the language of the text (Russian) tells the code page.
    russian = '\r'.join(' '.join(rng.sample(CYRILLIC, 6)) for _ in range(3)) + '\r'
    files[name + '_language.doc'] = word6([(russian.encode('cp1251'), 0)], 104, None, lid=0x0419)
    expected[name + '_language.doc'] = russian.replace('\r', '\n')
    # Paragraph numbers (ANLD): a run of numbered paragraphs, an interruption, a run starting at 3 in
    # letters, a bullet, outline levels with the number of the level above.
    start = rng.randint(1, 5)
    formats = [(w6_numbered(10, 0, '', '.'), lambda i: '%d.' % (i + 1)),
               (w6_numbered(10, 4, '(', ')', start=start), lambda i: '(%s)' % chr(ord('a') + start - 1 + i)),
               (w6_numbered(11, 23, '', ''), lambda i: '')]
    paragraphs, shown = [], []
    for sprms, label in formats:
        for i in range(rng.randint(2, 3)):  # one page of paragraph properties holds them
            text = words(rng, 4)
            paragraphs.append((text, sprms))
            shown.append((label(i) + ' ' + text).strip())
        text = sentence(rng)
        paragraphs.append((text, b''))
        shown.append(text)
    for number, text in enumerate((words(rng, 2), words(rng, 3))):
        roman = 'I' * (number + 1)
        paragraphs += [(text, w6_numbered(1, 1, '', '.')), (words(rng, 3), w6_numbered(2, 0, '', ')', previous=True))]
        shown += [roman + '. ' + text, roman + '.1) ' + paragraphs[-1][0]]
    files[name + '_numbers.doc'] = word6_file(
        [(''.join(t + '\r' for t, _ in paragraphs).encode('cp1252'), None)],
        paragraph_sprms={i: p for i, (_, p) in enumerate(paragraphs)}).bytes()
    expected[name + '_numbers.doc'] = '\n'.join(shown) + '\n'
    # Tracked deletions (sprmCFStrikeRM), one of them over a paragraph mark.
    kept = [sentence(rng) for _ in range(3)]
    gone = ' '.join(rng.sample(GONE, 2)) + ' '
    deleted = bytes([65, 1])
    files[name + '_revision.doc'] = word6_file(
        [((kept[0] + ' ').encode('cp1252'), None), (gone.encode('cp1252'), deleted),
         (kept[1].encode('cp1252'), None), ((' ' + gone + '\r').encode('cp1252'), deleted),
         ((kept[2] + '\r').encode('cp1252'), None)]).bytes()
    expected[name + '_revision.doc'] = kept[0] + ' ' + kept[1] + '\n' + kept[2] + '\n'
    return files, expected


# --- RTF by hand ---------------------------------------------------------------------------------------------

def rtf_bytes(text, codec, literal_trail=False):
    """RTF escapes of text in an 8-bit or double-byte code page; Word writes a double-byte character's
    printable trail byte as itself."""
    out = []
    for ch in text:
        data = ch.encode(codec)
        if len(data) == 1 and data[0] < 0x80:
            out.append(ch if ch not in '\\{}' else '\\' + ch)
        elif len(data) == 2 and literal_trail and 0x40 <= data[1] < 0x7F and chr(data[1]) not in '\\{}':
            out.append("\\'%02x%s" % (data[0], chr(data[1])))
        else:
            out.append(''.join("\\'%02x" % b for b in data))
    return ''.join(out)


RTF_FONTS = (r'{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\froman\fcharset204 Times New Roman Cyr;}'
             r'{\f2\fswiss\fcharset238 Arial CE;}{\f3\fmodern\fcharset128\fprq1 MS Mincho;}{\f4\fnil\fcharset2 Symbol;}'
             r'{\f5\fswiss\cpg1253 Greek Sans;}}')


def rtf_files(rng, name):
    head = r'{\rtf1\ansi\ansicpg1252\deff0' + RTF_FONTS + '\n'
    files, expected = {}, {}
    cp_name, star_name, list_name = ('rtf%s%s.rtf' % (kind, name[3:]) for kind in ('cp', 'star', 'list'))
    # Fonts of four code pages switched inside one paragraph; \plain and group ends restore the font.
    cyr, ce, ja = ' '.join(rng.sample(CYRILLIC, 3)), ' '.join(rng.sample(CENTRAL, 3)), ''.join(rng.sample(JAPANESE, 3))
    body = (r'\pard\plain\f0 %s \f1 %s \f2 %s \f3 %s\f0  caf%s\par' % (
        words(rng, 2), rtf_bytes(cyr, 'cp1251'), rtf_bytes(ce, 'cp1250'), rtf_bytes(ja, 'shift_jis', True),
        rtf_bytes('\xe9', 'cp1252')) + '\n'
        + r'{\f1 %s} %s \f3 %s\plain  na%sve\par' % (rtf_bytes(cyr, 'cp1251'), words(rng, 2),
                                                      rtf_bytes(ja, 'shift_jis'), rtf_bytes('\xef', 'cp1252')) + '\n'
        # bytes of one font decoded before the next font starts, with no text between; a code page by \cpg
        + r'\f1%s\f2%s\f5  %s\par' % (rtf_bytes(cyr.split()[0], 'cp1251'), rtf_bytes(ce.split()[0], 'cp1250'),
                                       rtf_bytes(' '.join(GREEK), 'cp1253')) + '\n')
    files[cp_name] = head + body + '}\n'
    plain_words = re.search(r'\\f0 ([a-z ]+) \\f1', body).group(1)
    second_words = re.search(r'\} ([a-z ]+) \\f3', body).group(1)
    expected[cp_name] = '%s %s %s %s café\n%s %s %s naïve\n%s%s %s\n' % (
        plain_words, cyr, ce, ja, cyr, second_words, ja, cyr.split()[0], ce.split()[0], ' '.join(GREEK))
    # \* inside a group marks nothing; an unknown destination after {\* is skipped.
    a, b, c, d, e = (words(rng, 2) for _ in range(5))
    body = (r'{\*\generator Hand 1.0;}\pard %s {\b %s \*\unknownword %s} %s\par' % (a, b, c, d) + '\n'
            + r'{\i %s {\*\privatedest %s}%s}\par' % (e, ' '.join(GONE[:2]), a) + '\n'
            + r'{\field{\*\fldinst HYPERLINK "http://example.com/"}{\fldrslt %s}}\par' % b + '\n')
    files[star_name] = head + body + '}\n'
    expected[star_name] = '%s %s %s %s\n%s %s\n%s\n' % (a, b, c, d, e, a, b)
    # List text as the writer rendered it, and list tables and other text-free groups where they do not belong.
    items = [words(rng, 3) for _ in range(4)]
    body = (r'{\listtable{\list\listtemplateid1{\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}}'
            r'{\listname %s;}\listid1}}' % GONE[2] + '\n'
            + r'{\listoverridetable{\listoverride\listid1\listoverridecount0{\lfolevel\listoverridestartat}\ls1}}'
            + '\n' + r'\pard{\listtext\pard\plain\f0 1.\tab}\ls1 %s\par' % items[0] + '\n'
            + r'{\listtext 2.\tab}%s\par' % items[1] + '\n'
            + r'\pard{\pntext\f0 a)\tab}{\*\pn\pnlvlbody\pnlcltr\pntxta )}%s\par' % items[2] + '\n'
            + r'\pard{\nonesttables %s}%s\par' % (GONE[3], items[3]) + '\n')
    files[list_name] = head + body + '}\n'
    expected[list_name] = '1. %s\n2. %s\na) %s\n%s\n' % tuple(items)
    return {k: v.encode('latin-1') for k, v in files.items()}, expected


# --- text files in legacy code pages -----------------------------------------------------------------------

def text_files(rng, name):
    files, expected = {}, {}
    samples = {
        'cp1251': '\n'.join(' '.join(rng.choice(CYRILLIC) for _ in range(8)).capitalize() + '.' for _ in range(6)),
        'sjis': '\n'.join(''.join(rng.choice(JAPANESE) for _ in range(6)) + '。' for _ in range(6)),
        'latin1': '\n'.join(sentence(rng) + ' Caf\xe9, na\xefve, gr\xfc\xdfe, \xe0 la carte.' for _ in range(4)),
    }
    codecs = {'cp1251': 'cp1251', 'sjis': 'shift_jis', 'latin1': 'latin-1'}
    # Controls: UTF-8 without a BOM stays UTF-8; Windows-1252's quotes and euro sign stay themselves.
    samples['utf8'], codecs['utf8'] = samples['cp1251'] + '\n' + samples['latin1'], 'utf-8'
    samples['cp1252'] = samples['latin1'].replace('Caf\xe9', '\u201cCaf\xe9\u201d \u20ac5 \u2013')
    codecs['cp1252'] = 'cp1252'
    for kind, text in samples.items():
        file = '%s_%s.txt' % (name, kind)
        files[file], expected[file] = (text + '\n').encode(codecs[kind]), text + '\n'
    return files, expected


# --- the corpus -------------------------------------------------------------------------------------------

DOCX_CLASSES = {'para': make_para, 'list': make_list, 'heading': make_heading, 'field': make_field,
                'fieldcalc': make_fieldcalc, 'note': make_note, 'textbox': make_textbox, 'revision': make_revision,
                'shy': make_shy}
BUILT_CLASSES = {'word6': word6_files, 'rtf': rtf_files, 'text': text_files, 'zip': zip_files,
                 'macro': macro_files, 'body': body_files, 'crypt': crypt_files, 'odtlist': odt_lists}
CLASSES = list(DOCX_CLASSES) + list(BUILT_CLASSES)


# LibreOffice's text export glues note marks to the word before them, prints deleted revisions and
# drops text boxes: for these classes the reference is the text the generator wrote.
KNOWN_TEXT = ('note', 'revision', 'textbox')
# Also saved as flat OpenDocument, which marks deletions as ranges in the body (the .odt keeps them in
# the changed regions).
FLAT_CLASSES = ('revision',)
FLAT_UNREAD = ('meta', 'settings', 'scripts', 'font-face-decls', 'styles', 'automatic-styles', 'master-styles')


def docx_source(kind, rng):
    """A .docx of one class, and its text where LibreOffice's export is no reference for it."""
    doc, notes = new_document(), []
    if kind == 'note':
        make_note(doc, rng, notes)
    else:
        DOCX_CLASSES[kind](doc, rng)
    parts = slim(doc)
    if notes:
        add_notes(parts, notes)
    return zip_parts(parts), body_text(doc) if kind in KNOWN_TEXT else None


def convert(folder, sources):
    soffice = shutil.which('soffice')
    if not soffice:
        sys.exit('soffice not found (Debian: libreoffice-writer-nogui); use --no-convert for .docx only')
    with tempfile.TemporaryDirectory() as profile:
        for target in ('doc:MS Word 97', 'rtf:Rich Text Format', 'odt', 'html:HTML (StarWriter)'):
            subprocess.run([soffice, '-env:UserInstallation=file://' + profile, '--headless', '--norestore',
                            '--convert-to', target, '--outdir', folder] + sources,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
        flat = [s for s in sources if re.split(r'[-_.]', os.path.basename(s))[0] in FLAT_CLASSES]
        if flat:
            subprocess.run([soffice, '-env:UserInstallation=file://' + profile, '--headless', '--norestore',
                            '--convert-to', 'fodt', '--outdir', folder] + flat,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
    for source in flat:  # styles and settings are most of a flat file and give no text here
        fodt = source[:-len('docx')] + 'fodt'
        with open(fodt, encoding='utf-8') as f:
            text = f.read()
        for part in FLAT_UNREAD:
            text = re.sub(r'\n\s*<office:%s>.*?</office:%s>' % (part, part), '', text, flags=re.S)
        with open(fodt, 'w', encoding='utf-8') as f:
            f.write(text)
    for source in sources:  # the page picture and the empty configuration folders are half an .odt
        odt = source[:-len('docx')] + 'odt'
        with open(odt, 'rb') as f:
            parts = {n: d for n, d in unzip(f.read()).items() if not n.startswith(('Thumbnails/', 'Configurations2/'))}
        parts['META-INF/manifest.xml'] = re.sub(rb'<manifest:file-entry [^>]*"(Thumbnails|Configurations2)/[^>]*/>', b'',
                                                parts['META-INF/manifest.xml'])
        with open(odt, 'wb') as f:
            f.write(odf_zip(parts))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('out')
    parser.add_argument('--count', type=int, default=len(CLASSES), help='source documents (default: one a class)')
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--no-convert', action='store_true', help='no LibreOffice conversions')
    args = parser.parse_args()
    os.makedirs(os.path.join(args.out, 'expected'), exist_ok=True)
    sources = []
    for index in range(args.count):
        kind = CLASSES[index % len(CLASSES)]
        rng = random.Random(args.seed * 100003 + index)
        name = kind if index < len(CLASSES) else '%s-%d' % (kind, index // len(CLASSES) + 1)
        if kind in DOCX_CLASSES:
            data, text = docx_source(kind, rng)
            files, sources = {name + '.docx': data}, sources + [os.path.join(args.out, name + '.docx')]
            exts = ('.docx', '.doc', '.rtf', '.odt', '.html') + (('.fodt',) if kind in FLAT_CLASSES else ())
            expected = {name + ext: text for ext in exts} if text else {}
        else:
            files, expected = BUILT_CLASSES[kind](rng, name)
        for file, data in files.items():
            with open(os.path.join(args.out, file), 'wb') as f:
                f.write(data)
        for file, text in expected.items():
            with open(os.path.join(args.out, 'expected', file + '.txt'), 'w', encoding='utf-8') as f:
                f.write(text)
    if sources and not args.no_convert:
        convert(args.out, sources)


if __name__ == '__main__':
    main()
