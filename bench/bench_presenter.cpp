// The presenter's cost and output size for the updates a menu makes: the whole menu after a
// clear, a bar move, a clock tick and a frame with nothing new. The frames come from a real MENU
// run on a recording machine, so they hold what the program draws, not a made-up picture.
// Measures only; asserts nothing and changes nothing in the program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.hpp"
#include "control/entry.hpp"
#include "platform/posix/presenter.hpp"

namespace {

using kz::ns_per_ms;
using kz::ns_per_second;

constexpr std::uint16_t key_down = 0x8050;
constexpr std::uint16_t key_esc = 27;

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

struct run_end {
  int code;
};

// A machine that records every present and the frame each key wait starts from. Time moves
// only inside waits, so a scripted run takes no real time.
class recording_platform : public kz::platform {
 public:
  struct scripted_key {
    std::int64_t at_ns;
    std::uint16_t code;
  };
  std::deque<scripted_key> script;
  std::vector<std::string> env;
  std::vector<recorded_frame> frames;
  // For each key wait, the index of the last frame presented before it.
  std::vector<std::size_t> frame_at_wait;
  std::int64_t now_ns = 0;
  int exit_code = -1;

  bool has_terminal() override { return true; }
  void present(const kz::screen_frame& frame) override {
    recorded_frame r;
    r.cells = *frame.cells;
    r.frame = frame;
    r.frame.cells = nullptr;
    frames.push_back(r);
  }
  std::optional<kz::screen_position> terminal_cursor() override {
    return kz::screen_position{kz::screen_rows - 1, 0};
  }
  void move_terminal_cursor(kz::screen_position) override {}
  void bell() override {}
  void write_stdout(std::string_view) override {}
  void write_stderr(std::string_view) override {}
  void write_terminal(std::string_view) override {}
  void terminal_new_line() override {}
  std::optional<std::uint16_t> read_key(std::optional<std::int64_t> deadline_ns) override {
    frame_at_wait.push_back(frames.empty() ? 0 : frames.size() - 1);
    if (!script.empty() && (!deadline_ns || script.front().at_ns <= *deadline_ns)) {
      now_ns = std::max(now_ns, script.front().at_ns);
      const std::uint16_t code = script.front().code;
      script.pop_front();
      return code;
    }
    if (deadline_ns) {
      now_ns = std::max(now_ns, *deadline_ns);
      return std::nullopt;
    }
    return key_esc;
  }
  std::optional<std::uint16_t> discard_typeahead() override { return std::nullopt; }
  std::int64_t monotonic_ns() override { return now_ns; }
  // 9:00:00 AM at the start: a one-digit hour gives the 14-cell clock.
  kz::local_time local_now() override {
    const std::int64_t seconds = 9 * 3600 + now_ns / ns_per_second;
    kz::local_time t;
    t.year = 1993;
    t.month = 3;
    t.day = 5;
    t.hour = static_cast<int>(seconds / 3600 % 24);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    t.nanosecond = now_ns % ns_per_second;
    return t;
  }
  void sleep_until(std::int64_t deadline_ns) override { now_ns = std::max(now_ns, deadline_ns); }
  void start_tone(unsigned, unsigned) override {}
  const std::vector<std::string>& environment() override { return env; }
  std::uint64_t free_bytes() override { return 123'456'789; }
  std::string working_directory() override { return "/home/user/projects"; }
  std::string kernel_release() override { return "6.1.0-18-amd64"; }
  // The bench's way out of a run that never returns; the logic itself throws nothing.
  [[noreturn]] void exit_process(int code) override { throw run_end{code}; }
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
  recording_platform machine;
  machine.env = {"KZSAV=Back soon", "PATH=/usr/bin:/bin"};
  // Down at once; Esc a few seconds on, so waits run out and the clock ticks meanwhile.
  machine.script.push_back({0, key_down});
  machine.script.push_back({3500 * ns_per_ms, key_esc});
  kz::reset_program(machine);
  try {
    kz::program_entry(" MENU \"T:Tools\" Editor \"Paint Shop\" Compiler Linker Mail Quit");
  } catch (const run_end& end) {
    machine.exit_code = end.code;
  }
  // Waits: the first menu, after Down, then the first one at which the clock shows a new
  // second (the tick runs every 18 PC ticks, a little under a second, so one may show no change).
  if (machine.frame_at_wait.size() < 3) {
    give_up("the menu run made fewer key waits than scripted");
  }
  menu_frames out;
  out.menu = machine.frames[machine.frame_at_wait[0]];
  out.bar_moved = machine.frames[machine.frame_at_wait[1]];
  bool ticked = false;
  for (std::size_t w = 2; w < machine.frame_at_wait.size() && !ticked; ++w) {
    out.clock_ticked = machine.frames[machine.frame_at_wait[w]];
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
