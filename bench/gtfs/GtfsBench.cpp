// The size the tool is built for: a feed of 5,000 stops, 300 routes and a million stop times,
// with a fare rule for every pair of stops along each route (zone = stop, as many operators
// publish), readings for every stop. Each run is a child process, so its time is the user's
// wait and its peak resident memory is the kernel's count for that process alone.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>
#include <zip.h>

// Builds a synthetic GTFS feed in a temporary folder, zips it, and times the import tool on both
// forms. Control passes through three levels of process: main generates the feed, then starts this
// same program again with --measure, and that process starts the tool once per run. The levels
// share only the temporary folder, so the names feed, feed.zip and out must be the same in main
// and in measure. The folder goes when main returns, which is why main waits for the measuring
// process first.
extern char **environ;

namespace {

constexpr int Stops = 5000;
constexpr int Routes = 300;
constexpr int StopsPerTrip = 40;
constexpr int TripsPerRoute = 84; // 300 x 84 x 40 = 1,008,000 stop times

// Each route starts 16 stops after the one before and is 40 long, so neighbours share 24 stops:
// route 0 has stops 0 to 39, route 1 has 16 to 55. The last route ends at 299 x 16 + 39 = 4823, so
// the remainder matters only if the constants grow; it keeps every index below Stops.
int routeStop(int route, int i)
{
    return (route * 16 + i) % Stops;
}

// Writes the bytes as they are and ends the program on failure, so no run is timed on a partly
// written feed. The length is compared in bytes, not characters, as the text is UTF-8.
void writeText(const QString &path, const std::string &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Builds each table whole in memory before writing it, which makes this process large. Ids are
// derived from indexes alone, so tables refer to each other without a lookup and every run of the
// program yields the same feed.
void generate(const QString &folder)
{
    std::string stops = "stop_id,stop_name,stop_lat,stop_lon,zone_id\n";
    std::string translations =
        "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n";
    for (int s = 0; s < Stops; ++s) {
        const std::string id = "S" + std::to_string(s);
        stops += id + ",停留所" + std::to_string(s) + "番,35.6,139.7," + id + "\n";
        translations +=
            "stops,stop_name,ja-Hrkt,ていりゅうじょ" + std::to_string(s) + "ばん," + id + ",,\n";
        translations += "stops,stop_name,en,Stop " + std::to_string(s) + "," + id + ",,\n";
    }
    writeText(folder + "/stops.txt", stops);
    writeText(folder + "/translations.txt", translations);

    std::string routes = "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    std::string trips = "route_id,service_id,trip_id,trip_headsign,direction_id\n";
    std::string times =
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\n";
    std::string attributes = "fare_id,price,currency_type,payment_method,transfers\n";
    std::string rules = "fare_id,route_id,origin_id,destination_id\n";
    // 56 bytes a row is more than the longest one takes (39, as for R299_83), so about 56 MB is
    // set aside once and the string is not copied as it grows.
    times.reserve(std::size_t(Routes) * TripsPerRoute * StopsPerTrip * 56);
    // Must cover every price the rules below use: they run from 160 for adjacent stops to 150 + 10
    // x 39 = 540 for the two ends. More than 136 stops per trip would go past 1500 and name fares
    // that are not here.
    for (int price = 150; price <= 1500; price += 10)
        attributes += "F" + std::to_string(price) + "," + std::to_string(price) + ",JPY,0,0\n";
    for (int r = 0; r < Routes; ++r) {
        const std::string route = "R" + std::to_string(r);
        routes += route + ",A," + std::to_string(r) + ",系統" + std::to_string(r) + ",3\n";
        for (int i = 0; i < StopsPerTrip; ++i) {
            // Both orders of a pair get a rule, since odd trips run the route backwards: 40 x 39 =
            // 1,560 rules a route.
            for (int j = 0; j < StopsPerTrip; ++j) {
                if (i == j)
                    continue;
                const int price = 150 + 10 * std::abs(i - j);
                rules += "F" + std::to_string(price) + "," + route + ",S" +
                         std::to_string(routeStop(r, i)) + ",S" + std::to_string(routeStop(r, j)) +
                         "\n";
            }
        }
        for (int t = 0; t < TripsPerRoute; ++t) {
            const int direction = t % 2;
            const std::string trip = route + "_" + std::to_string(t);
            trips += route + ",平日," + trip + "," + (direction ? "駅前" : "団地") + "," +
                     std::to_string(direction) + "\n";
            for (int i = 0; i < StopsPerTrip; ++i) {
                const int stop = routeStop(r, direction ? StopsPerTrip - 1 - i : i);
                // Trips leave every 10 minutes from 06:00 and take 2 minutes a stop. The latest
                // time is 360 + 830 + 78 = 1268 minutes, 21:08, so no trip passes midnight.
                const int minute = 360 + t * 10 + i * 2;
                char clock[16];
                std::snprintf(clock, sizeof clock, "%02d:%02d:00", minute / 60, minute % 60);
                // Sequence numbers start at 1. The last stop has pickup type 1, no boarding, in
                // either direction.
                times += trip + "," + clock + "," + clock + ",S" + std::to_string(stop) + "," +
                         std::to_string(i + 1) + "," + (i == StopsPerTrip - 1 ? "1" : "0") + ",0\n";
            }
        }
    }
    writeText(folder + "/routes.txt", routes);
    writeText(folder + "/trips.txt", trips);
    writeText(folder + "/stop_times.txt", times);
    writeText(folder + "/fare_attributes.txt", attributes);
    writeText(folder + "/fare_rules.txt", rules);
}

// Entries are added under their bare file names, which puts the tables at the root of the archive.
void zipFolder(const QString &folder, const QString &zipPath)
{
    int code = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        std::fprintf(stderr, "cannot make the zip\n");
        std::exit(1);
    }
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        // libzip only notes the path here and reads the file during zip_close, so the folder must
        // stay unchanged until then, and read errors surface there.
        zip_source_t *source =
            zip_source_file(archive, QFile::encodeName(folder + "/" + name).constData(), 0, -1);
        zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "cannot write the zip\n");
        std::exit(1);
    }
}

