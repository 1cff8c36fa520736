"""The business server's catalogue: lists by type and sub, categories, lists by class, covers.

catalogue.json in the content folder:
  {"descriptions": ["../tidewater.json", ...],   magazine-file builder descriptions; each
                                                   gives a title, its id and its issues
   "titles": {"301": {"bought": 0, "size_kb": 120, "screen_class": 1},   optional extras;
              "302": {"second_edition": {"issue_id": 30203, "screen_class": 4,
                                         "size_kb": 150}},   a second edition of the current
                                                   issue for another screen class
              "303": {"name": "Fjords", "issue": "2026-12, 4", "third": "...",
                      "cover": {"scene": "hills", "seed": 3, "title": "NORTHWIND"}}},
                                                   an entry with a name is a title of its own
   "lists": [{"type": 2, "sub": 2, "titles": [301, 302]}, ...],
   "categories": [{"type": 2, "kind": 2, "name": "Magazines",
                   "entries": [{"id": 12, "name": "Food", "titles": [302]}]}]}
A title's current issue is the last issue of its description; its cover is the first page's
background art, rendered small. Editions name the service itself as their media server.
A list that is not in the file answers with no records.
"""

import json
import os

from magbuild import art

from . import commands
from .packet import MAX_BODY, Writer, ipv4_word

TITLE_UNITS = 33
ISSUE_UNITS = 32
THIRD_UNITS = 150
CLASS_NAME_UNITS = 32
ENTRY_NAME_UNITS = 33
MAX_RECORDS = 100
COVER_SIZE = (96, 128)


def _fit(text, units):
    """The text cut so that it and its terminator fit a field of units."""
    return text[:units - 1]


class Title:
    __slots__ = ("title_id", "name", "issue_id", "issue", "description", "cover_art", "bought",
                 "size_kb", "screen_class", "editions")

    def __init__(self, doc, extra):
        issue = doc["issues"][-1]
        self.title_id = int(doc["title_id"])
        self.name = str(doc["title"])
        self.issue_id = int(issue["issue_id"])
        self.issue = str(issue.get("issue", ""))
        self.description = str(issue.get("description", ""))
        pages = issue.get("pages", [])
        self.cover_art = dict(pages[0].get("background", {})) if pages else {}
        self.bought = int(extra.get("bought", 0))
        self.size_kb = int(extra.get("size_kb", 100))
        self.screen_class = int(extra.get("screen_class", 1))
        # (screen class, issue id, size in KB) of each edition, the current issue's first.
        self.editions = [(self.screen_class, self.issue_id, self.size_kb)]
        second = extra.get("second_edition")
        if second is not None:
            self.editions.append((int(second["screen_class"]), int(second["issue_id"]),
                                  int(second.get("size_kb", self.size_kb))))


def _listed_title(title_id, extra):
    """A title that only the catalogue offers (no magazine file behind it): its name, issue
    text, third text, issue id and cover art come from its entry in "titles"."""
    doc = {"title_id": title_id, "title": extra["name"],
           "issues": [{"issue_id": int(extra.get("issue_id", title_id * 100 + 1)),
                       "issue": str(extra.get("issue", "")),
                       "description": str(extra.get("third", "")),
                       "pages": [{"background": dict(extra.get("cover", {}))}]}]}
    return Title(doc, extra)


