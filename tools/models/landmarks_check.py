#!/usr/bin/python3
"""Runs the landmark model file the way the app does and reports its forward time.

The app's path: the face rectangle's crop resized to 56x56 (bilinear), R and B swapped,
(v - 127) / 127 as 32-bit floats, a default blob; the output "output" holds 68 (x, y) pairs
normalised to the crop, mapped back as (x * w + x0, y * h + y0).

Usage:
  /usr/bin/python3 tools/models/landmarks_check.py [--model FILE] [--draw FILE] [--fixture FILE]
                                                   [--against FILE] [--spread]

NME (normalised mean error) of one model against another: the mean over the 68 points of the
distance between their points, over the reference's outer-eye-corner distance (36 to 45), in
percent, averaged over the faces the detector finds on the labelled images.

Spread: the NME of a model's points on a face box against its own points on the same box moved
by up to 4 % and scaled by up to 5 %, as a tracker's boxes move from frame to frame: how far
the points move with the crop alone.
"""
import argparse
import json

import cv2
import numpy as np

import face_check
import forward_time
import npm_source

MODEL = npm_source.ASSETS / "w7jY8VbGs4o7jjna.bin"
ROUNDS = 5


def app_blob(crop_rgb):
    small = cv2.resize(crop_rgb, (56, 56), interpolation=cv2.INTER_LINEAR)
    small = cv2.cvtColor(small, cv2.COLOR_RGB2BGR).astype(np.float32)
    return cv2.dnn.blobFromImage((small - 127) / 127)


def landmarks(net, rgb, box):
    """68 points in frame pixels for the face rectangle BOX = (x, y, w, h) inside RGB."""
    x, y, w, h = box
    net.setInput(app_blob(rgb[y:y + h, x:x + w]))
    out = net.forward("output").reshape(-1)[:136].reshape(68, 2)
    return out * np.float32([w, h]) + np.float32([x, y])


def detected_faces(detector):
    """(key, box) of every face the detector keeps on the labelled images, clipped to the frame."""
    labels = json.loads(face_check.LABELS.read_text())
    for key in labels:
        rgb = face_check.load_frame(key)
        for (x, y, w, h), _ in detector.detect(rgb):
            x0, y0 = max(x, 0), max(y, 0)
            x1, y1 = min(x + w, rgb.shape[1]), min(y + h, rgb.shape[0])
            if x1 > x0 and y1 > y0:
                yield key, rgb, (x0, y0, x1 - x0, y1 - y0)


def nme(got, want):
    return np.linalg.norm(got - want, axis=1).mean() / np.linalg.norm(want[36] - want[45]) * 100


def spread(net, faces, moves=8):
    rng = np.random.default_rng(0)
    errors = []
    for key, rgb, (x, y, w, h) in faces:
        want = landmarks(net, rgb, (x, y, w, h))
        for _ in range(moves):
            s = rng.uniform(0.95, 1.05)
            cx, cy = np.array([x + w / 2, y + h / 2]) + rng.uniform(-0.04, 0.04, 2) * [w, h]
            x0, y0 = max(int(round(cx - w * s / 2)), 0), max(int(round(cy - h * s / 2)), 0)
            x1 = min(int(round(cx + w * s / 2)), rgb.shape[1])
            y1 = min(int(round(cy + h * s / 2)), rgb.shape[0])
            errors.append(nme(landmarks(net, rgb, (x0, y0, x1 - x0, y1 - y0)), want))
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--model", default=str(MODEL))
    parser.add_argument("--draw", help="write the detected faces with their points to this PNG")
    parser.add_argument("--fixture", help="write one face's blob and output to this .npz")
    parser.add_argument("--against", help="report the NME of --model against this model file, "
                        "and its forward time beside --model's")
    parser.add_argument("--spread", action="store_true", help="report the spread of --model's points")
    args = parser.parse_args()
    cv2.setNumThreads(4)
    net = cv2.dnn.readNetFromONNX(args.model)
    faces = list(detected_faces(face_check.Detector()))
    if args.fixture:
        key, rgb, box = faces[0]
        blob = app_blob(rgb[box[1]:box[1] + box[3], box[0]:box[0] + box[2]])
        net.setInput(blob)
        np.savez(args.fixture, blob=blob, output=net.forward("output"), box=np.array(box),
                 points=landmarks(net, rgb, box))
    if args.draw:
        tiles = []
        for key, rgb, box in faces:
            x, y, w, h = box
            tile = cv2.cvtColor(cv2.resize(rgb[y:y + h, x:x + w], (160, 160)), cv2.COLOR_RGB2BGR)
            for px, py in (landmarks(net, rgb, box) - [x, y]) * [160 / w, 160 / h]:
                cv2.circle(tile, (int(px), int(py)), 2, (0, 255, 0), -1)
            tiles.append(tile)
        tiles += [np.zeros_like(tiles[0])] * (-len(tiles) % 8)
        cv2.imwrite(args.draw, np.vstack([np.hstack(tiles[i:i + 8]) for i in range(0, len(tiles), 8)]))
    reference = cv2.dnn.readNetFromONNX(args.against) if args.against else None
    if reference is not None:
        errors = [nme(landmarks(net, rgb, box), landmarks(reference, rgb, box)) for key, rgb, box in faces]
        print(f"NME against {args.against}: mean {np.mean(errors):.2f} %, median {np.median(errors):.2f} %")
    if args.spread:
        errors = spread(net, faces)
        print(f"spread: mean {np.mean(errors):.2f} %, median {np.median(errors):.2f} %")
    key, rgb, (x, y, w, h) = faces[0]
    blob = app_blob(rgb[y:y + h, x:x + w])
    nets = [net] + ([reference] if reference is not None else [])
    # Rounds alternate between the models, so a busy machine slows both alike.
    rounds = [[forward_time.median_ms(n, blob, "output") for n in nets] for _ in range(ROUNDS)]
    best = [min(times) for times in zip(*rounds)]
    line = f"{len(faces)} faces; forward {best[0]:.2f} ms"
    if reference is not None:
        line += f", {args.against} {best[1]:.2f} ms"
    print(line + f" (best of {ROUNDS} medians of 200, OpenCV {cv2.__version__}, 4 threads)")


if __name__ == "__main__":
    main()
