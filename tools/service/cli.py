"""Command line of the local service.

  python3 tools/service --addr 127.0.0.N --content DIR [--accounts FILE] [--scenario FILE]
          [--fault RULE]...
          [--log FILE] [--gateway] [--gateway-port P] [--gateway-host NAME]...
          [--address-files DIR] [--parent-pid PID]
          [--sms-outbox DIR --sms-inbox DIR [--sms-script FILE] [--sms RULE]...]
  python3 tools/service gateway --listen 127.0.0.N --port P --service 127.0.0.M
          [--host NAME]... [--prefix DIR]

The service prints one line "ready ADDR media=8081 account=8082 business=8083 feed=8085"
(with " gateway=P" when it runs the gateway) once everything listens, and runs until a
signal, or until its parent process (or the --parent-pid process) ends.
Exit status: 0 stopped, 2 bad arguments, 3 a port is taken, 4 the gateway failed."""

import argparse
import asyncio
import ipaddress
import os
import signal
import sys

from . import addressfiles, commands, gateway, smscentre
from .content import ContentStore
from .faults import Faults
from .requestlog import RequestLog
from .server import Service

EXIT_BAD_ARGS = 2
EXIT_PORT_TAKEN = 3
EXIT_GATEWAY = 4
PARENT_POLL = 0.2
SMS_POLL = 0.05


def _loopback(text):
    try:
        address = ipaddress.IPv4Address(text)
    except ValueError:
        raise argparse.ArgumentTypeError("%r is not an IPv4 address" % text)
    if not address.is_loopback:
        raise argparse.ArgumentTypeError("%s is not a loopback address" % text)
    return text


def _service_args(argv):
    p = argparse.ArgumentParser(prog="service", description="Local Korvalen service.")
    p.add_argument("--addr", required=True, type=_loopback, help="loopback address to bind")
    p.add_argument("--content", required=True, help="content folder")
    p.add_argument("--accounts",
                   help="keep registered and changed accounts in this file between runs")
    p.add_argument("--scenario", help="file of fault rules, one a line")
    p.add_argument("--fault", action="append", default=[], help="one fault rule")
    p.add_argument("--log", help="request log (JSON lines)")
    p.add_argument("--gateway", action="store_true", help="also run the WAP gateway")
    p.add_argument("--gateway-port", type=int, help="gateway port (default %d); implies --gateway"
                   % gateway.DEFAULT_PORT)
    p.add_argument("--gateway-host", action="append", default=[],
                   help="service host name the gateway maps to the address (default: *.invalid)")
    p.add_argument("--address-files", help="write the reader's address files into this folder")
    p.add_argument("--parent-pid", type=int, help="stop when this process ends")
    p.add_argument("--sms-outbox", help="SMS centre: the phone's outbox folder")
    p.add_argument("--sms-inbox", help="SMS centre: the phone's inbox folder")
    p.add_argument("--sms-script", help="SMS centre: file of answer rules, one a line")
    p.add_argument("--sms", action="append", default=[], help="SMS centre: one answer rule")
    args = p.parse_args(argv)
    if bool(args.sms_outbox) != bool(args.sms_inbox):
        p.error("--sms-outbox and --sms-inbox go together")
    if (args.sms_script or args.sms) and not args.sms_outbox:
        p.error("SMS rules need --sms-outbox and --sms-inbox")
    return args


def _gateway_args(argv):
    p = argparse.ArgumentParser(prog="service gateway", description="The WAP gateway alone.")
    p.add_argument("--listen", required=True, type=_loopback)
    p.add_argument("--port", type=int, default=gateway.DEFAULT_PORT)
    p.add_argument("--service", required=True, type=_loopback)
    p.add_argument("--host", action="append", default=[])
    p.add_argument("--prefix")
    p.add_argument("--parent-pid", type=int)
    return p.parse_args(argv)


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def _stop_on_signals():
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        loop.add_signal_handler(sig, stop.set)
    return stop


async def _wait_for_stop(stop, parent_pid):
    parent = os.getppid()
    while not stop.is_set():
        if os.getppid() != parent or (parent_pid and not _alive(parent_pid)):
            break
        try:
            await asyncio.wait_for(stop.wait(), PARENT_POLL)
        except asyncio.TimeoutError:
            pass


async def _run_sms_centre(centre, stop):
    while not stop.is_set():
        centre.poll_once()
        try:
            await asyncio.wait_for(stop.wait(), SMS_POLL)
        except asyncio.TimeoutError:
            pass


async def _run_service(args):
    try:
        store = ContentStore(args.content, args.accounts)
        faults = Faults.load(args.fault, args.scenario)
        sms_script = smscentre.load_script(args.sms, args.sms_script)
    except (ValueError, OSError) as e:
        print("service: %s" % e, file=sys.stderr)
        return EXIT_BAD_ARGS
    stop = _stop_on_signals()
    log = RequestLog(args.log)
    service = Service(args.addr, store, faults, log)
    try:
        await service.start()
    except OSError as e:
        print("service: cannot listen on %s: %s" % (args.addr, e.strerror), file=sys.stderr)
        log.close()
        return EXIT_PORT_TAKEN
    gate = None
    port = args.gateway_port or gateway.DEFAULT_PORT
    if args.gateway or args.gateway_port:
        gate = gateway.Gateway(args.addr, port, args.addr,
                               args.gateway_host or gateway.DEFAULT_HOSTS)
        try:
            gate.start()
        except RuntimeError as e:
            print("service: gateway: %s" % e, file=sys.stderr)
            await service.stop()
            log.close()
            return EXIT_GATEWAY
    if args.address_files:
        addressfiles.write(args.address_files, args.addr, args.addr, port)
    ports = " ".join("%s=%d" % (role, commands.PORTS[role])
                     for role in (commands.MEDIA, commands.ACCOUNT, commands.BUSINESS,
                                  commands.FEED))
    centre = None
    if args.sms_outbox:
        centre = asyncio.ensure_future(_run_sms_centre(
            smscentre.SmsCentre(args.sms_outbox, args.sms_inbox, sms_script, log,
                                service.ctx.money.settle_sms), stop))
    print("ready %s %s%s%s" % (args.addr, ports, " gateway=%d" % port if gate else "",
                               " sms=on" if centre else ""), flush=True)
    try:
        await _wait_for_stop(stop, args.parent_pid)
    finally:
        stop.set()
        if centre:
            await centre
        if gate:
            gate.stop()
        await service.stop()
        log.close()
    return 0


async def _run_gateway(args):
    stop = _stop_on_signals()
    gate = gateway.Gateway(args.listen, args.port, args.service,
                           args.host or gateway.DEFAULT_HOSTS, args.prefix)
    try:
        gate.start()
    except RuntimeError as e:
        print("gateway: %s" % e, file=sys.stderr)
        return EXIT_GATEWAY
    print("ready gateway %s:%d" % (args.listen, args.port), flush=True)
    try:
        await _wait_for_stop(stop, args.parent_pid)
    finally:
        gate.stop()
    return 0


def main(argv):
    if argv and argv[0] == "gateway":
        return asyncio.run(_run_gateway(_gateway_args(argv[1:])))
    return asyncio.run(_run_service(_service_args(argv)))
