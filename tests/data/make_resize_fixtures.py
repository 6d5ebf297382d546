#!/usr/bin/python3
"""Makes the fixtures of the prefiltered shrink: two pages and Pillow's antialiased resizes of them.

Pillow's resize(size, Image.BILINEAR) is the reference: a triangle filter widened by the shrink, separable,
every source pixel contributing. The pages:
  resize_strokes.png  1400 x 1400 white; 30 one-pixel black rows at y = 20 + 22.5k (k < 30, truncated) across
                      the top half, 60 one-pixel black columns at x = 20 + 22.9k (k < 60, truncated) down the
                      bottom half, so that every stroke falls at its own phase of the output grid
  resize_photo.png    480 x 320, a photograph-like picture: Pillow's Mandelbrot set coloured through smooth
                      gradients, with solid ellipses and thin lines over it, fine noise, softened
and the resizes, each named by its zoom: the size a 100-to-zoom view draws the page at, (w - 1) * zoom / 100
+ 1 by (h - 1) * zoom / 100 + 1 pixels.

Run from anywhere: /usr/bin/python3 tests/data/make_resize_fixtures.py
"""

import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))


def view_size(size, zoom):
    return tuple((extent - 1) * zoom // 100 + 1 for extent in size)


def strokes():
    page = Image.new("RGB", (1400, 1400), (255, 255, 255))
    for k in range(30):
        y = int(20 + 22.5 * k)
        for x in range(1400):
            page.putpixel((x, y), (0, 0, 0))
    for k in range(60):
        x = int(20 + 22.9 * k)
        for y in range(700, 1400):
            page.putpixel((x, y), (0, 0, 0))
    return page


def photo():
    size = (480, 320)
    fractal = Image.effect_mandelbrot(size, (-2.2, -1.1, 1.0, 1.1), 60).point(lambda v: min(255, v * 4))
    ramp = Image.linear_gradient("L").resize(size)
    red = ImageChops.screen(fractal, ramp)
    green = ImageChops.multiply(ImageChops.invert(fractal), Image.radial_gradient("L").resize(size))
    blue = ImageChops.difference(ramp.rotate(90), fractal.filter(ImageFilter.GaussianBlur(4)))
    picture = Image.merge("RGB", (red, green, blue))
    draw = ImageDraw.Draw(picture)
    for k in range(12):
        x, y = 20 + 37 * k, 30 + (k * 53) % 250
        draw.ellipse((x, y, x + 25 + 3 * k, y + 18 + 2 * k), fill=(40 + 17 * k, 200 - 13 * k, 90 + 11 * k))
        draw.line((0, 7 + 26 * k, 479, 300 - 21 * k), fill=(250, 250, 240 - 9 * k), width=1 + k % 3)
    noise = Image.effect_noise(size, 10).convert("RGB")
    picture = ImageChops.add(picture, noise, 1.0, -128)
    return picture.filter(ImageFilter.GaussianBlur(0.6))


def main():
    for name, page, zooms in (("strokes", strokes(), (15, 27)), ("photo", photo(), (15, 27, 50))):
        page.save(os.path.join(HERE, "resize_%s.png" % name), optimize=True)
        for zoom in zooms:
            shrunk = page.resize(view_size(page.size, zoom), Image.BILINEAR)
            shrunk.save(os.path.join(HERE, "resize_%s_%d.png" % (name, zoom)), optimize=True)


if __name__ == "__main__":
    main()
