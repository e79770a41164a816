// The job's stop and continue as a state machine: what a continue means, and the steps each
// event makes of the state, over whole runs of events (Ctrl-Z and fg, bg between them, two
// stops, a stop by another process, a continue that follows no stop).
#include "platform/posix/job_stop.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kz::continue_meaning;
using kz::continue_means;
using kz::job_event;
using kz::job_step;
using kz::job_stop_state;
using kz::stop_watch;

TEST(JobStop, WhatAContinueMeans) {
  struct continue_case {
    const char* name;
    bool given_back, modes_ours, in_foreground;
    continue_meaning meaning;
  };
  const continue_case cases[] = {
      {"fg after our own stop", true, false, true, continue_meaning::resume},
      {"fg after our stop, the shell restored our modes", true, true, true,
       continue_meaning::resume},
      {"bg after our own stop", true, false, false, continue_meaning::stop_again},
      {"kill -STOP, the shell set its modes, fg", false, false, true, continue_meaning::resume},
      {"kill -STOP, then bg", false, true, false, continue_meaning::stop_again},
      {"kill -STOP, the shell set its modes, bg", false, false, false,
       continue_meaning::stop_again},
      {"a stray kill -CONT", false, true, true, continue_meaning::nothing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(continue_means(c.given_back, c.modes_ours, c.in_foreground), c.meaning) << c.name;
  }
}

// The events as they come: the program's own SIGTSTP, and a SIGCONT with what the terminal
// tells then. After our own stop the terminal's modes are never the raw ones: they were put
// back.
const job_event ctrl_z{true, false, false};
const job_event fg{false, false, true};
const job_event bg{false, false, false};
const job_event continued_as_it_was{false, true, true};
const job_event continued_in_modes_of_the_shell{false, false, true};
const job_event continued_in_the_background_as_it_was{false, true, false};

// The watch that each start_watch step starts.
constexpr pid_t watch_pid = 4242;

std::vector<job_step> steps_of(const kz::job_plan& plan) {
  return {plan.steps.begin(), plan.steps.begin() + static_cast<std::ptrdiff_t>(plan.count)};
}

// Takes the event's steps as the platform does: the plan, then each step noted in turn.
std::vector<job_step> take(job_stop_state& state, const job_event& event) {
  const std::vector<job_step> steps = steps_of(kz::job_stop_next(state, event));
  for (const job_step step : steps) {
    state = kz::job_stop_after(state, step, stop_watch{watch_pid, 7});
  }
  return steps;
}

struct flags {
  bool given_back, ending_at_default, watching;
  bool operator==(const flags&) const = default;
};

flags flags_of(const job_stop_state& state) {
  return {state.given_back, state.ending_at_default, state.watch.pid > 0};
}

std::string describe(const flags& f) {
  return std::string("given_back ") + (f.given_back ? "1" : "0") + ", ending_at_default " +
         (f.ending_at_default ? "1" : "0") + ", watching " + (f.watching ? "1" : "0");
}

using enum job_step;
const std::vector<job_step> our_stop = {give_back, ending_at_default, start_watch, end_if_ending,
                                        stop};
const std::vector<job_step> resume = {take_back, end_watch, catch_ending, redraw_resumed};
constexpr flags running{false, false, false};
constexpr flags stopped{true, true, true};

TEST(JobStop, RunsOfEvents) {
  struct run_case {
    const char* name;
    std::vector<job_event> events;
    std::vector<std::vector<job_step>> plans;  // one for each event
    std::vector<flags> after;                  // the state after each event
  };
  const std::vector<run_case> cases = {
      {"Ctrl-Z, then fg", {ctrl_z, fg}, {our_stop, resume}, {stopped, running}},
      // Stopped again for the shell's terminal, given back already; the watch of the first
      // stop goes on, and no second one starts.
      {"Ctrl-Z, bg, fg",
       {ctrl_z, bg, fg},
       {our_stop, {end_if_ending, stop_for_terminal}, resume},
       {stopped, stopped, running}},
      {"Ctrl-Z, bg, bg again, fg",
       {ctrl_z, bg, bg, fg},
       {our_stop, {end_if_ending, stop_for_terminal}, {end_if_ending, stop_for_terminal}, resume},
       {stopped, stopped, stopped, running}},
      // The second stop is a whole one: nothing of the first is left to skip a step by.
      {"two stops in a row",
       {ctrl_z, fg, ctrl_z, fg},
       {our_stop, resume, our_stop, resume},
       {stopped, running, stopped, running}},
      // kill -STOP cannot be caught: the continue alone tells what happened.
      {"kill -STOP, fg with everything as it was",
       {continued_as_it_was},
       {{redraw_as_it_was}},
       {running}},
      {"kill -STOP, fg after the shell set its own modes",
       {continued_in_modes_of_the_shell},
       {{take_back, redraw_resumed}},
       {running}},
      {"kill -STOP, bg, fg",
       {continued_in_the_background_as_it_was, fg},
       {{give_back_unseen, ending_at_default, start_watch, end_if_ending, stop_for_terminal},
        resume},
       {stopped, running}},
      {"a stray continue", {continued_as_it_was}, {{redraw_as_it_was}}, {running}},
      {"a stray continue after a stop and fg",
       {ctrl_z, fg, continued_as_it_was},
       {our_stop, resume, {redraw_as_it_was}},
       {stopped, running, running}},
  };
  for (const run_case& c : cases) {
    job_stop_state state;
    ASSERT_EQ(c.events.size(), c.plans.size()) << c.name;
    ASSERT_EQ(c.events.size(), c.after.size()) << c.name;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      EXPECT_EQ(take(state, c.events[i]), c.plans[i]) << c.name << ", event " << i;
      EXPECT_EQ(flags_of(state), c.after[i])
          << c.name << ", event " << i << ": " << describe(flags_of(state));
    }
  }
}

