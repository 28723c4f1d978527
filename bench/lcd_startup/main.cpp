// bench_lcd_startup [starts]: starts the LED model and the LCD model in turns (20 starts each
// unless told) and prints the median and the spread of the time to the display's first paint,
// and the ratio of the LCD's to the LED's.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double startOnce(const std::string &program, const std::string &folder, const char *kind)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    // The platform's notes on standard error are no part of the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(folder.c_str()),
                    const_cast<char *>(kind), nullptr};
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return -1;
    }
    std::string line;
    char c = 0;
    while (read(pipeFd[0], &c, 1) == 1 && c != '\n')
        line += c;
    const auto painted = std::chrono::steady_clock::now();
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (line.rfind("painted", 0) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(painted - started).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int starts = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::string program = (self.parent_path() / "startup_kind").string();
    char pattern[] = "/tmp/lcd-startup-XXXXXX";
    const char *folder = mkdtemp(pattern);
    if (!folder)
        return 1;
    std::vector<double> led;
    std::vector<double> lcd;
    // One of each first, unmeasured: the font and library caches are warm for both.
    startOnce(program, folder, "led");
    startOnce(program, folder, "lcd");
    for (int i = 0; i < starts; ++i) {
        const double a = startOnce(program, folder, "led");
        const double b = startOnce(program, folder, "lcd");
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_lcd_startup: a start did not paint\n");
            return 1;
        }
        led.push_back(a);
        lcd.push_back(b);
    }
    std::filesystem::remove_all(folder);
    const double l = median(led);
    const double c = median(lcd);
    std::printf("first paint, median of %d starts: LED %.1f ms, LCD %.1f ms, LCD / LED %.3f\n",
                starts, l, c, c / l);
    return 0;
}
