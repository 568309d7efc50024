#!/usr/bin/env python3
"""The resource check against the repository, a source that requests an
unknown name and a data folder that lost a generated file."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import types
import unittest

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
REPOSITORY = HERE.parent.parent
CHECK = HERE / "check-resource-names.py"


def run(*arguments):
    return subprocess.run([sys.executable, str(CHECK), *map(str, arguments)], capture_output=True, text=True)


class CheckResourceNamesTest(unittest.TestCase):
    def test_the_repository_holds_every_requested_name(self):
        result = run(REPOSITORY)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.returncode, 0)

    def test_a_requested_name_without_a_file_is_reported_with_its_source(self):
        with tempfile.TemporaryDirectory() as folder:
            sources = pathlib.Path(folder)
            source = sources / "Veltrane/Source/Veltrane/Client/Scene/Sky.cpp"
            source.parent.mkdir(parents=True)
            # Commented and test names do not count.
            source.write_text('// "tCommented"\nconst char* sky = "tNoSuchSky";\nconst char* stars = "tStars";\n')
            result = run(REPOSITORY, "--sources", sources)
        self.assertEqual(result.returncode, 1)
        self.assertIn('"tNoSuchSky"', result.stdout)
        self.assertIn("Veltrane/Source/Veltrane/Client/Scene/Sky.cpp:2", result.stdout)
        self.assertNotIn("tCommented", result.stdout)
        self.assertNotIn('"tStars"', result.stdout)

    def test_every_deleted_generated_file_is_reported(self):
        # The check's file name holds dashes, so it is loaded by its path.
        check = types.ModuleType("check")
        check.__file__ = str(CHECK)
        exec(compile(pathlib.Path(CHECK).read_text(), str(CHECK), "exec"), check.__dict__)
        with tempfile.TemporaryDirectory() as folder:
            data = pathlib.Path(folder) / "Data"
            shutil.copytree(REPOSITORY / "Data", data)
            for relative, name in (("Heightfields/Ground7.hfd", "hfdGround7"), ("Textures/DesertSky.png", "tDesertSky"),
                                   ("Sounds/Unit1Ack2.ogg", "sUnit1Ack2"), ("Models/ArcticVegetation.mdl",
                                                                           "mshArcticTree5")):
                os.remove(data / relative)
                lacking = [missing for missing, _ in check.missing(REPOSITORY, data)]
                self.assertIn(name, lacking)
            result = run(REPOSITORY, "--data", data)
        self.assertEqual(result.returncode, 1)
        self.assertIn('"mshArcticTree5"', result.stdout)


if __name__ == "__main__":
    unittest.main()
