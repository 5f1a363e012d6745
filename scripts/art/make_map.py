#!/usr/bin/env python3
"""Builds the exploration map: its art, templates, chest animation and scene.

    python3 scripts/art/make_map.py

Writes (and overwrites):
  assets/art/exploration/**               ground tiles, scenery, markers, chests, UI pieces
  assets/templates/exploration/map.json   walker, marker, chests, scenery templates
  assets/animations/exploration/chest.json
  assets/scenes/ExplorationScene.json

Standard library only, fixed seed: the same run gives the same map. World units are about
pixels at the map's camera size; y points up (SVG y points down, so shapes are drawn at -y).
The path winds through five stage bands from the bottom up (meadow, wheat field, riverbank,
desert caravanserai, snowy mountains), six level markers each, in level order.
"""
import json
import math
import os
import random

import langfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "assets", "art", "exploration")
REL = "exploration"
O = "#2B1D14"  # outline

# ------------------------------------------------------------------ layout

BAND_Y = [-1120, -560, 0, 560, 1120]            # row centre of each stage
BORDERS = [-840, -280, 330, 840]                 # ground changes between stages
WALK_X, WALK_Y0, WALK_Y1 = 1150, -1420, 1400     # the squad stays inside this box
WORLD_X, WORLD_Y0, WORLD_Y1 = 1700, -1900, 1900  # scenery reaches this far
TILE_COLS, TILE_ROWS = 8, 8
RIVER_Y = 215
BRIDGES = [985, -330]
THEMES = ["meadow", "wheat", "river", "desert", "snow"]


def marker_positions():
    pts = []
    for r, yc in enumerate(BAND_Y):
        for k in range(6):
            x = -800 + 320 * k if r % 2 == 0 else 800 - 320 * k
            y = yc + 55 * math.sin(k * 1.4 + r * 0.9)
            pts.append((round(x), round(y)))
    return pts


MARKERS = marker_positions()
START = (MARKERS[0][0] - 200, MARKERS[0][1] - 100)


def path_waypoints():
    pts = [(START[0] - 120, START[1] - 60), START]
    for r in range(5):
        row = MARKERS[r * 6:(r + 1) * 6]
        pts.extend(row)
        if r < 4:
            side = 1 if r % 2 == 0 else -1
            yc = BAND_Y[r]
            pts.append((side * 985, yc + 150))
            pts.append((side * 985, yc + 410))
    return pts


def catmull(points, steps=10):
    out = []
    p = [points[0]] + points + [points[-1]]
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 +
                       (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 +
                       (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(points[-1])
    return out


PATH = catmull(path_waypoints())


def dist_to_path(x, y):
    best = 1e9
    for (ax, ay), (bx, by) in zip(PATH, PATH[1:]):
        dx, dy = bx - ax, by - ay
        l2 = dx * dx + dy * dy
        t = 0 if l2 == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / l2))
        px, py = ax + t * dx, ay + t * dy
        best = min(best, math.hypot(x - px, y - py))
    return best


def border_y(i, x):
    return BORDERS[i] + 32 * math.sin(x / 210 + i * 1.7) + 14 * math.sin(x / 67 + i)


def band_of(x, y):
    b = 0
    for i in range(4):
        if y > border_y(i, x):
            b = i + 1
    return b


def river_y(x):
    return RIVER_Y + 38 * math.sin(x / 310 + 0.6) + 12 * math.sin(x / 97)


RIVER_HALF = 58


def near_river(x, y, pad=0):
    return abs(y - river_y(x)) < RIVER_HALF + pad


# ------------------------------------------------------------------ svg helpers

def f(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def svg_doc(w, h, body, vb=None):
    vb = vb or "0 0 %s %s" % (f(w), f(h))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">%s</svg>'
            % (f(w), f(h), vb, body))


def write(rel, text):
    path = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        fh.write(text)
    return REL + "/" + rel


def poly(points, fill, stroke=None, sw=0, extra=""):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points) + " Z"
    s = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw)) if stroke else ""
    return '<path d="%s" fill="%s"%s%s/>' % (d, fill, s, extra)


def polyline(points, stroke, sw, extra=""):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points)
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
            'stroke-linecap="round"%s/>' % (d, stroke, f(sw), extra))


def ell(cx, cy, rx, ry, fill, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s%s/>' % (f(cx), f(cy), f(rx), f(ry), fill, s, extra)


def circ(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    return ell(cx, cy, r, r, fill, stroke, sw, extra)


def rect(x, y, w, h, fill, stroke=None, sw=0, rx=0, extra=""):
    s = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw)) if stroke else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s%s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, s, extra)


def path(d, fill, stroke=None, sw=0, extra=""):
    s = (' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(sw))
         if stroke else "")
    return '<path d="%s" fill="%s"%s%s/>' % (d, fill, s, extra)


# ------------------------------------------------------------------ ground

GROUND = {
    "meadow": ("#7CC242", "#6CB236", "#8ED052"),
    "wheat": ("#9CC648", "#86B23A", "#B0D35A"),
    "river": ("#74BF45", "#62AC38", "#88CD58"),
    "desert": ("#EBCB8B", "#DDB673", "#F5DCA6"),
    "snow": ("#EEF4F8", "#D6E4EE", "#FFFFFF"),
}
PATH_COLORS = {
    "meadow": ("#9C6431", "#C98A4B", "#DAA265"),
    "wheat": ("#9C6431", "#C98A4B", "#DAA265"),
    "river": ("#9C6431", "#C98A4B", "#DAA265"),
    "desert": ("#B07C45", "#D6A562", "#E5BD7E"),
    "snow": ("#9FB1C3", "#C4D1DE", "#DCE5EE"),
}


class Ground:
    """Shapes of the ground layer in world coordinates, each with its box for tiling. The long
    shapes that cross the whole map (stage bands, rims, the river, the road) keep their points,
    so each tile gets only the part of them near it."""

    def __init__(self):
        self.items = []  # (minx, miny, maxx, maxy, svg, None) or (..., None, (points, closed, draw))

    def add(self, box, text):
        self.items.append((box[0], box[1], box[2], box[3], text, None))

    def add_pts(self, pts, draw, pad=0, closed=True):
        """A polygon (closed) or a polyline through world points; draw(points) writes it."""
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.items.append((min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad, None, (pts, closed, draw)))

    def text_in(self, item, box):
        """The item's SVG for a tile whose box (x0, y0, x1, y1) is given with a margin wider than
        any outline: cut edges and line ends all fall inside the margin, out of the tile's view."""
        text, shape = item[4], item[5]
        if shape is None:
            return text
        pts, closed, draw = shape
        if closed:
            cut = clip_polygon(pts, box)
            return draw(cut) if len(cut) >= 3 else ""
        runs = clip_polyline(pts, box)
        return "".join(draw(run) for run in runs)


