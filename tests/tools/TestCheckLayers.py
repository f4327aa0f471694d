#!/usr/bin/env python3
"""tools/check-layers on copies of the tree: the tree as it is passes; each change that crosses
a layer, puts widgets into widget-free code or leaves a link undeclared fails, naming the place.

    TestCheckLayers.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(__file__, "../../.."))
SCRIPT = os.path.join(SOURCE, "tools", "check-layers")
FOLDERS = ("text", "catalogue", "profile", "browser", "formfill", "app", "tests", "bench")


def include_at_line_2(path, header):
    """Adds `#include header` as line 2 of `path`; returns the change and the line it made."""

    def change(root):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            lines = f.readlines()
        lines.insert(1, f"#include {header}\n")
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.writelines(lines)

    return change, f"{path}:2"


def replace_in(path, old, new):
    """Replaces `old` by `new` in `path`; returns the change and the place of `old`'s line."""
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        text = f.read()
    line = text[: text.index(old)].count("\n") + 1

    def change(root):
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    return change, f"{path}:{line}"


# (what is changed, the problem that must be reported at the changed place)
CASES = [
    (
        include_at_line_2("catalogue/Catalogue.cpp", '"app/Unit1.h"'),
        "includes app/Unit1.h, which catalogue may not use",
    ),
    (
        include_at_line_2("tests/catalogue/TestCatalogueStore.cpp", '"browser/StartPage.h"'),
        "includes browser/StartPage.h, which tests/catalogue may not use",
    ),
    (
        include_at_line_2("catalogue/CatalogueStore.cpp", "<gtkmm/entry.h>"),
        "includes <gtkmm/entry.h>, which widget-free tarvik_catalogue_core may not use",
    ),
    (
        include_at_line_2("profile/ProfileField.h", "<webkit2/webkit2.h>"),
        "includes <webkit2/webkit2.h>, which widget-free tarvik_profile_core may not use",
    ),
    (
        include_at_line_2("catalogue/Catalogue.h", '"catalogue/CatalogueModel.h"'),
        "includes catalogue/CatalogueModel.h of tarvik_catalogue, "
        "which widget-free tarvik_catalogue_core may not use",
    ),
    (
        replace_in(
            "catalogue/CMakeLists.txt",
            "target_link_libraries(tarvik_catalogue_core PUBLIC tarvik_text",
            "target_link_libraries(tarvik_catalogue_core PUBLIC tarvik_text PkgConfig::GTKMM",
        ),
        "links PkgConfig::GTKMM, which widget-free tarvik_catalogue_core may not use",
    ),
    (
        include_at_line_2("catalogue/CatalogueStore.cpp", "<browser/SubmissionWalk.h>"),
        "includes browser/SubmissionWalk.h, which catalogue may not use",
    ),
    (
        include_at_line_2("catalogue/CatalogueStore.cpp", '"SubmissionWalk.h"'),
        "includes browser/SubmissionWalk.h, which catalogue may not use",
    ),
    (
        include_at_line_2("catalogue/CatalogueStore.cpp", "<SubmissionWalk.h>"),
        "includes browser/SubmissionWalk.h, which catalogue may not use",
    ),
    (
        include_at_line_2("catalogue/CatalogueStore.cpp", '"../browser/SubmissionWalk.h"'),
        "includes browser/SubmissionWalk.h, which catalogue may not use",
    ),
    (
        include_at_line_2("catalogue/Catalogue.h", "<catalogue/CatalogueModel.h>"),
        "includes catalogue/CatalogueModel.h of tarvik_catalogue, "
        "which widget-free tarvik_catalogue_core may not use",
    ),
    (
        include_at_line_2("catalogue/CatalogueStore.cpp", '"Records.h"'),
        None,  # its own folder's header, beside it
    ),
    (
        include_at_line_2("formfill/FillScope.cpp", '"profile/ProfileStore.h"'),
        None,  # formfill may use profile, and tarvik_formfill_core links tarvik_profile_core
    ),
    (
        include_at_line_2("formfill/FillScope.cpp", '"browser/NavigationHistory.h"'),
        "includes browser/NavigationHistory.h of tarvik_browser_core, "
        "which tarvik_formfill_core does not link",
    ),
    (
        include_at_line_2("bench/MakeData.cpp", '"catalogue/CatalogueView.h"'),
        "includes catalogue/CatalogueView.h of tarvik_catalogue, which tarvik_bench_makedata does not link",
    ),
]


class CheckLayersTest(unittest.TestCase):
    def run_on_copy(self, change=None):
        with tempfile.TemporaryDirectory() as root:
            for folder in FOLDERS:
                shutil.copytree(
                    os.path.join(SOURCE, folder),
                    os.path.join(root, folder),
                    ignore=shutil.ignore_patterns("build*", "data", "corpus"),
                )
            if change:
                change(root)
            run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines(), run.stderr

    def test_tree_as_it_is_passes(self):
        self.assertEqual(self.run_on_copy(), (0, [], ""))

    def test_each_change_is_reported_where_it_is(self):
        for (change, place), problem in CASES:
            with self.subTest(place=place, problem=problem):
                status, lines, errors = self.run_on_copy(change)
                self.assertEqual(errors, "")
                if problem is None:
                    self.assertEqual((status, lines), (0, []))
                else:
                    self.assertEqual(status, 1)
                    self.assertIn(f"{place}: {problem}", lines)


if __name__ == "__main__":
    unittest.main(verbosity=2)
