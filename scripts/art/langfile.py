"""The language files (assets/lang/<code>.json): one flat JSON object per language, one
"key": "text" per line, sorted by key, so a translator edits values and a diff shows each
changed text on its own line.

Screen generators author their Persian labels in place; `key_labels` takes them out of a
template or scene (the Text keeps only its "m_Key") and `merge` writes them into fa.json
under keys named after the file and the element ("MainMenuUI/btn-play-text")."""
import json
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LANG = os.path.join(ROOT, "assets", "lang")
LETTER = re.compile(r"[A-Za-z]|[^\x00-\x7f]")
PERSIAN = re.compile("[\u0600-\u06ff\ufb50-\ufeff]")


def path(code):
    return os.path.join(LANG, code + ".json")


def read(code):
    try:
        with open(path(code), encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


def write(code, texts):
    os.makedirs(LANG, exist_ok=True)
    lines = ["  %s: %s" % (json.dumps(k, ensure_ascii=False), json.dumps(texts[k], ensure_ascii=False))
             for k in sorted(texts)]
    with open(path(code), "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")


def merge(owner, entries, code="fa"):
    """Replaces every key under "owner/" with `entries`."""
    texts = {k: v for k, v in read(code).items() if not k.startswith(owner + "/")}
    texts.update(entries)
    write(code, texts)


def key_labels(owner, tree):
    """Moves each shown label of `tree` (a template object, or a file's object list) to a
    key, "owner/element" (or "owner/parent/element" where the name repeats); returns
    {key: text}. Placeholders without letters ("0", "") stay as they are. Persian texts in
    other fields of a component become {"key": "owner/element/m_Field"} (or
    ".../m_Field[i]" in a list), which the game reads as that key's text."""
    entries = {}

    def unique(key):
        n = 2
        base = key
        while key in entries:
            key, n = "%s~%d" % (base, n), n + 1
        return key

    def key_fields(comp, names):
        # a template's own root needs no second mention of its name
        where = owner if names[-1] == owner else owner + "/" + names[-1]
        for field, value in comp.items():
            if isinstance(value, str) and PERSIAN.search(value):
                key = unique("%s/%s" % (where, field))
                entries[key] = value
                comp[field] = {"key": key}
            elif isinstance(value, list):
                for i, item in enumerate(value):
                    if isinstance(item, str) and PERSIAN.search(item):
                        key = unique("%s/%s[%d]" % (where, field, i))
                        entries[key] = item
                        value[i] = {"key": key}

    def walk(obj, names):
        if isinstance(obj, list):
            for o in obj:
                walk(o, names)
            return
        if not isinstance(obj, dict):
            return
        if "name" in obj and ("components" in obj or "children" in obj):
            names = names + [obj["name"]]
            for comp in obj.get("components", []):
                if comp.get("type") != "Text":
                    key_fields(comp, names)
                    continue
                value = comp.get("m_Text")
                if isinstance(value, str) and LETTER.search(value):
                    key = None
                    for depth in range(1, len(names) + 1):
                        key = owner + "/" + "/".join(names[-depth:])
                        if key not in entries:
                            break
                    n = 2
                    while key in entries:
                        key, n = "%s/%s~%d" % (owner, names[-1], n), n + 1
                    entries[key] = value
                    del comp["m_Text"]
                    comp["m_Key"] = key
            walk(obj.get("children", []), names)
            return
        for v in obj.values():
            walk(v, names)

    walk(tree, [])
    return entries


def key_and_merge(owner, tree):
    merge(owner, key_labels(owner, tree))


SHOWN_FIELDS = ("m_TitleFarsi", "m_Description")
SHOWN_LISTS = ("m_ChatMessages", "m_RandomPlayerNames")


def key_catalogue(stem, data):
    """Moves the shown texts of a catalogue file (the fields the game shows, see
    CatalogueLoader) to keys "stem/m_List[i]/m_Field", leaving "" in their place so lists keep
    their length; writes them into fa.json."""
    entries = {}

    def walk(value, where):
        if isinstance(value, dict):
            for name, v in value.items():
                path = where + name
                if name in SHOWN_FIELDS and isinstance(v, str) and v:
                    entries["%s/%s" % (stem, path)] = v
                    value[name] = ""
                elif name in SHOWN_LISTS and isinstance(v, list):
                    for i, text in enumerate(v):
                        if isinstance(text, str) and text:
                            entries["%s/%s[%d]" % (stem, path, i)] = text
                            v[i] = ""
                elif isinstance(v, list):
                    for i, item in enumerate(v):
                        walk(item, "%s[%d]/" % (path, i))
                else:
                    walk(v, path + "/")

    walk(data, "")
    merge(stem, entries)


def key_strings(stem, data):
    """Names every Persian text of a content file by key, {"key": "stem/m_List[i]/m_Field"}
    (the file is read afresh when the language changes); writes them into fa.json."""
    entries = {}

    def walk(value, where):
        items = value.items() if isinstance(value, dict) else enumerate(value) if isinstance(value, list) else ()
        for name, v in items:
            path = where + ("%s" % name if isinstance(value, dict) else "[%d]" % name)
            if isinstance(v, str) and PERSIAN.search(v):
                key = "%s/%s" % (stem, path.replace("/[", "["))
                entries[key] = v
                value[name] = {"key": key}
            else:
                walk(v, path + "/")

    walk(data, "")
    merge(stem, entries)


def resolved(data, code="fa"):
    """`data` with every {"key": K} replaced by K's text, for generators that read content."""
    texts = read(code)
    if isinstance(data, dict):
        if len(data) == 1 and isinstance(data.get("key"), str):
            return texts[data["key"]]
        return {k: resolved(v, code) for k, v in data.items()}
    if isinstance(data, list):
        return [resolved(v, code) for v in data]
    return data


def take_inline_messages():
    """Moves texts written inline in assets/ui/messages.json ("m_Text") into fa.json as
    "message/NNN", leaving the entry's index and use; prints the keys that still need English."""
    path_ = os.path.join(ROOT, "assets", "ui", "messages.json")
    with open(path_, encoding="utf-8") as f:
        lines = f.read().split("\n")
    fa, en = read("fa"), read("en")
    entry = re.compile(r'^(\s*)\{"index": (\d+), "m_Text": ("(?:[^"\\]|\\.)*"), (.*)$')
    for i, line in enumerate(lines):
        m = entry.match(line)
        if m:
            key = "message/%03d" % int(m.group(2))
            fa[key] = json.loads(m.group(3))
            lines[i] = '%s{"index": %s, %s' % (m.group(1), m.group(2), m.group(4))
            if key not in en:
                print("needs English:", key)
    write("fa", fa)
    with open(path_, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["take-messages"]:
        take_inline_messages()
    else:
        print("usage: python3 scripts/art/langfile.py take-messages")
