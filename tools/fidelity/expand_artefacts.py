#!/usr/bin/env python3
"""Writes the artefact list for one corpus; each line of ARTEFACTS.tsv names files by shell pattern.

Usage: expand_artefacts.py ARTEFACTS.tsv CORPUS_DIR REFS_DIR > LIST.tsv

Lines of the category "docx reference" are not listed: their documents are judged against the
reference of the .docx they were converted from, copied over their own here.
"""
import fnmatch
import os
import shutil
import sys

names = sorted(os.listdir(sys.argv[2]))
for line in open(sys.argv[1], encoding='utf-8'):
    if line.strip() and not line.startswith('#'):
        pattern, category, why = line.rstrip('\n').split('\t', 2)
        for name in fnmatch.filter(names, pattern):
            if category == 'docx reference':
                source = os.path.join(sys.argv[3], name.rsplit('.', 1)[0] + '.docx.txt')
                if os.path.exists(source):
                    shutil.copy(source, os.path.join(sys.argv[3], name + '.txt'))
            else:
                print('%s\t%s\t%s' % (name, category, why))
