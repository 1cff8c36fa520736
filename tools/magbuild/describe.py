"""Declarative issue descriptions (Python dicts or JSON files) to `Issue`s.

A title file holds {"title", "title_id", "issues": [...]}; each issue
{"issue_id", "issue", "description", "design": [w, h], "pages": [...]}.
Rectangles in descriptions are "box": [x, y, w, h] in design pixels; the
records store them as left, top, right, bottom. Catalogue entries name their
pages by page number ("pages"), or by raw id ("page_ids").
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


def _picture(spec, design):
    if isinstance(spec, (bytes, bytearray)):
        return bytes(spec)
    if "file" in spec:
        with open(spec["file"], "rb") as f:
            return f.read()
    return art.render(spec, tuple(spec.get("size", design)))


def _segments(spec):
    if isinstance(spec, str):
        spec = [{"text": spec}]
    out = []
    for seg in spec:
        if isinstance(seg, str):
            seg = {"text": seg}
        out.append(Segment(seg["text"], size=seg.get("size", 12),
                           colour=parse_color(seg.get("colour", "#202020")),
                           second=seg.get("second", 0)))
    return out


def _resource(spec, box, design):
    kind = spec["type"]
    rect = ltrb(spec.get("box", box))
    if kind == "text":
        return Resource(RES_TEXT, rect=rect, colour=parse_color(spec.get("background", "#ffffff")),
                        segments=_segments(spec["segments"]))
    if kind == "picture":
        return Resource(RES_PICTURE, rect=rect, picture=_picture(spec["art"], design))
    if kind == "fill":
        return Resource(RES_FILL, rect=rect, colour=parse_color(spec["colour"]))
    if kind == "rect":
        return Resource(RES_RECT, rect=rect)
    raise ValueError("unknown resource type %r" % kind)


def _action_item(a, box):
    colours = tuple(parse_color(c) for c in a.get("colours", ["#000000"] * 3))
    return ActionItem(a.get("slot", 0), a.get("kind", ACT_RECT), rect=ltrb(a.get("box", box)),
                      colours=colours, level=a.get("level", 240), text=a.get("text", ""),
                      number=a.get("number", 0))


def _actions(spec, box, expand):
    if "actions" in spec:
        return [_action_item(a, box) for a in spec["actions"]]
    return frame_actions(ltrb(box), ltrb(expand),
                         frame=parse_color(spec.get("frame_colour", "#2e6f95")),
                         corners=parse_color(spec.get("corner_colour", "#f2b134")),
                         box_fill=parse_color(spec.get("box_fill", "#fffdf7")),
                         box_border=parse_color(spec.get("frame_colour", "#2e6f95")))


def _area(spec, serial, design):
    box = spec["box"]
    expand = spec.get("expand", box)
    if "resources" in spec:
        resources = [_resource(r, expand, design) for r in spec["resources"]]
    else:
        resources = []
        if "background" in spec:
            resources.append(Resource(RES_FILL, rect=ltrb(expand), colour=parse_color(spec["background"])))
        if "picture" in spec:
            resources.append(Resource(RES_PICTURE, rect=ltrb(spec.get("picture_box", expand)),
                                      picture=_picture(spec["picture"], design)))
        if "text" in spec:
            resources.append(Resource(RES_TEXT, rect=ltrb(spec.get("text_box", inset(expand, 2))),
                                      colour=parse_color(spec.get("background", "#ffffff")),
                                      segments=_segments(spec["text"])))
    return Area(ltrb(box), serial=spec.get("serial", serial), resources=resources,
                actions=_actions(spec, box, expand))


def _style(spec, design):
    w, h = design
    st = CatalogueStyle(rect=ltrb(spec.get("box", [0, h // 6, w, h - h // 6 - h // 20])))
    for key in ("left_inset", "top_offset", "row_height", "word"):
        if key in spec:
            setattr(st, key, spec[key])
    for key in ("separator", "colour2", "focus_fill", "focus_border"):
        if key in spec:
            setattr(st, key, parse_color(spec[key]))
    for i, s in enumerate(spec.get("styles", [])[:7]):
        st.styles[i] = TextStyle(parse_color(s.get("colour", "#000000")), s.get("size", 12),
                                 s.get("second", 0))
    return st


def _catalogue(spec, page_id, ids, design, background):
    columns = None
    if "columns" in spec:
        columns = [Column(c["id"], c["name"]) for c in spec["columns"]]
    entries = []
    for e in spec["entries"]:
        page_ids = e.get("page_ids") or [ids[n] for n in e.get("pages", [])]
        entries.append(CatalogueEntry(page_ids, title=e.get("title"), brief=e.get("brief"),
                                      number=e.get("number"),
                                      column_id=e.get("column", 0xFFFFFFFF)))
    return CataloguePage(page_id, entries, style=_style(spec.get("style", {}), design),
                         columns=columns, kind=spec.get("kind", KIND_CATALOGUE),
                         background=background)


def issue_from_dict(spec, title="", title_id=0):
    design = tuple(spec.get("design", (240, 320)))
    pages_spec = spec["pages"]
    base = spec.get("page_id_base", 0)
    ids = {n: p.get("id", base + n) for n, p in enumerate(pages_spec, start=1)}
    pages = []
    seen_catalogue = False
    first_content_marked = False
    for n, p in enumerate(pages_spec, start=1):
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
    return Issue(spec["issue_id"], pages, title=spec.get("title", title),
                 issue_text=spec.get("issue", ""), description=spec.get("description", ""),
                 design=design, show_dir=spec.get("show_dir", 0),
                 header_word=spec.get("read_mode", 0), title_id=title_id,
                 actions=[_action_item(a, (0, 0) + design) for a in spec["actions"]]
                 if "actions" in spec else None)


def issues_from_title(spec):
    return [issue_from_dict(i, spec["title"], spec.get("title_id", 0)) for i in spec["issues"]]


def load_title(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def load_dir(directory):
    """Every title file (*.json) of a folder, in name order: [(spec, issues)]."""
    out = []
    for name in sorted(os.listdir(directory)):
        if name.endswith(".json"):
            spec = load_title(os.path.join(directory, name))
            out.append((spec, issues_from_title(spec)))
    return out
