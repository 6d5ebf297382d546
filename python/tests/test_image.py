import gc
import os
import sys
import threading

import pytest

import vellumcraft


def test_a_page_loads_turns_and_saves(gdiplus, data, tmp_path):
    with vellumcraft.Image() as page:
        assert not page.is_valid and page.size == (0, 0, 0)
        page.load(data("tiff_pages_mixed.tif"), page=1)
        width, height, bits = page.size
        assert bits == 24 and page.page_count >= 2
        page.rotate(1)
        assert page.size == (height, width, 24)
        page.resolution = (200, 100)
        page.save(tmp_path / "turned.Png")
        with vellumcraft.Image() as again:
            again.load(tmp_path / "turned.Png")
            assert again.size == page.size
            assert again.resolution == (200, 100)


def test_a_failure_says_what_lay_behind_it(gdiplus, data):
    page = vellumcraft.Image()
    with pytest.raises(vellumcraft.VellumcraftError) as raised:
        page.load(data("no_such_file.png"))
    error = raised.value
    assert error.status == 11
    assert vellumcraft.status_name(11) in str(error) and vellumcraft.status_text(11) in str(error)
    assert error.failure.status == 11 and error.failure.gdiplus_status != 0
    if sys.platform.startswith("linux"):
        assert (error.failure.gdiplus_status_name, error.failure.system_error) == ("FileNotFound", 2)
        assert str(error).endswith("(GDI+ FileNotFound, system error 2)")
    with pytest.raises(vellumcraft.VellumcraftError, match="status_no_image"):
        page.invert()


@pytest.mark.parametrize(
    "call",
    [
        lambda page, path: page.rotate(-1),
        lambda page, path: page.rotate(2**32),
        lambda page, path: page.load(path, page=-1),
        lambda page, path: page.load(path, page=2**32),
        lambda page, path: setattr(page, "resolution", (2**31, 96)),
        lambda page, path: setattr(page, "resolution", (96, -(2**31) - 1)),
        lambda page, path: page.save(path, mode=2**31),
    ],
)
def test_numbers_outside_the_c_types_are_refused_not_wrapped(gdiplus, data, call):
    with vellumcraft.Image() as page:
        page.load(data("bmp_4bpp.bmp"))
        before = page.size, page.resolution
        with pytest.raises(ValueError):
            call(page, data("bmp_4bpp.bmp"))
        assert (page.size, page.resolution) == before


def test_a_number_that_is_no_integer_is_refused():
    with vellumcraft.Image() as page, pytest.raises(TypeError):
        page.rotate(1.5)


def test_a_closed_object_refuses_every_call():
    page = vellumcraft.Image()
    page.close()
    page.close()
    assert page.closed
    with pytest.raises(ValueError):
        page.size


def test_the_finalizer_lets_go_of_an_object_nobody_holds(gdiplus, data):
    page = vellumcraft.Image()
    page.load(data("bmp_4bpp.bmp"))
    finalizer = page._finalizer
    del page
    gc.collect()
    assert not finalizer.alive


def test_objects_made_on_one_thread_are_let_go_on_others(gdiplus, data):
    pages = []
    for _ in range(8):
        page = vellumcraft.Image()
        page.load(data("bmp_4bpp.bmp"))
        pages.append(page)
    copies = [page.copy() for page in pages]
    finalizers = [page._finalizer for page in pages + copies]

    def drop(held):
        held.clear()
        gc.collect()

    threads = [threading.Thread(target=drop, args=([page, copy],)) for page, copy in zip(pages, copies)]
    del pages, copies, page
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    gc.collect()
    assert not any(finalizer.alive for finalizer in finalizers)


def test_every_status_has_words():
    sentences = {vellumcraft.status_text(status) for status in range(17)}
    assert len(sentences) == 17
    assert vellumcraft.status_name(16) == "status_too_many_pixels"
    assert vellumcraft.interface_version() >= 2


def test_save_options_and_page_facts(gdiplus, data, tmp_path):
    facts = vellumcraft.page_facts(data("tiff_pages_mixed.tif"), 1)
    assert facts.page_count >= 2 and facts.width > 0 and facts.bits_per_pixel > 0
    with vellumcraft.Image() as page:
        page.load(data("bmp_24bpp_300x150dpi.bmp"))
        page.save(tmp_path / "small.jpg", quality=20)
        page.save(tmp_path / "lzw.tif", compression="lzw", depth="auto")
        assert vellumcraft.page_facts(tmp_path / "lzw.tif").width == page.size[0]
        with pytest.raises(vellumcraft.VellumcraftError, match="status_unsupported_save_options"):
            page.save(tmp_path / "refused.png", quality=50)
        with pytest.raises(ValueError):
            page.save(tmp_path / "x.tif", compression="zip")
    with pytest.raises(ValueError):
        vellumcraft.set_max_pixels(-1)
    kept = vellumcraft.max_pixels()
    vellumcraft.set_max_pixels(kept)
    assert vellumcraft.max_pixels() == kept


def test_bytes_edits_and_documents(gdiplus, data, tmp_path):
    with vellumcraft.Image() as page:
        page.load_bytes(open(data("tiff_pages_mixed.tif"), "rb").read(), 1)
        png = page.save_bytes(vellumcraft.SAVE_MODE_PNG)
        assert png.startswith(b"\x89PNG")
        page.crop(0, 0, 3, 1)
        assert page.size[:2] == (4, 2)
        page.flip()
        page.fit(2, 2)
        assert page.size[0] <= 2
        with pytest.raises(ValueError):
            page.crop(0, 0, 2**31, 1)
        with vellumcraft.Document(tmp_path / "both.tif") as document:
            document.add(page)
            document.add_file(data("tiff_pages_mixed.tif"))
            pages = document.page_count
        assert vellumcraft.page_facts(tmp_path / "both.tif").page_count == pages


def test_a_pdf_takes_its_paper_title_and_pages(gdiplus, data, tmp_path):
    target = tmp_path / "scan.pdf"
    with pytest.raises(vellumcraft.VellumcraftError):
        vellumcraft.PdfDocument(target, quality=101)
    with pytest.raises(ValueError):
        vellumcraft.PdfDocument(target, paper="a3")
    with vellumcraft.Image() as page, vellumcraft.PdfDocument(target, paper="a4", title="Scan") as pdf:
        pdf.add_file_page(data("tiff_bilevel_g4.tif"))
        page.load(data("png_palette8.png"))
        pdf.add(page)
        assert pdf.page_count == 2
    written = target.read_bytes()
    assert written.startswith(b"%PDF-") and b"595.2756 841.8898" in written and b"/Title" in written


def test_the_document_writer_takes_a_pdfs_settings(gdiplus, data, tmp_path):
    target = tmp_path / "batch.pdf"
    with pytest.raises(ValueError):
        vellumcraft.Document(tmp_path / "batch.tif", paper="a4")
    with pytest.raises(vellumcraft.VellumcraftError):
        vellumcraft.Document(target, vellumcraft.DOCUMENT_FORMAT_PDF, quality=101)
    with vellumcraft.Document(target, vellumcraft.DOCUMENT_FORMAT_PDF, paper="letter", title="Batch") as document:
        document.add_file(data("tiff_bilevel_g4.tif"))
    written = target.read_bytes()
    assert b"612 792" in written and b"/Title <FEFF00420061007400630068>" in written
