"""The statuses' words and the failures they raise."""

import collections
import ctypes

from ._library import FAILURE, declared, functions

STATUS_OK = 0
STATUS_NULL_POINTER = 7
STATUS_NO_IMAGE = 12

Failure = collections.namedtuple("Failure", "status gdiplus_status gdiplus_status_name system_error")
Failure.__doc__ = """What lay behind the calling thread's last failed call: the status, GDI+'s Status (0 for none)
and its name, and the system's error code (0 for none)."""


def status_name(status):
    """The status's name, such as "status_imaging_failed"."""
    if not declared("status_name"):
        return f"status {status}"
    return functions.status_name(status).decode("ascii")


def status_text(status):
    """One English sentence for a user, such as "The file could not be opened or decoded."."""
    if not declared("status_text"):
        return ""
    return functions.status_text(status).decode("ascii")


def last_failure():
    """The calling thread's last failure, a Failure; read it right after the call that failed."""
    if not declared("last_failure_get"):
        return Failure(STATUS_OK, 0, "Ok", 0)
    record = FAILURE()
    functions.last_failure_get(ctypes.byref(record))
    name = functions.gdiplus_status_name(record.gdiplus_status).decode("ascii")
    return Failure(record.status, record.gdiplus_status, name, record.system_error)


class VellumcraftError(Exception):
    """A call answered a status other than status_ok. `status` is the status, `failure` what the library recorded
    behind it (a Failure)."""

    def __init__(self, what, status):
        self.status = status
        recorded = last_failure()
        self.failure = recorded if recorded.status == status else Failure(status, 0, "Ok", 0)
        message = f"{what}: {status_name(status)}: {status_text(status)}"
        causes = []
        if self.failure.gdiplus_status:
            causes.append(f"GDI+ {self.failure.gdiplus_status_name}")
        if self.failure.system_error:
            causes.append(f"system error {self.failure.system_error}")
        if causes:
            message += " (" + ", ".join(causes) + ")"
        super().__init__(message)


def check(what, status):
    """Raises VellumcraftError for a failure status."""
    if status != STATUS_OK:
        raise VellumcraftError(what, status)
