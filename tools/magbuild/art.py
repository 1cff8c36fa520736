"""Generated artwork for demo and test pictures: a few calm scenes drawn on
a `Canvas`, optionally with a title in block capitals. Same description, same bytes."""

import random

from .png import Canvas, parse_color


def _c(value):
    return parse_color(value)[:3]


def _sky(cv, top, bottom, horizon):
    cv.vgradient(_c(top), _c(bottom), 0, horizon)


def scene_harbour(cv, rnd, colours):
    w, h = cv.width, cv.height
    horizon = h * 11 // 20
    _sky(cv, colours.get("sky", "#7fb3d5"), colours.get("sky2", "#f6e3c5"), horizon)
    cv.circle(w * 3 // 4, horizon - h // 8, max(6, w // 10), _c(colours.get("sun", "#f9d56e")))
    cv.rect(0, horizon, w, h - horizon, _c(colours.get("sea", "#2e6f95")))
    for k, tone in enumerate(("#3f86ad", "#5a9fc4", "#2a5f80")):
        cv.ridge(horizon + (k + 1) * h // 12, 3 + k, w / (3 + k), rnd.random() * 6, _c(tone))
    bx, by = w // 5, horizon + h // 16
    cv.rect(bx, by, w // 4, h // 40 + 3, _c("#8b5a2b"))
    for row in range(h // 8):
        half = row * (w // 10) // max(1, h // 8)
        cv.rect(bx + w // 8 - half, by - h // 8 + row, half + 1, 1, _c("#fbf7ef"))


def scene_sunset(cv, rnd, colours):
    w, h = cv.width, cv.height
    horizon = h * 3 // 5
    _sky(cv, colours.get("sky", "#40376e"), colours.get("sky2", "#f28f6b"), horizon)
    cv.circle(w // 2, horizon, w // 5, _c(colours.get("sun", "#fcd581")))
    cv.ridge(horizon, h // 30, w / 1.5, rnd.random() * 6, _c(colours.get("land", "#c2734c")))
    cv.ridge(horizon + h // 8, h // 24, w / 1.2, rnd.random() * 6, _c(colours.get("land2", "#8c4a3b")))


def scene_hills(cv, rnd, colours):
    w, h = cv.width, cv.height
    _sky(cv, colours.get("sky", "#a8d8ea"), colours.get("sky2", "#fdfbe8"), h)
    cv.circle(w * 4 // 5, h // 4, max(5, w // 14), _c(colours.get("sun", "#ffe08a")))
    tones = colours.get("hills", ["#9dc88d", "#6ea66a", "#4d7f4f", "#335c3a"])
    for k, tone in enumerate(tones):
        cv.ridge(h * (9 + 3 * k) // 20, h // (18 + 4 * k), w / (1.1 + 0.4 * k), rnd.random() * 6, _c(tone))


def scene_forest(cv, rnd, colours):
    w, h = cv.width, cv.height
    _sky(cv, colours.get("sky", "#dfeee4"), colours.get("sky2", "#f7f3e3"), h)
    cv.ridge(h * 3 // 4, h // 40, w, 0, _c(colours.get("ground", "#7a9a5b")))
    for _ in range(14):
        x = rnd.randrange(w)
        base = h * 3 // 4 + rnd.randrange(h // 8)
        height = h // 5 + rnd.randrange(h // 5)
        tone = _c(rnd.choice(colours.get("trees", ["#2f5d50", "#3e7a5e", "#244a3f"])))
        cv.rect(x - 1, base - height // 5, 3, height // 5, _c("#5b4030"))
        for row in range(height):
            half = row * (height // 4) // height
            cv.rect(x - half, base - height + row - height // 5, 2 * half + 1, 1, tone)


def scene_table(cv, rnd, colours):
    w, h = cv.width, cv.height
    wood = [_c(v) for v in colours.get("wood", ["#c8935e", "#b98250", "#d5a473"])]
    y = 0
    while y < h:
        band = 6 + rnd.randrange(10)
        cv.rect(0, y, w, band, rnd.choice(wood))
        y += band
    cx, cy, r = w // 2, h * 3 // 5, min(w, h) // 3
    cv.circle(cx + 4, cy + 5, r, _c("#8d6440"))
    cv.circle(cx, cy, r, _c(colours.get("plate", "#f8f6f0")))
    cv.circle(cx, cy, r * 3 // 4, _c(colours.get("plate2", "#ece7dc")))
    for _ in range(9):
        tone = _c(rnd.choice(colours.get("food", ["#d9534f", "#f0ad4e", "#5cb85c", "#8e5a9b"])))
        cv.circle(cx + rnd.randrange(-r // 2, r // 2), cy + rnd.randrange(-r // 2, r // 2),
                  max(3, r // 6 + rnd.randrange(r // 8 + 1)), tone)


def scene_paper(cv, rnd, colours):
    w, h = cv.width, cv.height
    cv.vgradient(_c(colours.get("top", "#fbf8f1")), _c(colours.get("bottom", "#efe8da")))
    band = _c(colours.get("band", "#2e6f95"))
    cv.rect(0, 0, w, max(4, h // 60), band)
    cv.rect(0, h - max(4, h // 60), w, max(4, h // 60), band)


def scene_stripes(cv, rnd, colours):
    tones = [_c(v) for v in colours.get("stripes", ["#f4e1c1", "#e9c99b"])]
    step = max(4, cv.width // 12)
    for k, x in enumerate(range(0, cv.width, step)):
        cv.rect(x, 0, step, cv.height, tones[k % len(tones)])


SCENES = {
    "harbour": scene_harbour, "sunset": scene_sunset, "hills": scene_hills,
    "forest": scene_forest, "table": scene_table, "paper": scene_paper, "stripes": scene_stripes,
}


def render(doc, default_size=(240, 320)):
    """PNG bytes for an art description: {"scene", "size", "seed", "colours",
    "title", "subtitle", "title_colour", "band"}."""
    w, h = doc.get("size", default_size)
    cv = Canvas(w, h)
    rnd = random.Random(doc.get("seed", 1))
    SCENES[doc.get("scene", "paper")](cv, rnd, doc.get("colours", {}))
    _titles(cv, doc)
    return cv.png()


def _titles(cv, doc):
    scale = doc.get("title_scale", max(2, cv.width // 80))
    y = doc.get("title_y", cv.height // 20)
    for key, factor in (("title", 1.0), ("subtitle", 0.5)):
        text = doc.get(key)
        if not text:
            continue
        s = max(1, int(scale * factor))
        width = Canvas.text_width(text, s)
        while width > cv.width - 8 and s > 1:
            s -= 1
            width = Canvas.text_width(text, s)
        x = (cv.width - width) // 2
        if doc.get("band"):
            cv.rect(0, y - 2 * s, cv.width, 11 * s, _c(doc["band"]))
        cv.text(x, y, text, _c(doc.get("title_colour", "#ffffff")), s)
        y += 11 * s
