"""Reads the few TrueType tables the font generators need: units per em, the
line metrics, each glyph's advance width and outline box, and pair kerning.

Only what DejaVu and similar fonts use is supported: cmap format 4 (the BMP),
'kern' format 0 subtables and short or long 'loca' offsets.
"""

import struct


class FontError(Exception):
    pass


class Glyph:
    __slots__ = ("index", "advance", "lsb", "x_min", "y_min", "x_max", "y_max")

    def __init__(self, index, advance, lsb, box):
        self.index = index
        self.advance = advance
        self.lsb = lsb
        # An empty outline (the space) has no box; it is reported as zero size at the origin.
        self.x_min, self.y_min, self.x_max, self.y_max = box


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.path = path
        self._tables = self._read_directory()
        head = self._table("head")
        self.units_per_em = struct.unpack_from(">H", head, 18)[0]
        self._long_loca = struct.unpack_from(">h", head, 50)[0] == 1
        hhea = self._table("hhea")
        self.ascender, self.descender, self.line_gap = struct.unpack_from(">hhh", hhea, 4)
        self._metric_count = struct.unpack_from(">H", hhea, 34)[0]
        self._glyph_count = struct.unpack_from(">H", self._table("maxp"), 4)[0]
        self._cmap = self._read_cmap()
        self._kerning = self._read_kern()

    def _read_directory(self):
        if len(self.data) < 12:
            raise FontError(f"{self.path}: too short for a font")
        version, count = struct.unpack_from(">IH", self.data, 0)
        if version not in (0x00010000, 0x74727565):
            raise FontError(f"{self.path}: not a TrueType font")
        tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            if offset + length > len(self.data):
                raise FontError(f"{self.path}: table {tag!r} runs past the end")
            tables[tag.decode("latin-1")] = (offset, length)
        return tables

    def _table(self, tag):
        if tag not in self._tables:
            raise FontError(f"{self.path}: no '{tag}' table")
        offset, length = self._tables[tag]
        return memoryview(self.data)[offset : offset + length]

    def _read_cmap(self):
        cmap = self._table("cmap")
        count = struct.unpack_from(">H", cmap, 2)[0]
        chosen = None
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
            if (platform, encoding) in ((3, 1), (0, 3), (0, 4)) and struct.unpack_from(">H", cmap, offset)[0] == 4:
                chosen = offset
                break
        if chosen is None:
            raise FontError(f"{self.path}: no Unicode format 4 character map")
        sub = cmap[chosen:]
        segments = struct.unpack_from(">H", sub, 6)[0] // 2
        ends = struct.unpack_from(f">{segments}H", sub, 14)
        starts = struct.unpack_from(f">{segments}H", sub, 16 + 2 * segments)
        deltas = struct.unpack_from(f">{segments}h", sub, 16 + 4 * segments)
        range_base = 16 + 6 * segments
        range_offsets = struct.unpack_from(f">{segments}H", sub, range_base)
        mapping = {}
        for s in range(segments):
            for code in range(starts[s], ends[s] + 1):
                if code == 0xFFFF:
                    continue
                if range_offsets[s] == 0:
                    glyph = (code + deltas[s]) & 0xFFFF
                else:
                    at = range_base + 2 * s + range_offsets[s] + 2 * (code - starts[s])
                    glyph = struct.unpack_from(">H", sub, at)[0]
                    if glyph:
                        glyph = (glyph + deltas[s]) & 0xFFFF
                if glyph:
                    mapping[code] = glyph
        return mapping

    def _read_kern(self):
        pairs = {}
        if "kern" not in self._tables:
            return pairs
        kern = self._table("kern")
        version, count = struct.unpack_from(">HH", kern, 0)
        if version != 0:
            return pairs  # the Apple layout is not used by the fonts we ship
        at = 4
        for _ in range(count):
            _, length, coverage = struct.unpack_from(">HHH", kern, at)
            horizontal = coverage & 1
            minimum = coverage & 2
            cross_stream = coverage & 4
            if coverage >> 8 == 0 and horizontal and not minimum and not cross_stream:
                n = struct.unpack_from(">H", kern, at + 6)[0]
                for i in range(n):
                    left, right, value = struct.unpack_from(">HHh", kern, at + 14 + 6 * i)
                    pairs[(left, right)] = pairs.get((left, right), 0) + value
            at += length
        return pairs

    def glyph_index(self, code_point):
        return self._cmap.get(code_point, 0)

    def _glyph_box(self, index):
        loca = self._table("loca")
        if self._long_loca:
            start, end = struct.unpack_from(">II", loca, 4 * index)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", loca, 2 * index))
        if end <= start:
            return (0, 0, 0, 0)
        return struct.unpack_from(">hhhh", self._table("glyf"), start + 2)

    def glyph(self, code_point):
        index = self.glyph_index(code_point)
        if index == 0:
            raise FontError(f"{self.path}: no glyph for U+{code_point:04X}")
        if index >= self._glyph_count:
            raise FontError(f"{self.path}: glyph {index} out of range")
        hmtx = self._table("hmtx")
        if index < self._metric_count:
            advance, lsb = struct.unpack_from(">Hh", hmtx, 4 * index)
        else:
            advance = struct.unpack_from(">H", hmtx, 4 * (self._metric_count - 1))[0]
            lsb = struct.unpack_from(">h", hmtx, 4 * self._metric_count + 2 * (index - self._metric_count))[0]
        return Glyph(index, advance, lsb, self._glyph_box(index))

    def kerning(self, first, second):
        """Kerning in font units between two code points (0 when the font has none)."""
        return self._kerning.get((self.glyph_index(first), self.glyph_index(second)), 0)
