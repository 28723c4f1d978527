// bench_startup [ROUNDS]: starts the simulator (with the demo's settings), the bare Qt window and
// the bare window with the simulator's texts (the text floor) from the outside, ROUNDS times each
// (30 unless given), and measures every start: the wall time from process start to the first
// paint of the main window, the CPU time the process used until then (user and system, from
// wait4), and its resident memory at that moment. The programs take turns start by start and the
// order is reversed every round, so a change in the machine's load falls on all three alike and
// the ratios stay fair on a busy machine. Prints the medians, and the ratios to the text floor on
// one line a script can read:
//   ratio-to-text cpu X.XXx resident Y.YYx wall Z.ZZx

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    double wallMs = 0;
    double cpuMs = 0;
    long rssKiB = 0;
};

struct Program
{
    const char *file;
    const char *title;
    std::vector<Run> runs;
};

// A start that has not painted after this long has hung; it is ended and the bench stops.
constexpr int PaintTimeoutMs = 60'000;

std::filesystem::path programFolder;

double millisecondsOf(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// One start: spawn, wait for the "painted <rss>" line, then reap the process and take its CPU
// time from the kernel's account.
bool startOnce(const Program &program, Run &run)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    const std::string path = (programFolder / program.file).string();
    char *argv[] = {const_cast<char *>(path.c_str()), nullptr};

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(rc));
        return false;
    }
    std::string line;
    bool timedOut = false;
    for (;;) {
        pollfd waitFor{pipeFd[0], POLLIN, 0};
        const int ready = poll(&waitFor, 1, PaintTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = true;
            break;
        }
        char c = 0;
        if (read(pipeFd[0], &c, 1) != 1 || c == '\n' || line.size() > 200)
            break;
        line += c;
    }
    const auto painted = std::chrono::steady_clock::now();
    close(pipeFd[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    long rss = 0;
    if (timedOut || std::sscanf(line.c_str(), "painted %ld", &rss) != 1) {
        std::fprintf(stderr, "%s did not report its first paint%s\n", program.file,
                     timedOut ? " in time" : "");
        return false;
    }
    run.wallMs = std::chrono::duration<double, std::milli>(painted - started).count();
    run.cpuMs = millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime);
    run.rssKiB = rss;
    return true;
}

// The demo's settings file beside the simulator's start-up program, written by the demo's own
// tool and naming the demo folder's route, sounds, plug-ins and pictures, as build/demo/faruna
// finds them. A file of an earlier run is replaced, so every run starts from today's demo.
bool writeDemoSettings()
{
    std::error_code ignored;
    std::filesystem::remove(programFolder / "faruna.in4", ignored);
    const std::string tool = FARUNA_DEMOSETTINGS;
    const std::string folder = programFolder.string();
    const std::string named = FARUNA_DEMO_DIR;
    char *argv[] = {const_cast<char *>(tool.c_str()), const_cast<char *>(folder.c_str()),
                    const_cast<char *>(named.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::filesystem::is_regular_file(programFolder / "faruna.in4");
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures
{
    double wallMs = 0;
    double cpuMs = 0;
    double rssKiB = 0;
};

Figures mediansOf(const std::vector<Run> &runs)
{
    std::vector<double> wall, cpu, rss;
    for (const Run &r : runs) {
        wall.push_back(r.wallMs);
        cpu.push_back(r.cpuMs);
        rss.push_back(double(r.rssKiB));
    }
    return {median(wall), median(cpu), median(rss)};
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 30;
    if (argc > 2 || (argc == 2 && (rounds = std::atoi(argv[1])) <= 0)) {
        std::fprintf(stderr, "usage: bench_startup [ROUNDS]\n");
        return 2;
    }
    programFolder = std::filesystem::canonical("/proc/self/exe").parent_path();
    if (!writeDemoSettings()) {
        std::fprintf(stderr, "the demo settings could not be written beside the simulator\n");
        return 1;
    }
    std::array<Program, 3> programs{{
        {"startup_bare", "bare window", {}},
        {"startup_text", "text floor", {}},
        {"startup_faruna", "faruna", {}},
    }};
    const double loadBefore = loadAverage();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Program &program = programs[round % 2 ? programs.size() - 1 - i : i];
            Run run;
            if (!startOnce(program, run))
                return 1;
            program.runs.push_back(run);
        }
    }
    const double loadAfter = loadAverage();

    std::printf("%d interleaved rounds, load %.1f before, %.1f after\n", rounds, loadBefore,
                loadAfter);
    std::printf("%-14s %12s %12s %14s\n", "median", "wall", "cpu", "resident");
    std::array<Figures, 3> figures;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        figures[i] = mediansOf(programs[i].runs);
        std::printf("%-14s %9.1f ms %9.1f ms %10.0f KiB\n", programs[i].title, figures[i].wallMs,
                    figures[i].cpuMs, figures[i].rssKiB);
    }
    const Figures &bare = figures[0];
    const Figures &text = figures[1];
    const Figures &sim = figures[2];
    std::printf("text floor / bare: cpu %.2fx resident %.2fx wall %.2fx\n", text.cpuMs / bare.cpuMs,
                text.rssKiB / bare.rssKiB, text.wallMs / bare.wallMs);
    std::printf("ratio-to-text cpu %.2fx resident %.2fx wall %.2fx\n", sim.cpuMs / text.cpuMs,
                sim.rssKiB / text.rssKiB, sim.wallMs / text.wallMs);
    return 0;
}
