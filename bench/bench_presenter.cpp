// The presenter's cost and output size for the updates a menu makes: the whole menu after a
// clear, a bar move, a clock tick and a frame with nothing new. The frames come from a real MENU
// run on a recording machine, so they hold what the program draws, not a made-up picture.
// Measures only; asserts nothing and changes nothing in the program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/platform.hpp"
#include "fake/program_run.hpp"
#include "platform/posix/presenter.hpp"

namespace {

// Where the menu frame's clock stands and how wide it is at a one-digit hour ("9:00:01 AM").
constexpr int clock_row = 24;
constexpr int clock_column = 64;
constexpr int clock_cells = 14;

// One present as the program made it, with its own copy of the cells.
struct recorded_frame {
  kz::cell_grid cells{};
  kz::screen_frame frame;

  // The frame with its cells pointer aimed at this record's cells.
  kz::screen_frame view() const {
    kz::screen_frame f = frame;
    f.cells = &cells;
    return f;
  }
};

// The frames of one menu run: the menu as first shown, after one Down, after one clock tick.
struct menu_frames {
  recorded_frame menu;
  recorded_frame bar_moved;
  recorded_frame clock_ticked;
};

[[noreturn]] void give_up(const char* why) {
  std::fprintf(stderr, "bench_presenter: %s\n", why);
  std::exit(1);
}

menu_frames record_menu_run() {
  kz_test::recording_platform machine;
  machine.set_env("KZSAV", "Back soon");
  machine.set_env("PATH", "/usr/bin:/bin");
  // 9:00:00 AM at the start: a one-digit hour gives the 14-cell clock.
  machine.set_time(1993, 3, 5, 9, 0, 0);
  machine.free = 123'456'789;
  machine.cwd = "/home/user/projects";
  // Down at once; Esc a few seconds on, so waits run out and the clock ticks meanwhile.
  machine.key(kz::keys::down);
  machine.key_after(3500, kz::keys::esc);
  if (kz_test::run_program(
          machine, " MENU \"T:Tools\" Editor \"Paint Shop\" Compiler Linker Mail Quit") < 0) {
    give_up("the menu run returned");
  }
  // Waits: the first menu, after Down, then the first one at which the clock shows a new
  // second (the tick runs every 18 PC ticks, a little under a second, so one may show no change).
  if (machine.presents_at_wait.size() < 3) {
    give_up("the menu run made fewer key waits than scripted");
  }
  const auto at_wait = [&](std::size_t w) {
    const std::size_t before = machine.presents_at_wait[w];
    if (before == 0) {
      give_up("a key wait came before the first present");
    }
    const auto& p = machine.presented[before - 1];
    return recorded_frame{p.cells, p.frame};
  };
  menu_frames out;
  out.menu = at_wait(0);
  out.bar_moved = at_wait(1);
  bool ticked = false;
  for (std::size_t w = 2; w < machine.presents_at_wait.size() && !ticked; ++w) {
    out.clock_ticked = at_wait(w);
    ticked = out.clock_ticked.cells != out.bar_moved.cells;
  }
  if (!ticked) {
    give_up("the clock never changed in the menu run");
  }
  if (!out.menu.frame.full_clear) {
    // The clear may have been presented earlier (an animation step); the menu still counts as
    // drawn after a clear.
    out.menu.frame.full_clear = true;
  }
  return out;
}

const menu_frames& frames() {
  static const menu_frames recorded = record_menu_run();
  return recorded;
}

int cells_differing(const kz::cell_grid& a, const kz::cell_grid& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    n += a[i] == b[i] ? 0 : 1;
  }
  return n;
}

// A presenter that shows the frame, as the terminal does after the frame's own present.
kz::presenter_state presenter_showing(const recorded_frame& f) {
  kz::presenter_state p;
  kz::presenter_reset(p, kz::window_size{}, true);
  kz::screen_frame first = f.view();
  first.full_clear = true;
  (void)presenter_render(p, first);
  return p;
}

void report(benchmark::State& state, std::size_t bytes, int cells) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["cells"] = cells;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The whole menu after a clear: every known cell and the window's erase. Each render of a
// frame with full_clear forgets what was shown, so the loop sends the whole screen every time.
void BM_FullMenuAfterClear(benchmark::State& state) {
  const recorded_frame& menu = frames().menu;
  kz::presenter_state p = presenter_showing(menu);
  const kz::screen_frame f = menu.view();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string_view out = presenter_render(p, f);
    benchmark::DoNotOptimize(out.data());
    bytes = out.size();
  }
  int known = 0;
  for (const kz::cell& c : menu.cells) {
    known += c.known ? 1 : 0;
  }
  report(state, bytes, known);
}
BENCHMARK(BM_FullMenuAfterClear);

// Renders a and b in turn; each render is one update of the given kind, both ways round.
void alternate(benchmark::State& state, const kz::cell_grid& a_cells, const kz::screen_frame& a,
               const kz::cell_grid& b_cells, const kz::screen_frame& b) {
  kz::presenter_state p;
  kz::presenter_reset(p, kz::window_size{}, true);
  kz::screen_frame first = a;
  first.full_clear = true;
  (void)presenter_render(p, first);
  kz::screen_frame fa = a;
  kz::screen_frame fb = b;
  fa.full_clear = fb.full_clear = false;
  fa.scrolls = fb.scrolls = 0;
  std::size_t bytes = 0;
  bool to_b = true;
  for (auto _ : state) {
    const std::string_view out = presenter_render(p, to_b ? fb : fa);
    benchmark::DoNotOptimize(out.data());
    bytes = std::max(bytes, out.size());
    to_b = !to_b;
  }
  report(state, bytes, cells_differing(a_cells, b_cells));
}

// The bar moves one line: the old bar row and the new one change.
void BM_BarMove(benchmark::State& state) {
  const menu_frames& f = frames();
  alternate(state, f.menu.cells, f.menu.view(), f.bar_moved.cells, f.bar_moved.view());
}
BENCHMARK(BM_BarMove);

// The clock as it ticks once a second: only the digits that changed go out.
void BM_ClockTick(benchmark::State& state) {
  const menu_frames& f = frames();
  alternate(state, f.bar_moved.cells, f.bar_moved.view(), f.clock_ticked.cells,
            f.clock_ticked.view());
}
BENCHMARK(BM_ClockTick);

// One clock update in which all 14 of its cells differ, as when the hour turns over.
void BM_ClockUpdate14Cells(benchmark::State& state) {
  const recorded_frame& f = frames().clock_ticked;
  recorded_frame before = f;
  for (int c = clock_column; c < clock_column + clock_cells; ++c) {
    before.cells[static_cast<std::size_t>(clock_row * kz::screen_columns + c)].ch ^= 0x01;
  }
  alternate(state, before.cells, before.view(), f.cells, f.view());
}
BENCHMARK(BM_ClockUpdate14Cells);

// A present with nothing new: no byte may go out.
void BM_UnchangedFrame(benchmark::State& state) {
  const recorded_frame& menu = frames().bar_moved;
  kz::presenter_state p = presenter_showing(menu);
  kz::screen_frame f = menu.view();
  f.full_clear = false;
  f.scrolls = 0;
  (void)presenter_render(p, f);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string_view out = presenter_render(p, f);
    benchmark::DoNotOptimize(out.data());
    bytes = std::max(bytes, out.size());
  }
  report(state, bytes, 0);
  if (bytes != 0) {
    state.SkipWithError("an unchanged frame sent bytes");
  }
}
BENCHMARK(BM_UnchangedFrame);

}  // namespace

BENCHMARK_MAIN();
