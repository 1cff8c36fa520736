"""The feed server: answers a query text with a UTF-8 XML document from the content store.

feeds/routes.json maps each request text (as the reader sends it, e.g.
"channelList?ClassID=3") to a file name inside feeds/. A route ending in "=*" answers every value
of its last parameter (the message list asked for with the reader's user id)."""

import json

XML_TYPE = "text/xml; charset=utf-8"


class FeedRoutes:
    def __init__(self, store):
        self.store = store
        data = store.read("feeds", "routes.json")
        self.routes = json.loads(data.decode("utf-8")) if data else {}

    def answer(self, query):
        """(status, body) for a request text."""
        name = self.routes.get(query)
        if name is None and "=" in query:
            name = self.routes.get(query[:query.rindex("=") + 1] + "*")
        body = self.store.read("feeds", name) if name else None
        if body is None:
            return 404, b""
        return 200, body
