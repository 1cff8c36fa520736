"""Writes seed inputs for the media answer fuzz target from the local service's demo issues.

  python3 media_seeds.py TOOLS_DIR CONTENT_DIR OUT_DIR

Each seed is an answer body behind the byte that picks its form (0 first page, 1 page index,
2 pushed pages), as the media server sends it for the first demo issue."""

import os
import sys

sys.path.insert(0, sys.argv[1])

from service.content import ContentStore  # noqa: E402
from service.media import Media, chunk_body  # noqa: E402
from service.packet import Writer  # noqa: E402


def main(content, out):
    media = Media(ContentStore(content))
    issue = media.issues[min(media.issues)]
    seeds = {
        "cover": (0, chunk_body(Writer().u8(0).u32(issue.issue_id).u8(1).bytes(),
                                [(1, issue.records[0])])),
        "index": (1, Writer().u8(0).u32(0).u32(issue.issue_id).raw(issue.index).bytes()),
        "push-1": (2, chunk_body(Writer().u8(0).u32(0).u32(issue.issue_id).u8(1).bytes(),
                                 [(2, issue.records[1])])),
        "push-2": (2, chunk_body(Writer().u8(0).u32(0).u32(issue.issue_id).u8(2).bytes(),
                                 [(3, issue.records[2]), (4, issue.records[3])])),
        "must-buy": (2, Writer().u8(131).u32(0x0305).bytes()),
    }
    os.makedirs(out, exist_ok=True)
    for name, (form, body) in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes([form]) + body)


if __name__ == "__main__":
    main(sys.argv[2], sys.argv[3])
