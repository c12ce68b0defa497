#!/usr/bin/env python3
"""Writes the hostile document set into a folder: one file per attack, named <case>.<ext>.

    make_hostile_set.py OUT_DIR GOOD_DOCX GOOD_DOC GOOD_ODT GOOD_RTF

The good documents are the seeds that the damaged copies are made from. Nothing here writes more than
a few MiB to disk: the 2 GiB file is sparse.
"""
import io
import os
import random
import struct
import sys
import zipfile

CONTENT_TYPES = (b'<?xml version="1.0" encoding="UTF-8"?>'
                 b'<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 b'<Default Extension="xml" ContentType="application/xml"/>'
                 b'<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-'
                 b'officedocument.wordprocessingml.document.main+xml"/></Types>')
RELS = (b'<?xml version="1.0" encoding="UTF-8"?>'
        b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        b'officeDocument" Target="word/document.xml"/></Relationships>')
W = b'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def docx(document, extra=()):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', CONTENT_TYPES)
        z.writestr('_rels/.rels', RELS)
        z.writestr('word/document.xml', document)
        for name, data in extra:
            z.writestr(name, data)
    return out.getvalue()


def body(inner):
    return b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document ' + W + b'><w:body>' + inner + \
        b'</w:body></w:document>'


def high_ratio():
    # 64 MiB of empty paragraphs deflate to well under 1 % of that.
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', CONTENT_TYPES)
        z.writestr('_rels/.rels', RELS)
        with z.open('word/document.xml', 'w') as part:
            part.write(b'<?xml version="1.0"?><w:document ' + W + b'><w:body>')
            chunk = b'<w:p/>' * (1 << 16)
            for _ in range((64 << 20) // len(chunk)):
                part.write(chunk)
            part.write(b'</w:body></w:document>')
    return out.getvalue()


def central_entries(data):
    """(offset of the end record, [(offset, length) of each central directory entry])."""
    eocd = data.rfind(b'PK\x05\x06')
    count, size, start = struct.unpack_from('<HII', data, eocd + 10)
    entries, pos = [], start
    for _ in range(count):
        n, m, k = struct.unpack_from('<HHH', data, pos + 28)
        entries.append((pos, 46 + n + m + k))
        pos += 46 + n + m + k
    return eocd, entries


def lying_size(data):
    # Every entry claims 1,000 bytes, in the central directory and the local header.
    data = bytearray(data)
    _, entries = central_entries(bytes(data))
    for pos, _ in entries:
        struct.pack_into('<I', data, pos + 24, 1000)
        local = struct.unpack_from('<I', data, pos + 42)[0]
        struct.pack_into('<I', data, local + 22, 1000)
    return bytes(data)


def overlapping(data):
    # A second central entry, under another name, for the bytes of word/document.xml.
    eocd, entries = central_entries(data)
    start = entries[0][0]
    for pos, length in entries:
        n = struct.unpack_from('<H', data, pos + 28)[0]
        if data[pos + 46:pos + 46 + n] == b'word/document.xml':
            copy = bytearray(data[pos:pos + length])
            copy[46:46 + n] = b'word/documenX.xml'
            break
    central = data[start:eocd] + bytes(copy)
    count = len(entries) + 1
    end = bytearray(data[eocd:eocd + 22])
    struct.pack_into('<HHII', end, 8, count, count, len(central), start)
    return data[:start] + central + bytes(end)


def nested():
    # The main part is itself a whole package; the reader must not open packages inside documents.
    inner = docx(body(b'<w:p><w:r><w:t>inner</w:t></w:r></w:p>'))
    return docx(inner, [('word/embedded.docx', inner)])


def billion_laughs():
    dtd = b'<!DOCTYPE lolz [<!ENTITY lol "lol">'
    previous = b'lol'
    for i in range(1, 10):
        dtd += b'<!ENTITY lol%d "%s">' % (i, (b'&' + previous + b';') * 10)
        previous = b'lol%d' % i
    dtd += b']>'
    return docx(b'<?xml version="1.0"?>' + dtd + b'<w:document ' + W +
                b'><w:body><w:p><w:r><w:t>&lol9;</w:t></w:r></w:p></w:body></w:document>')


def external_entity():
    return docx(b'<?xml version="1.0"?><!DOCTYPE d [<!ENTITY x SYSTEM "file:///etc/passwd">]><w:document ' + W +
                b'><w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body></w:document>')


def deep(levels=1_000_000):
    # Random attributes keep the part below the expansion ratio limit, so the nesting limit is what
    # stops it.
    rng = random.Random(7)
    opening = b''.join(b'<w:p w:rsidR="%08X">' % rng.getrandbits(32) for _ in range(levels))
    return docx(body(opening + b'</w:p>' * levels))


class Cfb:
    """Just enough of a compound file to break it on purpose."""

    def __init__(self, data):
        self.data = bytearray(data)
        self.shift = struct.unpack_from('<H', data, 30)[0]
        self.size = 1 << self.shift
        self.dir_start = struct.unpack_from('<I', data, 48)[0]
        difat = struct.unpack_from('<109I', data, 76)
        self.fat_sectors = [s for s in difat if s < 0xFFFFFFFA]

    def offset(self, sector):
        return (sector + 1) * self.size

    def fat_slot(self, sector):
        per = self.size // 4
        return self.offset(self.fat_sectors[sector // per]) + 4 * (sector % per)

    def fat(self, sector):
        return struct.unpack_from('<I', self.data, self.fat_slot(sector))[0]

    def entries(self):
        sector, seen = self.dir_start, set()
        while sector < 0xFFFFFFFA and sector not in seen:
            seen.add(sector)
            for i in range(self.size // 128):
                yield self.offset(sector) + 128 * i
            sector = self.fat(sector)

    def entry(self, name):
        for pos in self.entries():
            n = struct.unpack_from('<H', self.data, pos + 64)[0]
            if self.data[pos:pos + max(n - 2, 0)].decode('utf-16-le', 'replace') == name:
                return pos
        raise KeyError(name)


def fat_loop(doc):
    cfb = Cfb(doc)
    start = struct.unpack_from('<I', cfb.data, cfb.entry('WordDocument') + 116)[0]
    struct.pack_into('<I', cfb.data, cfb.fat_slot(start), start)
    return bytes(cfb.data)


def sector_size(doc):
    data = bytearray(doc)
    struct.pack_into('<H', data, 30, 16)  # 64 KiB sectors, not 512 or 4096
    return bytes(data)


def directory_cycle(doc):
    cfb = Cfb(doc)
    root = cfb.entry('Root Entry')
    child = struct.unpack_from('<I', cfb.data, root + 76)[0]
    struct.pack_into('<I', cfb.data, cfb.entry('WordDocument') + 68, child)  # its left sibling: the tree's top
    struct.pack_into('<I', cfb.data, cfb.entry('WordDocument') + 72, child)
    return bytes(cfb.data)


def main():
    out, good_docx, good_doc, good_odt, good_rtf = sys.argv[1:6]
    read = lambda p: open(p, 'rb').read()
    docx_bytes, doc_bytes, odt_bytes, rtf_bytes = map(read, (good_docx, good_doc, good_odt, good_rtf))
    files = {
        'zip_high_ratio.docx': high_ratio(),
        'zip_lying_size.docx': lying_size(docx_bytes),
        'zip_overlapping.docx': overlapping(docx_bytes),
        'zip_nested.docx': nested(),
        'xml_billion_laughs.docx': billion_laughs(),
        'xml_external_entity.docx': external_entity(),
        'xml_deep.docx': deep(),
        'cfb_fat_loop.doc': fat_loop(doc_bytes),
        'cfb_sector_size.doc': sector_size(doc_bytes),
        'cfb_directory_cycle.doc': directory_cycle(doc_bytes),
        'rtf_nested.rtf': b'{\\rtf1\\ansi ' + b'{' * 100_000 + b'x' + b'}' * 100_000 + b'}',
        'truncated.docx': docx_bytes[:len(docx_bytes) // 2],
        'truncated.odt': odt_bytes[:len(odt_bytes) // 2],
        'truncated.doc': doc_bytes[:len(doc_bytes) // 2],
        'truncated.rtf': rtf_bytes[:len(rtf_bytes) // 2],
        'empty.docx': b'',
        # A name with a line break and bytes that are not UTF-8; the content is damaged too, so the
        # name has to appear in the error box, on one line.
        'line\nbreak.docx': docx_bytes[:len(docx_bytes) // 2],
    }
    os.makedirs(out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
    with open(os.path.join(os.fsencode(out), b'bad\xff\xfename.docx'), 'wb') as f:
        f.write(docx_bytes)
    with open(os.path.join(out, 'sparse_2gb.docx'), 'wb') as f:
        f.truncate(2 << 30)
    os.makedirs(os.path.join(out, 'folder.docx'), exist_ok=True)


if __name__ == '__main__':
    main()