// The defaults stand for a tool that could not be started; -1 also marks one ended by a signal.
struct Run
{
    double seconds = 0;
    long peakKiB = 0;
    int exitCode = -1;
};

Run runTool(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    std::string program = FARUNA_GTFS_PROGRAM;
    argv.push_back(program.data());
    // The argument array needs writable strings, and its pointers must stay valid until the spawn.
    // They are taken only once this vector is complete.
    std::vector<std::string> copies = args;
    for (std::string &arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool's output is discarded, so the speed of a terminal does not enter the time.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    // Started before the spawn, so creating the process counts too.
    timer.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where RUSAGE_CHILDREN would give the largest of all
    // children so far. Linux counts ru_maxrss in KiB.
    wait4(pid, &status, 0, &usage);
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.peakKiB = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Needs at least one run, which both callers of the count ensure by raising it to 1. With an even
// number the median is the upper of the middle two: the third of four.
void report(const char *what, const std::vector<std::string> &args, int runs)
{
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(runTool(args));
    std::sort(all.begin(), all.end(),
              [](const Run &a, const Run &b) { return a.seconds < b.seconds; });
    const Run &median = all[all.size() / 2];
    // The peak is the worst of all runs, while time and exit code come from the median run.
    long peak = 0;
    for (const Run &run : all)
        peak = std::max(peak, run.peakKiB);
    std::printf("%-28s best %6.3f s  median %6.3f s  peak resident %7.1f MB  exit %d  %s\n", what,
                all.front().seconds, median.seconds, double(peak) / 1024.0, median.exitCode,
                median.seconds < 5.0 && peak < 500 * 1024 ? "within 5 s / 500 MB"
                                                          : "OVER THE GOAL");
}

// Runs the tool and reports, in a process of its own: a child's peak resident memory includes
// that of the process it was started from, so the runs start from one that never held the
// generated feed.
int measure(const std::string &dir, int runs)
{
    const std::string zip = dir + "/feed.zip";
    const std::string folder = dir + "/feed";
    const std::string out = dir + "/out";
    // The last trip of the last route: its stop times end the file.
    const std::string trip =
        "R" + std::to_string(Routes - 1) + "_" + std::to_string(TripsPerRoute - 1);
    for (const auto &[name, path] : {std::pair{"zip", zip}, std::pair{"folder", folder}}) {
        report((std::string("--list (") + name + ")").c_str(), {path, "--list"}, runs);
        // 299 is the short name generate gives the last route, so it has to change together with
        // Routes.
        report((std::string("--trip (") + name + ")").c_str(),
               {path, "--trip", trip, "--route", "299", "--out", out}, runs);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Checked before anything else is set up, so the measuring process stays small.
    if (argc == 4 && std::string(argv[1]) == "--measure")
        return measure(argv[2], std::max(1, std::atoi(argv[3])));

    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    QDir().mkpath(folder);
    QDir().mkpath(dir.filePath("out"));
    QElapsedTimer timer;
    timer.start();
    generate(folder);
    const QString zip = dir.filePath("feed.zip");
    zipFolder(folder, zip);
    qint64 folderBytes = 0;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
        folderBytes += info.size();
    std::printf("feed: %d stops, %d routes, %d trips, %d stop times, %d fare rules; "
                "%.1f MB unpacked, %.1f MB zipped (made in %.1f s)\n",
                Stops, Routes, Routes * TripsPerRoute, Routes * TripsPerRoute * StopsPerTrip,
                Routes * StopsPerTrip * (StopsPerTrip - 1), double(folderBytes) / 1e6,
                double(QFileInfo(zip).size()) / 1e6, double(timer.elapsed()) / 1000.0);
    // The child writes to the same standard output; text still buffered here would otherwise
    // appear after its report when the output goes to a file or pipe.
    std::fflush(stdout);

    std::string self = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    std::string flag = "--measure";
    std::string where = QFile::encodeName(dir.path()).toStdString();
    std::string count = std::to_string(runs);
    char *args[] = {self.data(), flag.data(), where.data(), count.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args, environ) != 0)
        return 1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
