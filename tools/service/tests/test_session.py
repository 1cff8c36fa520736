import json
import os
import tempfile
import unittest

from service import commands
from service.packet import Reader, Writer, ipv4_word
from service.requestlog import password_digest

from .peer import CONN_HOST, ServiceProcess, pre_login_body, session_body, u32

ACCOUNT_PORT = commands.PORTS[commands.ACCOUNT]
CLIENT_ID = "kjclient00042"
PASSWORD = "pw123456"
ECHO = 0x5AA5C33C


class Session:
    """The account flow of a reader that starts on a fresh device."""

    def __init__(self, test, client):
        self.test = test
        self.client = client
        self.user_id = 0
        self.login_value = bytes(16)
        self.session_key = None

    def call(self, command, user, body):
        head, reply = self.client.call(command, user, body)
        self.test.assertEqual(head.start, 0xF0)
        self.test.assertEqual(head.command, commands.BY_NUMBER[command].reply)
        self.test.assertEqual(head.seq, self.client.seq)
        self.test.assertEqual(head.user, user)
        return Reader(reply)

    def user_ids(self):
        r = self.call(0x8011, 0, pre_login_body(Writer().str8(CLIENT_ID).bytes()))
        self.test.assertEqual(r.u8(), commands.OK)
        return [r.u32() for _ in range(r.u8())]

    def register(self):
        plain = Writer().str8(CLIENT_ID).u32(3).str8(PASSWORD).u16(7).bytes()
        r = self.call(0x8001, 0, pre_login_body(plain))
        self.test.assertEqual(r.u8(), commands.OK)
        self.user_id = r.u32()
        self.login_value = r.raw(16)
        return r.str16()

    def login(self, password=PASSWORD):
        plain = (Writer().u32(self.user_id).u16(7).u16(0x0102).raw(self.login_value).u8(1).u8(2)
                 .str8(password).str8(CLIENT_ID).bytes())
        return self.call(0x8003, self.user_id, pre_login_body(plain))

    def read_login(self, r):
        self.test.assertEqual(r.u8(), commands.OK)
        self.session_key = r.raw(16)
        answer = {"business": r.u64(), "word": r.u16(), "update_flag": r.u8()}
        answer.update({"version": r.u16(), "update_server": r.u32()})
        r.skip(4)
        answer.update({"update_text": r.str16(), "nickname": r.str16(), "mode": r.u32()})
        self.test.assertEqual(r.left(), 0)
        return answer

    def continue_session(self):
        r = self.call(0x8007, self.user_id, session_body(u32(self.user_id), self.session_key))
        return r.u8()

    def heartbeat(self):
        return self.call(0x9007, 0, pre_login_body(u32(ECHO))).u32()


class SessionTest(unittest.TestCase):
    def run_session(self, svc, client):
        s = Session(self, client)
        self.assertEqual(s.user_ids(), [])
        nickname = s.register()
        self.assertEqual(nickname, "Reader %d" % s.user_id)
        answer = s.read_login(s.login())
        self.assertEqual(answer["business"], ipv4_word(svc.address))
        self.assertEqual(answer["update_flag"], 0)
        self.assertEqual(answer["nickname"], nickname)
        self.assertEqual(s.continue_session(), commands.OK)
        self.assertEqual(s.heartbeat(), ECHO)
        self.assertEqual(s.user_ids(), [s.user_id])
        return s

    def check_log(self, svc, session, transport, online_host=None):
        entries = svc.log()
        self.assertEqual([e["command"] for e in entries],
                         ["get-all-user-id", "register", "login", "continue-session",
                          "heartbeat", "get-all-user-id"])
        for entry in entries:
            self.assertEqual(entry["role"], "account")
            self.assertEqual(entry["transport"], transport)
            self.assertNotIn("problems", entry)
            self.assertEqual(entry.get("online_host"), online_host)
        register, login = entries[1], entries[2]
        self.assertEqual(register["user"], 0)
        self.assertEqual(register["fields"], {"client_id": CLIENT_ID, "client_type": 3,
                                              "password_sha256": password_digest(PASSWORD),
                                              "value08": 7})
        self.assertEqual(login["user"], session.user_id)
        self.assertEqual(login["fields"]["version"], 0x0102)
        self.assertTrue(login["fields"]["login_value_known"])
        self.assertEqual(entries[4]["fields"], {"echo": ECHO})
        self.assertRegex(register["key"], r"^\d{10}4711$")
        with open(svc.log_path, encoding="utf-8") as f:
            self.assertNotIn(PASSWORD, f.read())

    def test_direct_tcp(self):
        with ServiceProcess() as svc, svc.client(ACCOUNT_PORT) as client:
            session = self.run_session(svc, client)
            self.check_log(svc, session, "tcp")

    def test_direct_http(self):
        with ServiceProcess() as svc, svc.client(ACCOUNT_PORT, http=True) as client:
            session = self.run_session(svc, client)
            self.check_log(svc, session, "http")

    def test_through_the_gateway_by_host_name(self):
        host = "%s:%d" % (CONN_HOST, ACCOUNT_PORT)
        with ServiceProcess(gateway=True) as svc, svc.gateway_client(host) as client:
            session = self.run_session(svc, client)
            self.check_log(svc, session, "http", host)

    def test_through_the_gateway_by_dotted_address(self):
        with ServiceProcess(gateway=True) as svc:
            host = "%s:%d" % (svc.address, ACCOUNT_PORT)
            with svc.gateway_client(host) as client:
                session = self.run_session(svc, client)
            self.check_log(svc, session, "http", host)