def clip_polygon(pts, box):
    """Sutherland-Hodgman: the polygon's part inside the box (the fill inside is unchanged)."""
    x0, y0, x1, y1 = box
    edges = [(lambda p: p[0] >= x0, lambda a, b: (x0, a[1] + (b[1] - a[1]) * (x0 - a[0]) / (b[0] - a[0]))),
             (lambda p: p[0] <= x1, lambda a, b: (x1, a[1] + (b[1] - a[1]) * (x1 - a[0]) / (b[0] - a[0]))),
             (lambda p: p[1] >= y0, lambda a, b: (a[0] + (b[0] - a[0]) * (y0 - a[1]) / (b[1] - a[1]), y0)),
             (lambda p: p[1] <= y1, lambda a, b: (a[0] + (b[0] - a[0]) * (y1 - a[1]) / (b[1] - a[1]), y1))]
    out = list(pts)
    for inside, cross in edges:
        if not out:
            break
        src, out = out, []
        prev = src[-1]
        for cur in src:
            if inside(cur):
                if not inside(prev):
                    out.append(cross(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cross(prev, cur))
            prev = cur
    return out


def clip_polyline(pts, box):
    """The runs of whole segments whose box meets the box (joins inside stay as they were)."""
    x0, y0, x1, y1 = box
    runs, run = [], []
    for a, b in zip(pts, pts[1:]):
        meets = (min(a[0], b[0]) <= x1 and max(a[0], b[0]) >= x0 and
                 min(a[1], b[1]) <= y1 and max(a[1], b[1]) >= y0)
        if meets:
            if not run:
                run = [a]
            run.append(b)
        elif run:
            runs.append(run)
            run = []
    if run:
        runs.append(run)
    return runs


def sv(pts):
    return [(x, -y) for x, y in pts]


def build_ground(rng):
    g = Ground()
    xs = list(range(-WORLD_X - 40, WORLD_X + 81, 40))
    # Stage bands, bottom to top.
    for b in range(5):
        lo = [(x, WORLD_Y0 - 40) for x in xs] if b == 0 else [(x, border_y(b - 1, x)) for x in xs]
        hi = [(x, WORLD_Y1 + 40) for x in xs] if b == 4 else [(x, border_y(b, x)) for x in xs]
        pts = lo + hi[::-1]
        fill = GROUND[THEMES[b]][0]
        g.add_pts(pts, lambda p, fill=fill: poly(sv(p), fill))
        if b > 0:
            # A soft rim where one ground meets the next.
            rim = GROUND[THEMES[b]][1]
            g.add_pts(lo, lambda p, rim=rim: polyline(sv(p), rim, 10), 10, closed=False)
    # Patches and texture.
    for _ in range(520):
        x = rng.uniform(-WORLD_X, WORLD_X)
        y = rng.uniform(WORLD_Y0, WORLD_Y1)
        b = band_of(x, y)
        theme = THEMES[b]
        if near_river(x, y, 20):
            continue
        base, dark, light = GROUND[theme]
        if theme in ("meadow", "river", "wheat"):
            r = rng.uniform(40, 110)
            g.add((x - r, y - r, x + r, y + r), ell(x, -y, r, r * 0.55, dark if rng.random() < 0.5 else light,
                                                        extra=' opacity="0.55"'))
        elif theme == "desert":
            r = rng.uniform(60, 150)
            g.add((x - r, y - r, x + r, y + r),
                  ell(x, -y, r, r * 0.35, light, extra=' opacity="0.8"') +
                  path("M%s %s Q%s %s %s %s" % (f(x - r * 0.8), f(-y + 4), f(x), f(-y - r * 0.32), f(x + r * 0.8), f(-y + 4)),
                       "none", dark, 5, ' opacity="0.7"'))
        else:
            r = rng.uniform(50, 140)
            g.add((x - r, y - r, x + r, y + r), ell(x, -y, r, r * 0.4, dark if rng.random() < 0.6 else light,
                                                        extra=' opacity="0.7"'))
    # Grass tufts and flowers.
    for _ in range(1400):
        x = rng.uniform(-WORLD_X, WORLD_X)
        y = rng.uniform(WORLD_Y0, WORLD_Y1)
        theme = THEMES[band_of(x, y)]
        if near_river(x, y, 10) or dist_to_path(x, y) < 50:
            continue
        if theme in ("meadow", "river", "wheat"):
            if rng.random() < 0.22:
                col = rng.choice(["#FFFFFF", "#FFD93D", "#FF8A9A", "#FFFFFF"])
                g.add((x - 8, y - 8, x + 8, y + 8),
                      circ(x, -y, 4.5, col, O, 1.6) + circ(x, -y, 1.8, "#FFC43D"))
            else:
                d = "M%s %s l-5 -11 M%s %s l0 -14 M%s %s l6 -10" % (f(x - 3), f(-y), f(x), f(-y), f(x + 3), f(-y))
                g.add((x - 10, y - 2, x + 10, y + 16), path(d, "none", GROUND[theme][1], 3.2))
        elif theme == "desert":
            if rng.random() < 0.3:
                g.add((x - 6, y - 6, x + 6, y + 6), ell(x, -y, 5, 3, "#C9A064", O, 1.4))
        else:
            if rng.random() < 0.5:
                g.add((x - 6, y - 6, x + 6, y + 6), ell(x, -y, 6, 2.5, "#C4D6E6"))
    # Wheat fields: golden parcels beside the path in the wheat band.
    for _ in range(34):
        x = rng.uniform(-WORLD_X + 100, WORLD_X - 100)
        y = rng.uniform(BORDERS[0] + 60, BORDERS[1] - 60)
        w, h = rng.uniform(170, 300), rng.uniform(110, 170)
        if any(dist_to_path(px, py) < 70 for px, py in
               [(x, y), (x - w / 2, y), (x + w / 2, y), (x, y - h / 2), (x, y + h / 2),
                (x - w / 2, y - h / 2), (x + w / 2, y + h / 2), (x - w / 2, y + h / 2), (x + w / 2, y - h / 2)]):
            continue
        body = rect(x - w / 2, -y - h / 2, w, h, "#E8C14E", "#B98A2A", 5, 14)
        for i in range(1, int(h / 18)):
            yy = -y - h / 2 + i * 18
            body += polyline([(x - w / 2 + 10, yy), (x + w / 2 - 10, yy)], "#D4A834", 5)
            for k in range(int(w / 26)):
                xx = x - w / 2 + 16 + k * 26 + (i % 2) * 10
                if xx < x + w / 2 - 10:
                    body += path("M%s %s l3 -9 l3 9" % (f(xx - 3), f(yy)), "#F7D96A", "#C99A2E", 1.6)
        g.add((x - w / 2 - 5, y - h / 2 - 5, x + w / 2 + 5, y + h / 2 + 5), body)
    # The river with its banks, and the bridges over it.
    rx = list(range(-WORLD_X - 40, WORLD_X + 81, 30))
    top = [(x, river_y(x) + RIVER_HALF) for x in rx]
    bot = [(x, river_y(x) - RIVER_HALF) for x in rx]
    bank_top = [(x, y + 10) for x, y in top]
    bank_bot = [(x, y - 12) for x, y in bot]
    g.add_pts(bank_top + bank_bot[::-1], lambda p: poly(sv(p), "#9C6431"))
    g.add_pts(top + bot[::-1], lambda p: poly(sv(p), "#3FA9E0", O, 4))
    mid = [(x, river_y(x) + 8) for x in rx]
    g.add_pts(mid, lambda p: polyline(sv(p), "#7FCBF0", 10, ' opacity="0.7"'), 10, closed=False)
    for _ in range(60):
        x = rng.uniform(-WORLD_X, WORLD_X)
        y = river_y(x) + rng.uniform(-RIVER_HALF + 14, RIVER_HALF - 14)
        g.add((x - 20, y - 5, x + 20, y + 5), path("M%s %s q10 -5 20 0" % (f(x - 10), f(-y)), "none", "#FFFFFF", 3,
                                                  ' opacity="0.8"'))
    for bx in BRIDGES:
        yb, yt = river_y(bx) - RIVER_HALF - 26, river_y(bx) + RIVER_HALF + 26
        body = rect(bx - 62, -yt, 124, yt - yb, "#8A5A2B", O, 5, 8)
        for i in range(int((yt - yb) / 16)):
            yy = -yt + 6 + i * 16
            body += rect(bx - 56, yy, 112, 12, "#C98A4B" if i % 2 else "#B0753C", O, 2.2, 3)
        body += rect(bx - 68, -yt - 4, 12, yt - yb + 8, "#7A4A22", O, 3, 5)
        body += rect(bx + 56, -yt - 4, 12, yt - yb + 8, "#7A4A22", O, 3, 5)
        g.add((bx - 75, yb - 10, bx + 75, yt + 10), body)
    # The road: split into the stretches of each stage, drawn edge, fill, shine.
    runs = []
    for x, y in PATH:
        theme = THEMES[band_of(x, y)]
        if not runs or runs[-1][0] != theme:
            if runs:
                runs[-1][1].append((x, y))
            runs.append((theme, [(x, y)]))
        else:
            runs[-1][1].append((x, y))
    for layer, width in ((0, 84), (1, 64), (2, 16)):
        for theme, pts in runs:
            if len(pts) < 2:
                continue
            col = PATH_COLORS[theme][layer]
            extra = ' opacity="0.6"' if layer == 2 else ""
            g.add_pts(pts, lambda p, col=col, width=width, extra=extra: polyline(sv(p), col, width, extra), width,
                      closed=False)
    # Pebbles on the road.
    for i in range(0, len(PATH), 3):
        x, y = PATH[i]
        ox, oy = rng.uniform(-22, 22), rng.uniform(-18, 18)
        g.add((x + ox - 6, y + oy - 6, x + ox + 6, y + oy + 6), ell(x + ox, -(y + oy), 4, 2.6, "#A7A9AC", O, 1.2))
    return g


CLIP_MARGIN = 60  # wider than half the widest outline (the road's 84)


def write_tiles(g):
    tiles = []
    tw = 2 * WORLD_X / TILE_COLS
    th = (WORLD_Y1 - WORLD_Y0) / TILE_ROWS
    for r in range(TILE_ROWS):
        for c in range(TILE_COLS):
            x0 = -WORLD_X + c * tw
            y0 = WORLD_Y0 + r * th
            x1, y1 = x0 + tw, y0 + th
            near = (x0 - CLIP_MARGIN, y0 - CLIP_MARGIN, x1 + CLIP_MARGIN, y1 + CLIP_MARGIN)
            body = "".join(g.text_in(item, near) for item in g.items
                           if item[0] <= x1 + 2 and item[2] >= x0 - 2 and item[1] <= y1 + 2 and item[3] >= y0 - 2)
            vb = "%s %s %s %s" % (f(x0 - 1), f(-y1 - 1), f(tw + 2), f(th + 2))
            name = write("ground/tile_%d_%d.svg" % (r, c), svg_doc(tw + 2, th + 2, body, vb))
            tiles.append((name, (x0 + x1) / 2, (y0 + y1) / 2, tw + 2, th + 2))
    return tiles


# ------------------------------------------------------------------ scenery pictures
# Each picture's own size is its size in the world; its pivot is the middle of its base.

def shade(cx, cy, rx, ry):
    return ell(cx, cy, rx, ry, "#000000", extra=' opacity="0.16"')


def art_tree(kind):
    w, h = 110, 140
    body = shade(55, 132, 34, 8)
    body += path("M49 132 L52 92 L58 92 L61 132 Z", "#8A5A2B", O, 4)
    if kind == "round":
        body += circ(55, 62, 42, "#4E9A2A", O, 5) + circ(40, 72, 24, "#5AAE32") + circ(60, 46, 22, "#6CC23F")
        body += circ(55, 62, 42, "none", O, 5)
    else:  # apple
        body += circ(55, 62, 42, "#5A9E2F", O, 5) + circ(44, 50, 22, "#6EBB3E")
        for ax, ay in ((38, 70), (66, 58), (58, 84), (74, 78), (46, 48)):
            body += circ(ax, ay, 6, "#E5484D", O, 2.2)
    return svg_doc(w, h, body)


def art_pine(snowy):
    w, h = 90, 150
    body = shade(45, 143, 30, 7) + rect(39, 118, 12, 26, "#7A4A22", O, 4, 2)
    for i, (top, bw) in enumerate(((10, 26), (40, 34), (70, 42))):
        pts = [(45, top), (45 + bw, top + 56), (45 - bw, top + 56)]
        body += poly(pts, "#2F7A3A" if i % 2 else "#3A8C44", O, 4.5)
        if snowy:
            body += path("M%s %s L45 %s L%s %s Q45 %s %s %s Z" % (
                f(45 - bw * 0.45), f(top + 25), f(top), f(45 + bw * 0.45), f(top + 25), f(top + 32),
                f(45 - bw * 0.45), f(top + 25)), "#FFFFFF", O, 2.5)
    return svg_doc(w, h, body)


def art_palm():
    w, h = 120, 160
    body = shade(60, 153, 30, 7)
    body += path("M56 152 Q50 110 64 58 L72 60 Q62 110 68 152 Z", "#B0753C", O, 4)
    for i in range(5):
        body += path("M%d %d l8 2" % (57 + i * 1, 140 - i * 18), "none", "#8A5A2B", 3)
    for ang in (-150, -105, -60, -20, 25):
        a = math.radians(ang)
        ex, ey = 68 + 54 * math.cos(a), 58 + 38 * math.sin(a) + 22
        cx, cy = 68 + 30 * math.cos(a), 58 + 30 * math.sin(a) - 6
        body += path("M68 58 Q%s %s %s %s Q%s %s 68 62 Z" % (f(cx), f(cy), f(ex), f(ey), f(cx + 6), f(cy + 14)),
                     "#4E9A2A", O, 3.5)
    body += circ(64, 64, 7, "#8A5A2B", O, 2.5) + circ(74, 66, 7, "#8A5A2B", O, 2.5)
    return svg_doc(w, h, body)


def art_cactus():
    w, h = 60, 80
    body = shade(30, 75, 20, 5)
    body += rect(22, 14, 16, 62, "#5A9E2F", O, 4, 8)
    body += path("M22 46 L12 46 Q8 46 8 40 L8 28", "none", O, 11) + path("M22 46 L12 46 Q8 46 8 40 L8 28", "none", "#5A9E2F", 5)
    body += path("M38 38 L48 38 Q52 38 52 32 L52 20", "none", O, 11) + path("M38 38 L48 38 Q52 38 52 32 L52 20", "none", "#5A9E2F", 5)
    body += circ(30, 14, 4, "#FF8A9A", O, 2)
    return svg_doc(w, h, body)


def art_bush(snowy=False):
    w, h = 70, 48
    body = shade(35, 44, 28, 5)
    col = "#5AAE32" if not snowy else "#6E9A5A"
    body += path("M6 42 Q2 22 20 20 Q26 4 42 12 Q62 8 64 28 Q70 40 62 42 Z", col, O, 4)
    if snowy:
        body += path("M14 22 Q26 8 42 14 Q56 10 60 24 Q40 18 14 22 Z", "#FFFFFF", O, 2)
    else:
        body += circ(26, 26, 4, "#E5484D", O, 1.6) + circ(44, 22, 4, "#E5484D", O, 1.6)
    return svg_doc(w, h, body)


def art_rock(snowy=False):
    w, h = 64, 46
    body = shade(32, 42, 28, 5)
    body += path("M6 42 L10 22 L24 10 L44 12 L58 26 L60 42 Z", "#A7A9AC", O, 4)
    body += path("M24 10 L30 30 L58 26", "none", "#8A8C90", 3)
    if snowy:
        body += path("M12 22 L24 10 L44 12 L54 22 Q36 16 12 22 Z", "#FFFFFF", O, 2)
    return svg_doc(w, h, body)


def art_haystack():
    w, h = 86, 70
    body = shade(43, 64, 38, 7)
    body += path("M6 64 Q4 20 43 10 Q82 20 80 64 Z", "#F2C14E", O, 4.5)
    for i in range(6):
        x = 16 + i * 11
        body += path("M%d 60 Q%d 36 %d 20" % (x, x + 2, 43 + (x - 43) // 3), "none", "#D49B2A", 3)
    return svg_doc(w, h, body)


def art_scarecrow():
    w, h = 70, 110
    body = shade(35, 104, 18, 5)
    body += rect(32, 40, 6, 66, "#8A5A2B", O, 3)
    body += rect(6, 48, 58, 6, "#8A5A2B", O, 3)
    body += path("M22 46 L48 46 L52 80 L18 80 Z", "#4A7BD0", O, 4)
    body += rect(24, 58, 8, 8, "#FFC43D", O, 2)
    body += circ(35, 32, 14, "#F2D9A2", O, 4)
    body += circ(30, 30, 2.5, O) + circ(40, 30, 2.5, O) + path("M29 38 Q35 42 41 38", "none", O, 2.2)
    body += path("M14 22 L56 22 L46 14 L44 2 L26 2 L24 14 Z", "#B0753C", O, 4)
    body += path("M10 50 l-6 -4 M10 52 l-7 2 M60 50 l6 -4 M60 52 l7 2", "none", "#F2C14E", 3)
    return svg_doc(w, h, body)


def art_barn():
    w, h = 220, 190
    body = shade(110, 182, 100, 10)
    body += path("M20 182 L20 80 L110 30 L200 80 L200 182 Z", "#D9483B", O, 5)
    body += path("M200 80 L200 182 L176 182 L176 94 Z", "#B83A2F")
    body += path("M10 86 L110 24 L210 86", "none", "#FFF3D6", 12) + path("M10 86 L110 24 L210 86", "none", O, 3)
    body += rect(76, 108, 68, 74, "#FFF3D6", O, 4)
    body += path("M80 112 L140 178 M140 112 L80 178", "none", "#D9483B", 7)
    body += rect(94, 56, 32, 26, "#FFF3D6", O, 3.5) + rect(99, 61, 22, 16, "#5B3A29")
    body += path("M20 182 L20 80 L110 30 L200 80 L200 182 Z", "none", O, 5)
    return svg_doc(w, h, body)


def art_house():
    w, h = 170, 150
    body = shade(85, 143, 76, 8)
    body += rect(24, 66, 122, 76, "#FFF3D6", O, 5)
    body += rect(120, 66, 26, 76, "#EAD9B8")
    body += path("M10 72 L85 18 L160 72 Z", "#C0543A", O, 5)
    body += rect(116, 24, 16, 30, "#A7A9AC", O, 4)
    body += rect(70, 96, 30, 46, "#B0753C", O, 4, 4) + circ(93, 120, 2.5, O)
    body += rect(36, 86, 24, 22, "#7EC8F2", O, 3.5) + rect(110, 86, 24, 22, "#7EC8F2", O, 3.5)
    body += path("M48 86 v22 M36 97 h24 M122 86 v22 M110 97 h24", "none", O, 2)
    return svg_doc(w, h, body)


def art_well():
    w, h = 80, 96
    body = shade(40, 90, 32, 6)
    body += rect(12, 56, 56, 34, "#A7A9AC", O, 4, 6)
    body += path("M12 68 h56 M26 56 v12 M54 56 v12 M40 68 v22 M20 80 h12 M48 80 h12", "none", "#8A8C90", 2.5)
    body += ell(40, 56, 28, 8, "#3FA9E0", O, 4)
    body += rect(14, 16, 6, 42, "#8A5A2B", O, 3) + rect(60, 16, 6, 42, "#8A5A2B", O, 3)
    body += path("M6 22 L40 4 L74 22 Z", "#C0543A", O, 4)
    return svg_doc(w, h, body)


def art_fence():
    w, h = 130, 50
    body = ""
    for x in (10, 45, 80, 115):
        body += rect(x - 5, 8, 10, 40, "#B0753C", O, 3.5, 2)
    body += rect(2, 16, 126, 8, "#C98A4B", O, 3, 3) + rect(2, 32, 126, 8, "#C98A4B", O, 3, 3)
    return svg_doc(w, h, body)


def art_watermill():
    w, h = 190, 180
    body = shade(95, 172, 84, 9)
    body += rect(60, 66, 110, 106, "#C9B38A", O, 5)
    for y in (86, 108, 130, 152):
        body += path("M60 %d h110" % y, "none", "#A8906A", 3)
    body += path("M48 72 L115 20 L182 72 Z", "#7A4A22", O, 5)
    body += rect(100, 118, 28, 54, "#8A5A2B", O, 4, 3)
    body += circ(44, 120, 44, "#B0753C", O, 5) + circ(44, 120, 30, "none", "#8A5A2B", 4)
    for i in range(8):
        a = math.radians(i * 45)
        body += path("M%s %s L%s %s" % (f(44 + 8 * math.cos(a)), f(120 + 8 * math.sin(a)),
                                          f(44 + 44 * math.cos(a)), f(120 + 44 * math.sin(a))), "none", O, 4)
    body += circ(44, 120, 9, "#7A4A22", O, 3)
    return svg_doc(w, h, body)


def art_reeds():
    w, h = 50, 56
    body = ""
    for i, x in enumerate((10, 20, 30, 40)):
        top = 10 + (i % 2) * 8
        body += path("M%d 54 Q%d 30 %d %d" % (x, x - 3, x + 2, top), "none", "#4E8A2A", 3.5)
        if i % 2 == 0:
            body += rect(x - 1, top - 2, 7, 16, "#8A5A2B", O, 2, 3)
    return svg_doc(w, h, body)


def art_tent():
    w, h = 150, 110
    body = shade(75, 104, 66, 7)
    body += path("M8 104 L75 14 L142 104 Z", "#E5484D", O, 5)
    body += path("M40 104 L75 14 L110 104 Z", "#FFF3D6", O, 3)
    body += path("M62 104 L75 64 L88 104 Z", "#5B3A29", O, 3)
    body += path("M75 14 L75 2 L92 8 L75 12", "#FFC43D", O, 2.5)
    return svg_doc(w, h, body)


def art_arch():
    w, h = 260, 210
    body = shade(130, 202, 120, 9)
    body += rect(14, 60, 232, 142, "#D9A86A", O, 5)
    body += rect(14, 44, 232, 22, "#C98A4B", O, 5)
    for x in range(22, 240, 26):
        body += rect(x, 30, 14, 16, "#C98A4B", O, 3)
    body += path("M82 202 L82 120 Q82 70 130 64 Q178 70 178 120 L178 202 Z", "#5B3A29", O, 5)
    body += path("M96 202 L96 124 Q96 84 130 80 Q164 84 164 124 L164 202 Z", "#3A2519")
    for x in (36, 204):
        body += path("M%d 150 L%d 110 Q%d 92 %d 110 L%d 150 Z" % (x, x, x + 10, x + 20, x + 20), "#5B3A29", O, 3)
    body += path("M110 64 l20 -14 l20 14", "none", "#3BC7E6", 6)
    return svg_doc(w, h, body)


def art_hut():
    w, h = 170, 150
    body = shade(85, 144, 76, 8)
    body += rect(26, 70, 118, 72, "#8A5A2B", O, 5)
    for y in (86, 102, 118, 134):
        body += path("M26 %d h118" % y, "none", "#6E4420", 3)
    body += path("M10 78 L85 22 L160 78 Z", "#FFFFFF", O, 5)
    body += path("M10 78 L85 22 L160 78 L150 84 L85 36 L20 84 Z", "#D6E4EE", O, 3)
    body += rect(70, 98, 30, 44, "#5B3A29", O, 4, 3)
    body += rect(36, 90, 22, 20, "#FFC43D", O, 3.5)
    body += rect(118, 30, 14, 30, "#A7A9AC", O, 4)
    return svg_doc(w, h, body)


def art_snowman():
    w, h = 64, 92
    body = shade(32, 86, 24, 5)
    body += circ(32, 64, 22, "#FFFFFF", O, 4) + circ(32, 32, 16, "#FFFFFF", O, 4)
    body += circ(27, 29, 2.5, O) + circ(37, 29, 2.5, O) + path("M32 34 l12 3 l-12 2 Z", "#FF8A3D", O, 1.6)
    body += rect(18, 12, 28, 6, O) + rect(23, 0, 18, 14, O)
    body += path("M16 46 Q32 54 48 46", "none", "#E5484D", 6)
    body += circ(32, 60, 2.5, O) + circ(32, 70, 2.5, O)
    return svg_doc(w, h, body)


def art_mountain():
    w, h = 460, 300
    body = path("M0 300 L150 40 L230 150 L300 20 L460 300 Z", "#8E97A3", O, 6)
    body += path("M300 20 L460 300 L330 300 L300 140 Z", "#767F8C")
    body += path("M150 40 L110 110 L140 100 L160 118 L186 94 Z", "#FFFFFF", O, 3)
    body += path("M300 20 L258 96 L290 84 L310 104 L340 86 Z", "#FFFFFF", O, 3)
    return svg_doc(w, h, body)


def art_dune():
    w, h = 260, 90
    body = path("M0 90 Q70 10 150 30 Q220 44 260 90 Z", "#F0D49A", O, 4)
    body += path("M150 30 Q200 46 260 90 L200 90 Q170 60 150 30 Z", "#DDB673")
    return svg_doc(w, h, body)


def art_sign(theme_index):
    w, h = 70, 100
    body = shade(35, 96, 20, 5) + rect(31, 44, 8, 54, "#8A5A2B", O, 3.5)
    body += rect(4, 6, 62, 46, "#B0753C", O, 4.5, 8) + rect(10, 12, 50, 34, "#FFE7B3", O, 2.5, 5)
    return svg_doc(w, h, body)


def art_flagpole():
    w, h = 60, 80
    body = shade(16, 77, 12, 3) + rect(12, 6, 6, 72, "#8A5A2B", O, 3)
    body += path("M18 8 L54 18 L18 30 Z", "#E5484D", O, 3.5)
    return svg_doc(w, h, body)


# ------------------------------------------------------------------ markers, chests, walkers

def art_marker(kind):
    w, h = 120, 100
    rim, face, top = {
        "newest": ("#D4861A", "#FFC43D", "#FFE28A"),
        "passed": ("#3E8E2E", "#6CC23F", "#A8E07A"),
        "locked": ("#6E7178", "#A7A9AC", "#C8CACD"),
    }[kind]
    body = ell(60, 72, 56, 24, "#000000", extra=' opacity="0.2"')
    body += ell(60, 62, 54, 28, rim, O, 5) + ell(60, 54, 54, 28, face, O, 5)
    body += ell(60, 50, 38, 17, top)
    if kind == "newest":
        for a in range(0, 360, 45):
            r = math.radians(a)
            body += path("M%s %s L%s %s" % (f(60 + 58 * math.cos(r)), f(54 + 31 * math.sin(r)),
                                              f(60 + 68 * math.cos(r)), f(54 + 37 * math.sin(r))), "none", "#FFF3D6", 4)
    if kind == "locked":
        body += rect(86, 58, 24, 20, "#5B3A29", O, 3, 4)
        body += path("M91 58 L91 52 Q98 42 105 52 L105 58", "none", O, 4)
    return svg_doc(w, h, body)


def art_close_mark():
    w, h = 50, 50
    body = path("M6 8 L44 8 L25 42 Z", "#FFC43D", O, 4.5) + path("M14 13 L30 13 L22 27 Z", "#FFE28A")
    return svg_doc(w, h, body)


def art_chest(kind, opened):
    w, h = 96, 84
    wood, band, dark = {
        "wood": ("#B0753C", "#FFC43D", "#8A5A2B"),
        "royal": ("#4A7BD0", "#FFC43D", "#35599A"),
        "gold": ("#E5484D", "#FFC43D", "#B83A2F"),
    }[kind]
    body = ell(48, 78, 42, 8, "#000000", extra=' opacity="0.2"')
    body += rect(8, 38, 80, 42, wood, O, 5, 6)
    body += rect(8, 38, 80, 10, dark, O, 3, 3)
    body += rect(20, 38, 10, 42, band, O, 3) + rect(66, 38, 10, 42, band, O, 3)
    if opened:
        body += path("M12 38 Q48 26 84 38 Z", "#3A2519", O, 3)
        body += ell(48, 36, 30, 9, "#FFC43D", O, 3)
        body += circ(36, 32, 7, "#F5A623", O, 2.2) + circ(56, 30, 7, "#F5A623", O, 2.2)
        body += path("M48 22 l5 8 l-5 8 l-5 -8 Z", "#3BC7E6", O, 2.2)
        body += path("M10 32 L14 4 Q48 -6 82 4 L86 32 Q48 22 10 32 Z", wood, O, 5)
        body += path("M20 30 L22 6 M66 26 L70 4", "none", band, 7)
    else:
        body += path("M8 40 L8 24 Q48 4 88 24 L88 40 Z", wood, O, 5)
        body += path("M20 40 L20 16 M76 40 L76 16", "none", band, 8) + path("M20 40 L20 16 M76 40 L76 16", "none", O, 2)
        body += rect(40, 32, 16, 18, band, O, 3, 3) + circ(48, 41, 2.5, O)
    if kind == "royal" and not opened:
        body += circ(78, 18, 13, "#FFFFFF", O, 3) + path("M74 11 L86 18 L74 25 Z", "#E5484D")
    if kind == "gold" and not opened:
        body += path("M80 6 l3 8 l8 0 l-6 5 l2 8 l-7 -5 l-7 5 l2 -8 l-6 -5 l8 0 Z", "#FFF3D6", O, 2)
    return svg_doc(w, h, body)


def art_sparkle():
    w, h = 40, 40
    body = path("M20 2 Q22 18 38 20 Q22 22 20 38 Q18 22 2 20 Q18 18 20 2 Z", "#FFF3D6", "#FFC43D", 2)
    return svg_doc(w, h, body)


def art_shadow():
    return svg_doc(70, 24, ell(35, 12, 33, 10, "#000000", extra=' opacity="0.22"'))


def art_dot():
    return svg_doc(20, 20, circ(10, 10, 8, "#FFC43D", O, 2))


# ------------------------------------------------------------------ UI pieces

def art_panel():
    w, h = 240, 240
    body = rect(4, 8, 232, 228, "#3A2519", rx=34)
    body += rect(4, 4, 232, 224, "#5B3A29", O, 6, 34)
    body += rect(20, 20, 200, 192, "#FFE7B3", "#C9A36A", 4, 22)
    return svg_doc(w, h, body)


def art_button(top, bottom):
    w, h = 240, 120
    body = rect(6, 12, 228, 102, "#2B1D14", rx=34)
    body += rect(6, 6, 228, 100, bottom, O, 5, 34)
    body += rect(14, 12, 212, 58, top, rx=26)
    body += rect(30, 18, 110, 14, "#FFFFFF", rx=7, extra=' opacity="0.35"')
    return svg_doc(w, h, body)


def art_round_button():
    w, h = 120, 120
    body = circ(60, 64, 54, "#2B1D14") + circ(60, 58, 54, "#E5484D", O, 5) + circ(60, 52, 42, "#F06A6E")
    # Back points right: the way a right-to-left reader goes back.
    body += path("M80 58 L62 40 L62 50 L40 50 L40 66 L62 66 L62 76 Z", "#FFF3D6", O, 3.5)
    return svg_doc(w, h, body)


def art_pill():
    w, h = 240, 80
    body = rect(4, 8, 232, 68, "#2B1D14", rx=34) + rect(4, 4, 232, 66, "#5B3A29", O, 4, 33)
    body += rect(14, 12, 212, 50, "#3A2519", rx=25)
    return svg_doc(w, h, body)


def art_ribbon():
    w, h = 520, 110
    body = path("M10 30 L70 30 L60 60 L70 90 L10 90 L28 60 Z", "#B83A2F", O, 4)
    body += path("M510 30 L450 30 L460 60 L450 90 L510 90 L492 60 Z", "#B83A2F", O, 4)
    body += rect(50, 10, 420, 76, "#E5484D", O, 5, 16)
    body += rect(62, 18, 396, 20, "#F06A6E", rx=10)
    return svg_doc(w, h, body)


def art_portrait_frame():
    w, h = 140, 140
    body = rect(4, 8, 132, 128, "#2B1D14", rx=24) + rect(4, 4, 132, 128, "#4A7BD0", O, 5, 24)
    body += rect(14, 14, 112, 108, "#CFE3F7", rx=16)
    return svg_doc(w, h, body)


def art_lock():
    w, h = 120, 130
    body = path("M30 62 L30 40 Q60 -4 90 40 L90 62", "none", O, 18) + path("M30 62 L30 40 Q60 -4 90 40 L90 62", "none", "#A7A9AC", 9)
    body += rect(14, 58, 92, 66, "#FFC43D", O, 5, 14) + rect(14, 58, 92, 16, "#F5A623", rx=8)
    body += circ(60, 88, 9, O) + rect(56, 90, 8, 20, O, rx=3)
    return svg_doc(w, h, body)


def art_stick_base():
    w, h = 260, 260
    body = circ(130, 130, 120, "#FFFFFF", "#2B1D14", 6, ' fill-opacity="0.25" stroke-opacity="0.55"')
    body += circ(130, 130, 70, "none", "#FFFFFF", 4, ' stroke-opacity="0.5"')
    for a in (0, 90, 180, 270):
        r = math.radians(a)
        cx, cy = 130 + 96 * math.cos(r), 130 + 96 * math.sin(r)
        body += path("M%s %s L%s %s L%s %s Z" % (
            f(cx + 12 * math.cos(r)), f(cy + 12 * math.sin(r)),
            f(cx - 10 * math.sin(r) - 6 * math.cos(r)), f(cy + 10 * math.cos(r) - 6 * math.sin(r)),
            f(cx + 10 * math.sin(r) - 6 * math.cos(r)), f(cy - 10 * math.cos(r) - 6 * math.sin(r))),
            "#FFFFFF", extra=' opacity="0.8"')
    return svg_doc(w, h, body)


def art_stick_knob():
    w, h = 120, 120
    body = circ(60, 64, 52, "#2B1D14", extra=' opacity="0.4"') + circ(60, 58, 52, "#FFC43D", O, 5)
    body += circ(60, 52, 36, "#FFE28A") + circ(48, 40, 10, "#FFFFFF", extra=' opacity="0.6"')
    return svg_doc(w, h, body)


def art_hand():
    w, h = 110, 120
    body = path("M40 110 L30 70 Q24 58 34 56 Q42 56 46 68 L46 20 Q46 8 56 8 Q66 8 66 20 L66 52 Q78 48 82 58 "
                "Q94 54 96 66 Q104 64 104 76 L100 96 Q96 110 84 112 Z", "#FFF3D6", O, 5)
    body += path("M66 52 L66 72 M82 58 L82 76 M96 66 L96 80", "none", O, 3)
    return svg_doc(w, h, body)


def art_video_badge():
    w, h = 60, 60
    body = rect(4, 8, 52, 44, "#E5484D", O, 4, 12) + path("M22 18 L42 30 L22 42 Z", "#FFFFFF", O, 2.5)
    return svg_doc(w, h, body)


def art_swords():
    w, h = 90, 90
    body = ""
    for flip in (False, True):
        t = ' transform="translate(90 0) scale(-1 1)"' if flip else ""
        body += ('<g%s>' % t + path("M12 12 L64 64", "none", O, 13) + path("M12 12 L64 64", "none", "#E6ECF2", 7) +
                 path("M56 72 L72 56", "none", O, 11) + path("M56 72 L72 56", "none", "#FFC43D", 5) +
                 path("M66 66 L80 80", "none", O, 10) + path("M66 66 L80 80", "none", "#8A5A2B", 4) + '</g>')
    return svg_doc(w, h, body)


# ------------------------------------------------------------------ content files

def comp(type_, **fields):
    d = {"type": type_}
    d.update(fields)
    return d


def rt(amin, amax, pos, size, pivot=None):
    d = {"type": "RectTransform", "m_AnchorMin": amin, "m_AnchorMax": amax, "m_AnchoredPosition": pos,
         "m_SizeDelta": size}
    if pivot:
        d["m_Pivot"] = pivot
    return d


def ui(name, amin, amax, pos, size, comps=(), children=(), active=True, pivot=None):
    o = {"name": name, "components": [rt(amin, amax, pos, size, pivot)] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def text(name, value, size, box, pos=(0, 0), color="#5B3A29", outline=None, bold=True, halign="center",
         amin=(0.5, 0.5), amax=(0.5, 0.5)):
    t = comp("Text", m_Text=value, m_FontSize=size, m_Bold=bold, m_HAlign=halign, m_Color=color, m_ShrinkToFit=True)
    if outline:
        t["m_Outline"] = outline
    return ui(name, list(amin), list(amax), list(pos), list(box), [t])


def image(name, sprite, pos, size, amin=(0.5, 0.5), amax=(0.5, 0.5), raycast=False, children=(), active=True,
          slice_=0.0, preserve=False):
    c = comp("Image", m_Sprite=sprite, m_RaycastTarget=raycast)
    if slice_:
        c["m_Slice"] = slice_
    if preserve:
        c["m_PreserveAspect"] = True
    return ui(name, list(amin), list(amax), list(pos), list(size), [c], children, active)


def button(name, sprite, pos, size, handler, label=None, label_size=46, target="ExplorationUI", amin=(0.5, 0.5),
           amax=(0.5, 0.5), children=(), sound="button32"):
    kids = list(children)
    if label is not None:
        kids.append(text(name + "-label", label, label_size, (size[0] - 40, size[1] - 30), (0, 6),
                         color="#FFFFFF", outline="#2B1D14"))
    return ui(name, list(amin), list(amax), list(pos), list(size),
              [comp("Image", m_Sprite=sprite, m_Slice=0.3),
               comp("Button", m_Target=target, m_Handler=handler, m_Sound=sound)], kids)


def build_ui(sp):
    coin, gem = "icons/rewards/coin.svg", "icons/rewards/gem.svg"
    right = ([1, 0.5], [1, 0.5])
    level_panel = ui("panel-level", right[0], right[1], [-290, -30], [500, 560],
                     [comp("Image", m_Sprite=sp["panel"], m_Slice=0.28)], [
        image("img-level-swords", sp["swords"], [0, 200], [92, 92]),
        text("text-level-title", "مرحله", 44, (220, 60), (40, 130)),
        text("text-level-num", "1", 64, (120, 70), (-95, 132), color="#E5484D", outline="#2B1D14"),
        text("text-level-enemies", "حریفان این مرحله", 32, (400, 44), (0, 62), color="#8A5A2B"),
        ui("enemies", [0.5, 0.5], [0.5, 0.5], [0, -40], [450, 150], [], [
            image("enemy-frame-%d" % i, sp["frame"], [-150 + 150 * i, 0], [136, 136],
                  children=[image("img-enemy-%d" % i, "icons/enemies/bull_rookie.svg", [0, 0], [110, 110],
                                  preserve=True)])
            for i in range(3)]),
        button("btn-fight", sp["btn_red"], [0, -195], [330, 116], "BtnLevel", "مبارزه!", 52, sound="Btn1"),
    ], active=False)
    locked_panel = ui("panel-locked", right[0], right[1], [-290, -30], [470, 430],
                      [comp("Image", m_Sprite=sp["panel"], m_Slice=0.28)], [
        image("img-lock", sp["lock"], [0, 92], [110, 120]),
        text("text-locked-title", "مرحله", 42, (200, 56), (40, -6)),
        text("text-locked-num", "2", 58, (110, 64), (-80, -4), color="#E5484D", outline="#2B1D14"),
        text("text-locked-info", "این مرحله هنوز قفل است", 34, (400, 50), (0, -76), color="#8A5A2B"),
        text("text-locked-hint", "اول مرحله‌های قبلی را ببرید", 28, (400, 44), (0, -128), color="#8A5A2B", bold=False),
    ], active=False)
    chest_panel = ui("panel-chest", right[0], right[1], [-290, -30], [470, 470],
                     [comp("Image", m_Sprite=sp["panel"], m_Slice=0.28)], [
        text("text-chest-title", "صندوق گنج!", 46, (400, 60), (0, 170)),
        image("img-chest-icon", sp["chest_wood_open"], [0, 62], [150, 130], preserve=True),
        ui("chest-reward", [0.5, 0.5], [0.5, 0.5], [0, -48], [260, 74],
           [comp("Image", m_Sprite=sp["pill"], m_Slice=0.4)], [
            image("img-chest-reward", coin, [-80, 0], [66, 66], preserve=True),
            text("text-chest-amount", "50", 42, (150, 60), (30, 2), color="#FFE7B3"),
        ]),
        button("btn-chest", sp["btn_green"], [0, -160], [330, 112], "BtnChest", None, sound="Btn1", children=[
            text("text-chest-button", "باز کن", 44, (230, 80), (20, 6), color="#FFFFFF", outline="#2B1D14"),
            image("img-chest-video", sp["video"], [-120, 6], [56, 56]),
        ]),
    ], active=False)
    chest_opened = ui("panel-chest-opened", right[0], right[1], [-290, -30], [470, 340],
                      [comp("Image", m_Sprite=sp["panel"], m_Slice=0.28)], [
        image("img-chest-opened", sp["chest_wood_open"], [0, 56], [150, 130], preserve=True),
        text("text-chest-opened", "این صندوق را باز کرده‌اید", 34, (410, 50), (0, -58)),
        text("text-chest-opened-2", "صندوق‌های دیگر را پیدا کنید!", 28, (410, 44), (0, -108), color="#8A5A2B",
             bold=False),
    ], active=False)
    center = ([0.5, 0.5], [0.5, 0.5])
    video_panel = ui("panel-video", center[0], center[1], [0, 0], [640, 420],
                     [comp("Image", m_Sprite=sp["panel"], m_Slice=0.28)], [
        image("img-video-chest", sp["chest_royal"], [0, 100], [140, 122], preserve=True),
        text("text-video", "یک ویدیو ببینید و صندوق را باز کنید", 34, (560, 56), (0, -6)),
        button("btn-video-yes", sp["btn_green"], [120, -120], [250, 104], "BtnVideo", "ببین", 42,
               target="ExplorationControl"),
        button("btn-video-no", sp["btn_red"], [-140, -120], [210, 104], "BtnCloseVideo", "نه", 42, sound="pop1"),
    ], active=False)
    bonus_panel = ui("panel-bonus", center[0], center[1], [0, 0], [640, 420],
                     [comp("Image", m_Sprite=sp["panel"], m_Slice=0.28)], [
        text("text-bonus", "یک ویدیوی جایزه در صندوق بود!", 36, (560, 56), (0, 140)),
        ui("bonus-reward", [0.5, 0.5], [0.5, 0.5], [0, 40], [260, 74], [comp("Image", m_Sprite=sp["pill"], m_Slice=0.4)], [
            image("img-bonus-icon", coin, [-80, 0], [66, 66], preserve=True),
            text("text-bonus-amount", "100", 42, (150, 60), (30, 2), color="#FFE7B3"),
        ]),
        text("text-bonus-2", "ببینید و دوباره همین جایزه را بگیرید", 28, (560, 44), (0, -34), color="#8A5A2B",
             bold=False),
        button("btn-bonus-yes", sp["btn_green"], [120, -128], [250, 104], "BtnBonusVideo", "ببین", 42,
               target="ExplorationControl", children=[image("img-bonus-video", sp["video"], [-96, 6], [50, 50])]),
        button("btn-bonus-no", sp["btn_red"], [-140, -128], [210, 104], "BtnCloseBonus", "بعدا", 40, sound="pop1"),
    ], active=False)
    notice = ui("panel-no-connection", center[0], center[1], [0, 120], [620, 150],
                [comp("Image", m_Sprite=sp["panel"], m_Slice=0.28)], [
        text("text-no-connection", "اتصال به اینترنت برقرار نیست", 36, (540, 60), (0, 0)),
    ], active=False)
    reward = ui("popup-reward", [0.5, 0.5], [0.5, 0.5], [0, 150], [360, 130],
                [comp("Image", m_Sprite=sp["pill"], m_Slice=0.4)], [
        image("img-reward-icon", coin, [-110, 4], [104, 104], preserve=True),
        text("text-reward-amount", "+50", 62, (220, 90), (50, 2), color="#FFC43D", outline="#2B1D14"),
    ], active=False)
    hint = ui("move-hint", [0, 0], [0, 0], [300, 430], [440, 150], [], [
        image("img-hint-hand", sp["hand"], [-150, 0], [92, 100]),
        text("text-hint", "برای راه رفتن بکشید", 34, (320, 60), (50, 0), color="#FFFFFF", outline="#2B1D14"),
    ], active=False)
    top = ([0, 1], [0, 1])
    coins = ui("coins", top[0], top[1], [150, -62], [230, 76], [comp("Image", m_Sprite=sp["pill"], m_Slice=0.4)], [
        image("img-coin", coin, [-92, 2], [82, 82], preserve=True),
        text("text-coins", "0", 40, (140, 60), (24, 2), color="#FFE7B3"),
    ])
    gems = ui("gems", top[0], top[1], [400, -62], [230, 76], [comp("Image", m_Sprite=sp["pill"], m_Slice=0.4)], [
        image("img-gem", gem, [-92, 2], [82, 82], preserve=True),
        text("text-gems", "0", 40, (140, 60), (24, 2), color="#FFE7B3"),
    ])
    ribbon = ui("stage-banner", [0.5, 1], [0.5, 1], [0, -64], [520, 110], [comp("Image", m_Sprite=sp["ribbon"])], [
        text("text-stage", "مزرعه", 44, (380, 64), (0, 8), color="#FFFFFF", outline="#2B1D14"),
    ])
    exit_btn = ui("btn-exit", [1, 1], [1, 1], [-78, -72], [112, 112],
                  [comp("Image", m_Sprite=sp["btn_back"], m_DirectionIcon=True),
                   comp("Button", m_Target="ExplorationUI", m_Handler="BtnExit", m_Sound="pop1")])
    stick = ui("stick", [0, 0], [0, 0], [0, 0], [0, 0], [comp("Joystick_Stick", Back="stick-base", Stick="stick-knob")], [
        image("stick-base", sp["stick_base"], [300, 230], [250, 250], amin=(0, 0), amax=(0, 0)),
        image("stick-knob", sp["stick_knob"], [300, 230], [118, 118], amin=(0, 0), amax=(0, 0), active=False),
    ])
    # The stick's touch area is the screen's left part, whichever way the language reads.
    controls = ui("controls-sides", [0, 0], [1, 1], [0, 0], [0, 0], [], [stick])
    controls["components"][0]["m_KeepDirection"] = True
    fade = image("img-fade", "", [0, 0], [0, 0], amin=(0, 0), amax=(1, 1), active=False)
    fade["components"][1]["m_Color"] = "#000000"
    canvas = {
        "name": "ExplorationUI",
        "components": [
            comp("Canvas", m_SortingOrder=0),
            {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]},
            comp("ExplorationUI",
                 m_LevelPanel="panel-level", m_LevelNum="text-level-num",
                 m_EnemyImages=["img-enemy-0", "img-enemy-1", "img-enemy-2"],
                 m_LevelLockedPanel="panel-locked", m_LockedLevelNum="text-locked-num",
                 m_ChestPanel="panel-chest", m_ChestOpenedPanel="panel-chest-opened", m_MoveHint="move-hint",
                 m_ActionButton="btn-fight", m_ChestAmount="text-chest-amount", m_ChestRewardIcon="img-chest-reward",
                 m_ChestVideoMark="img-chest-video", m_ChestButtonText="text-chest-button",
                 m_OpenText="باز کن", m_OpenByVideoText="با ویدیو باز کن",
                 m_VideoPanel="panel-video", m_BonusPanel="panel-bonus", m_BonusAmount="text-bonus-amount",
                 m_BonusIcon="img-bonus-icon", m_NoConnectionPanel="panel-no-connection",
                 m_RewardPopup="popup-reward", m_RewardAmount="text-reward-amount", m_RewardIcon="img-reward-icon",
                 m_FadeImage="img-fade", m_CoinText="text-coins", m_GemText="text-gems", m_StageTitle="text-stage",
                 m_StageNames=["مزرعه", "گندم‌زار", "کنار رودخانه", "کاروانسرای صحرا", "کوهستان برفی"],
                 m_CoinSprite=coin, m_GemSprite=gem),
            comp("Joystick", LeftStick="stick"),
        ],
        "children": [controls, hint, coins, gems, ribbon, exit_btn, level_panel, locked_panel, chest_panel, chest_opened,
                     video_panel, bonus_panel, notice, reward, fade],
    }
    return canvas


CHESTS = [  # id, kind, type, reward type, amount; placed in this order along the road
    (0, "wood", 2, 0, 60), (1, "royal", 0, 0, 150), (2, "wood", 2, 1, 3), (3, "gold", 1, 0, 100),
    (4, "wood", 2, 0, 90), (5, "royal", 0, 1, 6), (6, "gold", 1, 1, 4), (7, "wood", 2, 0, 140),
    (8, "royal", 0, 0, 300), (9, "gold", 1, 1, 8),
]


def place_chests():
    """Beside the road between markers, away from the markers' reach."""
    spots = []
    seq = list(range(len(PATH)))
    # Candidate points every few samples, pushed out to one side of the road.
    for i in seq[8::4]:
        (ax, ay), (bx, by) = PATH[i - 1], PATH[min(i + 1, len(PATH) - 1)]
        dx, dy = bx - ax, by - ay
        l = math.hypot(dx, dy) or 1
        nx, ny = -dy / l, dx / l
        for side in (1, -1):
            x, y = PATH[i][0] + nx * 175 * side, PATH[i][1] + ny * 175 * side
            spots.append((i, x, y))
    chosen = []
    want = len(CHESTS)
    stride = len(PATH) / (want + 0.5)
    for n in range(want):
        target = int(stride * (n + 0.6))
        best = None
        for i, x, y in spots:
            if abs(x) > WALK_X - 90 or y < WALK_Y0 + 90 or y > WALK_Y1 - 90:
                continue
            if near_river(x, y, 60) or dist_to_path(x, y) < 100:
                continue
            if min(math.hypot(x - mx, y - my) for mx, my in MARKERS) < 215:
                continue
            if any(math.hypot(x - cx, y - cy) < 300 for cx, cy in chosen):
                continue
            score = abs(i - target)
            if best is None or score < best[0]:
                best = (score, x, y)
        chosen.append((round(best[1]), round(best[2])))
    return chosen


def depth(y):
    return round(y * 0.01, 3)


def main():
    rng = random.Random(20240611)
    sp = {}
    g = build_ground(rng)
    tiles = write_tiles(g)

    deco_art = {
        "tree_round": art_tree("round"), "tree_apple": art_tree("apple"), "pine": art_pine(False),
        "pine_snow": art_pine(True), "palm": art_palm(), "cactus": art_cactus(), "bush": art_bush(),
        "bush_snow": art_bush(True), "rock": art_rock(), "rock_snow": art_rock(True), "haystack": art_haystack(),
        "scarecrow": art_scarecrow(), "barn": art_barn(), "house": art_house(), "well": art_well(),
        "fence": art_fence(), "watermill": art_watermill(), "reeds": art_reeds(), "tent": art_tent(),
        "arch": art_arch(), "hut": art_hut(), "snowman": art_snowman(), "mountain": art_mountain(),
        "dune": art_dune(), "sign": art_sign(0),
    }
    deco_sprites = {k: write("deco/%s.svg" % k, v) for k, v in deco_art.items()}
    # Collider of each kind: ("circle", r, offset y) or ("box", w, h, offset y); None walks through.
    solid = {
        "tree_round": ("circle", 16, 10), "tree_apple": ("circle", 16, 10), "pine": ("circle", 14, 12),
        "pine_snow": ("circle", 14, 12), "palm": ("circle", 12, 8), "cactus": ("circle", 12, 8),
        "rock": ("circle", 22, 14), "rock_snow": ("circle", 22, 14), "haystack": ("circle", 30, 18),
        "barn": ("box", 180, 60, 30), "house": ("box", 122, 50, 26), "well": ("circle", 28, 18),
        "watermill": ("box", 150, 50, 26), "tent": ("box", 120, 40, 20), "arch": ("box", 232, 44, 22),
        "hut": ("box", 118, 44, 22), "snowman": ("circle", 18, 10), "scarecrow": ("circle", 10, 6),
        "well_": None,
    }
    for k, v in {
        "marker_newest": art_marker("newest"), "marker_passed": art_marker("passed"),
        "marker_locked": art_marker("locked"), "close_mark": art_close_mark(), "pass_flag": art_flagpole(),
        "sparkle": art_sparkle(), "shadow": art_shadow(), "dot": art_dot(),
    }.items():
        sp[k] = write("%s.svg" % k, v)
    for kind in ("wood", "royal", "gold"):
        sp["chest_" + kind] = write("chest_%s.svg" % kind, art_chest(kind, False))
        sp["chest_%s_open" % kind] = write("chest_%s_open.svg" % kind, art_chest(kind, True))
    for k, v in {
        "panel": art_panel(), "btn_red": art_button("#F06A6E", "#E5484D"), "btn_green": art_button("#7EDB6A", "#4CAF3C"),
        "btn_back": art_round_button(), "pill": art_pill(), "ribbon": art_ribbon(), "frame": art_portrait_frame(),
        "lock": art_lock(), "stick_base": art_stick_base(), "stick_knob": art_stick_knob(), "hand": art_hand(),
        "video": art_video_badge(), "swords": art_swords(),
    }.items():
        sp[k] = write("ui/%s.svg" % k, v)

    # ---- templates
    templates = []
    for k, sprite in deco_sprites.items():
        t = {"name": "Deco_" + k, "components": [comp("SpriteRenderer", m_Sprite=sprite, m_Pivot=[0.5, 0])]}
        s = solid.get(k)
        if s and s[0] == "circle":
            t["components"].append(comp("CircleCollider2D", m_Radius=s[1], m_Offset=[0, s[2]]))
        elif s:
            t["components"].append(comp("BoxCollider2D", m_Size=[s[1], s[2]], m_Offset=[0, s[3]]))
        templates.append(t)
    templates.append({
        "name": "ExplorationWalker", "layer": "Walker",
        "components": [
            comp("Rigidbody2D", m_BodyType=0, m_Mass=1, m_GravityScale=0, m_FixedRotation=True),
            comp("CircleCollider2D", m_Radius=18, m_Offset=[0, 10], m_Friction=0),
            comp("ExplorationPawn", m_Speed=36, m_Figure="figure"),
        ],
        "children": [{"name": "figure", "scale": [0.46, 0.46], "children": [
            {"name": "shadow", "position": [0, 4, 0.3], "scale": [2.4, 2.4],
             "components": [comp("SpriteRenderer", m_Sprite=sp["shadow"])]}]}],
    })
    templates.append({
        "name": "LevelMarker",
        "components": [comp("LevelPoint", m_Sprites=[sp["marker_newest"], sp["marker_passed"], sp["marker_locked"]],
                            m_SpriteR="marker", m_Label="label", m_CloseMark="close-mark", m_PassFlag="pass-flag"),
                       comp("SpriteRenderer", m_Sprite=sp["marker_newest"], m_Pivot=[0.5, 0.28])],
        "children": [
            {"name": "marker", "position": [0, 0, 0.2],
             "components": [comp("SpriteRenderer", m_Sprite=sp["marker_newest"], m_Pivot=[0.5, 0.42])]},
            {"name": "label", "position": [0, 10, -0.1],
             "components": [comp("MapLabel", m_Text="1", m_FontSize=34, m_Size=[90, 44])]},
            {"name": "pass-flag", "position": [46, 6, -0.2],
             "components": [comp("SpriteRenderer", m_Sprite=sp["pass_flag"], m_Pivot=[0.25, 0])]},
            {"name": "close-mark", "position": [0, 66, -0.5],
             "components": [comp("SpriteRenderer", m_Sprite=sp["close_mark"])]},
        ],
    })
    # The marker's own root renderer is not needed: drop it (kept out to avoid drawing twice).
    templates[-1]["components"] = templates[-1]["components"][:1]
    for kind in ("wood", "royal", "gold"):
        templates.append({
            "name": "Chest_" + kind.capitalize(), "tag": "Chest",
            "components": [comp("Chest", m_Animator="", m_OpenParticle="ChestOpenBurst", m_IdleParticle="sparkle"),
                           comp("CircleCollider2D", m_Radius=30, m_Offset=[0, 14]),
                           comp("Animator", m_Controller="exploration/chest")],
            "children": [
                {"name": "chest", "components": [comp("SpriteRenderer", m_Sprite=sp["chest_" + kind], m_Pivot=[0.5, 0.08])]},
                {"name": "sparkle", "position": [26, 70, -0.3],
                 "components": [comp("SpriteRenderer", m_Sprite=sp["sparkle"])]},
                {"name": "sparkle-2", "position": [-30, 44, -0.3], "scale": [0.6, 0.6],
                 "components": [comp("SpriteRenderer", m_Sprite=sp["sparkle"])]},
            ],
        })
        # The animator is on the chest's own object.
        templates[-1]["components"][0].pop("m_Animator")
    templates.append({
        "name": "ChestOpenBurst",
        "components": [comp("ParticleBurst", m_Sprite=sp["sparkle"], m_Count=26, m_Lifetime=0.9, m_SpeedMin=120,
                            m_SpeedMax=320, m_Gravity=420, m_StartSize=26, m_EndSize=4, m_StartColor="#FFE28A",
                            m_EndColor="#FFC43D00", m_Spread=150)],
    })
    tdir = os.path.join(ROOT, "assets", "templates", "exploration")
    os.makedirs(tdir, exist_ok=True)
    langfile.key_and_merge("map", templates)
    with open(os.path.join(tdir, "map.json"), "w") as fh:
        json.dump({"templates": templates}, fh, ensure_ascii=False, indent=1)

    # ---- chest animation
    anim = {
        "parameters": {},
        "default": "chest-1-idle-1",
        "states": [
            {"name": "chest-1-idle-1", "clip": "idle", "loop": True},
            {"name": "chest-1-open-1", "clip": "open"},
            {"name": "chest-1-allreadyopen-1", "clip": "opened", "loop": True},
        ],
        "transitions": [],
        "clips": {
            "idle": {"duration": 1.6, "tracks": {
                "chest": {"scale": [[0, 1, 1], [0.8, 1.03, 0.97, "inOut"], [1.6, 1, 1]]},
                "sparkle": {"scale": [[0, 0.4], [0.4, 1.1, "out"], [0.8, 0.4], [1.6, 0.4]],
                            "rotation": [[0, 0], [1.6, 180]]},
                "sparkle-2": {"scale": [[0, 0.9], [0.8, 0.3], [1.2, 1.0, "out"], [1.6, 0.9]]}}},
            "open": {"duration": 1.0, "tracks": {
                "chest": {"rotation": [[0, 0], [0.08, -6], [0.16, 6], [0.24, -6], [0.32, 6], [0.4, 0]],
                          "scale": [[0, 1, 1], [0.4, 1.12, 0.86, "out"], [0.5, 0.9, 1.14, "out"], [0.7, 1, 1]],
                          "sprite": [[0, ""], [0.45, "+_open"]]},
                "sparkle": {"active": [[0, False]]}, "sparkle-2": {"active": [[0, False]]}},
                "events": [[0.5, "OpenEvent"]]},
            "opened": {"duration": 1.0, "tracks": {
                "chest": {"sprite": [[0, "+_open"]]},
                "sparkle": {"active": [[0, False]]}, "sparkle-2": {"active": [[0, False]]}}},
        },
    }
    adir = os.path.join(ROOT, "assets", "animations", "exploration")
    os.makedirs(adir, exist_ok=True)
    with open(os.path.join(adir, "chest.json"), "w") as fh:
        json.dump(anim, fh, indent=1)

    # ---- scene
    objects = [
        {"template": "UIRoot"},
        {"template": "SoundGallery"},
        {"template": "MenuMusic"},
        {"name": "Main Camera", "tag": "MainCamera", "position": [START[0], START[1] + 50, -1000],
         "components": [comp("Camera", m_Size=100, m_Background="#5A9E2F"),
                        comp("ExplorationCamera", m_TargetSize=100)]},
        {"name": "ExplorationControl",
         "components": [comp("ExplorationControl", m_ExplorationPawnPrefab="ExplorationWalker",
                             m_LevelPoints=["level-%d" % i for i in range(30)]),
                        comp("ChestsControl")]},
        # The screen manager and the sound gallery come from the scene's shared templates
        # (UIRoot, SoundGallery): one of each.
        {"name": "FadeControl", "components": [comp("FadeControl", m_FadeImage="img-fade")]},
    ]
    for name, cx, cy, w, h in tiles:
        objects.append({"name": "ground", "position": [round(cx, 1), round(cy, 1), 50],
                        "components": [comp("SpriteRenderer", m_Sprite=name, m_Size=[round(w, 1), round(h, 1)])]})
    # Edges the squad cannot cross: the map's border, the river banks (open at the bridges)
    # and the bridges' rails.
    edges = [[[-WALK_X, WALK_Y0], [WALK_X, WALK_Y0], [WALK_X, WALK_Y1], [-WALK_X, WALK_Y1], [-WALK_X, WALK_Y0]]]
    for sign in (1, -1):
        run = []
        x = -WALK_X
        while x <= WALK_X:
            if any(abs(x - b) < 62 for b in BRIDGES):
                if len(run) > 1:
                    edges.append(run)
                run = []
            else:
                run.append([x, round(river_y(x) + sign * (RIVER_HALF - 6), 1)])
            x += 25
        if len(run) > 1:
            edges.append(run)
    for b in BRIDGES:
        for side in (-62, 62):
            x = b + side
            edges.append([[x, round(river_y(x) - RIVER_HALF - 20, 1)], [x, round(river_y(x) + RIVER_HALF + 20, 1)]])
    objects.append({"name": "map-walls", "children": [
        {"name": "wall-%d" % i, "components": [comp("EdgeCollider2D", m_Points=[v for p in e for v in p])]}
        for i, e in enumerate(edges)]})

    for i, (x, y) in enumerate(MARKERS):
        objects.append({"template": "LevelMarker", "name": "level-%d" % i, "position": [x, y, depth(y)]})
    chest_spots = place_chests()
    for (cid, kind, ctype, rtype, amount), (x, y) in zip(CHESTS, chest_spots):
        objects.append({"template": "Chest_" + kind.capitalize(), "name": "chest-%d" % cid,
                        "position": [x, y, depth(y)],
                        "components": [comp("Chest", m_ID=cid, m_ChestTypes=ctype, m_RewardTypes=rtype,
                                            m_Amount=amount)]})

    # Scenery: landmarks first, then fill.
    taken = [(x, y, 120) for x, y in MARKERS] + [(x, y, 110) for x, y in chest_spots] + [(START[0], START[1], 120)]

    def free(x, y, r):
        if near_river(x, y, 30):
            return False
        return all(math.hypot(x - a, y - b) > r + rr for a, b, rr in taken)

    deco = []

    def put(kind, x, y, r=40, path_gap=75, scale=1.0, force=False):
        if not force:
            if not free(x, y, r) or dist_to_path(x, y) < path_gap:
                return False
        taken.append((x, y, r))
        o = {"template": "Deco_" + kind, "position": [round(x), round(y), depth(y)]}
        if scale != 1.0:
            o["scale"] = [scale, scale]
        deco.append(o)
        return True

    landmarks = [("barn", -420, -1320), ("house", 260, -1330), ("well", 560, -1000), ("haystack", -150, -960),
                 ("scarecrow", 90, -700), ("haystack", 620, -420), ("haystack", -560, -700), ("barn", -860, -380),
                 ("watermill", -700, 330 - 20), ("house", 420, -140), ("tent", 300, 620), ("arch", -300, 460),
                 ("tent", 720, 700), ("hut", -520, 1300), ("hut", 640, 1290), ("snowman", 140, 990)]
    for kind, x, y in landmarks:
        for attempt in range(30):
            ox, oy = (0, 0) if attempt == 0 else (rng.uniform(-160, 160), rng.uniform(-100, 100))
            if put(kind, x + ox, y + oy, 90, 110):
                break
    fence_rows = [(-640, -1250), (-200, -1250), (380, -1220), (-480, -940), (150, -420), (-180, -420)]
    for x, y in fence_rows:
        for k in range(3):
            put("fence", x + k * 122, y, 30, 60)
    pools = {
        "meadow": ["tree_round", "tree_apple", "bush", "rock", "tree_round", "bush"],
        "wheat": ["tree_round", "haystack", "bush", "tree_apple", "rock"],
        "river": ["tree_round", "bush", "reeds", "tree_apple", "rock", "reeds"],
        "desert": ["palm", "cactus", "rock", "palm", "cactus"],
        "snow": ["pine_snow", "pine_snow", "rock_snow", "bush_snow", "pine"],
    }
    # Inside the walkable area: a sprinkling; outside it: a dense border of the stage's scenery.
    for _ in range(2600):
        x = rng.uniform(-WORLD_X + 40, WORLD_X - 40)
        y = rng.uniform(WORLD_Y0 + 60, WORLD_Y1 - 60)
        theme = THEMES[band_of(x, y)]
        inside = abs(x) < WALK_X - 20 and WALK_Y0 + 20 < y < WALK_Y1 - 20
        if inside and rng.random() < 0.75:
            continue
        kind = rng.choice(pools[theme])
        if theme == "river" and kind == "reeds" and not near_river(x, y, 110):
            kind = "bush"
        put(kind, x, y, 34 if inside else 26, 95, rng.uniform(0.9, 1.2))
    # Reeds along the banks.
    for _ in range(70):
        x = rng.uniform(-WORLD_X, WORLD_X)
        side = rng.choice((1, -1))
        y = river_y(x) + side * (RIVER_HALF + 18)
        if all(abs(x - b) > 110 for b in BRIDGES):
            taken_ok = all(math.hypot(x - a, y - b) > 30 for a, b, _ in taken)
            if taken_ok:
                deco.append({"template": "Deco_reeds", "position": [round(x), round(y), depth(y)]})
    # Mountains along the top, dunes in the desert's outskirts.
    for k in range(9):
        x = -WORLD_X + 80 + k * 410 + rng.uniform(-40, 40)
        y = WALK_Y1 + 60 + rng.uniform(0, 80)
        deco.append({"template": "Deco_mountain", "position": [round(x), round(y), depth(y)],
                     "scale": [round(rng.uniform(1.0, 1.3), 2)] * 2})
    for k in range(10):
        side = 1 if k % 2 else -1
        x = side * rng.uniform(WALK_X + 80, WORLD_X - 60)
        y = rng.uniform(BORDERS[2] + 90, BORDERS[3] - 60)
        deco.append({"template": "Deco_dune", "position": [round(x), round(y), depth(y) + 0.5]})
    objects.append({"name": "scenery", "children": deco})
    objects.append(build_ui(sp))
    langfile.key_and_merge("ExplorationScene", objects)
    with open(os.path.join(ROOT, "assets", "scenes", "ExplorationScene.json"), "w") as fh:
        json.dump({"objects": objects}, fh, ensure_ascii=False, indent=1)
        fh.write("\n")
    print("map: %d markers, %d chests, %d scenery objects, %d tiles" % (len(MARKERS), len(chest_spots), len(deco),
                                                                       len(tiles)))


if __name__ == "__main__":
    main()
