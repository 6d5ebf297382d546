"""Arguments checked against the C types they become: a number outside the type's range raises ValueError
instead of wrapping silently in ctypes."""

import operator

_RANGES = {
    "UINT": (0, 2**32 - 1),
    "LONG": (-(2**31), 2**31 - 1),
    "INT32": (-(2**31), 2**31 - 1),
    "DWORD": (0, 2**32 - 1),
    "UINT64": (0, 2**64 - 1),
}


def checked(value, kind, what):
    """`value` as an int of the C type `kind` ("UINT", "LONG", "INT32", "DWORD", "UINT64"), or ValueError."""
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}") from None
    low, high = _RANGES[kind]
    if not low <= number <= high:
        raise ValueError(f"{what} must lie in {low} … {high} ({kind}), not {number}")
    return number
