#!/usr/bin/env python3
"""Draws the default daily message picture that tarvona-server serves at
PitchoraMsgImgs/img.png (a PNG, as the game downloads it): a sunny meadow card with the
soccer ball and two cup stars. Deployments replace it through the daily_message_image
setting."""
import os
import sys

try:
    from PIL import Image, ImageDraw
except ImportError:  # an interpreter outside Debian's (pyenv, venv): use python3-pil
    sys.path.append("/usr/lib/python3/dist-packages")
    from PIL import Image, ImageDraw

W, H = 1024, 512
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "server", "daily_message.png")

img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
d = ImageDraw.Draw(img)
# Card: sky over a rounded meadow, thick dark outline like the game's panels.
d.rounded_rectangle((8, 8, W - 8, H - 8), radius=48, fill=(126, 200, 242))
meadow = Image.new("RGBA", (W, H), (0, 0, 0, 0))
m = ImageDraw.Draw(meadow)
m.ellipse((-200, 300, W + 200, 1000), fill=(124, 194, 66), outline=(90, 158, 47), width=10)
card = Image.new("L", (W, H), 0)
ImageDraw.Draw(card).rounded_rectangle((8, 8, W - 8, H - 8), radius=48, fill=255)
img.paste(meadow, (0, 0), Image.composite(meadow, Image.new("RGBA", (W, H)), card).split()[3])
d.rounded_rectangle((8, 8, W - 8, H - 8), radius=48, outline=(43, 29, 20), width=12)
# Sun.
d.ellipse((60, 50, 200, 190), fill=(255, 196, 61), outline=(245, 166, 35), width=8)
# Ball.
cx, cy, r = W // 2, 300, 120
d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(250, 250, 250), outline=(43, 29, 20), width=12)
pent = [(cx, cy - 46), (cx + 44, cy - 14), (cx + 27, cy + 38), (cx - 27, cy + 38), (cx - 44, cy - 14)]
d.polygon(pent, fill=(43, 29, 20))
for (px, py) in pent:
    d.line((px, py, cx + (px - cx) * 2.5, cy + (py - cy) * 2.5), fill=(43, 29, 20), width=8)
d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(43, 29, 20), width=12)


def star(x, y, s, fill):
    import math
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = s if i % 2 == 0 else s * 0.45
        pts.append((x + rr * math.cos(a), y - rr * math.sin(a)))
    d.polygon(pts, fill=fill, outline=(43, 29, 20))
    d.line(pts + [pts[0]], fill=(43, 29, 20), width=6, joint="curve")


star(250, 180, 60, (255, 196, 61))
star(W - 250, 180, 60, (255, 196, 61))
img.save(OUT, optimize=True)
print("wrote", OUT)
