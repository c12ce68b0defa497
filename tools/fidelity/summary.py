#!/usr/bin/env python3
"""Totals and a table per class of a compare_words.py result (its --tsv file).

Usage: summary.py RESULT.tsv ARTEFACTS.tsv [COMPARE.log]

A document's class is its file name up to the first "-", "_" or "." ("list.doc" and "list-2.docx"
are class "list"; "word6_plain.doc" is "word6"); the extension is a second table. Documents listed in
ARTEFACTS.tsv are shown apart and left out of the shares. "refused": the program gave an error and
no text. F1 is read from the TSV's three decimals, so 1.0 means at most one word in two thousand
differs (every committed document is far shorter).
"""
import collections
import csv
import re
import sys


def doc_class(name):
    return re.split(r'[-_.]', name, 1)[0]


def table(title, groups):
    """groups: key -> list of (F1, refused)."""
    print('%-12s %5s %9s %9s %8s %8s' % (title, 'docs', 'F1=1.0', 'F1>=0.99', 'mean F1', 'refused'))
    for key in sorted(groups):
        scores = [f for f, _ in groups[key]]
        print('%-12s %5d %9d %9d %8.3f %8d' % (key, len(scores), sum(s >= 0.9995 for s in scores),
                                               sum(s >= 0.99 for s in scores), sum(scores) / len(scores),
                                               sum(refused for _, refused in groups[key])))


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    with open(argv[1], encoding='utf-8') as f:
        rows = list(csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE))
    artefacts = {line.split('\t')[0] for line in open(argv[2], encoding='utf-8')
                 if line.strip() and not line.startswith('#')}
    judged = [r for r in rows if r['name'] not in artefacts]
    scores = [float(r['f1']) for r in judged]
    by_class, by_ext = collections.defaultdict(list), collections.defaultdict(list)
    for r in judged:
        entry = (float(r['f1']), r['rc'] == '1' and float(r['recall']) == 0)
        by_class[doc_class(r['name'])].append(entry)
        by_ext[r['name'].rsplit('.', 1)[-1]].append(entry)
    n = max(1, len(scores))
    table('class', by_class)
    print()
    table('extension', by_ext)
    left_out = [r for r in rows if r['name'] in artefacts]
    if left_out:
        print('\nnot judged (LibreOffice artefacts): ' + ', '.join('%s %.3f' % (r['name'], float(r['f1']))
                                                               for r in left_out))
    below = [r for r in sorted(judged, key=lambda r: float(r['f1'])) if float(r['f1']) < 0.99]
    print('\nbelow 0.99: ' + (', '.join('%s %s' % (r['name'], r['f1']) for r in below[:40]) or 'none')
          + (' and %d more' % (len(below) - 40) if len(below) > 40 else ''))
    if len(argv) > 3:
        last = [line for line in open(argv[3], encoding='utf-8') if line.startswith(('fidelity:', 'crashed', 'hung'))]
        print(''.join(last), end='')
    print('documents compared: %d; identical in words (F1 = 1.0): %d (%.1f%%); F1 >= 0.99: %d (%.1f%%)'
          % (len(scores), sum(s >= 0.9995 for s in scores), 100.0 * sum(s >= 0.9995 for s in scores) / n,
             sum(s >= 0.99 for s in scores), 100.0 * sum(s >= 0.99 for s in scores) / n))


if __name__ == '__main__':
    sys.exit(main(sys.argv))
