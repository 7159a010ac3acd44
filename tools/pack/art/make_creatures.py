#!/usr/bin/env python3
"""Writes assets/art/creatures.json: the look of every catalogue creature.

A look is a base picture of the Fluent Emoji set chosen from the creature's name (a "-pup" is a
puppy, a "-bee" a bee) or else from its type's animals, coloured towards its type and given a
small overlay that says its type or its name (a leaf, a flame, a droplet, a star). The script
checks that no two creatures look alike. Run it after the catalogue or the names change;
commit its output.
"""
import json
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[3]
OUT = ROOT / "assets" / "art" / "creatures.json"

# Name parts that decide the animal, most specific first.
NAME_BASES = [
    ("hedgehog", "1f994"), ("hedgehum", "1f994"), ("glowworm", "1f41b"), ("hummingbun", "1f426"),
    ("pindle", "1f984"), ("king", "1f432"), ("crown", "1f433"), ("mane", "1f981"), ("cub", "1f43b"),
    ("pup", "1f436"), ("bee", "1f41d"), ("bun", "1f430"), ("paw", "1f431"), ("wing", "1f426"),
    ("roo", "1f998"), ("whisk", "1f42d"), ("nose", "1f43a"), ("tail", "1f98a"), ("mop", "1f411"),
    ("pip", "1f425"), ("toe", "1f438"), ("fin", "1f420"), ("kite", "1f99c"), ("flap", "1f987"),
]

# Animals of each type (1 leafy, 2 fiery, 3 splashy, 4 sunny, 5 rocky, 6 breezy, 7 dreamy, 8 frosty).
TYPE_BASES = {
    1: ["1f438", "1f422", "1f40c", "1f41e", "1f98e", "1f9a5", "1f428", "1f41b", "1f996"],
    2: ["1f98a", "1f432", "1f42f", "1f435", "1f416", "1f413", "1f995", "1f99e"],
    3: ["1f41f", "1f42c", "1f433", "1f419", "1f9a6", "1f980", "1f421", "1f986", "1f9ad"],
    4: ["1f439", "1f424", "1f42d", "1f98b", "1f981", "1f992", "1f993"],
    5: ["1f9a1", "1f9ab", "1f98f", "1f99b", "1f99d", "1f43b", "1f417", "1f418"],
    6: ["1f99c", "1f989", "1f985", "1f9a2", "1f9a9", "1f99a", "1f987", "1f426"],
    7: ["1f984", "1f47b", "1f43c", "1f989", "1f408", "1f47d", "1f9a5"],
    8: ["1f427", "1f43b-200d-2744-fe0f", "1f9ad", "26c4", "1f43a", "1f411", "1f42e"],
}

# Type colour: tint, tint amount, saturation, brightness; and the type's overlays.
TYPE_LOOK = {
    1: ("#9be07a", 0.30, 1.05, 1.02, ["1f343", "1f331", "1f340", "1f33f"]),
    2: ("#ff9a5c", 0.32, 1.10, 1.02, ["1f525", "2728", "1f336-fe0f"]),
    3: ("#7cc4ff", 0.32, 1.05, 1.02, ["1f4a7", "1fae7", "1f30a"]),
    4: ("#ffe066", 0.30, 1.15, 1.05, ["26a1", "2b50", "2600-fe0f"]),
    5: ("#d2a679", 0.30, 0.90, 1.00, ["1f48e", "1faa8", "1f344"]),
    6: ("#bfefff", 0.30, 0.95, 1.06, ["1fab6", "2601-fe0f", "1f32c-fe0f"]),
    7: ("#c9a6ff", 0.34, 1.00, 1.00, ["1f319", "2728", "1f4ab"]),
    8: ("#d6f1ff", 0.42, 0.75, 1.08, ["2744-fe0f", "1f9ca", "1f31f"]),
}