class AccountTest(unittest.TestCase):
    def make_content(self, folder, settings):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "accounts.json"), "w") as f:
            json.dump({"accounts": [{"user_id": 500, "password": "secret", "nickname": "Ann",
                                     "client_id": CLIENT_ID, "mode": 2}]}, f)
        with open(os.path.join(folder, "service.json"), "w") as f:
            json.dump(settings, f)

    def start(self, settings):
        svc = ServiceProcess()
        self.make_content(svc.content, settings)
        svc.start()
        self.addCleanup(svc.stop)
        client = svc.client(ACCOUNT_PORT)
        self.addCleanup(client.close)
        session = Session(self, client)
        session.user_id = 500
        return svc, session

    def test_catalogue_account_logs_in_with_update_offer(self):
        svc, s = self.start({"update_flag": 2, "newest_version": 9, "update_text": "v9",
                             "business_server": "127.0.0.200"})
        self.assertEqual(s.user_ids(), [500])
        answer = s.read_login(s.login("secret"))
        self.assertEqual(answer, {"business": ipv4_word("127.0.0.200"), "word": 0,
                                  "update_flag": 2, "version": 9,
                                  "update_server": ipv4_word(svc.address),
                                  "update_text": "v9", "nickname": "Ann", "mode": 2})

    def test_refusals(self):
        svc, s = self.start({})
        self.assertEqual(s.login("wrong").u8(), commands.BAD_PASSWORD)
        s.user_id = 501
        self.assertEqual(s.login("secret").u8(), commands.NO_USER)
        s.user_id = 500
        s.session_key = bytes(16)
        self.assertEqual(s.continue_session(), commands.SESSION_LOST)
        self.assertIn("no session for user 500", svc.log()[-1]["problems"])

    def test_old_session_key_is_refused(self):
        svc, s = self.start({})
        s.read_login(s.login("secret"))
        old = s.session_key
        s.read_login(s.login("secret"))
        self.assertNotEqual(old, s.session_key)
        s.session_key = old
        self.assertEqual(s.continue_session(), commands.SESSION_LOST)


class AccountsFileTest(unittest.TestCase):
    def test_a_registration_outlives_the_run(self):
        folder = tempfile.TemporaryDirectory(prefix="kj-accounts-")
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "accounts.json")
        with ServiceProcess(extra=["--accounts", path]) as svc, svc.client(ACCOUNT_PORT) as client:
            first = Session(self, client)
            first.register()
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o600)
        with ServiceProcess(extra=["--accounts", path]) as svc, svc.client(ACCOUNT_PORT) as client:
            again = Session(self, client)
            self.assertEqual(again.user_ids(), [first.user_id])
            again.user_id = first.user_id
            answer = again.read_login(again.login())
            self.assertEqual(answer["nickname"], "Reader %d" % first.user_id)
            again.register()
            self.assertEqual(again.user_id, first.user_id + 1)


if __name__ == "__main__":
    unittest.main()
