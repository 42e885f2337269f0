// Time to encode and decode a 1728 x 2376 text page, single layer, with and
// without typical prediction.
#include <benchmark/benchmark.h>

#include "test_support.h"

using namespace jbigtest;

namespace {

const Bitmap& Page() {
  static const Bitmap page = TextPage();
  return page;
}

JbigOptions PageOptions(bool tp) {
  JbigOptions o = DefaultOptions(Page(), JBIG_MEMORY);
  o.tpbon = tp;
  return o;
}

void Encode(benchmark::State& state) {
  const JbigOptions o = PageOptions(state.range(0) != 0);
  for (auto _ : state) {
    Bytes coded;
    benchmark::DoNotOptimize(jbigtest::Encode(Page(), o, nullptr, &coded));
  }
  state.counters["pixels/s"] = benchmark::Counter(double(Page().width) * Page().height, benchmark::Counter::kIsIterationInvariantRate);
}

void Decode(benchmark::State& state) {
  Bytes coded;
  jbigtest::Encode(Page(), PageOptions(state.range(0) != 0), nullptr, &coded);
  for (auto _ : state) benchmark::DoNotOptimize(jbigtest::Decode(nullptr, &coded));
  state.counters["pixels/s"] = benchmark::Counter(double(Page().width) * Page().height, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(Encode)->ArgName("tp")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->ArgName("tp")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
