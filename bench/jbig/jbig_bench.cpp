// Time to encode and decode a 1728 x 2376 text page, with and without typical
// prediction, as one layer and as a lowest layer with three differential
// layers above it, through the codec core (memory in and out).
#include <benchmark/benchmark.h>

#include "core_coding.h"

using namespace jbigtest;

namespace {

const Bitmap& Page() {
  static const Bitmap page = TextPage();
  return page;
}

JbigOptions PageOptions(bool tp, int layers) {
  JbigOptions o = CoreOptions(Page(), layers);
  o.tpbon = tp;
  o.tpdon = tp;
  return o;
}

void Encode(benchmark::State& state) {
  const JbigOptions o = PageOptions(state.range(0) != 0, static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(CoreEncode(Page(), o));
  state.counters["pixels/s"] =
      benchmark::Counter(double(Page().width) * Page().height, benchmark::Counter::kIsIterationInvariantRate);
}

void Decode(benchmark::State& state) {
  const auto encoded = CoreEncode(Page(), PageOptions(state.range(0) != 0, static_cast<int>(state.range(1))));
  for (auto _ : state) benchmark::DoNotOptimize(CoreDecodeLayers(*encoded));
  state.counters["pixels/s"] =
      benchmark::Counter(double(Page().width) * Page().height, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(Encode)->ArgNames({"tp", "D"})->ArgsProduct({{1, 0}, {0, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->ArgNames({"tp", "D"})->ArgsProduct({{1, 0}, {0, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
