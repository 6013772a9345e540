#!/usr/bin/env python3
"""The layering check on small source trees: which includes it lets through and which it names."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parent.parent / "scripts" / "check_layers.py"

# (case, {file: text}, expected fault fragments; none means the tree passes)
CASES = [
    ("downward and own-folder includes pass",
     {"api/router.cpp": '#include "api/router.hpp"\n#include "store/records.hpp"\n#include "common/json_text.hpp"\n',
      "host/main.cpp": '#include "api/router.hpp"\n#include <gtk/gtk.h>\n#include "nlohmann/json.hpp"\n'},
     []),
    ("an upward include is named with its line",
     {"api/router.cpp": '#include "api/router.hpp"\n\n  #  include "host/resolve_asset.hpp"\n'},
     ["src/api/router.cpp:3: api includes host, a higher layer"]),
    ("a header of the same layer is refused, both ways",
     {"sync/run.cpp": '#include "import/service.hpp"\n', "import/service.hpp": '#include "sync/run.hpp"\n'},
     ["src/import/service.hpp:1: import includes sync, beside it",
      "src/sync/run.cpp:1: sync includes import, beside it"]),
    ("a folder on no layer must be placed",
     {"timeline/list.cpp": '#include "common/json_text.hpp"\n', "api/router.cpp": '#include "search/index.hpp"\n'},
     ["src/timeline/ is on no layer"]),
    ("the lowest layer includes nothing of ours",
     {"common/http_client.hpp": '#include "store/records.hpp"\n'},
     ["src/common/http_client.hpp:1: common includes store, a higher layer"]),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                src = Path(root) / "src"
                for path, text in files.items():
                    (src / path).parent.mkdir(parents=True, exist_ok=True)
                    (src / path).write_text(text)
                run = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)
                self.assertEqual(run.returncode, 1 if expected else 0, run.stderr)
                for fragment in expected:
                    self.assertIn(fragment, run.stderr)
                faults = [line for line in run.stderr.splitlines() if not line.startswith("layers ")]
                self.assertEqual(len(faults), len(expected), run.stderr)


if __name__ == "__main__":
    unittest.main()
