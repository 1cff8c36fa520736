import os
import sys

# Run as "python3 tools/service": import the package from its parent folder, and keep the
# package folder itself off the path so its module names never shadow the standard library.
_here = os.path.dirname(os.path.abspath(__file__))
sys.path[:] = [p for p in sys.path if os.path.abspath(p or ".") != _here]
sys.path.insert(0, os.path.dirname(_here))

from service.cli import main  # noqa: E402

sys.exit(main(sys.argv[1:]))
