"""Fonts: the TrueType face the labels use, the outlined bitmap font for
numbers and titles (djz.fnt), and the digit sheets of the atlas labels.

Every glyph sits in a fixed-size cell whose size and baseline come from the
font's own outline boxes, so the .fnt geometry is exact without measuring the
rendered picture. Advances are the font's proportional advance widths from
'hmtx' (plus the outline), kerning comes from its 'kern' table.
"""

import hashlib
import math
import os
from xml.sax.saxutils import escape, quoteattr

import truetype

DEJAVU = "/usr/share/fonts/truetype/dejavu"
REGULAR_TTF = os.path.join(DEJAVU, "DejaVuSans.ttf")
BOLD_TTF = os.path.join(DEJAVU, "DejaVuSans-Bold.ttf")
FAMILY = "DejaVu Sans"

LETTERS = "".join(chr(c) for c in range(ord("A"), ord("Z") + 1)) + "".join(
    chr(c) for c in range(ord("a"), ord("z") + 1)
)
DJZ_CHARS = "0123456789+-/:%. " + LETTERS  # 'x' is among the letters
DJZ_SIZE = 32
DJZ_OUTLINE = 2  # pixels of dark edge outside the white fill
DJZ_COLUMNS = 12
DJZ_SPACING = 1  # empty pixels between cells, so filtering never picks up a neighbour
DJZ_FILL = "#ffffff"
DJZ_EDGE = "#1b1f3a"


def build(ctx):
    for path in (REGULAR_TTF, BOLD_TTF):
        if not os.path.exists(path):
            raise FileNotFoundError(f"{path} is missing (scripts/setup installs fonts-dejavu-core)")
    ctx.copy_file("ui/fonts/msyh.ttf", REGULAR_TTF)
    bold = truetype.Font(BOLD_TTF)
    stamp = hashlib.sha256(bold.data).hexdigest()[:16]
    build_bitmap_font(ctx, bold, stamp, "ui/fonts/djz.fnt")
    build_digit_sheet(ctx, bold, stamp, "img_Number30.png", 20, 30, GOLD)
    build_digit_sheet(ctx, bold, stamp, "ui/GUI/labelatlasimg.png", 24, 32, WHITE)


def _svg(width, height, stamp, body, defs=""):
    # The font's digest is part of the text, so a different system font rebuilds the picture.
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n<!-- {os.path.basename(BOLD_TTF)} {stamp} -->\n'
        f"<defs>{defs}</defs>\n{body}</svg>\n"
    )


def _glyph_svg(x, y, char, size, fill, edge, edge_width):
    return (
        f'<text x="{x:g}" y="{y:g}" font-family={quoteattr(FAMILY)} font-weight="bold" '
        f'font-size="{size:g}" fill="{fill}" stroke="{edge}" stroke-width="{edge_width:g}" '
        f'stroke-linejoin="round" paint-order="stroke">{escape(char)}</text>\n'
    )