# Name words that choose the overlay.
NAME_OVERLAYS = [
    # Whole names first where a shorter word inside them would mislead.
    ("moonbeam", "1f319"), ("rockwick", "1faa8"), ("chill", "2744-fe0f"), ("snowdrop", "2744-fe0f"),
    ("sprout", "1f331"), ("bud", "1f331"), ("seed", "1f331"), ("peapip", "1f331"), ("moss", "1f33f"),
    ("fern", "1f33f"), ("frond", "1f33f"), ("ivy", "1f33f"), ("vine", "1f33f"), ("leaf", "1f343"),
    ("clove", "1f340"), ("sage", "1f33f"), ("basil", "1f33f"), ("mint", "1f33f"), ("cress", "1f33f"),
    ("sorrel", "1f33f"), ("thistle", "1f338"), ("petal", "1f338"), ("bloom", "1f338"), ("tulip", "1f337"),
    ("dandle", "1f33c"), ("acorn", "1f330"), ("oaklet", "1f330"), ("pine", "1f332"), ("stump", "1f333"),
    ("shrub", "1f333"), ("twig", "1f333"), ("bramble", "1f347"), ("root", "1f955"), ("ember", "1f525"),
    ("cinder", "1f525"), ("blaz", "1f525"), ("flame", "1f525"), ("flare", "1f525"), ("fire", "1f525"),
    ("torch", "1f525"), ("kindle", "1f56f-fe0f"), ("candle", "1f56f-fe0f"), ("wick", "1f56f-fe0f"),
    ("scorch", "1f525"), ("bonf", "1f525"), ("hearth", "1f525"), ("toast", "1f35e"), ("roast", "1f35e"),
    ("pepper", "1f336-fe0f"), ("chili", "1f336-fe0f"), ("lava", "1f30b"), ("coal", "1faa8"),
    ("cocoa", "2615"), ("ashbun", "1f32b-fe0f"), ("splish", "1f4a7"), ("drizzl", "1f4a7"), ("drop", "1f4a7"),
    ("dew", "1f4a7"), ("puddle", "1f4a7"), ("rain", "1f327-fe0f"), ("bubbl", "1fae7"), ("ripple", "1f30a"),
    ("wave", "1f30a"), ("tide", "1f30a"), ("seafoam", "1f30a"), ("lagoon", "1f3dd-fe0f"), ("brook", "1f4a7"),
    ("stream", "1f4a7"), ("splat", "1f4a6"), ("spritz", "1f4a6"), ("soak", "1f4a6"), ("fizz", "1fae7"),
    ("gurgl", "1fae7"), ("burbl", "1fae7"), ("slosh", "1f4a6"), ("sail", "26f5"), ("pool", "1f4a7"),
    ("well", "1f4a7"), ("paddle", "1f4a6"), ("dribbl", "1f4a7"), ("sun", "2600-fe0f"), ("dawn", "1f305"),
    ("daybreak", "1f305"), ("beam", "2600-fe0f"), ("ray", "2600-fe0f"), ("solar", "2600-fe0f"),
    ("bright", "2b50"), ("shin", "2728"), ("glimmer", "2728"), ("glitter", "2728"), ("gleam", "2728"),
    ("glint", "2728"), ("dazzl", "2728"), ("flash", "26a1"), ("spark", "26a1"), ("crackl", "26a1"),
    ("lemon", "1f34b"), ("zest", "1f34b"), ("honey", "1f36f"), ("gold", "1f451"), ("butter", "1f33c"),
    ("peach", "1f351"), ("lumi", "1f4a1"), ("glow", "1f4a1"), ("pebbl", "1faa8"), ("rock", "1faa8"),
    ("stone", "1faa8"), ("boulder", "1faa8"), ("gravel", "1faa8"), ("grit", "1faa8"), ("flint", "1faa8"),
    ("slate", "1faa8"), ("shale", "1faa8"), ("granit", "1faa8"), ("cobbl", "1faa8"), ("quartz", "1f48e"),
    ("crystal", "1f48e"), ("nugget", "1f48e"), ("clay", "1f3fa"), ("mud", "1f7e4"), ("dirt", "1f7e4"),
    ("dust", "1f7e4"), ("loam", "1f331"), ("sand", "1f3d6-fe0f"), ("crag", "26f0-fe0f"),
    ("cliff", "26f0-fe0f"), ("mount", "1f3d4-fe0f"), ("hill", "26f0-fe0f"), ("rumbl", "1faa8"),
    ("crumbl", "1f36a"), ("rubbl", "1faa8"), ("breez", "1f343"), ("gust", "1f32c-fe0f"),
    ("wind", "1f32c-fe0f"), ("whirl", "1f300"), ("swirl", "1f300"), ("twirl", "1f300"), ("zephie", "1f32c-fe0f"),
    ("whoosh", "1f32c-fe0f"), ("swoop", "1fab6"), ("feather", "1fab6"), ("flutter", "1fab6"), ("fluttl", "1fab6"),
    ("drift", "1fab6"), ("glider", "1fab6"), ("loft", "1fab6"), ("cloud", "2601-fe0f"), ("nimbus", "2601-fe0f"),
    ("cirr", "2601-fe0f"), ("sky", "2601-fe0f"), ("gale", "1f32c-fe0f"), ("blow", "1f32c-fe0f"),
    ("whiff", "1f32c-fe0f"), ("swish", "1f32c-fe0f"), ("puff", "2601-fe0f"), ("fluff", "2601-fe0f"),
    ("dream", "1f4ad"), ("snooz", "1f4a4"), ("sleep", "1f4a4"), ("doze", "1f4a4"), ("drows", "1f4a4"),
    ("yawn", "1f4a4"), ("nodoff", "1f4a4"), ("snore", "1f4a4"), ("hush", "1f4a4"), ("quiet", "1f4a4"),
    ("pillow", "1f4a4"), ("lullab", "1f3b5"), ("murmur", "1f3b5"), ("song", "1f3b5"), ("moon", "1f319"),
    ("night", "1f319"), ("dusk", "1f319"), ("star", "2b50"), ("twinkl", "1f31f"), ("wish", "1f320"),
    ("comet", "2604-fe0f"), ("cosmo", "1fa90"), ("galax", "1fa90"), ("nebul", "1fa90"), ("orbit", "1fa90"),
    ("eclips", "1f311"), ("myst", "1f52e"), ("wisp", "1f47b"), ("veil", "1f52e"), ("rune", "1f52e"),
    ("frost", "2744-fe0f"), ("snow", "2744-fe0f"), ("ice", "1f9ca"), ("icicl", "1f9ca"), ("chill", "2744-fe0f"),
    ("cold", "2744-fe0f"), ("glac", "1f9ca"), ("blizz", "2744-fe0f"), ("flurr", "2744-fe0f"),
    ("sleet", "1f328-fe0f"), ("hail", "1f328-fe0f"), ("brr", "2744-fe0f"), ("shiver", "2744-fe0f"),
    ("slush", "1f367"), ("polar", "2744-fe0f"), ("winter", "2603-fe0f"), ("mitten", "1f9e4"),
    ("sled", "1f6f7"), ("cone", "1f367"), ("popsic", "1f366"), ("icepop", "1f366"), ("marsh", "1f36c"),
    ("harbor", "2693"), ("deep", "1f41a"), ("rainbow", "1f308"), ("mist", "1f32b-fe0f"), ("mizzl", "1f327-fe0f"),
    ("pie", "1f967"), ("jack", "1f95e"), ("kite", "1fa81"), ("tumbl", "1f343"), ("skip", "1f3b6"),
    ("fleck", "2728"), ("elder", "1f338"), ("shimmer", "2728"), ("wobbl", "1f343"), ("pip", "2728"),
]

