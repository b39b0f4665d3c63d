"""Building blocks of the armature art: pictures (parts) and skeletons (rigs).

A Part is one picture drawn in SVG around its joint: the drawing's (0, 0) is the
point that sits on the bone's origin, x grows right and y grows down (SVG's way).
A Rig is one armature: bones that show parts, and movements made of keyframes that
move bones away from their rest pose. Rig.to_json() gives the armature's entry of an
armature file (docs/formats.md, "Armature files").
"""

import math

OUTLINE = "#1b2330"
SKIN = "#f2c38e"
SKIN_DARK = "#d9a06a"
METAL = "#c7d0da"
METAL_DARK = "#8793a1"
WOOD = "#9a6434"
WOOD_DARK = "#6e4422"
GOLD = "#f2c440"
LEATHER = "#8a5a32"

# Team colours: main, dark, light.
TEAMS = {
    "blue": ("#3d7be0", "#25509e", "#8cb8f5"),
    "red": ("#de4636", "#9c2a20", "#f59a8c"),
}


class Part:
    """One picture: rasterised once, shown by any number of bones."""

    def __init__(self, path, box, body, scale=1.0):
        x0, y0, x1, y1 = (v * scale for v in box)
        if scale != 1.0:
            body = f'<g transform="scale({scale})">{body}</g>'
        self.path = path
        self.width = int(math.ceil(x1 - x0))
        self.height = int(math.ceil(y1 - y0))
        self.x0 = x0
        self.y0 = y0
        self.body = body

    @property
    def pivot(self):
        # Bone origin as fractions of the picture from its bottom-left corner.
        return [round(-self.x0 / self.width, 4), round(1 + self.y0 / self.height, 4)]

    def svg(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
            f'viewBox="{self.x0} {self.y0} {self.width} {self.height}">'
            f'<g stroke="{OUTLINE}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round">'
            f"{self.body}</g></svg>"
        )


class PartSet:
    """Every part made so far, by path; asking twice for one path gives the same part."""

    def __init__(self):
        self.parts = {}

    def get(self, path, box, body, scale=1.0):
        part = self.parts.get(path)
        if part is None:
            part = Part(path, box, body, scale)
            self.parts[path] = part
        elif part.body != (body if scale == 1.0 else f'<g transform="scale({scale})">{body}</g>'):
            raise ValueError(f"two different drawings for {path}")
        return part


class Movement:
    def __init__(self, name, duration, loop, blend, fps, unit=1.0):
        self.unit = unit  # positions are given at unit scale and multiplied by this
        self.name = name
        self.duration = duration
        self.loop = loop
        self.blend = blend
        self.fps = fps
        self.tracks = {}
        self.events = []

    def key(self, bone, frame, ease=None, tween=True, display=None, **values):
        if not 0 <= frame <= self.duration:
            raise ValueError(f"{self.name}: keyframe {frame} of {bone} outside 0..{self.duration}")
        k = {"frame": int(frame)}
        for name in ("x", "y", "rotation", "scaleX", "scaleY", "opacity"):
            if name in values:
                v = float(values.pop(name))
                k[name] = round(v * self.unit if name in ("x", "y") else v, 3)
        if values:
            raise ValueError(f"unknown keyframe values {sorted(values)}")
        if display is not None:
            k["display"] = display.path if isinstance(display, Part) else display
        if ease:
            k["ease"] = ease
        if not tween:
            k["tween"] = False
        track = self.tracks.setdefault(bone, [])
        track[:] = [t for t in track if t["frame"] != frame]
        track.append(k)
        track.sort(key=lambda t: t["frame"])
        return self

    def keys(self, bone, frames, **lists):
        """Keyframes at several frames: each named value is a list aligned with frames."""
        for i, frame in enumerate(frames):
            self.key(bone, frame, **{name: values[i] for name, values in lists.items()})
        return self

    def event(self, frame, name, bone=""):
        if not 0 <= frame < self.duration:
            raise ValueError(f"{self.name}: event {name} at {frame} outside 0..{self.duration - 1}")
        self.events.append({"frame": int(frame), "name": name, "bone": bone})
        return self

    def to_json(self):
        out = {"name": self.name, "duration": self.duration, "loop": self.loop}
        if self.fps:
            out["frameRate"] = self.fps
        if self.blend:
            out["blend"] = self.blend
        out["tracks"] = self.tracks
        out["events"] = sorted(self.events, key=lambda e: e["frame"])
        return out


class Rig:
    def __init__(self, name, size, anchor, fps=24, unit=1.0):
        self.unit = unit
        self.name = name
        self.size = list(size)
        self.anchor = list(anchor)
        self.fps = fps
        self.bones = []
        self.names = set()
        self.movements = []

    def bone(self, name, parent="", z=0, part=None, x=0, y=0, rotation=0, scaleX=1, scaleY=1, opacity=255):
        if name in self.names:
            raise ValueError(f"{self.name}: bone {name} twice")
        if parent and parent not in self.names:
            raise ValueError(f"{self.name}: bone {name} before its parent {parent}")
        self.names.add(name)
        bone = {"name": name, "parent": parent, "z": z, "display": part.path if part else ""}
        if part:
            bone["pivot"] = part.pivot
        for key, value, default in (("x", x * self.unit, 0), ("y", y * self.unit, 0), ("rotation", rotation, 0), ("scaleX", scaleX, 1),
                                    ("scaleY", scaleY, 1), ("opacity", opacity, 255)):
            if value != default:
                bone[key] = round(float(value), 3)
        self.bones.append(bone)
        return name

    def has(self, bone):
        return bone in self.names

    def movement(self, name, duration, loop, blend=0, fps=None):
        m = Movement(name, duration, loop, blend, fps, self.unit)
        self.movements.append(m)
        return m

    def to_json(self):
        for m in self.movements:
            for bone in m.tracks:
                if bone not in self.names:
                    raise ValueError(f"{self.name}/{m.name}: track for unknown bone {bone}")
        return {
            "name": self.name,
            "size": self.size,
            "anchor": self.anchor,
            "frameRate": self.fps,
            "bones": self.bones,
            "movements": [m.to_json() for m in self.movements],
        }


def armature_file(*rigs):
    return {"version": 1, "armatures": [r.to_json() for r in rigs]}


# ---------------------------------------------------------------- SVG shorthands


def rect(x, y, w, h, fill, rx=0, stroke=True, extra=""):
    s = "" if stroke else ' stroke="none"'
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}"{s}{extra}/>'


def circle(cx, cy, r, fill, stroke=True, extra=""):
    s = "" if stroke else ' stroke="none"'
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}{extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=True, extra=""):
    s = "" if stroke else ' stroke="none"'
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}"{s}{extra}/>'


def path(d, fill, stroke=True, extra=""):
    s = "" if stroke else ' stroke="none"'
    return f'<path d="{d}" fill="{fill}"{s}{extra}/>'


def poly(points, fill, stroke=True, extra=""):
    s = "" if stroke else ' stroke="none"'
    pts = " ".join(f"{x},{y}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}"{s}{extra}/>'


def line(x1, y1, x2, y2, color, width=2, extra=""):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{color}" stroke-width="{width}"{extra}/>')


def star_points(cx, cy, r_out, r_in, n, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        pts.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    return pts


def radial(id_, inner, outer, inner_opacity=1, outer_opacity=0):
    return (f'<defs><radialGradient id="{id_}"><stop offset="0" stop-color="{inner}" stop-opacity="{inner_opacity}"/>'
            f'<stop offset="1" stop-color="{outer}" stop-opacity="{outer_opacity}"/></radialGradient></defs>')
