"""The connection and account server: register, login, continue-session, user ids, heartbeat."""

import os

from . import commands
from .packet import Writer, ipv4_word

LOGIN_VALUE_SIZE = 16
SESSION_KEY_SIZE = 16
MAX_USER_IDS = 255


def decode_register(r):
    return {"client_id": r.str8(), "client_type": r.u32(), "password": r.str8(),
            "value08": r.u16()}


def answer_register(ctx, req):
    fields = req.fields
    if fields["password"] is None or fields["client_id"] is None:
        return Writer().u8(commands.SERVER_ERROR).bytes()
    account = ctx.store.register(fields["password"], fields["client_id"])
    login_value = os.urandom(LOGIN_VALUE_SIZE)
    ctx.login_values[account.user_id] = login_value
    return (Writer().u8(commands.OK).u32(account.user_id).raw(login_value)
            .str16(account.nickname).bytes())


def decode_login(r):
    fields = {"user_id": r.u32(), "value08": r.u16(), "version": r.u16()}
    login_value = r.raw(LOGIN_VALUE_SIZE)
    fields["login_value_known"] = login_value is not None and any(login_value)
    fields.update({"screen_class": r.u8(), "access_point": r.u8(), "password": r.str8(),
                   "client_id": r.str8()})
    return fields


def answer_login(ctx, req):
    fields = req.fields
    if fields["user_id"] != req.head.user:
        req.problem("body user id differs from the head")
    account = ctx.store.accounts.get(fields["user_id"])
    if account is None:
        return Writer().u8(commands.NO_USER).bytes()
    if fields["password"] != account.password:
        return Writer().u8(commands.BAD_PASSWORD).bytes()
    key = os.urandom(SESSION_KEY_SIZE)
    ctx.sessions[account.user_id] = key
    settings = ctx.store.settings
    w = Writer().u8(commands.OK).raw(key)
    w.u64(ipv4_word(settings["business_server"] or ctx.address)).u16(0)
    flag = int(settings["update_flag"])
    w.u8(flag)
    if flag == 2:
        w.u16(int(settings["newest_version"]))
        w.u32(ipv4_word(settings["update_server"] or ctx.address)).u32(0)
        w.str16(settings["update_text"])
    elif flag in (0, 1):
        w.raw(bytes(10)).str16("")
    w.str16(account.nickname).u32(account.mode)
    return w.bytes()


def decode_user_id(r):
    return {"user_id": r.u32()}


def answer_continue_session(ctx, req):
    if req.fields["user_id"] != req.head.user:
        req.problem("body user id differs from the head")
    return Writer().u8(commands.OK).bytes()


def decode_client_id(r):
    return {"client_id": r.str8()}


def answer_all_user_ids(ctx, req):
    ids = [a.user_id for a in ctx.store.accounts_of(req.fields["client_id"])][:MAX_USER_IDS]
    w = Writer().u8(commands.OK).u8(len(ids))
    for user_id in ids:
        w.u32(user_id)
    return w.bytes()


def decode_echo(r):
    return {"echo": r.u32()}


def answer_heartbeat(ctx, req):
    # The heartbeat reply is the echo alone, without a result byte.
    return Writer().u32(req.fields["echo"]).bytes()


HANDLERS = {
    0x8001: (decode_register, answer_register),
    0x8003: (decode_login, answer_login),
    0x8007: (decode_user_id, answer_continue_session),
    0x8011: (decode_client_id, answer_all_user_ids),
    0x9007: (decode_echo, answer_heartbeat),
}
