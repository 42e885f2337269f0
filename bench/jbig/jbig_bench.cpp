// Time to encode and decode a 1728 x 2376 text page, with and without typical
// prediction, as one layer and as a lowest layer with three differential
// layers above it.
#include <benchmark/benchmark.h>

#include "layer_support.h"

using namespace jbigtest;

namespace {

const Bitmap& Page() {
  static const Bitmap page = TextPage();
  return page;
}

JbigOptions PageOptions(bool tp, int layers) {
  JbigOptions o = LayeredOptions(Page(), layers, JBIG_MEMORY);
  o.tpbon = tp;
  o.tpdon = tp;
  return o;
}

void Encode(benchmark::State& state) {
  const JbigOptions o = PageOptions(state.range(0) != 0, static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeLayers(Page(), o));
  state.counters["pixels/s"] = benchmark::Counter(double(Page().width) * Page().height, benchmark::Counter::kIsIterationInvariantRate);
}

void Decode(benchmark::State& state) {
  const auto encoded = EncodeLayers(Page(), PageOptions(state.range(0) != 0, static_cast<int>(state.range(1))));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeLayers(nullptr, &encoded->coded));
  state.counters["pixels/s"] = benchmark::Counter(double(Page().width) * Page().height, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(Encode)->ArgNames({"tp", "D"})->ArgsProduct({{1, 0}, {0, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->ArgNames({"tp", "D"})->ArgsProduct({{1, 0}, {0, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
