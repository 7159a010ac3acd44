/*
 * Opens a modal date or time picker on the main canvas and passes the answer to the caller's
 * callbacks as a local date-time. Both Show methods follow one path: refuse if a picker is already
 * up, fetch or build the picker, set its texts, wrap the callbacks with Once, then open it.
 * _isShowing is shared by both, so only one of the two can be up at a time; it is cleared by the
 * first answer or by a failed opening.
 */
#include "core/ui/NativeDateTimePicker.h"

#include <memory>
#include <optional>

#include "core/text/UtilText.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/TimePicker.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::DateKind;
using platform::DateTime;

namespace {

// Builds the picker on first use and returns the same one as long as ref still resolves. Without a
// main canvas the result is null, and the Show methods then return without calling either
// callback.
template <typename Picker>
Picker* EnsurePicker(platform::scene::NodeRef<Picker>& ref, const char* name) {
    if (Picker* picker = ref.Get()) return picker;
    platform::ui::Canvas* canvas = platform::ui::Canvas::Main();
    if (canvas == nullptr) {
        platform::Log::Warning(std::string("NativeDateTimePicker: no canvas for the ") + name);
        return nullptr;
    }
    platform::scene::Node& node = canvas->GetNode().CreateChild(name);
    // A phone's picker is the system's, over the whole screen and above the app: the app's
    // input lock, which its callers hold while it is open, does not reach it.
    platform::ui::UiBuilder(node).Anchor(platform::ui::Anchor::Stretch).CanvasGroup();
    node.GetComponent<platform::ui::CanvasGroup>()->ignoreParentGroups = true;
    Picker& picker = node.template AddComponent<Picker>();
    ref = &picker;
    return &picker;
}

// The panel's texts in the language and font current when it opens.
void Localize(platform::ui::ModalPicker& picker) {
    picker.okText = Util::GetLocalizeText("ReferenceSelect", "OK");
    picker.cancelText = Util::GetLocalizeText("ReferenceSelect", "Cancel");
    picker.font = Util::fontAsset;
}

}  // namespace

DateTime NativeDateTimePicker::LocalNow() {
    const platform::Clock& clock = platform::Clock::Current();
    platform::Result<DateTime> local = clock.LocalNow();
    // If the local time cannot be had, the UTC figures are relabelled as local. They can be off by
    // the zone offset, so the date may differ by a day near midnight.
    return local ? local.value() : clock.UtcNow().WithKind(DateKind::Local);
}

// Limits the upper end only: with now at 10 May, 12 May becomes 10 May and 3 May stays.
DateTime NativeDateTimePicker::ClampBirthDate(DateTime picked, DateTime now) { return picked > now ? now : picked; }

platform::ui::DatePicker* NativeDateTimePicker::GetDatePicker() { return EnsurePicker(datePicker_, "DatePicker"); }
platform::ui::TimePicker* NativeDateTimePicker::GetTimePicker() { return EnsurePicker(timePicker_, "TimePicker"); }

template <typename Value>
std::function<void(Value)> NativeDateTimePicker::Once(std::function<void(Value)> answer) {
    // The flag is shared because std::function may be copied: whichever copy answers first
    // silences the others. The returned function also uses this, so the object must outlive an
    // open picker.
    auto answered = std::make_shared<bool>(false);
    return [this, answered, answer = std::move(answer)](Value value) {
        if (*answered) return;
        *answered = true;
        // Cleared before the callback runs, so that the callback can open the next picker straight
        // away.
        _isShowing = false;
        answer(std::move(value));
    };
}

void NativeDateTimePicker::ShowBirthSetting(int initYear, int initMonth, int initDay, DateCallback okCallback,
                                            std::function<void()> cancelCallback) {
    // A request made while a picker is up is dropped, and neither of its callbacks is called.
    if (_isShowing) return;
    platform::ui::DatePicker* picker = GetDatePicker();
    if (picker == nullptr) return;
    Localize(*picker);
    const DateTime initial = DateTime::FromCivil(initYear, initMonth, initDay, 0, 0, 0, DateKind::Local);
    // A stored birthday after today (the device clock is behind) stays the latest date there
    // is, so the picker opens at it and OK keeps it rather than turning it into today.
    const auto latest = [initial] {
        // Read afresh on each call, once for the picker's limit and again on OK, so a picker left
        // open past midnight is checked against the new day.
        const DateTime today = LocalNow().Date();
        return initial > today ? initial : today;
    };
    auto answer = Once<std::optional<DateTime>>(
        [ok = std::move(okCallback), cancel = std::move(cancelCallback), latest](std::optional<DateTime> picked) {
            if (!picked) {
                if (cancel) cancel();
                return;
            }
            if (ok) ok(ClampBirthDate(picked->Date().WithKind(DateKind::Local), latest()));
        });
    // Set before opening, so that an answer given from inside Show clears it last and the flag
    // does not stick.
    _isShowing = true;
    const platform::Status opened =
        picker->Show(initial, DateTime::FromCivil(1900, 1, 1, 0, 0, 0, DateKind::Local), latest(), answer);
    if (!opened) {
        // No answer is expected after a failed opening, so without this every later request would
        // be refused.
        _isShowing = false;
        platform::Log::Warning("NativeDateTimePicker: the date picker did not open: " + opened.error());
    }
}

void NativeDateTimePicker::ShowNotificationTimeSetting(int initHour, int initMinute, DateCallback okCallback,
                                                       std::function<void()> cancelCallback) {
    using TimeOfDay = platform::ui::TimePicker::TimeOfDay;
    if (_isShowing) return;
    platform::ui::TimePicker* picker = GetTimePicker();
    if (picker == nullptr) return;
    Localize(*picker);
    picker->minuteInterval = MinuteInterval;
    auto answer = Once<std::optional<TimeOfDay>>(
        [ok = std::move(okCallback), cancel = std::move(cancelCallback)](std::optional<TimeOfDay> picked) {
            if (!picked) {
                if (cancel) cancel();
                return;
            }
            // The picker yields only hour and minute; the callback gets them on today's date, so
            // 7:30 becomes today at 07:30:00 even if that has already passed.
            const DateTime today = LocalNow().Date();
            if (ok)
                ok(DateTime::FromCivil(today.Year(), today.Month(), today.Day(), picked->hour, picked->minute, 0,
                                       DateKind::Local));
        });
    // The same order as for the date picker: the flag goes up first and comes down here only if
    // opening fails.
    _isShowing = true;
    const platform::Status opened = picker->Show(initHour, initMinute, answer);
    if (!opened) {
        _isShowing = false;
        platform::Log::Warning("NativeDateTimePicker: the time picker did not open: " + opened.error());
    }
}

}  // namespace core
