#!/usr/bin/python3
"""Builds the activity model file: a fixed measure of fast motion beside the mouth, NOT a learned
activity model.

No public pretrained clip classifier fits the app's contract, so this network computes one
documented number from the clip and lays the 600 outputs out so that the brushing class's rank
follows it:

  input   1x3x16x112x112 (channel, time, height, width), the app's blob: RGB crops with the
          channels swapped to BGR, minus the mean (114.7748, 107.7354, 99.475), scale 1.
          Y = 0.114 B + 0.587 G + 0.299 R; the mean offsets cancel in every difference below.
  blocks  Y halved to 56 x 56 (2 x 2 means); its centre (4 pixels in from each edge) in a 6 x 6
          grid of 8 x 8 blocks. The mouth sits in the middle two columns of blocks; the measure
          reads the eight SIDE blocks beside it: grid columns 0, 1, 4 and 5 of grid rows 1 to 4.
  residual  for each frame step t -> t + 1 and side block b, the smallest mean over b of
          |Y(t + 1) - Y'| among 82 candidates Y': frame t shifted by every (dy, dx) on the
          half-pixel grid with |dy|, |dx| <= SHIFT (4 pixels of the crop, in steps of one;
          a shift by half a pixel is the mean of the two whole shifts beside it, bilinear),
          and frame t - 1 unshifted (frame t again at the first step). So motion that a small
          shift of the crop explains (the tracked crop's jitter, a head's sway) or that
          returns to the frame before (a crop flipping between two places) leaves nothing; a
          brush and the hand holding it, moving several pixels a frame beside the mouth, do. A
          talking mouth moves the middle columns. The half-pixel shifts are for a head's sway,
          which moves the crop by a fraction of a pixel a frame: a sharp edge beside the
          mouth (a collar, a strap) moved so leaves a residual at every whole shift.
  E       mean over the 15 steps of min(CAP, the largest side-block residual), in grey levels.
          The cap keeps one jump of the crop (the face lost and found) from deciding a clip.
  output  1x600, "output": class 53 scores E; every other class scores a constant. Ranked
          from the top, the other classes' constants are 30 values evenly spaced from 2 T down
          to T, then 569 values evenly spaced below T down to 0 (T = THRESHOLD). So the
          brushing rank is 1 when E >= 2 T, 30 (the app's "brushing" bound) when E = T, and
          grows past 30 as soon as E < T.

Built from 3-D convolutions, slices, differences, absolute values, pools, a minimum over the
candidates, ReLU and a dense layer, all of which OpenCV 4.6's dnn runs with PyTorch's result.
After writing the file the script checks that OpenCV's output, PyTorch's and the plain numpy
reference below agree to 1e-6 on test clips.

Usage: /usr/bin/python3 tools/models/activity.py [--out FILE]
"""
import argparse

import cv2
import numpy as np
import onnx
import torch

import npm_source

OUTPUT = npm_source.ASSETS / "Ygt89czxw4y9jNbH.bin"
FRAMES, SIZE, CLASSES, BRUSH = 16, 112, 600, 53
# The measure runs on the clip at half size (56 x 56, 2 x 2 means): a pixel there is two of the
# crop's, and the mean over four also takes away most of a sub-pixel jitter.
HALF = SIZE // 2
SHIFT = 2                       # candidate shifts, half-size pixels each way (4 crop pixels),
                                # in steps of half a pixel
BLOCK, MARGIN = 8, 4            # a 6 x 6 grid of 8 x 8 blocks, 4 pixels in from each edge
SIDE_ROWS = (1, 5)              # grid rows 1 to 4
SIDE_COLUMNS = ((0, 2), (4, 6))  # grid columns 0-1 and 4-5: beside the mouth's two
# Grey levels. On the clips the app collected from 37 real faces at two sizes (ClipMakerTest's
# table; assets/models/README.md, "Activity"), the first clip of a brush scrubbing by the mouth
# gives 7.7 to 15 on every face, and at least 8.2 on every face whose brushing is recognised; a
# talking face at most 7.5 and a still one at most 6.6, but for one face whose clips outlive it.
THRESHOLD = 7.6
# One jump of the crop (the face lost and found within a clip) counts at most this much.
CAP = 16.0
LUMA_BGR = (0.114, 0.587, 0.299)
DOC = ("NOT a learned activity model. Class 53 scores fast motion beside the mouth: at half size, per "
       "frame step, the largest of the eight side blocks' mean absolute luma change after the best "
       f"shift of the frame before by up to {SHIFT} pixels in steps of half a pixel (or the frame two before), capped at {CAP} "
       "and averaged over the clip (grey levels); the other 599 classes score fixed constants, 29 of "
       f"them above {THRESHOLD}, so class 53 ranks 30 or better exactly when that measure is at least "
       f"{THRESHOLD}.")
