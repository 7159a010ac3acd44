#pragma once

namespace platform::camera {

// How a source that reads stored frames (file, folder, generator) hands them out.
enum class FramePacing {
    // At the source's frame rate, measured on the steady clock, like a live camera; frames the
    // consumer does not take in time are dropped.
    REAL_TIME,
    // The next frame is read only once the previous one was taken: every frame arrives, in order,
    // at the consumer's pace. For tests and offline runs over recordings.
    LOCKSTEP,
};

// Per-source choices, fixed when the source is made.
struct SourceOptions {
    // Hand frames out as a phone's front sensor would: the upright picture cropped to 9:11,
    // scaled to 288 x 352 and turned a quarter counter-clockwise into 352 x 288, reported with
    // rotation angle 90. rotationAngle is then ignored.
    bool emulatePhoneSensor = false;
    // Reported with every frame when the sensor is not emulated.
    int rotationAngle = 0;
    bool verticallyMirrored = false;
    FramePacing pacing = FramePacing::REAL_TIME;
    // Files and folders start over at their end instead of ending the stream.
    bool loop = true;
};

// What the caller asks of a camera. Live cameras pass it to the driver, which may give another
// size; stored frames keep their own size.
struct CaptureSettings {
    int width = 1280;
    int height = 720;
    int fps = 30;
};

}  // namespace platform::camera
