"""Small SVG toolkit for Tarvona's flat cartoon icons (Python 3 standard library only).

Every picture is built from shapes drawn in three passes: the shape in its shade tone, the
same shape in its base tone scaled towards its top-left edge (so the shade shows as one
crescent on the side away from the top-left light), and the bold ink outline on top.
Only paths and basic shapes, no filters, masks, gradients or text: nanosvg reads them all.
"""
import math
import os
import re

INK = "#2B1D14"
SIZE = 128
OUT = 5.0  # outline: about 4 % of the icon

PAL = {
    "sky": "#7EC8F2", "grass": "#7CC242", "grass_d": "#5A9E2F", "soil": "#C98A4B",
    "soil_d": "#9C6431", "wood": "#B0753C", "stone": "#A7A9AC", "water": "#3FA9E0",
    "cream": "#FFF3D6", "gold": "#FFC43D", "coin": "#F5A623", "gem": "#3BC7E6",
    "danger": "#E5484D", "heal": "#4CD97B", "stun": "#FFD93D", "buff": "#FF8A3D",
    "bleed": "#C81D3A", "panel": "#5B3A29", "panel_in": "#FFE7B3", "team": "#F5A623",
    "foe": "#4A7BD0", "white": "#FFFFFF", "pink": "#F7A8B8", "iron": "#7D8590",
    "night": "#3A4A7A",
}


def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def shade(c, f=0.78):
    """The one darker tone of a colour (slightly warmer, like the palette's pairs)."""
    r, g, b = hex_rgb(c)
    return rgb_hex(r * f, g * (f - 0.03), b * (f - 0.06))


def tint(c, f=0.35):
    r, g, b = hex_rgb(c)
    return rgb_hex(r + (255 - r) * f, g + (255 - g) * f, b + (255 - b) * f)


def n(v):
    s = "%.1f" % v
    return s[:-2] if s.endswith(".0") else s


# --- shapes: (tag, attributes, anchor) -------------------------------------------------------

def circle(cx, cy, r):
    a = (cx - r * 0.7071, cy - r * 0.7071)
    return ("circle", {"cx": cx, "cy": cy, "r": r}, a)


def ellipse(cx, cy, rx, ry, rot=0.0):
    attrs = {"cx": cx, "cy": cy, "rx": rx, "ry": ry}
    if rot:
        attrs["transform"] = "rotate(%s %s %s)" % (n(rot), n(cx), n(cy))
    # boundary point furthest towards the top-left light
    best, bp = None, None
    t = math.radians(rot)
    for i in range(72):
        u = i * math.pi / 36
        x, y = rx * math.cos(u), ry * math.sin(u)
        X = cx + x * math.cos(t) - y * math.sin(t)
        Y = cy + x * math.sin(t) + y * math.cos(t)
        if best is None or X + Y < best:
            best, bp = X + Y, (X, Y)
    return ("ellipse", attrs, bp)


def rect(x, y, w, h, rx=0):
    attrs = {"x": x, "y": y, "width": w, "height": h}
    if rx:
        attrs["rx"] = rx
    return ("rect", attrs, (x + min(rx, w / 2) * 0.3, y + min(rx, h / 2) * 0.3))


_NUM = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def path_points(d):
    pts = []
    for cmd, args in re.findall(r"([MLCQSTAHVZmlcqstahvz])([^MLCQSTAHVZmlcqstahvz]*)", d):
        nums = [float(x) for x in _NUM.findall(args)]
        if cmd in "A":
            for i in range(0, len(nums) - 6, 7):
                pts.append((nums[i + 5], nums[i + 6]))
        elif cmd in "MLT":
            pts += list(zip(nums[0::2], nums[1::2]))
        elif cmd in "CSQ":
            step = {"C": 6, "S": 4, "Q": 4}[cmd]
            for i in range(0, len(nums), step):
                pts.append((nums[i + step - 2], nums[i + step - 1]))
    return pts


def path(d, anchor=None):
    if anchor is None:
        pts = path_points(d)
        anchor = min(pts, key=lambda p: p[0] + p[1]) if pts else (0, 0)
    return ("path", {"d": d}, anchor)


def poly(points, closed=True):
    d = "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in points) + (" Z" if closed else "")
    return path(d)


# --- drawing -----------------------------------------------------------------------------------

def draw(shape, fill="none", stroke=True, sw=OUT, transform=None, opacity=None, color=INK, cap="round"):
    tag, attrs, _ = shape
    parts = ["<" + tag]
    for k, v in attrs.items():
        if k == "transform":
            continue
        parts.append(' %s="%s"' % (k, n(v) if isinstance(v, (int, float)) else v))
    parts.append(' fill="%s"' % fill)
    if opacity is not None:
        parts.append(' fill-opacity="%s"' % n(opacity) if fill != "none" else "")
    if stroke:
        parts.append(' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="%s"' % (color, n(sw), cap))
        if opacity is not None and fill == "none":
            parts.append(' stroke-opacity="%s"' % n(opacity))
    tr = " ".join(t for t in (transform, attrs.get("transform")) if t)
    if tr:
        parts.append(' transform="%s"' % tr)
    parts.append("/>")
    return "".join(parts)


def shaded(shape, base, dark=None, s=0.86, sw=OUT, outline=True):
    """Shape with single-step shading away from the top-left light and a bold outline."""
    dark = dark or shade(base)
    ax, ay = shape[2]
    tr = "translate(%s %s) scale(%s) translate(%s %s)" % (n(ax), n(ay), s, n(-ax), n(-ay))
    out = [draw(shape, dark, stroke=False), draw(shape, base, stroke=False, transform=tr)]
    if outline:
        out.append(draw(shape, "none", sw=sw))
    return "".join(out)


def flat(shape, fill, sw=OUT, outline=True):
    return draw(shape, fill, stroke=outline, sw=sw)


def line(x1, y1, x2, y2, sw=OUT, color=INK, opacity=None):
    s = '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"' % (
        n(x1), n(y1), n(x2), n(y2), color, n(sw))
    if opacity is not None:
        s += ' stroke-opacity="%s"' % n(opacity)
    return s + "/>"


def stroke_path(d, sw=OUT, color=INK, opacity=None):
    s = '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (
        d, color, n(sw))
    if opacity is not None:
        s += ' stroke-opacity="%s"' % n(opacity)
    return s + "/>"


def group(body, transform=None):
    if not transform:
        return body
    return '<g transform="%s">%s</g>' % (transform, body)


def glint(cx, cy, r):
    """The small white shine of eyes, gems and coins (top-left)."""
    return draw(circle(cx, cy, r), "#FFFFFF", stroke=False)


def svg(body, w=SIZE, h=SIZE):
    """The picture's own size is w x h units; the drawing is always made in the 128 box."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (w, h, SIZE, SIZE * h // w, body))


def write(root, rel, body, w=SIZE, h=SIZE):
    p = os.path.join(root, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        f.write(svg(body, w, h))
    return rel


def star_points(cx, cy, r_out, r_in, k=5, rot=-90):
    pts = []
    for i in range(2 * k):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / k)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arc_path(cx, cy, r, a0, a1):
    """Points of a circle arc as a smooth polyline path string (degrees)."""
    steps = max(2, int(abs(a1 - a0) / 10))
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts
