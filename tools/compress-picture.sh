#!/usr/bin/env bash
# Recompresses a rendered picture in place. At 100 per cent losslessly, so that the screens at 96 DPI keep
# every pixel; the larger scales are first reduced to a palette with alpha (pngquant) where that keeps a
# quality of at least 85, which halves them. Then optipng and zopflipng look for the smallest lossless
# encoding of the result (zopflipng keeps the colour of transparent pixels).
# A tool that is not installed is skipped.
#   compress-picture.sh FILE SCALE
set -u
file=$1 scale=$2
if [ "$scale" != 100 ] && command -v pngquant >/dev/null; then
  # Exit code 99: the quality floor cannot be kept; the picture stays as rendered.
  pngquant --quality=85-100 --speed 1 --strip --force --output "$file" "$file" || [ $? = 99 ] || exit 1
fi
if command -v optipng >/dev/null; then
  optipng -quiet -o2 -strip all "$file" || exit 1
fi
if command -v zopflipng >/dev/null; then
  zopflipng -y "$file" "$file.zopfli" >/dev/null || exit 1
  mv -f "$file.zopfli" "$file" || exit 1
fi
exit 0
