#!/usr/bin/env python3
"""Writes the default catalogue tables into assets/pack/Data/.

The catalogue is ours: creatures, lands and costumes are invented here. The rules the app's code
relies on are fixed below (ids run 1, 2, 3...; creature ids 1..155 except the special creature
152 form the first collection of 154; ids 152 and 156..254 form the second collection of 100;
partners and costume ids that the award rules name). Run it from anywhere; commit its output.
"""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "pack" / "Data"

PINDLE_ID = 152
FIRST_LAST_ID = 155
CRITTER_COUNT = 254
LANDS = 7

# Partners: creature id -> player value. Three in each collection; 156, 159 and 162 are the
# second collection's partners that costumes 27, 28 and 29 name.
PARTNERS = {1: 1, 4: 2, 7: 3, 156: 4, 159: 5, 162: 6}

# Album page slots (page units, 1280 wide): four columns, two rows.
SLOTS = [(-450, 180), (-150, 200), (150, 180), (450, 200), (-450, -120), (-150, -100), (150, -120), (450, -100)]
PER_PAGE = len(SLOTS)


def write(name, rows):
    OUT.mkdir(parents=True, exist_ok=True)
    text = "[\n" + ",\n".join(json.dumps(row, separators=(", ", ": ")) for row in rows) + "\n]\n"
    (OUT / (name + ".txt")).write_text(text, encoding="utf-8")


def collection_of(critter_id):
    return 1 if critter_id <= FIRST_LAST_ID and critter_id != PINDLE_ID else 2


