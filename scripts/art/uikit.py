"""Building blocks for screen templates written from Python (assets/templates/*/build_templates.py):
rect transforms, images, texts, plain objects and the JSON writer, in the engine's template format.
Canvas: 900 units high, any width."""
import json
import os

import langfile

INK = "#2B1D14"
CREAM = "#FFF3D6"
BROWN = "#5B3A29"


def stretch(inset=(0, 0), pos=(0, 0)):
    return {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_Pivot": [0.5, 0.5],
            "m_AnchoredPosition": list(pos), "m_SizeDelta": [-inset[0], -inset[1]]}


def rt(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A rect at an anchor (or stretched to anchor_max), pivoting about the anchor unless told."""
    return {"type": "RectTransform", "m_AnchorMin": list(anchor), "m_AnchorMax": list(anchor_max or anchor),
            "m_Pivot": list(pivot or anchor), "m_AnchoredPosition": list(pos), "m_SizeDelta": list(size)}


def keep_direction(rect):
    """The rect, marked so that what lies inside it keeps its authored sides when the layout
    mirrors for a left-to-right language (pictures of the game world and what follows them)."""
    return dict(rect, m_KeepDirection=True)


def canvas_root(name, component, children):
    """A screen's root: a canvas over the whole screen with the screen's own component."""
    return {"name": name, "components": [{"type": "Canvas", "m_SortingOrder": 0}, stretch(), component],
            "children": children}


def image_in(folder, sprite=None, color=None, slice_=0, raycast=False, aspect=False, **extra):
    """An Image; a sprite without a folder of its own is taken from `folder` under assets/art."""
    c = {"type": "Image", "m_RaycastTarget": raycast}
    if sprite:
        c["m_Sprite"] = sprite if "/" in sprite else folder + sprite
    if color:
        c["m_Color"] = color
    if slice_:
        c["m_Slice"] = slice_
    if aspect:
        c["m_PreserveAspect"] = True
    c.update(extra)
    return c


def text(value, size=40, color=CREAM, outline=INK, halign="center", bold=True, **extra):
    c = {"type": "Text", "m_Text": value, "m_FontSize": size, "m_Color": color, "m_HAlign": halign,
         "m_Bold": bold, "m_ShrinkToFit": True}
    if outline:
        c["m_Outline"] = outline
    c.update(extra)
    return c


def obj(name, *components, children=None, active=True):
    o = {"name": name, "components": list(components)}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(name, value, size=40, inset=(20, 10), pos=(0, 0), **kw):
    return obj(name, stretch(inset, pos), text(value, size, **kw))


def write(folder, name, template):
    langfile.key_and_merge(name, template)
    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(template, f, ensure_ascii=False, indent=1)
        f.write("\n")
