"""The media server: an issue's cover, sessions, the page index and the pushed pages.

Issues come from the builder descriptions named by catalogue.json ("descriptions"), laid out
as the network side writes them (tools/magbuild). Optional keys of catalogue.json:
  "prices":         {"issue id": price}   issues the store sells: a page request answers
                                          131 with the price (u32, yuan high, jiao low byte)
                                          until the user bought the issue or its title
  "pages_per_push": 1 or 2                a page request also pushes the next page in the
                                          same answer when both fit
A session is handed out per request and names one user and one issue; index and page
requests with another session answer 9.
"""

import json
import os
import random

from magbuild import index_block, issues_from_title, load_title

from . import commands
from .packet import MAX_BODY, Writer

MUST_BUY = 131
MAX_OFFSET = 0xFFFF


class MediaIssue:
    def __init__(self, issue):
        self.issue_id = issue.issue_id
        self.title_id = issue.title_id
        self.records = [page.record() for page in issue.pages]
        self.index = index_block(issue)


class Media:
    def __init__(self, store):
        data = store.read("catalogue.json")
        doc = json.loads(data.decode("utf-8")) if data else {}
        self.issues = {}
        for name in doc.get("descriptions", []):
            # The operator's own configuration may name files beside the content folder.
            for issue in issues_from_title(load_title(os.path.join(store.folder, name))):
                self.issues[issue.issue_id] = MediaIssue(issue)
        self.prices = {int(k): int(v) for k, v in doc.get("prices", {}).items()}
        self.pages_per_push = 2 if int(doc.get("pages_per_push", 1)) == 2 else 1
        self.sessions = {}      # session id -> (user id, issue id)
        self._rng = random.Random()

    def new_session(self, user_id, issue_id):
        while True:
            session = self._rng.randint(1, 0xFFFFFFFF)
            if session not in self.sessions:
                self.sessions[session] = (user_id, issue_id)
                return session

    def session_valid(self, session, user_id, issue_id):
        return self.sessions.get(session) == (user_id, issue_id)


def chunk_body(head, pieces):
    """Offset table and chunks behind `head`; each piece is (page number, record). The
    offsets count from the start of the body. None when the pieces do not fit."""
    offset = len(head) + 2 * len(pieces)
    table = Writer()
    chunks = Writer(capacity=MAX_BODY)
    for number, record in pieces:
        if offset > MAX_OFFSET or offset + 2 + len(record) > MAX_BODY:
            return None
        table.u16(offset)
        chunks.u16(number).raw(record)
        offset += 2 + len(record)
    return head + table.bytes() + chunks.bytes()


def _refusal(code=commands.SERVER_ERROR):
    return Writer().u8(code).bytes()


def _issue(ctx, req):
    issue = ctx.media.issues.get(req.fields["issue_id"])
    if issue is None:
        req.problem("unknown issue %d" % req.fields["issue_id"])
    return issue


def _check_user(req):
    if req.fields["user_id"] != req.head.user:
        req.problem("body user id differs from the head")


def _numbers(r):
    return [r.u16() for _ in range(r.u8())]


def decode_page_by_seq(r):
    return {"user_id": r.u32(), "issue_id": r.u32(), "sequence": _numbers(r)}


def answer_page_by_seq(ctx, req):
    _check_user(req)
    issue = _issue(ctx, req)
    sequence = req.fields["sequence"]
    if issue is None or len(sequence) != 1 or not 1 <= sequence[0] <= len(issue.records):
        return _refusal()
    head = Writer().u8(commands.OK).u32(issue.issue_id).u8(1).bytes()
    body = chunk_body(head, [(sequence[0], issue.records[sequence[0] - 1])])
    return body if body is not None else _refusal()


def decode_apply_session(r):
    return {"user_id": r.u32(), "parameter": r.u32(), "issue_id": r.u32(), "one": r.u8()}


def answer_apply_session(ctx, req):
    _check_user(req)
    issue = _issue(ctx, req)
    if issue is None:
        return _refusal()
    session = ctx.media.new_session(req.head.user, issue.issue_id)
    return Writer().u8(commands.OK).u32(session).u8(0).bytes()


def decode_page_index(r):
    return {"session": r.u32(), "user_id": r.u32(), "issue_id": r.u32()}


def _session_lost(ctx, req):
    fields = req.fields
    if ctx.media.session_valid(fields["session"], req.head.user, fields["issue_id"]):
        return False
    req.problem("session %d is not this user's for issue %d"
                % (fields["session"], fields["issue_id"]))
    return True


def answer_page_index(ctx, req):
    _check_user(req)
    issue = _issue(ctx, req)
    if issue is None:
        return _refusal()
    if _session_lost(ctx, req):
        return _refusal(commands.SESSION_LOST)
    return Writer().u8(commands.OK).u32(0).u32(issue.issue_id).raw(issue.index).bytes()


def decode_magazine(r):
    return {"session": r.u32(), "user_id": r.u32(), "issue_id": r.u32(), "pages": _numbers(r)}


def _pushed(issue, pages, per_push):
    """The asked page, and with two a push the page behind it when there is one."""
    numbers = list(pages[:1])
    if per_push == 2 and numbers and numbers[0] < len(issue.records):
        numbers.append(numbers[0] + 1)
    return [(n, issue.records[n - 1]) for n in numbers]


def answer_magazine(ctx, req):
    _check_user(req)
    issue = _issue(ctx, req)
    pages = req.fields["pages"]
    if issue is None or not pages or not all(1 <= n <= len(issue.records) for n in pages):
        return _refusal()
    if _session_lost(ctx, req):
        return _refusal(commands.SESSION_LOST)
    bought = ctx.money.has_bought(req.head.user, (issue.issue_id, issue.title_id))
    if issue.issue_id in ctx.media.prices and not bought:
        return Writer().u8(MUST_BUY).u32(ctx.media.prices[issue.issue_id]).bytes()
    pieces = _pushed(issue, pages, ctx.media.pages_per_push)
    for count in range(len(pieces), 0, -1):
        head = Writer().u8(commands.OK).u32(0).u32(issue.issue_id).u8(count).bytes()
        body = chunk_body(head, pieces[:count])
        if body is not None:
            return body
    return _refusal()


HANDLERS = {
    0x8207: (decode_magazine, answer_magazine),
    0x8211: (decode_apply_session, answer_apply_session),
    0x8217: (decode_page_by_seq, answer_page_by_seq),
    0x8221: (decode_page_index, answer_page_index),
}
