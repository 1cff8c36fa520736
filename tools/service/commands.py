"""The request commands the servers know: name, server role, reply command, body form."""

ACCOUNT = "account"
BUSINESS = "business"
MEDIA = "media"
FEED = "feed"

PORTS = {MEDIA: 8081, ACCOUNT: 8082, BUSINESS: 8083, FEED: 8085}
PACKET_ROLES = (MEDIA, ACCOUNT, BUSINESS)

PRE_LOGIN = "pre-login"   # 16 key bytes in clear, then the body enciphered under them
SESSION = "session"       # the body enciphered under the session key of the login answer


class Command:
    __slots__ = ("number", "name", "role", "reply", "form", "user_zero")

    def __init__(self, number, name, role, reply, form=SESSION, user_zero=False):
        self.number = number
        self.name = name
        self.role = role
        self.reply = reply
        self.form = form
        self.user_zero = user_zero

    def __repr__(self):
        return "Command(%s 0x%04X)" % (self.name, self.number)


_TABLE = [
    Command(0x8001, "register", ACCOUNT, 0x8002, PRE_LOGIN, user_zero=True),
    Command(0x8003, "login", ACCOUNT, 0x8004, PRE_LOGIN),
    Command(0x8007, "continue-session", ACCOUNT, 0x8008),
    Command(0x8011, "get-all-user-id", ACCOUNT, 0x8012, PRE_LOGIN, user_zero=True),
    Command(0x9007, "heartbeat", ACCOUNT, 0x9008, PRE_LOGIN, user_zero=True),
    Command(0x8101, "get-mag-list", BUSINESS, 0x8102),
    Command(0x8103, "get-mag-pics", BUSINESS, 0x8104),
    Command(0x810D, "get-mag-class", BUSINESS, 0x810E),
    Command(0x8111, "get-list-by-class", BUSINESS, 0x8112),
    Command(0x8113, "get-system-msg", BUSINESS, 0x8114),
    Command(0x8115, "get-update", BUSINESS, 0x8116),
    Command(0x8121, "get-balance", BUSINESS, 0x8122),
    Command(0x8125, "get-mag-price", BUSINESS, 0x8126),
    Command(0x8129, "buy-mag", BUSINESS, 0x8130),
    Command(0x8131, "modify-user", BUSINESS, 0x8132),
    Command(0x8133, "nominate-friend", BUSINESS, 0x8134),
    Command(0x8143, "get-payment-info", BUSINESS, 0x8144),
    Command(0x8145, "apply-vip", BUSINESS, 0x8146),
    Command(0x8147, "pay-by-card", BUSINESS, 0x8148),
    Command(0x8149, "cancel-vip", BUSINESS, 0x8150),
    Command(0x8201, "get-mag-info", MEDIA, 0x8202),
    Command(0x8203, "get-catalog-page", MEDIA, 0x8204),
    Command(0x8205, "get-page-by-id", MEDIA, 0x8206),
    Command(0x8207, "get-magazine", MEDIA, 0x8208),
    Command(0x8209, "stream-get-mag", MEDIA, 0x820A),
    Command(0x8211, "apply-session", MEDIA, 0x8212),
    Command(0x8213, "end-session", MEDIA, None),
    Command(0x8217, "get-page-by-seq", MEDIA, 0x8218),
    Command(0x8219, "get-page-index", MEDIA, 0x821A),
    Command(0x8221, "get-page-index-se", MEDIA, 0x8222),
    Command(0x8223, "get-ad-page", MEDIA, 0x8224),
    Command(0x8225, "get-ad-update-list", MEDIA, 0x8226),
]

BY_NUMBER = {c.number: c for c in _TABLE}
BY_NAME = {c.name: c for c in _TABLE}

# Result codes of the first reply byte.
OK = 0
REDIRECT = 1
SERVER_ERROR = 2
NO_USER = 4
BAD_PASSWORD = 6
SESSION_LOST = 9


def lookup(text):
    """A command by name or by number ("login", "0x8003", "32771"); None when unknown."""
    if text in BY_NAME:
        return BY_NAME[text]
    try:
        return BY_NUMBER.get(int(text, 0))
    except ValueError:
        return None