# Where overlays sit on a 256 canvas: centre and scale, with a small turn.
OVERLAY_SPOTS = [
    ([0.80, 0.18], 0.32, 12), ([0.20, 0.18], 0.32, -12), ([0.50, 0.10], 0.32, 0),
    ([0.80, 0.78], 0.32, 8), ([0.20, 0.78], 0.32, -8),
]

# Eyes of the partners' base pictures (fractions of the picture), for the sleeping look.
EYES = {
    "1f438": [[0.29, 0.29, 0.105], [0.70, 0.29, 0.105]],
    "1f41d": [[0.16, 0.56, 0.035]],
    "1f984": [[0.36, 0.44, 0.03]],
    "1f425": [[0.39, 0.29, 0.025], [0.61, 0.29, 0.025]],
    "1f47d": [[0.31, 0.50, 0.13], [0.72, 0.50, 0.13]],
    "1f416": [[0.23, 0.52, 0.03]],
}

TYPE_COLOURS = {1: "#8fdc7a", 2: "#ff9f73", 3: "#7cc4ff", 4: "#ffd95a", 5: "#d9b48c", 6: "#a8e6f5", 7: "#c3a6f0", 8: "#cfeefe"}


def names():
    text = (ROOT / "assets" / "text" / "En" / "English" / "Critter_Name.txt").read_text(encoding="utf-8")
    return {int(m.group(1)): m.group(2).strip() for m in re.finditer(r"^Critname_(\d{3}) = (.*)$", text, re.M) if int(m.group(1)) > 0}


