#!/usr/bin/env python3
"""Runs paragrid-import once and prints one JSON line: CPU and wall time, peak memory, documents and
output size. The CPU time and peak memory are the child's own (wait4), so a loaded machine disturbs
them less than the wall time.

Usage: batch.py PARAGRID_IMPORT OUTPUT_SUFFIX FOLDER [paragrid-import options...]
"""
import json
import os
import subprocess
import sys
import tempfile
import time


def main():
    program, suffix, folder = sys.argv[1:4]
    options = sys.argv[4:]
    documents = len([name for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name))])
    with tempfile.TemporaryDirectory() as out:
        output = os.path.join(out, "result" + suffix)
        # Errors go to a file: a pipe that nobody reads until the child ends fills up and stops it.
        with tempfile.TemporaryFile() as messages:
            begin = time.monotonic()
            # "*" makes the pattern "*.*": every document of the set, whatever its format.
            child = subprocess.Popen([program, "--ext", "*", *options, "-o", output, folder],
                                     stdout=subprocess.DEVNULL, stderr=messages)
            _, status, usage = os.wait4(child.pid, 0)
            wall = time.monotonic() - begin
            messages.seek(0)
            errors = messages.read().decode("utf-8", "replace").strip()
        written = sum(os.path.getsize(os.path.join(out, name)) for name in os.listdir(out))
    cpu = usage.ru_utime + usage.ru_stime
    print(json.dumps({
        "kind": "batch", "suffix": suffix, "options": options, "documents": documents,
        "status": os.waitstatus_to_exitcode(status), "errors": errors.count("\n") + 1 if errors else 0,
        "cpu_s": cpu, "wall_s": wall, "docs_per_cpu_s": documents / cpu, "docs_per_s": documents / wall,
        "peak_rss_mb": usage.ru_maxrss / 1024.0, "output_mb": written / (1024.0 * 1024.0),
    }))


if __name__ == "__main__":
    main()
