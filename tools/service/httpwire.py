"""The HTTP framing the servers accept (a POST whose body is a packet or a feed query)."""

MAX_HEAD = 8192

REASONS = {200: "OK", 400: "Bad Request", 404: "Not Found", 405: "Method Not Allowed",
           411: "Length Required", 502: "Bad Gateway"}


class HttpRequest:
    def __init__(self, method, target, version, headers):
        self.method = method
        self.target = target
        self.version = version
        self.headers = headers

    def header(self, name):
        return self.headers.get(name.lower())

    def content_length(self):
        """The body length, or None when the header is missing or not a number."""
        value = self.header("content-length")
        if value is None or not value.strip().isdigit():
            return None
        return int(value.strip())

    def keep_alive(self):
        connection = (self.header("connection") or "").lower()
        if self.version == "HTTP/1.0":
            return connection == "keep-alive"
        return connection != "close"


def parse_head(data):
    """Parses a request head that ends with an empty line; raises ValueError."""
    text = data.decode("latin-1")
    lines = text.split("\r\n")
    parts = lines[0].split(" ")
    if len(parts) != 3 or not parts[2].startswith("HTTP/"):
        raise ValueError("bad request line %r" % lines[0])
    headers = {}
    for line in lines[1:]:
        if not line:
            continue
        name, sep, value = line.partition(":")
        if not sep:
            raise ValueError("bad header line %r" % line)
        headers.setdefault(name.strip().lower(), value.strip())
    return HttpRequest(parts[0], parts[1], parts[2], headers)


def reply_head(status, length, content_type, with_length=True, length_name="Content-Length",
               keep_alive=True):
    lines = ["HTTP/1.1 %d %s" % (status, REASONS.get(status, "Status")),
             "Content-Type: " + content_type]
    if with_length:
        lines.append("%s: %d" % (length_name, length))
    lines.append("Connection: " + ("Keep-Alive" if keep_alive else "close"))
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")
