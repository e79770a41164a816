// Whole-process figures of the real binary next to peers doing the same job on this machine:
// start to exit (wall) and the CPU the child used (rusage), each run in a new session so no
// controlling terminal is there, keys from a pipe. Runs interleave so drift hits all alike.
// Measures only; it prints one table and fails only when a run ends with the wrong status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#ifndef KZ_KZCHOOSE_PATH
#define KZ_KZCHOOSE_PATH "kzchoose"
#endif

constexpr int warmup_rounds = 3;
constexpr int max_rounds = 60;
// Stops early past this, so a slow machine still finishes well inside half a minute.
constexpr double budget_seconds = 20.0;

struct peer {
  const char* name;
  std::vector<std::string> argv;
  std::string input;  // written to the child's standard input pipe, then end of input
  int expected_status;
};

struct sample {
  double wall_us;
  double user_us;
  double sys_us;
  long max_rss_kib;
};

struct tally {
  std::vector<sample> samples;
  int wrong_status = 0;
  int spawn_failures = 0;
};

double now_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double timeval_us(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
}

// The same small environment for every child, so no one pays for a big one.
std::vector<char*> child_environment() {
  static std::string path = "PATH=/usr/bin:/bin";
  static std::string lang = "LANG=C.UTF-8";
  static std::string home = "HOME=/tmp";
  return {path.data(), lang.data(), home.data(), nullptr};
}

// One run: a new session (no controlling terminal), the input on a pipe, output to /dev/null.
bool run_once(const peer& who, tally& into) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ++into.spawn_failures;
    return false;
  }
  // The input is a few bytes: the pipe holds them before the child starts.
  if (!who.input.empty() &&
      write(fds[1], who.input.data(), who.input.size()) != static_cast<ssize_t>(who.input.size())) {
    close(fds[0]);
    close(fds[1]);
    ++into.spawn_failures;
    return false;
  }
  close(fds[1]);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_adddup2(&actions, null_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, null_fd, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

  std::vector<char*> args;
  for (const std::string& a : who.argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  std::vector<char*> env = child_environment();

  const double start = now_us();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, &attr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[0]);
  close(null_fd);
  if (spawned != 0) {
    ++into.spawn_failures;
    return false;
  }
  int status = 0;
  rusage usage{};
  pid_t waited = 0;
  do {
    waited = wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  const double end = now_us();
  if (waited != pid) {
    ++into.spawn_failures;
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != who.expected_status) {
    ++into.wrong_status;
  }
  into.samples.push_back(
      sample{end - start, timeval_us(usage.ru_utime), timeval_us(usage.ru_stime), usage.ru_maxrss});
  return true;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) {
    return 0;
  }
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (const double x : v) {
    sum += x;
  }
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main() {
  const char* from_env = std::getenv("KZCHOOSE");
  const std::string binary = from_env != nullptr && *from_env != '\0' ? from_env : KZ_KZCHOOSE_PATH;
  if (access(binary.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "bench_process: no kzchoose binary at %s (set KZCHOOSE)\n",
                 binary.c_str());
    return 2;
  }

  const std::vector<peer> peers = {
      {"kzchoose ASK \"Q? \" YN  <<< y", {binary, "ASK", "Q? ", "YN"}, "y", 1},
      {"bash read -n1; case      <<< y",
       {"/bin/bash", "-c", "read -n1 k; case $k in y) exit 1;; esac"},
       "y",
       1},
      {"kzchoose (banner)", {binary}, "", 0},
      {"/bin/true (floor)", {"/bin/true"}, "", 0},
  };
  std::vector<tally> tallies(peers.size());

  const double began = now_us();
  int rounds = 0;
  for (int round = 0; round < warmup_rounds + max_rounds; ++round) {
    const bool counted = round >= warmup_rounds;
    for (std::size_t i = 0; i < peers.size(); ++i) {
      tally scratch;
      run_once(peers[i], counted ? tallies[i] : scratch);
      if (!counted) {
        tallies[i].wrong_status += scratch.wrong_status;
        tallies[i].spawn_failures += scratch.spawn_failures;
      }
    }
    rounds += counted ? 1 : 0;
    if ((now_us() - began) / 1e6 > budget_seconds) {
      break;
    }
  }
  const double total_s = (now_us() - began) / 1e6;

  std::vector<double> floor_walls;
  for (const sample& s : tallies.back().samples) {
    floor_walls.push_back(s.wall_us);
  }
  const double floor_median = percentile(floor_walls, 0.5);

  std::printf("kzchoose: %s\n", binary.c_str());
  std::printf("%d rounds (+%d warm-up), %zu commands interleaved, %.1f s in all; times in us\n\n",
              rounds, warmup_rounds, peers.size(), total_s);
  std::printf("%-33s %5s %8s %8s %8s %9s %8s %8s %9s %8s %6s\n", "command", "runs", "wall p50",
              "wall p10", "wall p90", "p50-floor", "cpu usr", "cpu sys", "cpu total", "rss KiB",
              "status");
  bool all_right = true;
  for (std::size_t i = 0; i < peers.size(); ++i) {
    const tally& t = tallies[i];
    std::vector<double> wall, user, sys, total;
    long rss = 0;
    for (const sample& s : t.samples) {
      wall.push_back(s.wall_us);
      user.push_back(s.user_us);
      sys.push_back(s.sys_us);
      total.push_back(s.user_us + s.sys_us);
      rss = std::max(rss, s.max_rss_kib);
    }
    const bool right = t.wrong_status == 0 && t.spawn_failures == 0;
    all_right = all_right && right;
    std::printf("%-33s %5zu %8.0f %8.0f %8.0f %9.0f %8.0f %8.0f %9.0f %8ld %6s\n", peers[i].name,
                t.samples.size(), percentile(wall, 0.5), percentile(wall, 0.1),
                percentile(wall, 0.9), percentile(wall, 0.5) - floor_median, mean(user), mean(sys),
                mean(total), rss, right ? "ok" : "WRONG");
    if (!right) {
      std::printf("    %d runs ended with a status other than %d, %d could not be run\n",
                  t.wrong_status, peers[i].expected_status, t.spawn_failures);
    }
  }
  std::printf("\ncpu columns: mean per run of the child's own rusage (user, system, both)\n");
  return all_right ? 0 : 1;
}
