"""The service's content store: accounts and settings loaded from a folder.

Layout of a content folder (every file optional):
  accounts.json   {"next_user_id": N, "accounts": [{"user_id", "password", "nickname",
                   "mobile", "client_id", "mode"}]}
  service.json    answers of the connection server (see SETTINGS)
  catalogue.json  the business server's lists, categories and covers (see catalogue.py)
  feeds/          feed documents, routed by feeds/routes.json {"request text": "file"}
  money.json      fees, purchase results, starting balance, cards, SMS payment configurations
                  (see money.py)
Further folders (lists, covers, magazine files) are read through path() by the roles
that serve them. A run never changes the folder: registered and changed accounts live in memory,
or, with an accounts file, are also written there (the layout of accounts.json) and read back by
the next run, so that a registered device logs in again.
"""

import json
import os

SETTINGS = {
    "business_server": None,   # dotted address in the login answer; None: the service's own
    "update_flag": 0,          # 0/1: no update offered, 2: update block with the fields below
    "newest_version": 0,
    "update_server": None,     # dotted address; None: the service's own
    "update_text": "",
    "account_mode": 0,         # 2: an account that is never charged
    "nickname": "Reader %d",   # nickname given to a registered account
}

FIRST_USER_ID = 10001


class Account:
    __slots__ = ("user_id", "password", "nickname", "mobile", "client_id", "mode")

    def __init__(self, user_id, password, nickname="", mobile="", client_id="", mode=0):
        self.user_id = user_id
        self.password = password
        self.nickname = nickname
        self.mobile = mobile
        self.client_id = client_id
        self.mode = mode


class ContentStore:
    def __init__(self, folder, accounts_file=None):
        self.folder = os.path.realpath(folder)
        if not os.path.isdir(self.folder):
            raise ValueError("content folder %s does not exist" % folder)
        self.settings = dict(SETTINGS)
        self.settings.update(self._json("service.json", {}))
        self.accounts = {}
        self.next_user_id = FIRST_USER_ID
        self._add_accounts(self._json("accounts.json", {}))
        self.accounts_file = accounts_file
        if accounts_file and os.path.isfile(accounts_file):
            with open(accounts_file, encoding="utf-8") as f:
                self._add_accounts(json.load(f))

    def _add_accounts(self, accounts):
        for item in accounts.get("accounts", []):
            account = Account(int(item["user_id"]), str(item["password"]),
                              str(item.get("nickname", "")), str(item.get("mobile", "")),
                              str(item.get("client_id", "")), int(item.get("mode", 0)))
            self.accounts[account.user_id] = account
        highest = max(self.accounts, default=FIRST_USER_ID - 1)
        self.next_user_id = max(self.next_user_id, int(accounts.get("next_user_id", 0)),
                                highest + 1)

    def save_accounts(self):
        """Writes every account to the accounts file, when there is one (readable by its owner
        only: it holds the passwords the service checks logins against)."""
        if not self.accounts_file:
            return
        data = {"next_user_id": self.next_user_id,
                "accounts": [{name: getattr(a, name) for name in Account.__slots__}
                             for a in self.accounts.values()]}
        temporary = self.accounts_file + ".tmp"
        fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            json.dump(data, f)
        os.replace(temporary, self.accounts_file)

    def _json(self, name, default):
        path = self.path(name)
        if path is None or not os.path.isfile(path):
            return default
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def path(self, *parts):
        """A path inside the folder, or None when the parts would leave it."""
        path = os.path.realpath(os.path.join(self.folder, *parts))
        if path != self.folder and not path.startswith(self.folder + os.sep):
            return None
        return path

    def read(self, *parts):
        """The bytes of a file inside the folder, or None."""
        path = self.path(*parts)
        if path is None or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def register(self, password, client_id):
        user_id = self.next_user_id
        self.next_user_id += 1
        account = Account(user_id, password, self.settings["nickname"] % user_id, "", client_id,
                          int(self.settings["account_mode"]))
        self.accounts[user_id] = account
        self.save_accounts()
        return account

    def accounts_of(self, client_id):
        return [a for a in self.accounts.values() if a.client_id == client_id]
