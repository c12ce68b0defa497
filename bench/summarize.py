#!/usr/bin/env python3
"""Collects paragrid-bench results (one JSON line each) into one file and prints a summary line.

Usage: summarize.py LINES_FILE OUTPUT_JSON
"""
import json
import os
import platform
import sys


def main():
    lines, output = sys.argv[1], sys.argv[2]
    results = {}
    runs = {}
    with open(lines, encoding="utf-8") as source:
        for line in source:
            entry = json.loads(line)
            label, result = entry["label"], entry["result"]
            runs.setdefault(label, []).append(result)
            # Of repeated runs the one that needed the least CPU time is kept.
            cost = result.get("cpu_s", result.get("open_cpu_ms", 0))
            kept = results.get(label)
            if kept is None or cost < kept.get("cpu_s", kept.get("open_cpu_ms", 0)):
                results[label] = result
    report = {"machine": {"cpus": os.cpu_count(), "load": os.getloadavg()[0], "system": platform.platform()},
              "results": results, "repeats": {label: len(every) for label, every in runs.items()}}
    with open(output, "w", encoding="utf-8") as out:
        json.dump(report, out, indent=1, sort_keys=True)

    parts = []
    for label, r in results.items():
        if r.get("kind") == "import" and not label.startswith("stall"):
            parts.append("%s %.0f docs/s cpu (%.0f wall) %.1f MB/s %.0f MB peak (%.1fx text) gap %.0f ms cpu%s" % (
                label, r["docs_per_cpu_s"], r["docs_per_s"], r["text_mb_per_cpu_s"], r["peak_rss_mb"],
                r["memory_over_text"], max(r["longest_gap_cpu_ms"], r["after_last_service_cpu_ms"]),
                " %d ERRORS" % r["errors"] if r["errors"] else ""))
        elif r.get("kind") == "import":
            parts.append("%s gap %.0f ms (cpu %.0f) tail %.0f ms" % (
                label, r["longest_gap_ms"], r["longest_gap_cpu_ms"], r["after_last_service_ms"]))
        elif r.get("kind") in ("batch", "floor"):
            megabytes = r.get("output_mb", r.get("part_mb", 0.0))
            parts.append("%s %.0f docs/s cpu (%.0f wall) %.0f MB/s cpu (%.0f wall), cpu %.3f s wall %.3f s%s" % (
                label, r["docs_per_cpu_s"], r["docs_per_s"], megabytes / r["cpu_s"], megabytes / r["wall_s"],
                r["cpu_s"], r["wall_s"], " %.0f MB peak" % r["peak_rss_mb"] if "peak_rss_mb" in r else ""))
        elif r.get("kind") == "grid":
            parts.append("grid %d rows open %.0f ms +%.0f MB" % (r["rows"], r["open_ms"], r["window_mb"]))
    print(" | ".join(parts))
    print("written: %s" % output)


if __name__ == "__main__":
    main()
