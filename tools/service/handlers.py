"""The table of command handlers and the state they share.

A handler is a pair (decode, answer): decode(Reader) gives the request's fields (which
the log records), answer(Context, Request) gives the plain reply body, or None for no reply.
Each server role adds its handlers to HANDLERS."""

from . import account, catalogue, media, money

HANDLERS = {}
HANDLERS.update(account.HANDLERS)
HANDLERS.update(catalogue.HANDLERS)
HANDLERS.update(media.HANDLERS)
HANDLERS.update(money.HANDLERS)


class Context:
    def __init__(self, address, store):
        self.address = address
        self.store = store
        self.catalogue = catalogue.Catalogue(store)
        self.media = media.Media(store)
        self.money = money.Money(store)
        self.sessions = {}      # user id -> session key of the last login
        self.login_values = {}  # user id -> login value of the register answer
