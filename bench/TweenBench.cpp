// Cost of one frame's tween step with many tweens alive, as a busy screen has them.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace {

using namespace platform::tween;

// The argument is the number of tweens, and items processed are steps times tweens, so the
// reported rate counts single tween updates.
void BM_StepEndlessTweens(benchmark::State& state) {
    TweenManager manager;
    ScopedTweenManager scoped(manager);
    // Sized once before any tween is made: the lambdas keep raw pointers into this storage, and a
    // later growth would leave them dangling.
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    for (float& value : values) {
        float* v = &value;
        // Endless loops keep every tween alive, so each iteration steps the same number.
        Tweens::To<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 2.0f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::OutBack);
    }
    for (auto _ : state) {
        manager.Step(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepEndlessTweens)->Arg(100)->Arg(10000);

}  // namespace
