import pytest

import vellumcraft

numpy = pytest.importorskip("numpy")


def rows_as_pixels(page):
    """The page's rows copied out and laid out top row first, for comparison."""
    width, height, _ = page.size
    stride = (width * 3 + 3) // 4 * 4
    rows = numpy.frombuffer(page.rows(), dtype=numpy.uint8).reshape(height, stride)
    return rows[::-1, : width * 3].reshape(height, width, 3)


def test_the_pixels_are_the_block_itself(gdiplus, data):
    with vellumcraft.Image() as page:
        page.load(data("bmp_24bpp_300x150dpi.bmp"))
        width, height, _ = page.size
        pixels = page.pixels()
        assert pixels.shape == (height, width, 3) and pixels.dtype == numpy.uint8
        assert numpy.array_equal(pixels, rows_as_pixels(page))
        # No copy: the array lies inside the block.
        assert pixels.__array_interface__["data"][0] > page.dib_handle
        assert not pixels.flags.writeable
        with pytest.raises(ValueError):
            pixels[0, 0, 0] = 1


def test_the_array_keeps_its_block_through_a_reload_a_turn_and_a_close(gdiplus, data):
    page = vellumcraft.Image()
    page.load(data("bmp_24bpp_300x150dpi.bmp"))
    pixels = page.pixels()
    kept = pixels.copy()
    page.rotate(1)
    page.load(data("bmp_4bpp.bmp"))
    page.close()
    assert numpy.array_equal(pixels, kept)


def test_an_inversion_shows_in_the_array_and_a_writable_one_changes_the_page(gdiplus, data):
    with vellumcraft.Image() as page:
        page.load(data("bmp_4bpp.bmp"))
        pixels = page.pixels()
        before = pixels.copy()
        page.invert()
        assert numpy.array_equal(pixels, 255 - before)
        writable = page.pixels(writable=True)
        writable[0, 0] = (1, 2, 3)
        assert tuple(rows_as_pixels(page)[0, 0]) == (1, 2, 3)


def test_no_page_gives_no_pixels():
    with vellumcraft.Image() as page, pytest.raises(vellumcraft.VellumcraftError, match="status_no_image"):
        page.pixels()
