"""The carrier's WAP gateway: nginx in front of the local service.

It takes the reader's "POST /" on a loopback port and relays it to the server named by
the "X-Online-Host" header: host names of the service map to the service's address,
dotted loopback addresses pass as they are, anything else is refused with 502.
nginx runs in the foreground as the calling user, with every file in its own prefix."""

import ctypes
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

NGINX = "nginx"
DEFAULT_PORT = 8080
# Names in the reserved ".invalid" domain reach nothing outside; the reader's build-time
# host names live there.
DEFAULT_HOSTS = (".invalid",)
START_TIMEOUT = 10.0

_TEMPLATE = """\
daemon off;
master_process off;
worker_processes 1;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log notice;
events {{
    worker_connections 128;
}}
http {{
    access_log {prefix}/access.log;
    client_body_temp_path {prefix}/client_body;
    proxy_temp_path {prefix}/proxy;
    fastcgi_temp_path {prefix}/fastcgi;
    uwsgi_temp_path {prefix}/uwsgi;
    scgi_temp_path {prefix}/scgi;
    map $http_x_online_host $kj_target {{
        default "";
        "~^(?<kj_dotted>127\\.\\d{{1,3}}\\.\\d{{1,3}}\\.\\d{{1,3}}):(?<kj_dotted_port>\\d{{1,5}})$" "$kj_dotted:$kj_dotted_port";
{host_lines}
    }}
    server {{
        listen {listen}:{port};
        chunked_transfer_encoding off;
        client_max_body_size 1m;
        location = / {{
            if ($kj_target = "") {{
                return 502;
            }}
            proxy_pass http://$kj_target;
            proxy_set_header Host $http_x_online_host;
            proxy_read_timeout 300s;
            proxy_send_timeout 300s;
            proxy_buffering off;
        }}
        location / {{
            return 404;
        }}
    }}
}}
"""


def _host_line(name, service):
    # A name starting with a dot matches every host under it.
    if name.startswith("."):
        pattern = "[^:]+" + re.escape(name)
    else:
        pattern = re.escape(name)
    return '        "~*^%s:(?<kj_port>\\d{1,5})$" "%s:$kj_port";' % (pattern, service)


def render_config(prefix, listen, port, service, hosts=DEFAULT_HOSTS):
    """The nginx configuration for a gateway on listen:port in front of service."""
    for address in (listen, service):
        if not address.startswith("127."):
            raise ValueError("the gateway works on loopback addresses only, not %s" % address)
    host_lines = "\n".join(_host_line(h, service) for h in hosts)
    return _TEMPLATE.format(prefix=prefix, listen=listen, port=port, host_lines=host_lines)


def _die_with_parent():
    # PR_SET_PDEATHSIG: nginx ends when the service that started it ends, even when killed.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)


def _listening(address, port):
    try:
        with socket.create_connection((address, port), timeout=0.5):
            return True
    except OSError:
        return False


class Gateway:
    """One nginx process; start() returns once it listens."""

    def __init__(self, listen, port, service, hosts=DEFAULT_HOSTS, prefix=None):
        self.listen = listen
        self.port = port
        self.service = service
        self.hosts = tuple(hosts)
        self.own_prefix = prefix is None
        self.prefix = os.path.realpath(prefix or tempfile.mkdtemp(prefix="kj-gateway-"))
        self.process = None

    def start(self):
        nginx = shutil.which(NGINX) or shutil.which(NGINX, path="/usr/sbin:/sbin")
        if nginx is None:
            raise RuntimeError("nginx is not installed")
        os.makedirs(self.prefix, exist_ok=True)
        conf = os.path.join(self.prefix, "nginx.conf")
        with open(conf, "w") as f:
            f.write(render_config(self.prefix, self.listen, self.port, self.service, self.hosts))
        self.process = subprocess.Popen(
            [nginx, "-p", self.prefix, "-c", conf, "-e", os.path.join(self.prefix, "error.log")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            preexec_fn=_die_with_parent)
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                message = self.process.stderr.read().decode(errors="replace").strip()
                self.process = None
                raise RuntimeError("nginx ended at start: " + message)
            if _listening(self.listen, self.port):
                return
            time.sleep(0.05)
        self.stop()
        raise RuntimeError("nginx did not listen on %s:%d" % (self.listen, self.port))

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process.stderr.close()
            self.process = None
        if self.own_prefix:
            shutil.rmtree(self.prefix, ignore_errors=True)