ROWS = (MARGIN + SIDE_ROWS[0] * BLOCK, MARGIN + SIDE_ROWS[1] * BLOCK)
COLUMNS = (MARGIN, HALF - MARGIN)


def ladder(threshold=THRESHOLD):
    """The other classes' constant scores, highest first."""
    top = np.linspace(2 * threshold, threshold, 30)
    rest = np.linspace(threshold, 0, 570)[1:]
    return np.concatenate([top, rest]).astype(np.float32)


def moved(band, dy=0, dx=0):
    """The grid rows the measure reads, all six grid columns, moved by (dy, dx): band holds the
    half-size rows from ROWS[0] - SHIFT to ROWS[1] + SHIFT."""
    return band[:, :, :, SHIFT + dy:SHIFT + dy + ROWS[1] - ROWS[0], COLUMNS[0] + dx:COLUMNS[1] + dx]


class SideMotion(torch.nn.Module):
    def __init__(self, threshold=THRESHOLD):
        super().__init__()
        self.luma = torch.nn.Conv3d(3, 1, 1, bias=False)
        self.luma.weight.data = torch.tensor(LUMA_BGR).reshape(1, 3, 1, 1, 1)
        self.halve = torch.nn.AvgPool3d((1, 2, 2))
        # Frame t moved by half a pixel down, right, or both: the means of neighbouring pixels.
        self.between = [torch.nn.AvgPool3d(k, stride=1) for k in ((1, 2, 1), (1, 1, 2), (1, 2, 2))]
        self.blocks = torch.nn.AvgPool3d((1, BLOCK, BLOCK))
        self.worst = torch.nn.MaxPool3d((1, SIDE_ROWS[1] - SIDE_ROWS[0], 4))
        self.steps = torch.nn.AvgPool3d((FRAMES - 1, 1, 1))
        self.classes = torch.nn.Linear(1, CLASSES)
        weight = torch.zeros(CLASSES, 1)
        weight[BRUSH, 0] = 1.0
        bias = torch.zeros(CLASSES)
        others = [c for c in range(CLASSES) if c != BRUSH]
        bias[others] = torch.from_numpy(ladder(threshold))
        self.classes.weight.data, self.classes.bias.data = weight, bias

    def forward(self, clip):
        # Only the rows the shifted blocks reach are made grey and halved.
        top, bottom = 2 * (ROWS[0] - SHIFT), 2 * (ROWS[1] + SHIFT)
        y = self.halve(self.luma(clip[:, :, :, top:bottom]))
        after = moved(y[:, :, 1:])
        before, before2 = y[:, :, :-1], torch.cat([y[:, :, :1], y[:, :, :-2]], dim=2)
        whole = range(-SHIFT, SHIFT + 1)
        candidates = [moved(before, dy, dx) for dy in whole for dx in whole]
        # A band averaged over two rows (columns) sits half a pixel further down (right); so the
        # half shifts run from -SHIFT + 1/2 to SHIFT - 1/2.
        down, right, both = (pool(before) for pool in self.between)
        halves = range(-SHIFT, SHIFT)
        candidates += [moved(down, dy, dx) for dy in halves for dx in whole]
        candidates += [moved(right, dy, dx) for dy in whole for dx in halves]
        candidates += [moved(both, dy, dx) for dy in halves for dx in halves]
        candidates.append(moved(before2))
        residuals = self.blocks(torch.cat([torch.abs(after - c) for c in candidates], dim=1))
        best = torch.amin(residuals, dim=1, keepdim=True)
        sides = torch.cat([best[:, :, :, :, c0:c1] for c0, c1 in SIDE_COLUMNS], dim=4)
        capped = CAP - torch.relu(CAP - self.worst(sides))
        return self.classes(torch.flatten(self.steps(capped), 1))


