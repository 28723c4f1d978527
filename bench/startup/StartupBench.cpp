// Starts the simulator, the bare Qt window program and the bare window with text many times
// each, and measures from the outside the time from process start to the first paint of the main
// window, and the resident memory the program reports at that moment. Prints them side by side
// with their ratios to the bare window.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    double ms = 0;
    long rssKiB = 0;
};

std::filesystem::path programFolder;
std::map<std::string, std::vector<Run>> runs;

// One start: spawn, wait for the "painted <rss>" line, then reap the process.
bool startOnce(const std::string &program, Run &run)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    const std::string path = (programFolder / program).string();
    char *argv[] = {const_cast<char *>(path.c_str()), nullptr};

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return false;
    }
    std::string line;
    char c = 0;
    while (read(pipeFd[0], &c, 1) == 1 && c != '\n')
        line += c;
    const auto painted = std::chrono::steady_clock::now();
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    long rss = 0;
    if (std::sscanf(line.c_str(), "painted %ld", &rss) != 1)
        return false;
    run.ms = std::chrono::duration<double, std::milli>(painted - started).count();
    run.rssKiB = rss;
    return true;
}

// The simulator's settings file, written once by the simulator itself before the measured starts.
bool writeSettings()
{
    const std::string path = (programFolder / "startup_faruna").string();
    char option[] = "--write-settings";
    char *argv[] = {const_cast<char *>(path.c_str()), option, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartUp(benchmark::State &state, const std::string &program)
{
    std::vector<Run> &mine = runs[program];
    for (auto _ : state) {
        Run run;
        if (!startOnce(program, run)) {
            state.SkipWithError(("cannot run " + program).c_str());
            break;
        }
        state.SetIterationTime(run.ms / 1000.0);
        mine.push_back(run);
    }
    long rssSum = 0;
    for (const Run &r : mine)
        rssSum += r.rssKiB;
    if (!mine.empty())
        state.counters["rss_KiB"] = double(rssSum) / double(mine.size());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printSummary()
{
    struct Figures
    {
        double ms;
        double rss;
    };
    std::map<std::string, Figures> figures;
    for (const auto &[program, list] : runs) {
        std::vector<double> ms, rss;
        for (const Run &r : list) {
            ms.push_back(r.ms);
            rss.push_back(double(r.rssKiB));
        }
        figures[program] = {median(ms), median(rss)};
    }
    const Figures bare = figures["startup_bare"];
    const Figures text = figures["startup_text"];
    const Figures sim = figures["startup_faruna"];
    std::printf("\n%-22s %14s %14s\n", "median of runs", "first paint", "resident");
    std::printf("%-22s %11.1f ms %10.0f KiB\n", "bare window", bare.ms, bare.rss);
    std::printf("%-22s %11.1f ms %10.0f KiB\n", "bare with text", text.ms, text.rss);
    std::printf("%-22s %11.1f ms %10.0f KiB\n", "faruna", sim.ms, sim.rss);
    if (bare.ms > 0 && bare.rss > 0) {
        std::printf("%-22s %13.2fx %13.2fx\n", "bare with text / bare", text.ms / bare.ms,
                    text.rss / bare.rss);
        std::printf("%-22s %13.2fx %13.2fx   (goal: at most 1.25x and 1.3x)\n", "faruna / bare",
                    sim.ms / bare.ms, sim.rss / bare.rss);
    }
}

} // namespace

int main(int argc, char **argv)
{
    programFolder = std::filesystem::canonical("/proc/self/exe").parent_path();
    for (const char *program : {"startup_bare", "startup_text", "startup_faruna"}) {
        benchmark::RegisterBenchmark(program, BM_StartUp, std::string(program))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    if (!writeSettings())
        std::fprintf(stderr, "no settings file could be written: the simulator starts as at its "
                             "first run\n");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
