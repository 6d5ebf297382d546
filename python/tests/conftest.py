import os
import sys

import pytest

# The module from the source tree, unless an installed one is asked for.
if not os.environ.get("VELLUMCRAFT_PYTHON_INSTALLED"):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

DATA = os.environ.get("VC_TEST_DATA", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data"))


@pytest.fixture
def data():
    return lambda name: os.path.join(DATA, name)


@pytest.fixture
def gdiplus():
    import vellumcraft

    with vellumcraft.GdiPlus() as started:
        yield started
