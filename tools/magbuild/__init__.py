"""Magazine-file builder: writes ".tpub" issues for tests, the local service
and the demo catalogue.

Describe an issue:
    issue_from_dict(doc) -> Issue;  load_dir(folder) -> [(title dict, [Issue])]
    or build one directly from Issue, CataloguePage, ContentPage, Area,
    Resource, Segment, ActionItem, CatalogueEntry, Column, CatalogueStyle.

Whole files (bytes):
    build_file(issue, layout="compact"|"network", present=None, order=None)
        present: page numbers whose records are in the file (others read
        "not downloaded"); order: arrival order of the network layout.
    layout_file(...) -> Writer: the same with .bytes() and .fields, a map of
        field names ("header.page_count", "index.3.offset", "p3.arin.count",
        "p2.cinx.entry0.title.length", ...) to Field(offset, size).
    build_cover_file(issue_id, cover_record, screen=(240, 320)) -> bytes
    index_block(issue) -> bytes: header from offset 20 to the end of the
        index, as the media server sends it.

Pages:
    iter_records(issue) -> PageRecord(number, page_id, kind, data) per page
    page_record(issue, number) -> bytes;  Page.record_writer() -> Writer
    cover_picture(issue) -> PNG bytes of page 1's background

Reader-side files:
    page_list_for(issue, present=None, wanted=None) -> "<issue>.ini" bytes
    page_list_bytes(issue_id, [(page_id, wanted, downloaded)]), edition_bytes(big)

While downloading:
    StreamAppender(path): create_cover, add_head, write_index, append_page,
        append_record + patch_entry, mark_present, append_strings
    stream_issue(issue, path, order=None, split_patch=False): generator that
        yields a step name after each write.

Damage (damage module): poke(data, fields, name, value), poke_at, truncate,
    chunk_past_record, string_past_end, text_without_room, zero_design_size,
    broken_picture, overfull_catalogue, overfull_content; POKE_VALUES.

Reading back: MagView(data), chunks(record), describe(data).

Command line: python3 tools/magbuild demo <src> <out> | build <json> <out>
    [--layout network] | dump <file.tpub>
"""

from .binio import NONE32, Field, Writer
from .container import (ENTRY_SIZE, HEADER_SIZE, NETWORK_BLOCK, Issue, PageRecord,
                        build_cover_file, build_file, cover_only_writer, cover_picture,
                        edition_bytes, edition_name, entry_offset, index_block, iter_records,
                        layout_file, page_list_bytes, page_list_for, page_list_name, page_record)
from .describe import issue_from_dict, issues_from_title, load_dir, load_title
from .parse import MagView, chunks, describe
from .png import Canvas, encode_png, undecodable_png
from .records import (ActionItem, Area, CatalogueEntry, CataloguePage, CatalogueStyle, Column,
                      ContentPage, Resource, Segment, TextStyle, fill, frame_actions, picture,
                      rich_text)
from .stream import StreamAppender, stream_issue
from . import damage

__all__ = [name for name in dir() if not name.startswith("_")]
