"""Declarative issue descriptions (Python dicts or JSON files) to `Issue`s.

A title file holds {"title", "title_id", "issues": [...]}; each issue
{"issue_id", "issue", "description", "design": [w, h], "pages": [...]}.
Rectangles in descriptions are "box": [x, y, w, h] in design pixels; the
records store them as left, top, right, bottom. Colours are "#rrggbb".

Issue keys: "page_id_base" (page n gets id base + n unless it has "id"),
"read_mode" (the header word), "show_dir", "actions" (issue-level items).
Pages: {"type": "catalogue" | "content", "id", "kind", "background": art}.
  catalogue: "style" {"box", "row_height", "left_inset", "top_offset",
    "separator", "focus_fill", "focus_border", "styles": [7 x {"colour",
    "size"}]}, optional "columns" [{"id", "name"}], "entries" [{"pages"
    (page numbers) or "page_ids", "title", "brief", "number", "column"}].
  content: "desc", "goods" [[u16, u16, u32]], "adverts" [u32], "areas":
    [{"box", "expand" (the opened box), "serial", "background" (a fill),
      "picture": art, "picture_box", "text": segments, "text_box",
      "frame_colour", "corner_colour", "box_fill", or explicit "resources"
      [{"type": "text"|"picture"|"fill"|"rect", ...}] and "actions"}].
Segments: a string, or [{"text", "size", "colour", "second"}].
Art: {"scene", "size", "seed", "colours", "title", "subtitle", ...} (see
art.render) or {"file": path} for given picture bytes.
The first content page behind the catalogue gets kind 2, the others 0.
"""

import json
import os

from . import art
from .container import Issue
from .png import parse_color
from .records import (ACT_RECT, ActionItem, Area, CatalogueEntry, CataloguePage,
                      CatalogueStyle, Column, ContentPage, KIND_CATALOGUE, KIND_CONTENT,
                      KIND_FIRST_CONTENT, Resource, RES_FILL, RES_PICTURE, RES_RECT, RES_TEXT,
                      Segment, TextStyle, frame_actions)


def ltrb(box):
    x, y, w, h = box
    return (x, y, x + w, y + h)


def inset(box, d):
    x, y, w, h = box
    return [x + d, y + d, w - 2 * d, h - 2 * d]


def _picture(doc, design):
    if isinstance(doc, (bytes, bytearray)):
        return bytes(doc)
    if "file" in doc:
        with open(doc["file"], "rb") as f:
            return f.read()
    return art.render(doc, tuple(doc.get("size", design)))


def _segments(doc):
    if isinstance(doc, str):
        doc = [{"text": doc}]
    out = []
    for seg in doc:
        if isinstance(seg, str):
            seg = {"text": seg}
        out.append(Segment(seg["text"], size=seg.get("size", 12),
                           colour=parse_color(seg.get("colour", "#202020")),
                           second=seg.get("second", 0)))
    return out


def _resource(doc, box, design):
    kind = doc["type"]
    rect = ltrb(doc.get("box", box))
    if kind == "text":
        return Resource(RES_TEXT, rect=rect, colour=parse_color(doc.get("background", "#ffffff")),
                        segments=_segments(doc["segments"]))
    if kind == "picture":
        return Resource(RES_PICTURE, rect=rect, picture=_picture(doc["art"], design))
    if kind == "fill":
        return Resource(RES_FILL, rect=rect, colour=parse_color(doc["colour"]))
    if kind == "rect":
        return Resource(RES_RECT, rect=rect)
    raise ValueError("unknown resource type %r" % kind)


def _action_item(a, box):
    colours = tuple(parse_color(c) for c in a.get("colours", ["#000000"] * 3))
    return ActionItem(a.get("slot", 0), a.get("kind", ACT_RECT), rect=ltrb(a.get("box", box)),
                      colours=colours, level=a.get("level", 240), text=a.get("text", ""),
                      number=a.get("number", 0))


def _actions(doc, box, expand):
    if "actions" in doc:
        return [_action_item(a, box) for a in doc["actions"]]
    return frame_actions(ltrb(box), ltrb(expand),
                         frame=parse_color(doc.get("frame_colour", "#2e6f95")),
                         corners=parse_color(doc.get("corner_colour", "#f2b134")),
                         box_fill=parse_color(doc.get("box_fill", "#fffdf7")),
                         box_border=parse_color(doc.get("frame_colour", "#2e6f95")))


