import json
import os
import re
import unittest

from service import commands
from service.packet import Reader, Writer, ipv4_word

from .peer import ServiceProcess, session_body
from .test_session import Session

BUSINESS_PORT = commands.PORTS[commands.BUSINESS]
FEED_PORT = commands.PORTS[commands.FEED]
DEMO = os.path.join(os.path.dirname(__file__), "..", "..", "..", "data", "demo", "service")


def read_record(r):
    rec = {"first": r.u16(), "title": r.str16(), "id": r.u32(), "bought": r.u8(),
           "issue": r.str16(), "third": r.str16(), "editions": []}
    for _ in range(r.u8()):
        ed = {"class": r.u8(), "issue_id": r.u32(), "size": r.u16()}
        ed["values"] = [r.u64() for _ in range(r.u8())]
        rec["editions"].append(ed)
    return rec


class CatalogueTest(unittest.TestCase):
    def setUp(self):
        self.svc = ServiceProcess(content=os.path.realpath(DEMO))
        self.svc.start()
        self.addCleanup(self.svc.stop)
        account = self.svc.client(commands.PORTS[commands.ACCOUNT])
        self.addCleanup(account.close)
        self.session = Session(self, account)
        self.session.user_id = 10000
        self.session.read_login(self.session.login("demo1234"))
        self.business = self.svc.client(BUSINESS_PORT)
        self.addCleanup(self.business.close)

    def ask(self, command, plain):
        head, reply = self.business.call(command, self.session.user_id,
                                         session_body(plain, self.session.session_key))
        self.assertEqual(head.command, commands.BY_NUMBER[command].reply)
        r = Reader(reply)
        self.assertEqual(r.u8(), commands.OK)
        return r

    def test_hot_list_names_titles_issues_and_the_service_as_media_server(self):
        r = self.ask(0x8101, Writer().u32(10000).u8(2).u8(2).bytes())
        self.assertEqual((r.u8(), r.u8()), (2, 2))
        records = [read_record(r) for _ in range(r.u8())]
        self.assertEqual(r.left(), 0)
        self.assertEqual([x["id"] for x in records], [302, 301])
        hearth = records[0]
        self.assertEqual((hearth["title"], hearth["bought"], hearth["issue"]), ("Hearth", 1, "2026-12, 2"))
        self.assertTrue(hearth["third"])
        self.assertEqual(hearth["editions"][0]["issue_id"], 30202)
        self.assertEqual(hearth["editions"][0]["values"], [ipv4_word(self.svc.address)])
        # The same issue for the other screen class.
        self.assertEqual([(e["class"], e["issue_id"]) for e in hearth["editions"]],
                         [(1, 30202), (4, 30203)])

    def test_a_title_the_catalogue_alone_offers(self):
        r = self.ask(0x8101, Writer().u32(10000).u8(1).u8(2).bytes())
        self.assertEqual((r.u8(), r.u8()), (1, 2))
        records = {x["id"]: x for x in (read_record(r) for _ in range(r.u8()))}
        self.assertEqual(sorted(records), [301, 302, 303, 304, 305])
        northwind = records[303]
        self.assertEqual((northwind["title"], northwind["issue"], northwind["third"]),
                         ("Fjords", "2026-12, 4", "M. Lind"))
        self.assertEqual((northwind["editions"][0]["class"], northwind["editions"][0]["size"]),
                         (4, 2047))
        r = self.ask(0x8103, Writer().u32(10000).u8(1).u32(303).bytes())
        self.assertEqual((r.u8(), r.u32()), (1, 303))
        self.assertTrue(r.raw(r.u32()).startswith(b"\x89PNG"))

    def test_an_unknown_list_has_no_records(self):
        r = self.ask(0x8101, Writer().u32(10000).u8(3).u8(1).bytes())
        self.assertEqual((r.u8(), r.u8(), r.u8(), r.left()), (3, 1, 0, 0))

    def test_categories_and_a_class_list(self):
        r = self.ask(0x810D, Writer().u32(10000).u8(1).bytes())
        self.assertEqual(r.u8(), 1)
        self.assertEqual(r.u8(), 2)
        self.assertEqual((r.u8(), r.str16()), (1, "Leisure"))
        entries = [(r.u16(), r.str16()) for _ in range(r.u8())]
        self.assertEqual(entries[:2], [(11, "Travel and sea"), (12, "Food and home")])
        self.assertEqual(len(entries), 14)
        r = self.ask(0x8111, Writer().u32(10000).u8(3).u16(12).bytes())
        self.assertEqual((r.u8(), r.u16()), (3, 12))
        self.assertEqual([read_record(r)["id"] for _ in range(r.u8())], [302])

    def test_a_hot_title_asked_for_by_its_own_id(self):
        r = self.ask(0x8111, Writer().u32(10000).u8(1).u16(303).bytes())
        self.assertEqual((r.u8(), r.u16()), (1, 303))
        self.assertEqual([read_record(r)["id"] for _ in range(r.u8())], [303])
        r = self.ask(0x8111, Writer().u32(10000).u8(1).u16(999).bytes())
        self.assertEqual((r.u8(), r.u16(), r.u8()), (1, 999, 0))

    def test_covers_of_known_titles(self):
        r = self.ask(0x8103, Writer().u32(10000).u8(3).u32(301).u32(999).u32(302).bytes())
        got = {}
        for _ in range(r.u8()):
            title = r.u32()
            got[title] = r.raw(r.u32())
        self.assertEqual(sorted(got), [301, 302])
        self.assertTrue(all(p.startswith(b"\x89PNG") for p in got.values()))

    def test_every_demo_feed_route_answers_its_document(self):
        with open(os.path.join(DEMO, "feeds", "routes.json"), encoding="utf-8") as f:
            routes = json.load(f)
        with self.svc.client(FEED_PORT, http=True) as feed:
            for query, name in routes.items():
                feed.sock.sendall(feed.http_wrap(query.encode()))
                status, _, body = feed.read_http()
                with open(os.path.join(DEMO, "feeds", name), "rb") as f:
                    self.assertEqual((status, body), (200, f.read()), query)

    def test_message_list_for_any_user_and_its_messages(self):
        with open(os.path.join(DEMO, "feeds", "msglist.xml"), "rb") as f:
            listing = f.read()
        with self.svc.client(FEED_PORT, http=True) as feed:
            for user in (10000, 10077):
                feed.sock.sendall(feed.http_wrap(b"MSGLIST?USRID=%d" % user))
                self.assertEqual(feed.read_http()[::2], (200, listing))
            for name in re.findall(rb"<link>([a-z]+)</link>", listing):
                feed.sock.sendall(feed.http_wrap(b"MSGCONTENT?ID=" + name))
                self.assertEqual(feed.read_http()[0], 200, name)
            feed.sock.sendall(feed.http_wrap(b"MSGCONTENT?ID=nosuch"))
            self.assertEqual(feed.read_http()[0], 404)


if __name__ == "__main__":
    unittest.main()
