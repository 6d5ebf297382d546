#!/usr/bin/env python3
"""Makes the single-page benchmark's inputs with Pillow, into a folder of the caller's (not committed: they
are large).

    make_single_pages.py FOLDER

text_page.tif: an A4 page at 300 dpi (2480 x 3508), black text on white in 1 bit, as a scanner stores it
(CCITT Group 4, the resolution recorded). photo.png: a 6000 x 4000 colour photograph of smooth light and
fine grain, 24 bits.
"""
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

WORDS = ("the of and to in is that for it as was with be by on not he this are or his from at which but have an "
         "they you were her she there been one all we their has would when if so no what out up into more some "
         "document scanner page archive invoice letter contract section paragraph signature record").split()


def text_page(path):
    width, height = 2480, 3508
    page = Image.new("1", (width, height), 1)
    draw = ImageDraw.Draw(page)
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 42)
    heading = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 64)
    chance = random.Random(27)
    draw.text((200, 180), "Quarterly statement of accounts", font=heading, fill=0)
    y = 330
    while y < height - 260:
        if chance.random() < 0.08:
            y += 60  # a paragraph break
        line, x = [], 0
        while True:
            word = chance.choice(WORDS)
            advance = draw.textlength(word + " ", font=font)
            if x + advance > width - 400:
                break
            line.append(word)
            x += advance
        draw.text((200, y), " ".join(line), font=font, fill=0)
        y += 58
    draw.line((200, height - 200, 1100, height - 200), fill=0, width=4)
    page.save(path, compression="group4", dpi=(300, 300))


def photo(path):
    width, height = 6000, 4000
    chance = random.Random(5)
    small = Image.new("RGB", (60, 40))
    small.putdata([(chance.randrange(40, 220), chance.randrange(40, 200), chance.randrange(30, 180))
                   for _ in range(60 * 40)])
    light = small.resize((width, height), Image.BICUBIC).filter(ImageFilter.GaussianBlur(8))
    grain = Image.effect_noise((width, height), 12).convert("RGB")
    Image.blend(light, grain, 0.12).save(path, compress_level=1)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    text_page(os.path.join(folder, "text_page.tif"))
    photo(os.path.join(folder, "photo.png"))


if __name__ == "__main__":
    main(sys.argv[1])
