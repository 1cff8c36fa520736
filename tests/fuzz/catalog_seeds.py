"""Writes seed inputs for the catalogue fuzz targets from the local service's demo catalogue.

  python3 catalog_seeds.py TOOLS_DIR CONTENT_DIR OUT_DIR

OUT_DIR/catalog_answer gets each answer behind the byte that picks its form (0 list by type,
1 categories, 2 list by class, 3 covers); OUT_DIR/list_cache the list bodies as cached."""

import os
import sys

sys.path.insert(0, sys.argv[1])

from service.catalogue import Catalogue  # noqa: E402
from service.content import ContentStore  # noqa: E402

ADDRESS = "127.0.0.2"


def main(content, out):
    catalogue = Catalogue(ContentStore(content))
    lists = {
        "list-f2": catalogue.list_body(2, 2, ADDRESS),
        "classes-1": catalogue.class_body(1),
        "class-12": catalogue.by_class_body(3, 12, ADDRESS),
    }
    answers = dict(lists)
    answers["pics"] = catalogue.pics_body([301, 302])
    forms = {"list-f2": 0, "classes-1": 1, "class-12": 2, "pics": 3}
    for folder in ("catalog_answer", "list_cache"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    for name, body in answers.items():
        with open(os.path.join(out, "catalog_answer", name), "wb") as f:
            f.write(bytes([forms[name]]) + body)
    for name, body in lists.items():
        with open(os.path.join(out, "list_cache", name), "wb") as f:
            f.write(body)


if __name__ == "__main__":
    main(sys.argv[2], sys.argv[3])