def _area(doc, serial, design):
    box = doc["box"]
    expand = doc.get("expand", box)
    if "resources" in doc:
        resources = [_resource(r, expand, design) for r in doc["resources"]]
    else:
        resources = []
        if "background" in doc:
            resources.append(Resource(RES_FILL, rect=ltrb(expand), colour=parse_color(doc["background"])))
        if "picture" in doc:
            resources.append(Resource(RES_PICTURE, rect=ltrb(doc.get("picture_box", expand)),
                                      picture=_picture(doc["picture"], design)))
        if "text" in doc:
            resources.append(Resource(RES_TEXT, rect=ltrb(doc.get("text_box", inset(expand, 2))),
                                      colour=parse_color(doc.get("background", "#ffffff")),
                                      segments=_segments(doc["text"])))
    return Area(ltrb(box), serial=doc.get("serial", serial), resources=resources,
                actions=_actions(doc, box, expand))


def _style(doc, design):
    w, h = design
    st = CatalogueStyle(rect=ltrb(doc.get("box", [0, h // 6, w, h - h // 6 - h // 20])))
    for key in ("left_inset", "top_offset", "row_height", "word"):
        if key in doc:
            setattr(st, key, doc[key])
    for key in ("separator", "colour2", "focus_fill", "focus_border"):
        if key in doc:
            setattr(st, key, parse_color(doc[key]))
    for i, s in enumerate(doc.get("styles", [])[:7]):
        st.styles[i] = TextStyle(parse_color(s.get("colour", "#000000")), s.get("size", 12),
                                 s.get("second", 0))
    return st


def _catalogue(doc, page_id, ids, design, background):
    columns = None
    if "columns" in doc:
        columns = [Column(c["id"], c["name"]) for c in doc["columns"]]
    entries = []
    for e in doc["entries"]:
        page_ids = e.get("page_ids") or [ids[n] for n in e.get("pages", [])]
        entries.append(CatalogueEntry(page_ids, title=e.get("title"), brief=e.get("brief"),
                                      number=e.get("number"),
                                      column_id=e.get("column", 0xFFFFFFFF)))
    return CataloguePage(page_id, entries, style=_style(doc.get("style", {}), design),
                         columns=columns, kind=doc.get("kind", KIND_CATALOGUE),
                         background=background)


def issue_from_dict(doc, title="", title_id=0):
    design = tuple(doc.get("design", (240, 320)))
    page_docs = doc["pages"]
    base = doc.get("page_id_base", 0)
    ids = {n: p.get("id", base + n) for n, p in enumerate(page_docs, start=1)}
    pages = []
    seen_catalogue = False
    first_content_marked = False
    for n, p in enumerate(page_docs, start=1):
        background = _picture(p["background"], design) if "background" in p else None
        if p["type"] == "catalogue":
            pages.append(_catalogue(p, ids[n], ids, design, background))
            seen_catalogue = True
            continue
        kind = p.get("kind")
        if kind is None:
            kind = KIND_CONTENT
            if seen_catalogue and not first_content_marked:
                kind = KIND_FIRST_CONTENT
        first_content_marked = first_content_marked or (seen_catalogue and kind == KIND_FIRST_CONTENT)
        areas = [_area(a, i, design) for i, a in enumerate(p.get("areas", []))]
        pages.append(ContentPage(ids[n], areas, kind=kind, desc=p.get("desc"),
                                 background=background,
                                 goods=[tuple(g) for g in p["goods"]] if "goods" in p else None,
                                 adverts=p.get("adverts")))
    return Issue(doc["issue_id"], pages, title=doc.get("title", title),
                 issue_text=doc.get("issue", ""), description=doc.get("description", ""),
                 design=design, show_dir=doc.get("show_dir", 0),
                 header_word=doc.get("read_mode", 0), title_id=title_id,
                 other_edition=bool(doc.get("other_edition", False)),
                 actions=[_action_item(a, (0, 0) + design) for a in doc["actions"]]
                 if "actions" in doc else None)


def issues_from_title(doc):
    return [issue_from_dict(i, doc["title"], doc.get("title_id", 0)) for i in doc["issues"]]


def load_title(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def load_dir(directory):
    """Every title file (*.json) of a folder, in name order: [(doc, issues)]."""
    out = []
    for name in sorted(os.listdir(directory)):
        if name.endswith(".json"):
            doc = load_title(os.path.join(directory, name))
            out.append((doc, issues_from_title(doc)))
    return out
