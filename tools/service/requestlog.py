"""The request log: one JSON object a line, flushed at once so tests can read it live."""

import hashlib
import json
import time

# A password is logged as a digest so that tests can compare it without the log holding it.
_DIGESTED = {"password"}


def _clean(value):
    if isinstance(value, (bytes, bytearray)):
        return value.hex()
    if isinstance(value, dict):
        return {k: _clean(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [_clean(v) for v in value]
    return value


def password_digest(password):
    return hashlib.sha256(password.encode("latin-1")).hexdigest()[:16]


def loggable_fields(fields):
    out = {}
    for key, value in fields.items():
        if key in _DIGESTED and isinstance(value, str):
            out[key + "_sha256"] = password_digest(value)
        else:
            out[key] = _clean(value)
    return out


class RequestLog:
    def __init__(self, path=None):
        self._file = open(path, "a", encoding="utf-8") if path else None

    def write(self, entry):
        if self._file is None:
            return
        line = {"time": round(time.time(), 3)}
        line.update(_clean(entry))
        self._file.write(json.dumps(line, ensure_ascii=False, sort_keys=False) + "\n")
        self._file.flush()

    def close(self):
        if self._file is not None:
            self._file.close()
            self._file = None
