// What reading a long menu costs inside the process: the command tail of 100,000 items read
// word by word, each offered to the option keywords and made an item, and the keyword scan of
// one word alone. The exec of such a command line and the first paint are bench/peers.py's.
// Measures only; asserts nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "core/options.hpp"
#include "core/words.hpp"
#include "fake/program_run.hpp"
#include "menu/menu_items.hpp"

namespace {

// " I1 I2 ... In": the tail of a menu of n items, as the command line gives it.
std::string items_tail(int n) {
  std::string tail;
  for (int i = 1; i <= n; ++i) {
    tail += " I" + std::to_string(i);
  }
  return tail;
}

void BM_ReadMenuItems(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string tail = items_tail(n);
  kz_test::fake_platform machine;
  kz_test::start_program(machine);
  for (auto _ : state) {
    kz::store_command_tail(tail);
    kz::read_menu_items(false);
    benchmark::DoNotOptimize(kz::menu_items().item_count);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadMenuItems)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_HeldOptionKeyword(benchmark::State& state) {
  const char* const words[] = {"I12345", "Paint Shop", "Compiler", "TIMEOUT=10",
                               "a long item text without a keyword in it"};
  for (auto _ : state) {
    for (const char* word : words) {
      benchmark::DoNotOptimize(kz::held_option_keyword(word));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(words)));
}
BENCHMARK(BM_HeldOptionKeyword);

}  // namespace

BENCHMARK_MAIN();
