"""python3 tools/magbuild demo|build|dump ..."""

import os
import sys

if not __package__:
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    __package__ = "magbuild"

from magbuild.cli import main  # noqa: E402

sys.exit(main(sys.argv[1:]))
