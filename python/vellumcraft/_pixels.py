"""The zero-copy NumPy view of a page."""

from ._failure import STATUS_NO_IMAGE, VellumcraftError

_HEADER_BYTES = 40


class _BlockRows:
    """What NumPy's array interface reads: the rows of one DIB block, top row first, and the image object that
    keeps the block alive for as long as any array over it lives."""

    def __init__(self, holder, writable):
        self.holder = holder
        width, height, _ = holder.size
        stride = (width * 3 + 3) // 4 * 4
        top_row = holder.dib_handle + _HEADER_BYTES + (height - 1) * stride
        self.__array_interface__ = {
            "version": 3,
            "shape": (height, width, 3),
            "typestr": "|u1",
            "data": (top_row, not writable),
            # The block is bottom-up: each row down the page lies one stride lower in memory.
            "strides": (-stride, 3, 1),
        }


def pixel_view(image, writable):
    try:
        import numpy
    except ImportError as missing:
        raise ImportError("Image.pixels() needs NumPy (python3-numpy, or pip install numpy)") from missing
    if not image.is_valid:
        raise VellumcraftError("pixels", STATUS_NO_IMAGE)
    return numpy.asarray(_BlockRows(image.copy(), writable))
