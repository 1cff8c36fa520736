"""The reader's server address files, pointed at a local service and gateway."""

import os

from .gateway import DEFAULT_PORT
from .packet import ipv4_bytes


def _text16(text):
    return text.encode("utf-16-le")


def write(folder, service, gateway=None, gateway_port=None):
    """Writes gateway.ini, ipconfig.ini and defaultip.dat into folder.

    Both the connection and the feed server are the service's address; without a gateway
    the proxy entry still names the service's address on the gateway port, which then
    answers nothing, so a reader that tries the proxy fails fast on loopback."""
    os.makedirs(folder, exist_ok=True)
    proxy = gateway or service
    port = gateway_port or DEFAULT_PORT
    files = {
        "gateway.ini": _text16("GATEWAY: %s:%d\r\n" % (proxy, port)),
        "ipconfig.ini": _text16("CONIP: %s\r\nRSSIP: %s\r\n" % (service, service)),
        "defaultip.dat": ipv4_bytes(service) + ipv4_bytes(service),
    }
    for name, data in files.items():
        path = os.path.join(folder, name)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    return sorted(files)
