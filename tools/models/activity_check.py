#!/usr/bin/python3
"""Runs the activity model file the way the app does on clips made from the sample photos.

Clips (16 frames of the crop the app collects: the tracker's mouth region, a square of the face's
width below the nose, widened to 2 times its width and 2.5 times its height):
  still     a face photo with fresh camera-like noise (sigma 2 grey levels) in every frame;
  talking   consecutive frames of opencv-doc's Megamind.avi, where the characters talk;
  brushing  the still face with a brush-and-hand shape moving across the mouth at 3 Hz,
            sampled at 15 frames per second.
The app's blob: blobFromImages(scale 1, 112x112, mean (114.7748, 107.7354, 99.475), swap
R and B), then each channel's 16 planes laid one after the other (1x3x16x112x112).

Usage: /usr/bin/python3 tools/models/activity_check.py [--fixture FILE]
"""
import argparse

import cv2
import numpy as np

import activity
import face_check
import forward_time
import landmarks_check

MEAN = (114.7748, 107.7354, 99.475)


def app_blob(frames):
    blob = cv2.dnn.blobFromImages([cv2.resize(f, (112, 112)) for f in frames], 1.0, (112, 112),
                                  MEAN, True, False)
    return np.ascontiguousarray(blob.transpose(1, 0, 2, 3))[None]


def brush_rank(scores):
    scores = scores.reshape(-1)
    return 1 + int((scores > scores[activity.BRUSH]).sum())


def mouth_box(rgb, landmark_net, detector):
    """The app's clip crop: the tracker's mouth region (a square of the face's width about a point
    below the nose, from an eighth of the width above it to half the width below) widened to
    twice its width and 2.5 times its height, its top two thirds of its height above the
    region's."""
    (x, y, w, h), _ = detector.detect(rgb)[0]
    nose = landmarks_check.landmarks(landmark_net, rgb, (x, y, w, h))[30]
    k = (w // 4) * 2
    mx, my = nose[0], nose[1] + (w // 4) / 1.7
    rx, ry, rw, rh = int(mx - k), int(my - w / 8), 2 * k, int(my + k) - int(my - w / 8)
    x0, y0 = max(rx - rw // 2, 0), int(max(ry - rh / 1.5, 0))
    return x0, y0, int(min(2 * rw, rgb.shape[1] - x0)), int(min(2.5 * rh, rgb.shape[0] - y0))


def crop(rgb, box):
    x, y, w, h = box
    return rgb[y:y + h, x:x + w]


def clips(landmark_net, detector):
    rng = np.random.default_rng(3)
    photo = face_check.load_frame("opencv4/html/227943776_1.jpg")
    box = mouth_box(photo, landmark_net, detector)
    still = [np.clip(crop(photo, box) + rng.normal(0, 2, crop(photo, box).shape), 0, 255).astype(np.uint8)
             for _ in range(16)]
    talking = []
    first = face_check.load_frame("examples/data/Megamind.avi@120")
    talk_box = mouth_box(first, landmark_net, detector)
    for t in range(16):
        talking.append(crop(face_check.load_frame(f"examples/data/Megamind.avi@{120 + t}"), talk_box))
    brushing = []
    x, y, w, h = box
    for t in range(16):
        frame = photo.copy()
        # A hand-coloured blob holding a white brush, swinging across the mouth at 3 Hz.
        cx = int(x + w / 2 + 0.3 * w * np.sin(2 * np.pi * 3 * t / 15))
        cy = int(y + 0.7 * h)
        cv2.ellipse(frame, (cx + w // 4, cy + h // 5), (w // 6, h // 5), 0, 0, 360, (224, 172, 140), -1)
        cv2.rectangle(frame, (cx - w // 4, cy - h // 20), (cx + w // 5, cy + h // 20), (240, 240, 250), -1)
        brushing.append(np.clip(crop(frame, box) + rng.normal(0, 2, crop(frame, box).shape), 0, 255).astype(np.uint8))
    return {"still": still, "talking": talking, "brushing": brushing}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--model", default=str(activity.OUTPUT))
    parser.add_argument("--fixture", help="write the brushing clip's blob and scores to this .npz")
    args = parser.parse_args()
    cv2.setNumThreads(4)
    net = cv2.dnn.readNetFromONNX(args.model)
    outputs = net.getUnconnectedOutLayersNames()
    made = clips(cv2.dnn.readNetFromONNX(str(landmarks_check.MODEL)), face_check.Detector())
    for name, frames in made.items():
        blob = app_blob(frames)
        net.setInput(blob)
        scores = net.forward(outputs)
        assert len(scores) == 1 and scores[0].size == activity.CLASSES
        print(f"{name}: class 53 score {scores[0].reshape(-1)[activity.BRUSH]:.2f}, "
              f"rank {brush_rank(scores[0])}")
        if args.fixture and name == "brushing":
            np.savez(args.fixture, blob=blob, scores=scores[0])
    ms = forward_time.median_ms(net, app_blob(made["still"]), outputs, runs=50)
    print(f"forward {ms:.2f} ms (median of 50, OpenCV {cv2.__version__}, 4 threads)")


if __name__ == "__main__":
    main()