def place(ids, lands, skip_first_slot_of=None):
    """Spreads ids over lands in order: land -> list of ids; then pages and slots per land."""
    per_land = [len(ids) // lands + (1 if i < len(ids) % lands else 0) for i in range(lands)]
    placed = {}
    at = 0
    for land in range(1, lands + 1):
        start_slot = 1 if (skip_first_slot_of and land in skip_first_slot_of) else 0
        for n in range(per_land[land - 1]):
            critter_id = ids[at]
            at += 1
            position = start_slot + n
            page = position // PER_PAGE + 1
            x, y = SLOTS[position % PER_PAGE]
            placed[critter_id] = (land, page, x, y)
    pages = {}
    for land, page, _, _ in placed.values():
        pages[land] = max(pages.get(land, 0), page)
    return placed, pages


def critters():
    first = [i for i in range(1, FIRST_LAST_ID + 1) if i != PINDLE_ID]
    second = [PINDLE_ID] + list(range(FIRST_LAST_ID + 1, CRITTER_COUNT + 1))
    assert len(first) == 154 and len(second) == 100
    # Land 6 page 1 of the first collection keeps its first slot free: the special creature is
    # shown there while the second collection is locked.
    placed1, pages1 = place(first, LANDS, skip_first_slot_of={6})
    placed2, pages2 = place(second, LANDS)
    placed = {**placed1, **placed2}
    motions = [2, 1, 2, 3, 4, 2, 5, 1, 2, 3]
    sizes = [1, 2, 2, 3, 1, 2, 3, 2, 4, 1]
    rows = []
    for critter_id in range(1, CRITTER_COUNT + 1):
        land, page, x, y = placed[critter_id]
        collection = collection_of(critter_id)
        partner = PARTNERS.get(critter_id, 0)
        frames = 16 if partner else 8
        size = sizes[critter_id % len(sizes)]
        row = {
            "id": critter_id,
            "rosterNumber": critter_id,
            "type1": (critter_id - 1) % 8 + 1,
            "type2": ((critter_id * 3) % 8 + 1) if critter_id % 4 == 0 else 0,
            "hp": 1,
            "speed": 1 + critter_id % 3,
            "motion": motions[critter_id % len(motions)],
            "adjustX": 0,
            "adjustY": 10 if size >= 3 else 0,
            "shadow": 80 + 10 * size,
            # The boss's glowing eyes over the animal's own, in picture pixels from the middle of
            # its 320-pixel frame: the base animal stands in the frame's lower part, its face a
            # little below the middle.
            "eyes": [-31, -27, 40, 31, -27, 40],
            "eyesY": [0 if f % 4 != 2 else 2 for f in range(frames)],
            "size": size,
            "animSpeed": 5,
            "player": partner,
            "snotBubble": [28, 36, 1, 0] if partner else [],
            "landId": land,
            "collectionId": collection,
            "rarity": 0,
            "page": page,
            "pageX": x,
            "pageY": y,
            "pageShadow": True,
            "pageDirection": critter_id % 2 == 0,
            "stamps": [],
            "critterNums": [],
            "critterIds": [],
        }
        rows.append(row)
    by_id = {row["id"]: row for row in rows}
    # Rare creatures every twelfth id; legends guard each collection's end.
    for row in rows:
        if row["id"] % 12 == 0:
            row["rarity"] = 2
    for legend in (150, 151, 153, 154, 155, PINDLE_ID, 250, 251, 252, 253, 254):
        by_id[legend]["rarity"] = 3
        by_id[legend]["size"] = 4
    # Unlock rules: legends of the first collection after 100 of its first 149 are caught; 133
    # after its three neighbours; the second collection's legends after 60 of that collection.
    for legend in (150, 151, 153, 154, 155):
        by_id[legend]["critterNums"] = [1, 149, 100]
    by_id[133]["critterIds"] = [130, 131, 132]
    for legend in (250, 251, 252, 253, 254):
        by_id[legend]["critterNums"] = [156, 249, 60]
    lands = []
    for collection, pages in ((1, pages1), (2, pages2)):
        for land in range(1, LANDS + 1):
            lands.append({"id": len(lands) + 1, "landId": land, "page": pages[land],
                          "color": LAND_COLORS[land - 1], "collectionId": collection})
    return rows, lands


LAND_COLORS = ["#7cc576", "#f3d27a", "#6fb7e9", "#c9a27e", "#b79be0", "#9ad9d2", "#e98f8f"]


def types():
    colors = ["#5cb85c", "#e8553e", "#3e8ee8", "#f2c230", "#9a7b56", "#8fd3e8", "#7a5ca8", "#b8e4f2"]
    rows = []
    for i, color in enumerate(colors, start=1):
        rows.append({"id": i, "color": color, "strengths": [i % 8 + 1], "weakness": [(i + 6) % 8 + 1]})
    return rows


# Where each costume's picture sits on the head model (x, y, scale), by what the picture is: hats
# on the head's top, glasses on the eyes, headphones over the ears, a flower at the side, neckwear
# under the chin. Costumes not listed sit on top of the head. A child close to the screen (a face
# half the camera frame's width) shows the head model from about y -145 to y 204 between the
# costume stage's top and its row, and in a photo inside its frame, so every costume's picture
# stays within that: the hat's brim rests just above the brows.
COSTUME_PLACES = {
    **{cid: (0, 148, 48) for cid in range(1, 7)},
    7: (50, 168, 40),
    **{cid: (0, 78, 62) for cid in (8, 9, 10)},
    11: (0, 130, 66),
    **{cid: (-62, 158, 34) for cid in (12, 13, 36, 37)},
    **{cid: (0, -85, 52) for cid in (14, 27)},
    15: (0, -93, 44),
}
ABOVE_HEAD = (0, 156, 40)


def costumes():
    def costume(cid, **fields):
        x, y, scale = COSTUME_PLACES.get(cid, ABOVE_HEAD)
        row = {"id": cid, "nameId": cid, "titleId": 0, "landId": 0, "collectionId": 1, "critterNum": 0,
               "player": 0, "special": 0, "secret": False, "x": x, "y": y, "scale": scale, "acquired": 0}
        row.update(fields)
        return row

    rows = [
        # The partners' own costumes.
        costume(1, player=1), costume(2, player=2), costume(3, player=3),
        costume(4, player=4, collectionId=2), costume(5, player=5, collectionId=2), costume(6, player=6, collectionId=2),
        # Threshold costumes: titles, lands, totals.
        costume(7, titleId=1), costume(8, titleId=2), costume(9, titleId=3), costume(10, titleId=4),
        costume(11, landId=1, critterNum=10), costume(12, landId=2, critterNum=10), costume(13, landId=3, critterNum=10),
        costume(14, landId=4, critterNum=10), costume(15, landId=5, critterNum=10), costume(16, critterNum=50),
        # Costumes with rules of their own.
        costume(17, special=3),                    # catches in one day
        costume(18, special=5),                    # running days
        costume(19, special=30, acquired=1),       # completed charges of good brushing in the costume preview
        costume(20, special=10),                   # taps on the partner in one home visit
        costume(21, special=3),                    # special capture balls
        costume(22, secret=True),                  # thirty stickers of one creature
        costume(23),                               # birthday
        costume(24, secret=True),                  # creatures 1..155 caught
        costume(25, special=60),                   # 120 caught and 60 play dates
        costume(26, secret=True),                  # the legends caught
        costume(27, collectionId=2),               # caught with partner 156
        costume(28, collectionId=2),               # caught with partner 159
        costume(29, collectionId=2),               # caught with partner 162
        costume(30, titleId=5, collectionId=2), costume(31, titleId=6, collectionId=2),
        costume(32, collectionId=2),               # creature 176 caught
        costume(33, collectionId=2, secret=True),  # creatures 200 and 201 caught
        costume(34, landId=6, critterNum=10, collectionId=2), costume(35, landId=7, critterNum=10, collectionId=2),
        costume(36, collectionId=2),               # creature 199 caught
        costume(37, collectionId=2),               # creature 189 caught
        costume(38, titleId=7, collectionId=2), costume(39, titleId=8, collectionId=2),
        costume(40, critterNum=200, collectionId=2),
    ]
    return rows


def titles():
    first = [(1, 1), (30, 7), (80, 20), (150, 30)]
    second = [(1, 0), (30, 5), (60, 10), (100, 20)]
    rows = [{"id": i + 1, "critterNum": c, "dateNum": d, "collectionId": 1} for i, (c, d) in enumerate(first)]
    rows += [{"id": i + 5, "critterNum": c, "dateNum": d, "collectionId": 2} for i, (c, d) in enumerate(second)]
    return rows


def stamps():
    first = [0, 0, 1, 2, 3, 4, 5, 7, 10, 14, 20, 25, 30, 40, 50, 60, 75, 90, 100, 120]
    second = [1, 2, 3, 5, 7, 10, 14, 20, 25, 30, 40, 50, 60, 75, 90, 100, 120, 150, 180, 200]
    rows = [{"id": i + 1, "dateNum": d, "collectionId": 1} for i, d in enumerate(first)]
    rows += [{"id": i + 21, "dateNum": d, "collectionId": 2} for i, d in enumerate(second)]
    return rows


def photo_frames():
    # Every frame of the first collection comes before any of the second.
    layout = [(0, 1, 1), (0, 2, 1), (0, 3, 1), (1, 1, 1), (1, 2, 1), (1, 3, 1), (1, 4, 1), (1, 5, 1),
             (0, 4, 2), (0, 5, 2), (1, 6, 2), (1, 7, 2)]
    return [{"id": i + 1, "type": t, "subId": s, "top": 260, "bottom": 560, "collectionId": c}
            for i, (t, s, c) in enumerate(layout)]


def regions():
    labels = ["Japan", "Korea", "Asia", "World", "Indonesia"]
    return [{"id": i + 1, "label": label} for i, label in enumerate(labels)]


def dark():
    rows = [{"id": 1, "stageId": 1, "x": 0, "y": 150, "size": 16, "appear": 1, "level": 0, "tutorial": False}]
    spots = [
        (-2, 60, 1, 1, True), (2, 60, 1, 1, True), (0, 30, 2, 1, True),
        (-3, 110, 1, 2, True), (3, 110, 3, 2, True), (-1, 90, 2, 2, True),
        (1, 90, 1, 3, False), (-2, 170, 3, 3, False), (2, 170, 2, 3, False),
        (-3, 40, 1, 4, False), (3, 40, 2, 4, False), (0, 200, 3, 4, False),
        (-1, 140, 2, 5, False), (1, 140, 1, 5, False),
    ]
    # Enemies at size 14 (a scale of 0.98 with the enemy factor): big enough to read their faces
    # on a phone, still smaller than the boss.
    for x, y, appear, level, tutorial in spots:
        rows.append({"id": len(rows) + 1, "stageId": 1, "x": x, "y": y, "size": 14, "appear": appear,
                     "level": level, "tutorial": tutorial})
    return rows


def stains():
    ys = [70, -70, 80, -80, 80, -80, 70]
    return [{"id": i + 1, "y": float(y)} for i, y in enumerate(ys)]


def hints():
    # id, mode, once, priority
    layout = [
        (11, 3, False, 3), (12, 1, False, 2), (13, 2, False, 1),
        (101, 0, False, 5), (102, 0, False, 5),
        (1010, 2, True, 1), (1021, 2, False, 1), (1022, 2, False, 1), (1023, 2, False, 1), (1030, 2, True, 1),
        (1040, 3, True, 4), (1050, 3, False, 3), (1060, 3, False, 3), (1070, 3, False, 3),
        (1080, 1, False, 2), (1090, 1, False, 2), (1100, 1, False, 2),
    ]
    return [{"id": i, "document": "Hint", "label": "Hint_%d" % i, "mode": m, "once": o, "priority": p}
            for i, m, o, p in layout]


def brushing_assist():
    # Tooth parts per half, left to right: 0 back, 1 side, 2 front left, 3 front right, 4 side, 5 back.
    L, F, R, ALL = [0, 1], [2, 3], [4, 5], [0, 1, 2, 3, 4, 5]
    # id: open, upper, lower, vertical, brushType, x, y, rotation, flip
    layout = {
        1: (False, L, [], False, 0, -90, 40, 0, False), 2: (False, F, [], True, 0, 0, 50, 90, False),
        3: (False, R, [], False, 0, 90, 40, 0, True), 4: (True, L, [], False, 1, -80, 60, 20, False),
        5: (True, F, [], True, 1, 0, 70, 90, False), 6: (True, R, [], False, 1, 80, 60, -20, True),
        7: (True, [], L, False, 1, -80, -60, -20, False), 8: (True, [], F, True, 1, 0, -70, 90, False),
        9: (True, [], R, False, 1, 80, -60, 20, True), 10: (False, [], L, False, 0, -90, -40, 0, False),
        11: (False, [], F, True, 0, 0, -50, 90, False), 12: (False, [], R, False, 0, 90, -40, 0, True),
        13: (True, [0, 5], [0, 5], False, 2, 0, 0, 0, False), 14: (True, [1, 4], [1, 4], False, 2, 0, 0, 0, False),
        15: (True, F, F, True, 2, 0, 0, 90, False), 16: (False, ALL, ALL, False, 0, 0, 0, 0, False),
        17: (False, F, [], True, 0, 0, 50, 90, False), 18: (False, [], F, True, 0, 0, -50, 90, False),
        19: (False, L, L, False, 0, -90, 0, 0, False), 20: (False, R, R, False, 0, 90, 0, 0, True),
        21: (True, ALL, [], False, 2, 0, 60, 0, False), 22: (True, [], ALL, False, 2, 0, -60, 0, False),
    }
    rows = []
    for i in range(1, 23):
        o, up, low, vertical, kind, x, y, r, flip = layout[i]
        rows.append({"id": i, "open": o, "upper": up, "lower": low, "moveVertical": vertical, "brushType": kind,
                     "brushX": x, "brushY": y, "brushR": r, "brushFlip": flip})
    return rows


def main():
    critter_rows, land_rows = critters()
    write("CritterData", critter_rows)
    write("LandData", land_rows)
    write("TypeData", types())
    write("CostumeData", costumes())
    write("TitleData", titles())
    write("StampData", stamps())
    write("PhotoFrameData", photo_frames())
    write("RegionData", regions())
    write("DarkData", dark())
    write("StainData", stains())
    write("HintData", hints())
    write("BrushingAssistData", brushing_assist())


if __name__ == "__main__":
    main()
