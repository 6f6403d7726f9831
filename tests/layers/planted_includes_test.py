#!/usr/bin/env python3
"""The layer check against includes planted in a copy of src/: each crossing is found, named
where it is, and nothing else is; harmless includes pass.

Usage: planted_includes_test.py CHECKER LAYER_MAP SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

# (file, line planted at its top, what the check must say about it; None: it must pass)
CASES = [
    ('scan/isobmff/table_reads.cpp', '#include "scan/video_probe.h"',
     'includes "scan/video_probe.h" of kestrin_scan, which kestrin_isobmff does not link'),
    ('report/error.h', '#include "timecode/timecode.h"',
     'includes "timecode/timecode.h" of kestrin_timecode, which kestrin_report does not link'),
    ('controller/view.h', '#include "window/widget_view.h"',
     'includes "window/widget_view.h" of kestrin_window, which kestrin_controller does not link'),
    ('scan/media_file.cpp', '#include "video_probe.h"',
     'includes "video_probe.h" of kestrin_scan, which kestrin_media_file does not link'),
    ('markerfile/tick_rounder.cpp', '#include "../export/csv_writer.h"',
     'includes "../export/csv_writer.h", climbing folders'),
    ('scan/compare_frames.cpp', '#include <libavcodec/avcodec.h>',
     'includes <libavcodec/avcodec.h>: only kestrin_ffmpeg speaks FFmpeg'),
    ('controller/review.cpp', '#include <QString>', 'includes <QString>: only kestrin_sheet and kestrin_window speak QtCore'),
    ('controller/review.cpp', '#include <QPainter>', 'includes <QPainter>: only kestrin_sheet and kestrin_window speak QtGui'),
    ('sheet/sheet_pdf.cpp', '#include <QWidget>', 'includes <QWidget>: only kestrin_window speaks QtWidgets'),
    ('sheet/sheet_pdf.cpp', '#include <QtWidgets/QPushButton>', 'only kestrin_window speaks QtWidgets'),
    ('export/csv_writer.cpp', '#include <QNoSuchClass>', 'a header of no Qt module a library speaks'),
    ('sheet/offscreen_gui.cpp', '#include <QPdfWriter>', None),
    ('export/csv_writer.cpp', '#include "export/no_such_header.h"', 'which is no header of src/'),
    ('controller/review.cpp', '#include "scan/video_probe.h"', None),
    ('scan/isobmff/table_reads.cpp', '#include "scan/media_file.h"', None),
    ('window/signal_strip.cpp', '#include <QWidget>', None),
]


def run(checker, layer_map, tree):
    done = subprocess.run([sys.executable, checker, layer_map, '--source-root', tree],
                          capture_output=True, text=True)
    return done.returncode, [l for l in done.stdout.splitlines() if l]


def main():
    checker, layer_map, source = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        clean = os.path.join(scratch, 'clean')
        shutil.copytree(source, clean)
        code, lines = run(checker, layer_map, clean)
        if code != 0 or lines:
            failures.append(f'the unplanted tree fails: {lines}')
        for number, (rel, planted, said) in enumerate(CASES):
            tree = os.path.join(scratch, str(number))
            shutil.copytree(source, tree)
            path = os.path.join(tree, rel)
            with open(path, encoding='utf-8') as f:
                text = f.read()
            with open(path, 'w', encoding='utf-8') as f:
                f.write(planted + '\n' + text)
            code, lines = run(checker, layer_map, tree)
            if said is None:
                if code != 0 or lines:
                    failures.append(f'{rel} with {planted}: refused, but it is harmless: {lines}')
            elif code != 1 or len(lines) != 1 or not lines[0].startswith(f'src/{rel}:1: ') or said not in lines[0]:
                failures.append(f'{rel} with {planted}: expected one line saying "{said}", got {code} {lines}')
            shutil.rmtree(tree)
    for f in failures:
        print(f)
    print(f'{len(CASES) - len(failures)} of {len(CASES)} planted includes judged as expected')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
