#pragma once

namespace platform::scene {
class Scene;
}

namespace platform::ui {

// Fills the scene with one of every widget (`brightbrush --demo ui`) on the pack's rounded
// pieces: a heading, buttons, toggles in a group, a slider, a text field, a scroll view, a
// recycling list, paged views, a grid, rich-text labels, an image, a rotated image, a mask,
// particles, a radial dial, a bar fill, a fading canvas group and date and time picker buttons.
// Adds a Canvas and an EventSystem to the scene when it has none. Nodes are named so that tests
// and tools can find them ("Demo/Buttons/Blue", "Demo/Mask", ...).
void BuildDemoScene(scene::Scene& scene);

}  // namespace platform::ui
