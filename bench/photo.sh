#!/usr/bin/env bash
# Sourced by the benchmarks that time a 6000 x 4000 photograph; each function makes it in the current folder.

# The photograph: smooth light at three scales, a slow tint and fine grain, as JPEG (quality 90), PNG and
# LZW TIFF.
make_photo_with_vips() {
  local w=6000 h=4000
  vips perlin p1.v $w $h --cell-size 1600 --seed 1 --uchar
  vips perlin p2.v $w $h --cell-size 320 --seed 2 --uchar
  vips perlin p3.v $w $h --cell-size 48 --seed 3 --uchar
  vips linear p1.v a1.v 0.9 0
  vips linear p2.v a2.v 0.45 0
  vips linear p3.v a3.v 0.18 0
  vips add a1.v a2.v a12.v
  vips add a12.v a3.v light.v
  vips bandjoin "light.v light.v light.v" grey.v
  vips linear -- grey.v tone.v "0.85 0.78 0.66" "-40 -30 -12"
  vips perlin c1.v $w $h --cell-size 900 --seed 4 --uchar
  vips perlin c2.v $w $h --cell-size 900 --seed 5 --uchar
  vips perlin c3.v $w $h --cell-size 900 --seed 6 --uchar
  vips bandjoin "c1.v c2.v c3.v" chroma.v
  vips linear -- chroma.v tint.v "0.35 0.3 0.35" "-45 -38 -45"
  vips add tone.v tint.v coloured.v
  vips gaussnoise grain.v $w $h --sigma 4 --mean 0
  vips add coloured.v grain.v sum.v
  vips cast sum.v clipped.v uchar
  vips copy clipped.v photo.v --interpretation srgb
  vips copy photo.v "photo.jpg[Q=90]"
  vips copy photo.v photo.png
  vips copy photo.v "photo.tif[compression=lzw,predictor=none]"
  rm -f ./*.v
}

make_photo_with_imagemagick() {
  convert -seed 7 -size 1500x1000 plasma:fractal -blur 0x3 -resize '6000x4000!' -attenuate 0.15 +noise Gaussian \
    -depth 8 photo.ppm
  convert photo.ppm -quality 90 photo.jpg
  convert photo.ppm photo.png
  convert photo.ppm -compress LZW photo.tif
  rm -f photo.ppm
}
