/*
 * Measures the frame rate and draws it as text in a half-transparent box. Awake builds the nodes;
 * Update then recomputes the sizes if the screen's long side has changed, counts the frame and
 * redraws. Sizes are held in screen pixels and divided by the canvas scale only when drawn, so the
 * box keeps its pixel size under any canvas scaling.
 */
#include "core/ui/FpsCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::Color;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace {

constexpr int CounterLayer = 2000;

}  // namespace

void FpsCounter::Awake() {
    UiBuilder box = UiBuilder(GetNode()).Child("FpsBox");
    box.Anchor(Anchor::TopLeft).Layer(CounterLayer).Image(Color(0, 0, 0, 0.5f)).NoRaycast().Keep(box_);
    box.Child("Text")
        .Anchor(Anchor::Stretch)
        .Label(" ", 20, Color::White(), platform::ui::TextAnchor::MiddleLeft)
        .NoRaycast()
        .Keep(label_);
}

void FpsCounter::Resize(int width, int height) {
    screenLongSide = std::max(width, height);
    // Integer division drops fractions: a 1920 x 1080 screen gives a box of 192 x 64 and a font
    // size of 52 (1920 / 36.8 = 52.17).
    boxRect = {1, 1, screenLongSide / 10, screenLongSide / 30};
    fontSize = static_cast<int>(static_cast<double>(screenLongSide) / 36.8);
}

void FpsCounter::Count(float deltaTime) {
    ++frameCount;
    elapsedTime += deltaTime;
    // The window ends on the first frame past half a second, so the rate is divided by the time
    // really elapsed: 31 frames in 0.517 s give 59.96, which rounds to 60.
    if (elapsedTime <= 0.5f) return;
    // One decimal, halves away from zero.
    frameRate = std::round(frameCount / static_cast<double>(elapsedTime) * 10.0) / 10.0;
    frameCount = 0;
    elapsedTime = 0;
}

std::string FpsCounter::Text() const {
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", frameRate);
    std::string text = number;
    // Whole rates read "60", as the number's own shortest form.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    return " " + text + "fps";
}

void FpsCounter::Update() {
    const platform::ui::Canvas* canvas = platform::ui::Canvas::Main();
    const platform::Vec2 screen = canvas != nullptr ? canvas->ScreenSize() : platform::ReferenceCanvas;
    const int longSide = static_cast<int>(std::max(screen.x, screen.y));
    // Comparing the long side is enough, since Resize uses nothing else: turning the screen leaves
    // box and font as they are.
    if (longSide != screenLongSide) Resize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Count(platform::scene::Time::unscaledDeltaTime);
    Draw();
}

void FpsCounter::Draw() {
    const platform::ui::Canvas* canvas = platform::ui::Canvas::Main();
    // Falling back to 1 keeps the divisions below valid without a canvas or with a zero scale.
    const float scale = canvas != nullptr && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    if (platform::scene::Node* box = box_.Get()) {
        box->Rect().anchoredPosition = {boxRect.x / scale, -boxRect.y / scale};
        box->Rect().pivot = {0, 1};
        box->Rect().sizeDelta = {boxRect.width / scale, boxRect.height / scale};
    }
    if (platform::ui::Label* label = label_.Get()) {
        label->SetFontSize(static_cast<float>(fontSize) / scale);
        label->SetText(Text());
    }
}

}  // namespace core
