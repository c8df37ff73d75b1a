#!/usr/bin/env python3
"""The layering check (tools/check-layers.py) on the real tree and on copies of it with a planted include."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(SOURCE_ROOT, "tools", "check-layers.py")
FLOOR_FOLDERS = ["base", "crypto", "sysinfo", "trust", "config", "engine", "net", "ui", "startup"]


def run_check(root):
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return result.returncode, result.stdout


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.copy = tempfile.mkdtemp(prefix="layers-")
        for folder in FLOOR_FOLDERS:
            shutil.copytree(os.path.join(SOURCE_ROOT, folder), os.path.join(self.copy, folder))

    def tearDown(self):
        shutil.rmtree(self.copy)

    def plant(self, path, include):
        with open(os.path.join(self.copy, path), "a", encoding="utf-8") as source:
            source.write(f'\n#include "{include}"\n')

    def test_the_tree_keeps_its_floors(self):
        code, output = run_check(SOURCE_ROOT)
        self.assertEqual(code, 0, output)

    def test_an_include_that_runs_up_fails_and_names_the_file_and_both_floors(self):
        cases = [
            ("engine/Uninstaller.cpp", "ui/window/LayerWindowBase.h", "engine", "window"),
            ("net/ClientInfo.cpp", "engine/UninstallSession.h", None, None),  # down: allowed
            ("base/PathUtil.h", "crypto/Digest.h", "base", "crypto"),
            ("ui/drawing/Drawing.cpp", "ui/pictures/Image.h", "drawing", "pictures"),
            ("ui/pictures/Image.h", "ui/controls/LayerControlBase.h", "pictures", "controls"),
            ("ui/controls/LayerControlBase.cpp", "ui/access/FocusManager.h", "controls", "access"),
            ("ui/access/FocusManager.cpp", "ui/window/ControlHost.h", "access", "window"),
            ("ui/window/ControlHost.cpp", "ui/access/FocusManager.h", None, None),  # down a room: allowed
            ("ui/window/MessageBox.cpp", "ui/screens/MainWnd.h", "window", "screens"),
            ("ui/screens/MainWnd.cpp", "startup/InstanceMutex.h", "screens", "startup"),
            ("sysinfo/Mid2.cpp", "trust/VerifiedFile.h", "sysinfo", "trust"),
        ]
        for path, include, floor, above in cases:
            with self.subTest(path=path, include=include):
                shutil.rmtree(self.copy)
                self.setUp()
                self.plant(path, include)
                code, output = run_check(self.copy)
                if floor is None:
                    self.assertEqual(code, 0, output)
                    continue
                self.assertEqual(code, 1, output)
                self.assertIn(f"{path}:", output)
                self.assertIn(f"{floor} includes {include} of the {above} floor above it", output)
                self.assertIn("1 include(s) run up a floor", output)

    def test_an_include_of_a_folder_no_floor_owns_fails(self):
        self.plant("engine/Uninstaller.h", "tests/support/WineTestSupport.h")
        code, output = run_check(self.copy)
        self.assertEqual(code, 1, output)
        self.assertIn("includes tests/support/WineTestSupport.h, which no floor owns", output)

    def test_every_kind_of_source_file_is_checked(self):
        for name in ["Planted.hpp", "Planted.inl", "Planted.c", "Planted.cc"]:
            with self.subTest(name=name):
                path = os.path.join(self.copy, "engine", name)
                with open(path, "w", encoding="utf-8") as source:
                    source.write('#include "net/Statistic.h"\n')
                code, output = run_check(self.copy)
                os.remove(path)
                self.assertEqual(code, 1, output)
                self.assertIn(f"engine/{name}:1: engine includes net/Statistic.h of the net floor above it", output)

    def test_system_headers_and_commented_includes_are_not_floors(self):
        with open(os.path.join(self.copy, "base", "Planted.h"), "w", encoding="utf-8") as source:
            source.write('#include <windows.h>\n// #include "startup/Startup.h"\n')
        code, output = run_check(self.copy)
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main()
