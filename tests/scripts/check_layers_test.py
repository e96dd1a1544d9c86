#!/usr/bin/env python3
"""The layer check on small trees: each fault it exists for is caught, a sound tree passes."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")


def run_check(files):
    """Writes the files into a new tree and runs the check on it: (exit status, messages)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stderr


SOUND_TREE = {
    "ARCHITECTURE.md": "`lines` `code` `run` `window` `main`\n",
    "text/lines.h": "#pragma once\n",
    "text/code.h": '#include "text/lines.h"\n',
    "text/code.cpp": '#include "text/code.h"\n#include "text/lines.h"\n',
    "engine/run.h": '#include "text/code.h"\n',
    "engine/run.cpp": '#include "engine/run.h"\n#include <vector>\n',
    "ui/window.h": '#include "engine/run.h"\n',
    "app/main.cpp": '#include "ui/window.h"\n#include "engine/run.h"\n',
    "tests/app/main_test.cpp": '#include "app/main.cpp"\n#include "text/support.h"\n',
    "tests/text/support.h": "#pragma once\n",
}


def with_files(**changes):
    tree = dict(SOUND_TREE)
    for path, text in changes.items():
        tree[path.replace("__", "/").replace("_DOT_", ".")] = text
    return tree


class CheckLayersTest(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        status, messages = run_check(SOUND_TREE)
        self.assertEqual(status, 0, messages)

    def test_an_include_up_a_floor_fails(self):
        status, messages = run_check(with_files(text__lines_DOT_h='#include "engine/run.h"\n'))
        self.assertEqual(status, 1)
        self.assertIn("text/lines.h includes engine/run.h", messages)

    def test_folders_of_one_floor_stay_apart(self):
        status, messages = run_check(with_files(cli__tool_DOT_cpp='#include "ui/window.h"\n'))
        self.assertEqual(status, 1)
        self.assertIn("share a layer", messages)

    def test_a_loop_between_modules_fails(self):
        status, messages = run_check(with_files(text__lines_DOT_h='#include "text/code.h"\n'))
        self.assertEqual(status, 1)
        self.assertIn("text/code <-> text/lines", messages)

    def test_a_loop_through_a_source_file_fails(self):
        status, messages = run_check(
            with_files(engine__helper_DOT_h='#include "engine/run.h"\n',
                       engine__run_DOT_cpp='#include "engine/helper.h"\n'))
        self.assertEqual(status, 1)
        self.assertIn("engine/helper <-> engine/run", messages)

    def test_nothing_includes_the_tests(self):
        status, messages = run_check(with_files(app__main_DOT_cpp='#include "tests/text/support.h"\n'))
        self.assertEqual(status, 1)
        self.assertIn("nothing outside tests/", messages)

    def test_a_folder_without_a_floor_fails(self):
        status, messages = run_check(with_files(gadgets__thing_DOT_h="#pragma once\n"))
        self.assertEqual(status, 1)
        self.assertIn("gadgets/ has no layer", messages)

    def test_a_module_missing_from_the_map_fails(self):
        status, messages = run_check(with_files(engine__unmapped_DOT_h="#pragma once\n"))
        self.assertEqual(status, 1)
        self.assertIn("engine/unmapped is not in ARCHITECTURE.md", messages)


if __name__ == "__main__":
    unittest.main()