TEST(JobStop, AnEndingSignalWhileStoppedEndsTheJob) {
  // Every way to be stopped leaves the ending signals at their default action and a watch
  // running, so that a kill sent to the stopped job ends it at once; and one recorded before
  // the defaults were back is acted on before the stop, not after the continue.
  struct stopped_case {
    const char* name;
    std::vector<job_event> events;
  };
  const stopped_case cases[] = {
      {"Ctrl-Z", {ctrl_z}},
      {"Ctrl-Z, then bg", {ctrl_z, bg}},
      {"kill -STOP, then bg", {continued_in_the_background_as_it_was}},
      {"a second Ctrl-Z after fg", {ctrl_z, fg, ctrl_z}},
  };
  for (const stopped_case& c : cases) {
    job_stop_state state;
    std::vector<job_step> last;
    for (const job_event& event : c.events) {
      last = take(state, event);
    }
    EXPECT_TRUE(state.ending_at_default) << c.name;
    EXPECT_EQ(state.watch.pid, watch_pid) << c.name;
    ASSERT_GE(last.size(), 2U) << c.name;
    EXPECT_EQ(last[last.size() - 2], end_if_ending) << c.name;
    EXPECT_TRUE(last.back() == stop || last.back() == stop_for_terminal) << c.name;
  }
}

TEST(JobStop, AWatchThatCouldNotStartIsAskedForAgain) {
  // No process to spare at the stop: the next stop for the terminal tries again.
  job_stop_state state;
  for (const job_step step : steps_of(kz::job_stop_next(state, ctrl_z))) {
    state = kz::job_stop_after(state, step, stop_watch{});
  }
  EXPECT_EQ(state.watch.pid, -1);
  const std::vector<job_step> again = steps_of(kz::job_stop_next(state, bg));
  EXPECT_EQ(again, (std::vector<job_step>{start_watch, end_if_ending, stop_for_terminal}));
  // And fg with no watch running ends none.
  EXPECT_EQ(steps_of(kz::job_stop_next(state, fg)),
            (std::vector<job_step>{take_back, catch_ending, redraw_resumed}));
}

}  // namespace
