// Typing into a text field: a paste or a long burst of typed text must cost its length, not its
// length times the field's (400,000 characters once took 20 s).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/InputField.h"

namespace lapline {
namespace {

void BM_TypeIntoAField(benchmark::State& state) {
  const std::string burst(static_cast<size_t>(state.range(0)), 'a');
  for (auto _ : state) {
    InputField f;
    f.typeText(burst);
    benchmark::DoNotOptimize(f.text.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypeIntoAField)->RangeMultiplier(10)->Range(4000, 400000)->Complexity();

void BM_TypeOneCharacterAFrame(benchmark::State& state) {
  for (auto _ : state) {
    InputField f;
    f.characterLimit = static_cast<int>(state.range(0)) + 1;
    for (int i = 0; i < state.range(0); ++i) f.typeText("a");
    benchmark::DoNotOptimize(f.text.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypeOneCharacterAFrame)->RangeMultiplier(10)->Range(400, 40000)->Complexity();

}  // namespace
}  // namespace lapline