def reference(clip):
    """The measure in plain numpy, for the checks: clip 3 x 16 x 112 x 112 (the blob's BGR)."""
    y = np.tensordot(np.asarray(LUMA_BGR, np.float64), clip.astype(np.float64), axes=1)
    y = y.reshape(FRAMES, HALF, 2, HALF, 2).mean(axis=(2, 4))
    per_step = []
    for t in range(FRAMES - 1):
        # Frame t at y + sy, x + sx, bilinear: the mean of the whole shifts on either side.
        taps = lambda s: sorted({int(np.floor(s)), int(np.ceil(s))})
        grid = np.arange(-2 * SHIFT, 2 * SHIFT + 1) / 2
        cands = [np.mean([np.roll(y[t], (-a, -b), axis=(0, 1)) for a in taps(sy) for b in taps(sx)], axis=0)
                 for sy in grid for sx in grid]
        cands.append(y[t - 1] if t > 0 else y[t])
        worst = 0.0
        for gr in range(*SIDE_ROWS):
            for c0, c1 in SIDE_COLUMNS:
                for gc in range(c0, c1):
                    ys = slice(MARGIN + gr * BLOCK, MARGIN + (gr + 1) * BLOCK)
                    xs = slice(MARGIN + gc * BLOCK, MARGIN + (gc + 1) * BLOCK)
                    worst = max(worst, min(np.abs(y[t + 1][ys, xs] - c[ys, xs]).mean() for c in cands))
        per_step.append(min(worst, CAP))
    return float(np.mean(per_step))


def check(path, module):
    """OpenCV's output for the file at path, PyTorch's and the numpy reference's measure agree on
    clips of noise, of a picture drifting by a fraction of a pixel a frame and of one moving six
    pixels a frame (within 1e-6 of the score's size)."""
    rng = np.random.default_rng(7)
    yy, xx = np.mgrid[0:SIZE, 0:SIZE].astype(np.float64)
    picture = lambda t, step: 60 * np.sin(0.3 * (xx + step * t)) * np.cos(0.2 * yy + 0.01 * xx * yy / SIZE)
    clips = [rng.uniform(-110, 140, (3, FRAMES, SIZE, SIZE)),
             np.stack([picture(t, 0.7) for t in range(FRAMES)])[None].repeat(3, 0) + rng.normal(0, 2, (3, FRAMES, SIZE, SIZE)),
             np.stack([picture(t, 6.0) for t in range(FRAMES)])[None].repeat(3, 0)]
    net = cv2.dnn.readNetFromONNX(str(path))
    for clip in clips:
        blob = clip[None].astype(np.float32)
        net.setInput(blob)
        ours = net.forward().reshape(-1)
        with torch.no_grad():
            theirs = module(torch.from_numpy(blob)).numpy().reshape(-1)
        expected = reference(blob[0])
        scale = max(1.0, abs(expected))
        apart = max(np.abs(ours - theirs).max(), abs(ours[BRUSH] - expected))
        if apart > 1e-6 * scale:
            raise SystemExit(f"{path}: OpenCV {ours[BRUSH]}, PyTorch {theirs[BRUSH]}, numpy {expected} disagree")
        print(f"check: score {expected:.4f}; OpenCV, PyTorch and numpy within {apart:.1e}")


def main():
    torch.set_num_threads(4)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(OUTPUT))
    args = parser.parse_args()
    module = SideMotion().eval()
    dummy = torch.zeros(1, 3, FRAMES, SIZE, SIZE)
    torch.onnx.export(module, dummy, args.out, input_names=["input"], output_names=["output"],
                      opset_version=11)
    model = onnx.load(args.out)
    model.doc_string = DOC
    onnx.helper.set_model_props(model, {"learned": "no", "brush_class": str(BRUSH),
                                        "brush_score": "fast motion beside the mouth: mean capped largest side-block residual after the best small shift (half-pixel steps), grey levels",
                                        "threshold": str(THRESHOLD)})
    onnx.checker.check_model(model)
    onnx.save(model, args.out)
    check(args.out, module)
    print(f"{args.out}: {npm_source.sha256(args.out)}")


if __name__ == "__main__":
    main()