def build_bitmap_font(ctx, font, stamp, rel):
    scale = DJZ_SIZE / font.units_per_em
    o = DJZ_OUTLINE
    glyphs = {c: font.glyph(ord(c)) for c in DJZ_CHARS}
    inked = [g for g in glyphs.values() if g.x_max > g.x_min]
    # Ink box of every glyph relative to its pen origin on the baseline (y down), outline included.
    left = min(g.x_min * scale - o for g in inked)
    right = max(g.x_max * scale + o for g in inked)
    top = min(-g.y_max * scale - o for g in inked)
    bottom = max(-g.y_min * scale + o for g in inked)
    origin_x = math.ceil(max(0.0, -left)) + 1
    baseline = math.ceil(max(0.0, -top)) + 1
    cell_w = origin_x + math.ceil(right) + 1
    cell_h = baseline + math.ceil(bottom) + 1

    base = round(font.ascender * scale) + o
    line_height = round((font.ascender - font.descender + font.line_gap) * scale) + 2 * o
    rows = math.ceil(len(DJZ_CHARS) / DJZ_COLUMNS)
    page_w = DJZ_COLUMNS * (cell_w + DJZ_SPACING) - DJZ_SPACING
    page_h = rows * (cell_h + DJZ_SPACING) - DJZ_SPACING
    page_file = os.path.splitext(os.path.basename(rel))[0] + "_0.png"

    body = []
    chars = []
    for i, c in enumerate(DJZ_CHARS):
        x = (i % DJZ_COLUMNS) * (cell_w + DJZ_SPACING)
        y = (i // DJZ_COLUMNS) * (cell_h + DJZ_SPACING)
        if c != " ":
            body.append(_glyph_svg(x + origin_x, y + baseline, c, DJZ_SIZE, DJZ_FILL, DJZ_EDGE, 2 * o))
        advance = round(glyphs[c].advance * scale) + o
        chars.append(
            (
                ord(c),
                f"char id={ord(c)} x={x} y={y} width={cell_w} height={cell_h} xoffset={-origin_x} "
                f"yoffset={base - baseline} xadvance={advance} page=0 chnl=15",
            )
        )
    kernings = []
    for a in DJZ_CHARS:
        for b in DJZ_CHARS:
            amount = round(font.kerning(ord(a), ord(b)) * scale)
            if amount:
                kernings.append(f"kerning first={ord(a)} second={ord(b)} amount={amount}")

    lines = [
        f'info face="{FAMILY}" size={DJZ_SIZE} bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        f"padding=0,0,0,0 spacing={DJZ_SPACING},{DJZ_SPACING} outline={o}",
        f"common lineHeight={line_height} base={base} scaleW={page_w} scaleH={page_h} pages=1 packed=0",
        f'page id=0 file="{page_file}"',
        f"chars count={len(chars)}",
    ]
    lines += [line for _, line in sorted(chars)]
    lines.append(f"kernings count={len(kernings)}")
    lines += kernings
    folder = os.path.dirname(rel)
    ctx.svg_to_png(os.path.join(folder, page_file), _svg(page_w, page_h, stamp, "".join(body)), page_w, page_h)
    ctx.write_text(rel, "\n".join(lines) + "\n")


class DigitStyle:
    def __init__(self, fill, edge, edge_px, defs=""):
        self.fill = fill
        self.edge = edge
        self.edge_px = edge_px
        self.defs = defs


GOLD = DigitStyle(
    "url(#gold)",
    "#3a2000",
    2,
    '<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="#fff7b8"/><stop offset="0.45" stop-color="#ffd23a"/>'
    '<stop offset="1" stop-color="#e08600"/></linearGradient>',
)
# White so the game can tint it; the thin dark edge keeps it readable on pale panels.
WHITE = DigitStyle("#ffffff", "#000000", 1)


def build_digit_sheet(ctx, font, stamp, rel, cell_w, cell_h, style):
    """One row of ten cells, '0' first, each digit centred on its advance."""
    digits = [font.glyph(ord(c)) for c in "0123456789"]
    y_max = max(g.y_max for g in digits)
    y_min = min(g.y_min for g in digits)
    o = style.edge_px

    # Half a pixel beyond the clear pixel round each digit, for antialiasing and hinting.
    margin = 1.5

    def fits(size):
        s = size / font.units_per_em
        if (y_max - y_min) * s + 2 * o > cell_h - 2 * margin:
            return False
        for g in digits:
            x0 = (cell_w - g.advance * s) / 2
            if x0 + g.x_min * s - o < margin or x0 + g.x_max * s + o > cell_w - margin:
                return False
        return True

    size = float(cell_h)
    while size > 4 and not fits(size):
        size -= 0.5
    s = size / font.units_per_em
    baseline = cell_h / 2 + (y_max + y_min) * s / 2
    body = []
    for i, g in enumerate(digits):
        x = i * cell_w + (cell_w - g.advance * s) / 2
        body.append(_glyph_svg(round(x, 2), round(baseline, 2), str(i), size, style.fill, style.edge, 2 * o))
    width = 10 * cell_w
    ctx.svg_to_png(rel, _svg(width, cell_h, stamp, "".join(body), style.defs), width, cell_h)
