#!/usr/bin/env python3
"""Makes the sample documents shipped in assets/Samples.

Each sample is written as a flat OpenDocument text (.fodt) and converted by LibreOffice
(`soffice --headless --convert-to`) into the format it ships in, so that the samples cover
.doc, .docx, .odt and .rtf. Needs soffice and ImageMagick's `convert` (for the picture).

    tools/samples/make_samples.py [output-folder]   (default: assets/Samples)
"""

import base64
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="Title" style:family="paragraph">
   <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Table" style:family="table">
   <style:table-properties style:width="16cm"/>
  </style:style>
  <style:style style:name="Cell" style:family="table-cell">
   <style:table-cell-properties fo:border="0.5pt solid #000000" fo:padding="0.1cm"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:text>
"""
TAIL = """ </office:text></office:body>
</office:document>
"""


def title(text):
    return '<text:p text:style-name="Title">%s</text:p>\n' % escape(text)


def para(text):
    return "<text:p>%s</text:p>\n" % escape(text)


def table(rows):
    columns = len(rows[0])
    out = ['<table:table table:name="Table1" table:style-name="Table">',
           '<table:table-column table:number-columns-repeated="%d"/>' % columns]
    for row in rows:
        out.append("<table:table-row>")
        for cell in row:
            out.append('<table:table-cell table:style-name="Cell" office:value-type="string">%s</table:table-cell>'
                       % para(cell).strip())
        out.append("</table:table-row>")
    out.append("</table:table>\n")
    return "\n".join(out)


def picture(png_bytes, width_cm, height_cm):
    data = base64.b64encode(png_bytes).decode("ascii")
    return ('<text:p><draw:frame draw:name="Chart" text:anchor-type="as-char" svg:width="%scm" svg:height="%scm">'
            '<draw:image><office:binary-data>%s</office:binary-data></draw:image></draw:frame></text:p>\n'
            % (width_cm, height_cm, data))


def bar_chart(folder):
    """A small bar chart drawn without text, so it looks the same on every machine."""
    path = os.path.join(folder, "chart.png")
    bars = [(30, 70), (90, 40), (150, 95), (210, 60)]
    colours = ["#3a6ea5", "#e07b39", "#4e9a06", "#a05a9c"]
    draw = []
    for (x, h), colour in zip(bars, colours):
        draw += ["-fill", colour, "-draw", "rectangle %d,%d %d,%d" % (x, 120 - h, x + 40, 120)]
    subprocess.run(["convert", "-size", "280x140", "xc:white", "-stroke", "black", "-fill", "none",
                    "-draw", "line 20,120 270,120", "-draw", "line 20,10 20,120", "-stroke", "none"]
                   + draw + ["-strip", path], check=True)
    with open(path, "rb") as f:
        return f.read()


def samples(png):
    return {
        "1 Comma Separated Data": ("docx",
            title("Monthly orders (comma-separated)")
            + para("Choose \"split by comma\" to put each value into its own column.")
            + "".join(para(line) for line in [
                "Month,Region,Orders,Returned,Revenue",
                "January,North,412,9,18540",
                "January,South,388,12,17460",
                "February,North,436,7,19620",
                "February,South,401,15,18045",
                "March,North,459,11,20655",
                "March,South,420,8,18900",
            ])),
        "2 Space Separated Data": ("odt",
            title("Weather station readings (space-separated)")
            + para("Choose \"split by space\" to put each reading into its own column.")
            + "".join(para(line) for line in [
                "Date Station Low High Rain",
                "2024-04-01 Harbour 6.5 14.2 0.0",
                "2024-04-01 Hilltop 3.1 10.8 2.4",
                "2024-04-02 Harbour 7.0 15.9 0.0",
                "2024-04-02 Hilltop 3.8 11.5 0.6",
                "2024-04-03 Harbour 8.2 17.3 1.2",
            ])),
        "3 Project Table": ("doc",
            title("Project plan")
            + para("A table: each row becomes a spreadsheet row; \"split by tab\" puts its cells into columns.")
            + table([
                ["Task", "Owner", "Start", "Days", "Status"],
                ["Gather requirements", "Mira", "2024-05-06", "5", "Done"],
                ["Draft layout", "Tomas", "2024-05-13", "3", "Done"],
                ["Build prototype", "Ines", "2024-05-16", "10", "Running"],
                ["User tests", "Mira", "2024-05-30", "4", "Planned"],
            ])),
        "4 Picture and Caption": ("docx",
            title("Quarterly results with a chart")
            + para("Import in the mode \"text and pictures of all documents into one sheet\" to bring the chart along.")
            + picture(png, "7.4", "3.7")
            + para("Quarter,Units")
            + para("Q1,70")
            + para("Q2,40")
            + para("Q3,95")
            + para("Q4,60")),
        "5 Languages": ("rtf",
            title("Greetings in several scripts")
            + para("Language,Greeting,Thanks")
            + para("Greek,Γειά σου,Ευχαριστώ")
            + para("Russian,Здравствуйте,Спасибо")
            + para("Japanese,こんにちは,ありがとう")
            + para("Arabic,مرحبا,شكرا")
            + para("Καλημέρα! Αυτή η παράγραφος είναι γραμμένη στα ελληνικά, για να δείξει ότι κάθε γλώσσα "
                   "φτάνει στο φύλλο εργασίας χωρίς απώλειες.")
            + para("Это предложение написано по-русски: каждая буква должна дойти до таблицы без потерь.")),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "Samples")
    target = os.path.abspath(target)
    os.makedirs(target, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        png = bar_chart(work)
        for name, (fmt, body) in samples(png).items():
            source = os.path.join(work, name + ".fodt")
            with open(source, "w", encoding="utf-8") as f:
                f.write(HEAD + body + TAIL)
            filter_name = {"doc": "doc:MS Word 97", "docx": "docx:MS Word 2007 XML", "odt": "odt",
                           "rtf": "rtf:Rich Text Format"}[fmt]
            # A private profile keeps the conversion away from the user's own LibreOffice settings.
            subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"),
                            "--headless", "--convert-to", filter_name, "--outdir", work, source],
                           check=True, stdout=subprocess.DEVNULL)
            shutil.copyfile(os.path.join(work, name + "." + fmt), os.path.join(target, name + "." + fmt))
            print("made", os.path.join(target, name + "." + fmt))


if __name__ == "__main__":
    main()
