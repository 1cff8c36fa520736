"""The servers: one listener per role, raw packets and HTTP POST on the packet ports."""

import asyncio
import socket

from . import commands, feed, tea
from .handlers import HANDLERS, Context
from .httpwire import MAX_HEAD, parse_head, reply_head
from .packet import HEAD_SIZE, MAX_BODY, REQUEST_START, VERSION, Head, Reader, Writer
from .requestlog import loggable_fields

PACKET_TYPE = "application/octet-stream"
KEY_SIZE = 16


class ProtocolError(Exception):
    """A request the server cannot take: logged, then the connection is closed."""


class Request:
    def __init__(self, role, transport, head, command):
        self.role = role
        self.transport = transport
        self.head = head
        self.command = command
        self.fields = {}
        self.problems = []

    def problem(self, text):
        self.problems.append(text)


class Connection:
    """What one accepted connection keeps between its requests."""

    def __init__(self, role, reader, writer):
        self.role = role
        self.reader = reader
        self.writer = writer
        self.held = b""
        self.closing = False


class Service:
    def __init__(self, address, store, faults, log):
        self.address = address
        self.ctx = Context(address, store)
        self.faults = faults
        self.log = log
        self.feeds = feed.FeedRoutes(store)
        self.servers = []
        self.connections = set()

    async def start(self):
        """Listens on every role's port; raises OSError when one cannot be bound."""
        try:
            for role, port in sorted(commands.PORTS.items(), key=lambda item: item[1]):
                server = await asyncio.start_server(
                    lambda r, w, role=role: self._accept(role, r, w), self.address, port,
                    reuse_address=True, limit=MAX_HEAD * 2)
                self.servers.append(server)
        except OSError:
            await self.stop()
            raise

    async def stop(self):
        for server in self.servers:
            server.close()
        for conn in list(self.connections):
            conn.writer.close()
        for server in self.servers:
            await server.wait_closed()
        self.servers = []

    async def _accept(self, role, reader, writer):
        conn = Connection(role, reader, writer)
        self.connections.add(conn)
        sock = writer.get_extra_info("socket")
        if sock is not None:
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            while not conn.closing:
                first = await reader.read(1)
                if not first:
                    break
                await self._one_request(conn, first)
        except ProtocolError as e:
            self.log.write({"role": role, "error": str(e)})
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            self.connections.discard(conn)
            if conn.held:
                await self._write(conn, conn.held)
            writer.close()

    async def _one_request(self, conn, first):
        if first == b"P":
            await self._http_request(conn, first)
        elif first[0] == REQUEST_START and conn.role != commands.FEED:
            head = Head.parse(first + await conn.reader.readexactly(HEAD_SIZE - 1))
            self._check_head(head)
            body = await conn.reader.readexactly(head.length)
            await self._packet(conn, "tcp", head, body, None)
        else:
            raise ProtocolError("request starts with byte 0x%02X" % first[0])

    def _check_head(self, head):
        if head.start != REQUEST_START:
            raise ProtocolError("start byte 0x%02X" % head.start)
        if head.version != VERSION:
            raise ProtocolError("version %d" % head.version)
        if head.length > MAX_BODY:
            raise ProtocolError("body length %d" % head.length)

    async def _http_request(self, conn, first):
        try:
            data = first + await conn.reader.readuntil(b"\r\n\r\n")
        except asyncio.LimitOverrunError:
            raise ProtocolError("HTTP head longer than %d bytes" % MAX_HEAD)
        try:
            http = parse_head(data)
        except ValueError as e:
            raise ProtocolError(str(e))
        if http.method != "POST":
            raise ProtocolError("HTTP method %s" % http.method)
        length = http.content_length()
        if length is None:
            raise ProtocolError("HTTP request without Content-Length")
        if length > MAX_BODY + HEAD_SIZE:
            raise ProtocolError("HTTP Content-Length %d" % length)
        body = await conn.reader.readexactly(length)
        conn.closing = not http.keep_alive()
        if conn.role == commands.FEED:
            await self._feed(conn, http, body)
            return
        if length < HEAD_SIZE:
            raise ProtocolError("HTTP body of %d bytes holds no packet head" % length)
        head = Head.parse(body)
        self._check_head(head)
        if head.length != length - HEAD_SIZE:
            raise ProtocolError("head body length %d, HTTP body carries %d"
                                % (head.length, length - HEAD_SIZE))
        await self._packet(conn, "http", head, body[HEAD_SIZE:], http)

    async def _packet(self, conn, transport, head, body, http):
        command = commands.BY_NUMBER.get(head.command)
        if command is None:
            raise ProtocolError("unknown command 0x%04X" % head.command)
        req = Request(conn.role, transport, head, command)
        entry = {"role": conn.role, "transport": transport, "command": command.name,
                 "cmd": "0x%04X" % head.command, "seq": head.seq, "user": head.user}
        if http is not None and http.header("x-online-host"):
            entry["online_host"] = http.header("x-online-host")
        if command.role != conn.role:
            entry["error"] = "command for the %s server" % command.role
            self.log.write(entry)
            raise ProtocolError(entry["error"])
        if command.user_zero != (head.user == 0):
            entry["error"] = ("user id must be 0" if command.user_zero else "user id missing")
            self.log.write(entry)
            raise ProtocolError(entry["error"])
        plain = self._decipher(req, body, entry)
        rule = self.faults.pick(conn.role, command.name)
        # A scripted answer replaces the handler's, so the handler changes no state.
        scripted = rule is not None and rule.replaces_body()
        if plain is None:
            reply = self._refuse_session()
        else:
            reply = self._answer(req, plain, not scripted)
        if rule is not None:
            entry["fault"] = rule.text
            if command.reply is not None:
                reply = rule.reply_body(reply or b"", self.address)
        entry["fields"] = loggable_fields(req.fields)
        if req.problems:
            entry["problems"] = req.problems
        if command.reply is None:
            reply = None
        elif command.name != "heartbeat" and reply:
            entry["result"] = reply[0]
        self.log.write(entry)
        if reply is None:
            return
        reply_command = command.reply
        if rule is not None and rule.has("reply-cmd"):
            reply_command = rule.number("reply-cmd", command.reply) & 0xFFFF
        packet = bytearray(Head.reply_to(head, reply_command, len(reply)).pack() + reply)
        if rule is not None and rule.has("bad-start"):
            packet[0] = rule.number("bad-start", 0x00) & 0xFF
        if rule is not None and rule.has("long-length"):
            packet[11:15] = (rule.number("long-length", 255986) & 0xFFFFFFFF).to_bytes(4, "little")
        await self._reply(conn, bytes(packet), http, PACKET_TYPE, 200, rule)

    def _decipher(self, req, body, entry):
        """The plain request body, or None when the session form finds no valid key."""
        if req.command.form == commands.PRE_LOGIN:
            if len(body) < KEY_SIZE + 16 or (len(body) - KEY_SIZE) % 8:
                entry["error"] = "pre-login body of %d bytes" % len(body)
            else:
                key = body[:KEY_SIZE]
                entry["key"] = key.rstrip(b"\0").decode("latin-1")
                plain = tea.decrypt(body[KEY_SIZE:], key)
                if plain is not None:
                    return plain
                entry["error"] = "pre-login body does not decipher"
            self.log.write(entry)
            raise ProtocolError(entry["error"])
        key = self.ctx.sessions.get(req.head.user)
        if key is None:
            req.problem("no session for user %d" % req.head.user)
            return None
        plain = tea.decrypt(body, key)
        if plain is None:
            req.problem("body does not decipher under the session key")
        return plain

    def _refuse_session(self):
        return Writer().u8(commands.SESSION_LOST).bytes()

    def _answer(self, req, plain, answering):
        """Decodes the request into its fields and, when answering, runs its handler."""
        handler = HANDLERS.get(req.command.number)
        if handler is None:
            req.fields = {"plain": plain}
            if not answering:
                return None
            req.problem("no handler for %s" % req.command.name)
            return Writer().u8(commands.SERVER_ERROR).bytes()
        decode, answer = handler
        reader = Reader(plain)
        req.fields = decode(reader)
        if reader.left():
            req.problem("%d body bytes left over" % reader.left())
        return answer(self.ctx, req) if answering else None

    async def _feed(self, conn, http, body):
        query = body.decode("utf-8", errors="replace")
        entry = {"role": commands.FEED, "transport": "http", "command": "feed", "query": query}
        if http.header("x-online-host"):
            entry["online_host"] = http.header("x-online-host")
        status, answer = self.feeds.answer(query)
        rule = self.faults.pick(commands.FEED, "feed")
        if rule is not None:
            entry["fault"] = rule.text
            if rule.has("body"):
                answer = rule.reply_body(answer, self.address)
            if rule.has("http-404"):
                status = 404
        entry["status"] = status
        self.log.write(entry)
        await self._reply(conn, answer, http, feed.XML_TYPE, status, rule)

    async def _reply(self, conn, payload, http, content_type, status, rule):
        head = b""
        if http is not None:
            if rule is not None and rule.has("http-404"):
                status, payload = 404, b""
            no_length = rule is not None and rule.has("no-length")
            lower = rule is not None and rule.has("lower-length")
            if no_length:
                conn.closing = True
            head = reply_head(status, len(payload), content_type, with_length=not no_length,
                              length_name="Content-length" if lower else "Content-Length",
                              keep_alive=not conn.closing)
        await self._deliver(conn, head, head + payload, rule)

    async def _deliver(self, conn, head, wire, rule):
        if rule is None:
            await self._write(conn, conn.held + wire)
            conn.held = b""
            return
        if rule.has("delay"):
            await asyncio.sleep(rule.number("delay", 0) / 1000.0)
        if rule.has("silence"):
            return
        if rule.has("close"):
            conn.closing = True
            return
        if rule.has("merge"):
            conn.held += wire
            return
        cuts = set(rule.split_offsets())
        if rule.has("split-head") and head:
            cuts.add(rule.number("split-head", len(head) // 2))
        if rule.has("close-after"):
            wire = wire[:rule.number("close-after", 0)]
            conn.closing = True
        wire = conn.held + wire
        offset = len(conn.held)
        conn.held = b""
        start = 0
        for cut in sorted(c + offset for c in cuts if 0 < c + offset < len(wire)):
            await self._write(conn, wire[start:cut])
            await asyncio.sleep(rule.pause)
            start = cut
        await self._write(conn, wire[start:])

    async def _write(self, conn, data):
        if not data:
            return
        conn.writer.write(data)
        await conn.writer.drain()