class Catalogue:
    def __init__(self, store):
        self.store = store
        data = store.read("catalogue.json")
        doc = json.loads(data.decode("utf-8")) if data else {}
        extras = doc.get("titles", {})
        self.titles = {}
        for name in doc.get("descriptions", []):
            # The operator's own configuration may name files beside the content folder.
            with open(os.path.join(store.folder, name), encoding="utf-8") as f:
                desc = json.load(f)
            title = Title(desc, extras.get(str(desc["title_id"]), {}))
            self.titles[title.title_id] = title
        for key, extra in extras.items():
            if "name" in extra and int(key) not in self.titles:
                self.titles[int(key)] = _listed_title(int(key), extra)
        self.lists = {(int(l["type"]), int(l["sub"])): [int(t) for t in l["titles"]]
                      for l in doc.get("lists", [])}
        self.categories = doc.get("categories", [])
        self.covers = {}

    def _known(self, ids):
        return [self.titles[i] for i in ids if i in self.titles][:MAX_RECORDS]

    def record(self, w, title, media_address):
        w.u16(0).str16(_fit(title.name, TITLE_UNITS)).u32(title.title_id).u8(title.bought)
        w.str16(_fit(title.issue, ISSUE_UNITS)).str16(_fit(title.description, THIRD_UNITS))
        w.u8(len(title.editions))
        for screen_class, issue_id, size_kb in title.editions:
            w.u8(screen_class).u32(issue_id).u16(size_kb)
            w.u8(1).u64(ipv4_word(media_address))

    def list_body(self, list_type, sub, media_address):
        titles = self._known(self.lists.get((list_type, sub), []))
        w = Writer().u8(commands.OK).u8(list_type).u8(sub).u8(len(titles))
        for t in titles:
            self.record(w, t, media_address)
        return w.bytes()

    def class_body(self, list_type):
        cats = [c for c in self.categories if int(c["type"]) == list_type][:MAX_RECORDS]
        w = Writer().u8(commands.OK).u8(list_type).u8(len(cats))
        for c in cats:
            entries = c.get("entries", [])[:64]
            w.u8(int(c.get("kind", list_type))).str16(_fit(str(c["name"]), CLASS_NAME_UNITS))
            w.u8(len(entries))
            for e in entries:
                w.u16(int(e["id"])).str16(_fit(str(e["name"]), ENTRY_NAME_UNITS))
        return w.bytes()

    def by_class_body(self, kind, class_id, media_address):
        ids = []
        for c in self.categories:
            for e in c.get("entries", []):
                if int(e["id"]) == class_id:
                    ids.extend(int(t) for t in e.get("titles", []))
        # A title chosen in a hot list is asked for by its own id: its issues.
        if not ids and class_id in self.titles:
            ids = [class_id]
        titles = self._known(ids)
        w = Writer().u8(commands.OK).u8(kind).u16(class_id).u8(len(titles))
        for t in titles:
            self.record(w, t, media_address)
        return w.bytes()

    def cover(self, title_id):
        """The cover picture of a title (PNG bytes), or None for an unknown title."""
        title = self.titles.get(title_id)
        if title is None:
            return None
        if title_id not in self.covers:
            doc = dict(title.cover_art)
            doc["size"] = list(COVER_SIZE)
            self.covers[title_id] = art.render(doc, COVER_SIZE)
        return self.covers[title_id]

    def pics_body(self, ids):
        found = []
        room = MAX_BODY - 2
        for i in ids:
            picture = self.cover(i)
            if picture is None or len(picture) + 8 > room:
                continue
            room -= len(picture) + 8
            found.append((i, picture))
        w = Writer(MAX_BODY).u8(commands.OK).u8(len(found))
        for i, picture in found:
            w.u32(i).counted(picture)
        return w.bytes()


def decode_list(r):
    return {"user_id": r.u32(), "type": r.u8(), "sub": r.u8()}


def answer_list(ctx, req):
    f = req.fields
    return ctx.catalogue.list_body(f["type"], f["sub"], ctx.address)


def decode_pics(r):
    fields = {"user_id": r.u32()}
    fields["ids"] = [r.u32() for _ in range(r.u8())]
    return fields


def answer_pics(ctx, req):
    return ctx.catalogue.pics_body(req.fields["ids"])


def decode_class(r):
    return {"user_id": r.u32(), "type": r.u8()}


def answer_class(ctx, req):
    return ctx.catalogue.class_body(req.fields["type"])


def decode_by_class(r):
    return {"user_id": r.u32(), "kind": r.u8(), "class_id": r.u16()}


def answer_by_class(ctx, req):
    f = req.fields
    return ctx.catalogue.by_class_body(f["kind"], f["class_id"], ctx.address)


HANDLERS = {
    0x8101: (decode_list, answer_list),
    0x8103: (decode_pics, answer_pics),
    0x810D: (decode_class, answer_class),
    0x8111: (decode_by_class, answer_by_class),
}
