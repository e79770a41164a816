// What the console's code page costs at start-up and per text: selecting a code page (the
// tables built from the generated upper half, once a run) and turning a UTF-8 argument into
// the code page. Measures only; asserts nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "console/code_page_text.hpp"

namespace {

void BM_SelectCodePage(benchmark::State& state) {
  const int page = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Another page first, so every round builds the tables afresh.
    kz::select_code_page(page == 437 ? 866 : 437);
    benchmark::DoNotOptimize(kz::select_code_page(page));
  }
  state.SetLabel("two selections a round");
}
BENCHMARK(BM_SelectCodePage)->Arg(437)->Arg(866);

void BM_Utf8ArgumentToCodePage(benchmark::State& state) {
  kz::select_code_page(866);
  const std::string argument = "MENU \"T:Меню\" Привет Пока \"Удалить файлы\" Выход";
  for (auto _ : state) {
    benchmark::DoNotOptimize(kz::utf8_to_code_page(argument));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * argument.size()));
  kz::select_code_page(437);
}
BENCHMARK(BM_Utf8ArgumentToCodePage);

}  // namespace

BENCHMARK_MAIN();
