#!/usr/bin/env python3
"""The word differences of one document: what paragrid-import gives against its reference text.

Usage: diff.py PARAGRID_IMPORT DOCUMENT REFERENCE.txt

Prints the words missing from our rows (in the reference only) and the words we add (in our rows
only), each with its count, then our rows and the reference's lines side by side as a unified diff.
Words are compared as compare_words.py does: lower case, runs of letters and digits, soft hyphens
ignored.
"""
import collections
import csv
import difflib
import os
import re
import subprocess
import sys
import tempfile


def words(text):
    return re.findall(r'\w+', text.replace('\u00ad', '').lower())


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    program, document, reference = argv[1:]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'out.csv')
        run = subprocess.run([program, '-o', out, document], capture_output=True, timeout=60)
        rows = []
        if os.path.exists(out):
            with open(out, newline='', encoding='utf-8', errors='replace') as f:
                rows = [' '.join(r) for r in csv.reader(f)]
    print('exit %d%s' % (run.returncode, ': ' + run.stderr.decode('utf-8', 'replace').strip() if run.stderr else ''))
    if not os.path.exists(reference):
        print('no reference: %s' % reference)
        return 1
    lines = open(reference, encoding='utf-8', errors='replace').read().splitlines()
    ours, theirs = collections.Counter(words('\n'.join(rows))), collections.Counter(words('\n'.join(lines)))
    for title, bag in (('missing (reference only)', theirs - ours), ('added (ours only)', ours - theirs)):
        print('%s: %s' % (title, ' '.join('%s×%d' % (w, c) if c > 1 else w for w, c in sorted(bag.items()))
                          or 'none'))
    if '\u00ad' in '\n'.join(rows):
        print('soft hyphens in our rows: %d' % '\n'.join(rows).count('\u00ad'))
    print()
    sys.stdout.writelines(difflib.unified_diff([line + '\n' for line in lines if line.strip()],
                                               [row + '\n' for row in rows if row.strip()],
                                               'reference', 'ours', n=1))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
