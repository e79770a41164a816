// What the console's code page costs at start-up and per text: selecting a code page and making
// each of its forms from the generated upper half (once a run, when first needed: the UTF-8
// glyphs to show it, the reverse table to read a UTF-8 argument, the stand-ins of a terminal
// that is not UTF-8), and turning a UTF-8 argument into the code page. Measures only; asserts
// nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "console/code_page_text.hpp"

namespace {

// Which form a round makes after the selection.
enum class made_form { none, utf8_glyphs, reverse_table, stand_ins };

void BM_SelectCodePage(benchmark::State& state) {
  const int page = static_cast<int>(state.range(0));
  const auto form = static_cast<made_form>(state.range(1));
  for (auto _ : state) {
    // Another page first, so every round makes the forms afresh.
    kz::select_code_page(page == 437 ? 866 : 437);
    benchmark::DoNotOptimize(kz::select_code_page(page));
    switch (form) {
      case made_form::none:
        break;
      case made_form::utf8_glyphs:
        benchmark::DoNotOptimize(kz::code_page_glyph(kz::console_code_page(), 0xC9, true));
        break;
      case made_form::reverse_table:
        benchmark::DoNotOptimize(kz::unicode_to_code_page(kz::console_code_page(), U'\u00E9'));
        break;
      case made_form::stand_ins:
        benchmark::DoNotOptimize(kz::code_page_glyph(kz::console_code_page(), 0xC9, false));
        break;
    }
  }
  static const char* const labels[] = {"selection alone", "and its UTF-8 glyphs",
                                       "and its reverse table", "and its stand-ins"};
  state.SetLabel(labels[state.range(1)]);
}
BENCHMARK(BM_SelectCodePage)->ArgsProduct({{437, 866}, {0, 1, 2, 3}});

void BM_Utf8ArgumentToCodePage(benchmark::State& state) {
  kz::select_code_page(866);
  const std::string argument = "MENU \"T:Меню\" Привет Пока \"Удалить файлы\" Выход";
  for (auto _ : state) {
    benchmark::DoNotOptimize(kz::utf8_to_code_page(kz::console_code_page(), argument));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * argument.size()));
  kz::select_code_page(437);
}
BENCHMARK(BM_Utf8ArgumentToCodePage);

}  // namespace

BENCHMARK_MAIN();
