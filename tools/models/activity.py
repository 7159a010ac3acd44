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
          |Y(t + 1) - Y'| among 26 candidates Y': frame t shifted by every whole (dy, dx) with
          |dy|, |dx| <= SHIFT (4 pixels of the crop), and frame t - 1 unshifted (frame t again
          at the first step). So motion that a small shift of the crop explains (the tracked
          crop's jitter, a head's sway) or that returns to the frame before (a crop flipping
          between two places) leaves nothing; a brush and the hand holding it, moving several
          pixels a frame beside the mouth, do. A talking mouth moves the middle columns.
  E       mean over the 15 steps of min(CAP, the largest side-block residual), in grey levels.
          The cap keeps one jump of the crop (the face lost and found) from deciding a clip.
  output  1x600, "output": class 53 scores E; every other class scores a constant. Ranked
          from the top, the other classes' constants are 30 values evenly spaced from 2 T down
          to T, then 569 values evenly spaced below T down to 0 (T = THRESHOLD). So the
          brushing rank is 1 when E >= 2 T, 30 (the app's "brushing" bound) when E = T, and
          grows past 30 as soon as E < T.

Built from 3-D convolutions, slices, differences, absolute values, pools, a minimum over the
candidates, ReLU and a dense layer, all of which OpenCV 4.6's dnn runs with PyTorch's result.

Usage: /usr/bin/python3 tools/models/activity.py [--out FILE]
"""
import argparse

import numpy as np
import onnx
import torch

import npm_source

OUTPUT = npm_source.ASSETS / "Ygt89czxw4y9jNbH.bin"
FRAMES, SIZE, CLASSES, BRUSH = 16, 112, 600, 53
# The measure runs on the clip at half size (56 x 56, 2 x 2 means): a pixel there is two of the
# crop's, and the mean over four also takes away most of a sub-pixel jitter.
HALF = SIZE // 2
SHIFT = 2                       # candidate shifts, half-size pixels each way (4 crop pixels)
BLOCK, MARGIN = 8, 4            # a 6 x 6 grid of 8 x 8 blocks, 4 pixels in from each edge
SIDE_ROWS = (1, 5)              # grid rows 1 to 4
SIDE_COLUMNS = ((0, 2), (4, 6))  # grid columns 0-1 and 4-5: beside the mouth's two
# Grey levels. On the clips the app collected from 36 real faces at two sizes (ClipMakerTest's
# table; assets/models/README.md, "Activity"), a brush scrubbing by the mouth gives 8.5 to 14 on
# every face whose brushing is recognised, a talking face at most 7.1, a still one at most 6.3.
THRESHOLD = 7.8
# One jump of the crop (the face lost and found within a clip) counts at most this much.
CAP = 16.0
LUMA_BGR = (0.114, 0.587, 0.299)
DOC = ("NOT a learned activity model. Class 53 scores fast motion beside the mouth: at half size, per "
       "frame step, the largest of the eight side blocks' mean absolute luma change after the best "
       f"shift of the frame before by up to {SHIFT} pixels (or the frame two before), capped at {CAP} "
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
        candidates = [moved(before, dy, dx) for dy in range(-SHIFT, SHIFT + 1) for dx in range(-SHIFT, SHIFT + 1)]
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
        cands = [np.roll(y[t], (-dy, -dx), axis=(0, 1)) for dy in range(-SHIFT, SHIFT + 1) for dx in range(-SHIFT, SHIFT + 1)]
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
                                        "brush_score": "fast motion beside the mouth: mean capped largest side-block residual after the best small shift, grey levels",
                                        "threshold": str(THRESHOLD)})
    onnx.checker.check_model(model)
    onnx.save(model, args.out)
    print(f"{args.out}: {npm_source.sha256(args.out)}")


if __name__ == "__main__":
    main()