def choose(name, words):
    lower = name.lower()
    for word, value in words:
        if word in lower:
            return value
    return None


def main():
    rows = json.loads((ROOT / "assets" / "pack" / "Data" / "CritterData.txt").read_text(encoding="utf-8"))
    critter_names = names()
    used_bases = {}
    seen = set()
    items = []
    for row in rows:
        roster = row["rosterNumber"]
        kind = row["type1"]
        second = row["type2"]
        name = critter_names[roster]
        base = choose(name, NAME_BASES)
        pool = TYPE_BASES[kind]
        if base is None:
            # Round the type's animals so neighbours differ.
            base = pool[used_bases.get(("type", kind), 0) % len(pool)]
            used_bases[("type", kind)] = used_bases.get(("type", kind), 0) + 1
        tint, amount, saturation, brightness, overlays = TYPE_LOOK[kind]
        overlay = choose(name, NAME_OVERLAYS) or overlays[roster % len(overlays)]
        # Repeats of one base in one type turn the hue a little further each time.
        repeat = used_bases.get((base, kind), 0)
        used_bases[(base, kind)] = repeat + 1
        hue = [0, 24, -24, 48, -48, 72, -72, 96, -96, 120, -120, 150][repeat % 12]
        spot = OVERLAY_SPOTS[(roster + repeat) % len(OVERLAY_SPOTS)]
        look = [{"emoji": base, "at": [0.5, 0.56], "scale": 0.86, "hue": hue, "tint": tint,
                 "tintAmount": amount, "saturation": saturation, "brightness": brightness}]
        look.append({"emoji": overlay, "at": spot[0], "scale": spot[1], "rotate": spot[2]})
        if second:
            # A second type shows as a smaller badge of its own overlay.
            extra = TYPE_LOOK[second][4][0]
            if extra != overlay:
                look.append({"emoji": extra, "at": [0.82, 0.58] if spot[0][0] < 0.5 else [0.18, 0.58], "scale": 0.22})
        signature = json.dumps(look, sort_keys=True)
        assert signature not in seen, f"creature {roster} looks like another"
        seen.add(signature)
        partner = row["player"] > 0
        item = {"roster": roster, "name": name, "partner": partner, "other": not partner,
                "logo": partner or roster == 25, "type": kind, "look": look}
        item["colour"] = TYPE_COLOURS[kind]
        if partner:
            sleep = [dict(layer) for layer in look]
            sleep[0]["lids"] = EYES.get(base, [])
            sleep[0]["brightness"] = round(brightness * 0.86, 3)
            item["sleepLook"] = sleep
        items.append(item)
    doc = json.loads((OUT.parent / "creatures" / "templates.json").read_text(encoding="utf-8"))
    doc["items"] = items
    OUT.write_text(json.dumps(doc, indent=1) + "\n", encoding="utf-8")
    print(f"{len(items)} creatures, {len({i['look'][0]['emoji'] for i in items})} base pictures")


if __name__ == "__main__":
    main()
