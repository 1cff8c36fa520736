import json
import os
import shutil
import struct
import tempfile
import unittest

from magbuild import index_block, issues_from_title, load_title
from service import commands, media
from service.packet import Reader, Writer

from .peer import ServiceProcess, session_body
from .test_session import Session

MEDIA_PORT = commands.PORTS[commands.MEDIA]
DATA = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "data", "demo"))
TITLE = os.path.join(DATA, "tidewater.json")
USER = 10000
SOLD = 30102
PRICE = (3 << 8) | 5


def demo_issues():
    return {i.issue_id: i for i in issues_from_title(load_title(TITLE))}


def chunks(body, table_at, count):
    """(page number, record) per chunk, read by the offsets as the reader does."""
    offsets = list(struct.unpack_from("<%dH" % count, body, table_at)) + [len(body)]
    return [(struct.unpack_from("<H", body, a)[0], body[a + 2:b])
            for a, b in zip(offsets, offsets[1:])]


class ChunkBodyTest(unittest.TestCase):
    def test_a_reply_keeps_its_offsets_in_16_bits_and_stays_under_the_buffer(self):
        head = bytes(10)
        cases = [
            ("two small", [(1, b"a" * 100), (2, b"b" * 50)], True),
            ("second offset past 16 bits", [(1, b"a" * 0x10000), (2, b"b")], False),
            ("past the reply buffer", [(1, b"a" * 60000), (2, b"b" * 200000)], False),
        ]
        for name, pieces, fits in cases:
            with self.subTest(name):
                body = media.chunk_body(head, pieces)
                self.assertEqual(body is not None, fits)
                if fits:
                    self.assertEqual(chunks(body, 10, len(pieces)), pieces)


class MediaTest(unittest.TestCase):
    per_push = 1

    def setUp(self):
        folder = tempfile.mkdtemp(prefix="kj-media-test-")
        self.addCleanup(shutil.rmtree, folder)
        shutil.copy(os.path.join(DATA, "service", "accounts.json"), folder)
        with open(os.path.join(folder, "catalogue.json"), "w", encoding="utf-8") as f:
            json.dump({"descriptions": [TITLE], "prices": {str(SOLD): PRICE},
                       "pages_per_push": self.per_push}, f)
        self.svc = ServiceProcess(content=folder)
        self.svc.start()
        self.addCleanup(self.svc.stop)
        account = self.svc.client(commands.PORTS[commands.ACCOUNT])
        self.addCleanup(account.close)
        self.login = Session(self, account)
        self.login.user_id = USER
        self.login.read_login(self.login.login("demo1234"))
        self.media = self.svc.client(MEDIA_PORT)
        self.addCleanup(self.media.close)
        self.issues = demo_issues()

    def ask(self, command, plain, user=USER):
        head, reply = self.media.call(command, user, session_body(plain, self.login.session_key))
        self.assertEqual(head.command, commands.BY_NUMBER[command].reply)
        return reply

    def session(self, issue_id):
        r = Reader(self.ask(0x8211, Writer().u32(USER).u32(7).u32(issue_id).u8(1).bytes()))
        self.assertEqual(r.u8(), commands.OK)
        return r.u32()

    def pages(self, session, issue_id, page):
        return self.ask(0x8207, Writer().u32(session).u32(USER).u32(issue_id).u8(1).u16(page)
                        .bytes())


class MediaAnswersTest(MediaTest):
    def test_cover_by_sequence_is_the_first_page_record_in_one_chunk(self):
        body = self.ask(0x8217, Writer().u32(USER).u32(30101).u8(1).u16(1).bytes())
        r = Reader(body)
        self.assertEqual((r.u8(), r.u32(), r.u8()), (commands.OK, 30101, 1))
        self.assertEqual(chunks(body, 6, 1), [(1, self.issues[30101].pages[0].record())])

    def test_index_is_the_header_from_offset_20_to_the_end_of_the_index(self):
        session = self.session(30101)
        self.assertNotEqual(session, 0)
        body = self.ask(0x8221, Writer().u32(session).u32(USER).u32(30101).bytes())
        r = Reader(body)
        self.assertEqual((r.u8(), r.u32(), r.u32()), (commands.OK, 0, 30101))
        self.assertEqual(r.rest(), index_block(self.issues[30101]))

    def test_each_asked_page_comes_in_one_chunk(self):
        session = self.session(30101)
        for page in (2, 6, 3):
            body = self.pages(session, 30101, page)
            r = Reader(body)
            self.assertEqual((r.u8(), r.u32(), r.u32(), r.u8()), (commands.OK, 0, 30101, 1))
            self.assertEqual(chunks(body, 10, 1), [(page, self.issues[30101].pages[page - 1]
                                                    .record())])

    def test_refusals(self):
        session = self.session(30101)
        cases = [
            ("other session", 0x8207, Writer().u32(session + 1).u32(USER).u32(30101).u8(1)
             .u16(2), commands.SESSION_LOST),
            ("session of another issue", 0x8221, Writer().u32(session).u32(USER).u32(SOLD),
             commands.SESSION_LOST),
            ("page past the end", 0x8207, Writer().u32(session).u32(USER).u32(30101).u8(1)
             .u16(7), commands.SERVER_ERROR),
            ("no page", 0x8207, Writer().u32(session).u32(USER).u32(30101).u8(0),
             commands.SERVER_ERROR),
            ("unknown issue", 0x8211, Writer().u32(USER).u32(0).u32(99).u8(1),
             commands.SERVER_ERROR),
            ("two covers", 0x8217, Writer().u32(USER).u32(30101).u8(2).u16(1).u16(2),
             commands.SERVER_ERROR),
        ]
        for name, command, plain, code in cases:
            with self.subTest(name):
                self.assertEqual(self.ask(command, plain.bytes()), bytes([code]))

    def test_a_sold_issue_answers_the_price_and_no_page(self):
        session = self.session(SOLD)
        r = Reader(self.pages(session, SOLD, 2))
        self.assertEqual((r.u8(), r.u32(), r.left()), (131, PRICE, 0))

    def test_a_bought_title_opens_its_sold_issue(self):
        business = self.svc.client(commands.PORTS[commands.BUSINESS])
        self.addCleanup(business.close)
        _, reply = business.call(0x8129, USER, session_body(Writer().u32(USER).u32(301).bytes(),
                                                            self.login.session_key))
        self.assertEqual(reply[0], commands.OK)
        r = Reader(self.pages(self.session(SOLD), SOLD, 2))
        self.assertEqual(r.u8(), commands.OK)

    def test_sessions_differ_per_request(self):
        self.assertNotEqual(self.session(30101), self.session(30101))


class TwoPagesAPushTest(MediaTest):
    per_push = 2

    def test_the_next_page_rides_along_except_behind_the_last(self):
        session = self.session(30101)
        records = [p.record() for p in self.issues[30101].pages]
        body = self.pages(session, 30101, 4)
        self.assertEqual(body[9], 2)
        self.assertEqual(chunks(body, 10, 2), [(4, records[3]), (5, records[4])])
        body = self.pages(session, 30101, 6)
        self.assertEqual(chunks(body, 10, body[9]), [(6, records[5])])


if __name__ == "__main__":
    unittest.main()
