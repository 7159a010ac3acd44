#!/usr/bin/python3
"""Cuts a font collection down to the characters the pack's texts use.

    subset_font.py --font SRC.ttc --faces 0,1,2,3 --texts DIR --out OUT.ttc --cache DIR

Every face listed is kept, in that order (a face's index in OUT is its place in the list), with
the characters of every message text under DIR (all languages: a label can show one language's
text in another's font), printable ASCII, the Latin letters of names, and the kana and CJK
punctuation and full-width forms, so that most names typed in Japanese need no other font.
Whatever a face then lacks, the app's labels draw from the system's fonts for the language.

The faces share one glyph table: each is cut to the same glyph set, the union of what every face
needs, so the collection stores it once. The result is kept under a hash of the source font,
the faces and the characters, so that changing a text without a new character cuts nothing.
"""
import argparse
import hashlib
import os
import sys
import tempfile

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

VERSION = "font-2"

# Blocks kept whole besides the texts' own characters.
BLOCKS = [
    (0x0020, 0x007E),  # ASCII
    (0x00A0, 0x017F),  # Latin-1 and Latin Extended-A: letters of names
    (0x2000, 0x206F),  # general punctuation
    (0x3000, 0x30FF),  # CJK punctuation, hiragana, katakana
    (0x31F0, 0x31FF),  # small katakana
    (0xFF00, 0xFFEF),  # full-width and half-width forms
]


def text_characters(root):
    found = set()
    for folder, _, files in os.walk(root):
        for name in files:
            with open(os.path.join(folder, name), encoding="utf-8") as text:
                found.update(ord(c) for c in text.read() if ord(c) >= 0x20)
    return found


def options():
    o = subset.Options()
    o.layout_features = ["*"]  # vertical forms, locale forms and the rest stay
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.notdef_outline = True
    o.hinting = True
    o.glyph_names = False
    return o


def cut(source, faces, characters):
    # The glyph set closed over every face's substitutions, grown until no face adds a glyph.
    glyphs = set()
    while True:
        grown = set(glyphs)
        for index in faces:
            font = TTFont(source, fontNumber=index, lazy=True)
            subsetter = subset.Subsetter(options())
            subsetter.populate(glyphs=sorted(glyphs), unicodes=characters)
            subsetter._prune_pre_subset(font)
            subsetter._closure_glyphs(font)
            grown |= set(subsetter.glyphs_retained)
            font.close()
        if grown == glyphs:
            break
        glyphs = grown
    collection = TTCollection()
    for index in faces:
        # The source's own time stamp stays, so that every build writes the same bytes.
        font = TTFont(source, fontNumber=index, recalcTimestamp=False)
        subsetter = subset.Subsetter(options())
        subsetter.populate(glyphs=sorted(glyphs), unicodes=characters)
        subsetter.subset(font)
        collection.fonts.append(font)
    return collection


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--font", required=True)
    parser.add_argument("--faces", required=True)
    parser.add_argument("--texts", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache", required=True)
    args = parser.parse_args()
    faces = [int(f) for f in args.faces.split(",")]
    characters = text_characters(args.texts)
    for low, high in BLOCKS:
        characters.update(range(low, high + 1))

    digest = hashlib.sha256(VERSION.encode())
    with open(args.font, "rb") as source:
        digest.update(hashlib.sha256(source.read()).digest())
    digest.update(repr((faces, sorted(characters))).encode())
    key = digest.hexdigest()
    stamp = os.path.join(args.cache, os.path.basename(args.out) + ".hash")
    if os.path.exists(args.out) and os.path.exists(stamp):
        with open(stamp) as recorded:
            if recorded.read().strip() == key:
                return 0

    collection = cut(args.font, faces, characters)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(args.out)))
    os.close(handle)
    collection.save(temporary, shareTables=True)
    os.chmod(temporary, 0o644)
    os.replace(temporary, args.out)
    os.makedirs(args.cache, exist_ok=True)
    with open(stamp, "w") as recorded:
        recorded.write(key + "\n")
    print("subset_font: %s, %d faces, %d characters, %d bytes" %
          (os.path.basename(args.out), len(faces), len(characters), os.path.getsize(args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
