#!/usr/bin/python3
"""Draws the bundled samples beside this script: sample_page.png, a 1200 x 900 document-like page (heading,
text lines, a chart and a photo-like gradient), and sample_pages.tif, a three-page document whose pages
differ in size and tint. Needs Pillow (Debian: python3-pil)."""
import os

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 1200, 900
here = os.path.dirname(os.path.abspath(__file__))

page = Image.new("RGB", (WIDTH, HEIGHT), (250, 248, 240))
draw = ImageDraw.Draw(page)

# Margins and a heading band.
draw.rectangle([0, 0, WIDTH - 1, HEIGHT - 1], outline=(120, 110, 100), width=3)
draw.rectangle([60, 50, WIDTH - 60, 120], fill=(36, 62, 112))
draw.rectangle([80, 70, 520, 100], fill=(235, 238, 245))

# Two columns of "text": short grey bars of varying length, like lines of a letter.
for column, left in enumerate((60, 630)):
    for line in range(18):
        y = 160 + line * 24
        if line % 8 == 7:
            continue  # paragraph break
        length = 480 - ((line * 37 + column * 53) % 140)
        draw.rectangle([left, y, left + length, y + 9], fill=(70, 70, 78))

# A bar chart with axes.
chart_left, chart_bottom = 80, 840
draw.line([chart_left, 700, chart_left, chart_bottom], fill=(40, 40, 40), width=2)
draw.line([chart_left, chart_bottom, 560, chart_bottom], fill=(40, 40, 40), width=2)
colours = [(200, 70, 60), (230, 160, 40), (80, 160, 90), (60, 120, 200), (140, 90, 170)]
for i, height in enumerate((90, 120, 60, 135, 100)):
    x = chart_left + 20 + i * 90
    draw.rectangle([x, chart_bottom - height, x + 60, chart_bottom - 2], fill=colours[i])

# A photo-like block: a smooth two-way gradient with a sun.
photo = Image.new("RGB", (480, 240))
pixels = photo.load()
for y in range(240):
    for x in range(480):
        pixels[x, y] = (40 + x * 180 // 480, 90 + y * 120 // 240, 200 - y * 120 // 240)
ImageDraw.Draw(photo).ellipse([330, 40, 410, 120], fill=(255, 225, 120))
page.paste(photo, (660, 620))
draw.rectangle([659, 619, 1140, 860], outline=(60, 60, 60), width=1)

page.save(os.path.join(here, "sample_page.png"), dpi=(150, 150))

# A three-page document, as a scanner hands it over: pages that differ in size and tint, each with its
# page number in blocks along its top, at 75 dpi.
DOCUMENT_PAGES = [((425, 550), (252, 250, 244)), ((550, 425), (240, 246, 252)), ((300, 400), (248, 244, 236))]
pages = []
for number, (size, tint) in enumerate(DOCUMENT_PAGES, start=1):
    sheet = Image.new("RGB", size, tint)
    pen = ImageDraw.Draw(sheet)
    pen.rectangle([0, 0, size[0] - 1, size[1] - 1], outline=(120, 110, 100), width=2)
    for block in range(number):
        pen.rectangle([20 + block * 35, 20, 45 + block * 35, 55], fill=(36, 62, 112))
    for line in range((size[1] - 100) // 15):
        length = size[0] - 80 - ((line * 41 + number * 17) % 100)
        pen.rectangle([30, 80 + line * 15, 30 + length, 85 + line * 15], fill=(70, 70, 78))
    pages.append(sheet)
pages[0].save(os.path.join(here, "sample_pages.tif"), save_all=True, append_images=pages[1:],
              compression="tiff_lzw", dpi=(75, 75))
