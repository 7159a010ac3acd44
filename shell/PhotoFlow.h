#pragma once

#include <functional>

namespace platform::render {
struct PixelBuffer;
}

namespace shell {

class MainController;

// The photo steps: the choice of a session photo, the photo editor (after a session, and from the
// costume stage), and saving into the gallery. It gives those screens and the gallery their
// dialogs, records and steps.
class PhotoFlow {
public:
    explicit PhotoFlow(MainController& controller) : c_(controller) {}
    PhotoFlow(const PhotoFlow&) = delete;
    PhotoFlow& operator=(const PhotoFlow&) = delete;

    void Wire();
    // The session's photos to choose from, after its result; home when there are none.
    void ShowPhotoSelector();
    void HidePhotoSelector(bool ok);
    // The costume stage's camera button: a photo of the preview into the editor.
    void CapturePhoto();
    void HidePhotoEditor();

private:
    void StandbyPhotoSelector(std::function<void()> action);
    void SaveScreenshot(const platform::render::PixelBuffer& picture, std::function<void(bool)> callback);

    MainController& c_;
};

}  // namespace shell
