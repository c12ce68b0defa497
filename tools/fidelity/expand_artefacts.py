#!/usr/bin/env python3
"""Writes the artefact list for one corpus: each line of ARTEFACTS.tsv names files by shell pattern.

Usage: expand_artefacts.py ARTEFACTS.tsv CORPUS_DIR > LIST.tsv
"""
import fnmatch
import os
import sys

names = sorted(os.listdir(sys.argv[2]))
for line in open(sys.argv[1], encoding='utf-8'):
    if line.strip() and not line.startswith('#'):
        pattern, rest = line.rstrip('\n').split('\t', 1)
        for name in fnmatch.filter(names, pattern):
            print('%s\t%s' % (name, rest))
