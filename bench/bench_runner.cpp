// Runs commands side by side, alternating, and prints the medians of what each cost the
// machine: wall time, CPU time (user + system), peak resident memory, and bytes read.
//
//   bench_runner RUNS LABEL [--mark wall=1.05,cpu=1.10,rss=1.2] NAME1 CMD1 NAME2 CMD2 ...
//
// The first command is the reference: every other one is also given as a ratio to it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each command is run in a child process, and its cost is collected in two steps: the I/O counters
// while the child is a zombie, then the resource usage as it is reaped. main parses the marks and
// the name and command pairs, runs an untimed-in-the-table round, then gathers one Sample per
// command per round. Medians of those samples become table rows, and the second row's ratios are
// held against the marks. A Sample therefore holds measurements in one place and ratios in
// another.
struct Sample {
    double wall = 0, cpu = 0, rssMb = 0, readMb = 0;
};

struct Command {
    std::string name, shell;
    // A run that ends with any other status stops the whole benchmark.
    int expectedExit = 0;  // "name@1": the command is meant to end with status 1
    std::vector<Sample> samples;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the mean of the
// middle two: 1, 2, 4, 10 gives 3. The list must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Bytes the process asked the kernel to read, taken while it is a zombie, before reaping.
double readMegabytes(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    // The file holds pairs of a key and a number, so each turn consumes both to stay in step.
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "rchar:") return static_cast<double>(value) / 1e6;
    }
    // Negative marks a count that could not be read, as no real count is below zero.
    return -1;
}

Sample runOnce(const std::string& shell, int expectedExit) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // The exec makes the shell replace itself, so pid is the command itself and its counters
        // are not the shell's. A list such as "a; b" would run only a.
        execl("/bin/sh", "sh", "-c", ("exec " + shell).c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves the parent's copied stdio buffers unflushed.
        _exit(127);
    }
    siginfo_t info{};
    // WNOWAIT waits for the end but leaves the child unreaped, so its /proc entry is still there
    // for readMegabytes. The clock stops before that read, which keeps it out of the wall time.
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    const auto end = std::chrono::steady_clock::now();
    Sample s;
    s.readMb = readMegabytes(pid);
    int status = 0;
    rusage usage{};
    // Reaps the child and fetches its usage; its /proc entry is gone after this.
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedExit) {
        std::fprintf(stderr, "bench: command failed (%d): %s\n", WEXITSTATUS(status), shell.c_str());
        std::exit(1);
    }
    s.wall = std::chrono::duration<double>(end - start).count();
    s.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Linux gives ru_maxrss in units of 1024 bytes, while the read figure above is in millions of
    // bytes.
    s.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: bench_runner RUNS LABEL [--mark k=v,...] NAME CMD NAME CMD ...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::string label = argv[2];
    int i = 3;
    std::map<std::string, double> marks;
    if (std::string(argv[i]) == "--mark") {
        std::stringstream in(argv[i + 1]);
        // "wall=1.05,cpu=1.10" becomes two entries, wall at 1.05 and cpu at 1.10. A key that no
        // check below asks for has no effect.
        for (std::string kv; std::getline(in, kv, ',');) {
            const auto eq = kv.find('=');
            marks[kv.substr(0, eq)] = std::atof(kv.c_str() + eq + 1);
        }
        i += 2;
    }
    std::vector<Command> commands;
    for (; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        int expected = 0;
        // The last @ counts, so "a@b@1" is named "a@b" and expects 1. The number is read before
        // the name is cut short.
        if (const auto at = name.rfind('@'); at != std::string::npos) {
            expected = std::atoi(name.c_str() + at + 1);
            name.resize(at);
        }
        commands.push_back({name, argv[i + 1], expected, {}});
    }

    // One warm-up round fills the page cache, so every command reads from memory alike.
    for (auto& c : commands) runOnce(c.shell, c.expectedExit);
    for (int r = 0; r < runs; ++r) {
        // Going round the commands inside each run spreads a slow change in machine load over them
        // all.
        for (auto& c : commands) c.samples.push_back(runOnce(c.shell, c.expectedExit));
    }

    bool allMet = true;
    std::printf("\n%s (median of %d, alternating)\n\n", label.c_str(), runs);
    std::printf("| command | wall s | CPU s | peak MB | read MB | wall ratio | CPU ratio | peak ratio |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    Sample ref, second, secondAbsolute;
    for (std::size_t k = 0; k < commands.size(); ++k) {
        // Each field gets its own median, so one row can combine figures from different runs.
        auto pick = [&](double Sample::*field) {
            std::vector<double> v;
            for (const auto& s : commands[k].samples) v.push_back(s.*field);
            return median(v);
        };
        const Sample m{pick(&Sample::wall), pick(&Sample::cpu), pick(&Sample::rssMb), pick(&Sample::readMb)};
        if (k == 0) ref = m;
        std::printf("| %s | %.3f | %.3f | %.0f | %.1f |", commands[k].name.c_str(), m.wall, m.cpu, m.rssMb, m.readMb);
        if (k == 0) {
            std::printf(" | | |\n");
            continue;
        }
        const double wr = m.wall / ref.wall, cr = m.cpu / ref.cpu, pr = m.rssMb / ref.rssMb;
        std::printf(" %.3f | %.3f | %.2f |\n", wr, cr, pr);
        if (k == 1) {
            // These slots now hold ratios to the first command, not seconds or megabytes.
            second = {wr, cr, pr, 0};
            secondAbsolute = m;
        }
    }
    // Marks apply to the second command against the first.
    auto check = [&](const char* key, const char* how, double value, auto met) {
        const auto it = marks.find(key);
        // A mark that was not given prints nothing and cannot fail the run.
        if (it == marks.end()) return;
        const bool ok = met(it->second);
        allMet = allMet && ok;
        std::printf("- %s %s %.2f: %.3f, %s\n", key, how, it->second, value, ok ? "met" : "MISSED");
    };
    if (!marks.empty()) std::printf("\n");
    check("wall", "ratio at most", second.wall, [&](double m) { return second.wall <= m; });
    check("cpu", "ratio at most", second.cpu, [&](double m) { return second.cpu <= m; });
    check("rss", "ratio at most", second.rssMb, [&](double m) { return second.rssMb <= m; });
    // The inverse of the wall ratio: 0.5 is a speedup of 2.
    check("speedup", "at least", 1.0 / second.wall, [&](double m) { return 1.0 / second.wall >= m; });
    // A mark of 0.05 accepts wall ratios from 0.95 to 1.05.
    check("near", "wall ratio within", second.wall, [&](double m) { return std::abs(second.wall - 1.0) <= m; });
    check("peakmb", "peak MB at most", secondAbsolute.rssMb, [&](double m) { return secondAbsolute.rssMb <= m; });
    check("readmb", "MB read at most", secondAbsolute.readMb, [&](double m) { return secondAbsolute.readMb <= m; });
    // Status 3 tells a missed mark from a failed command (1) and bad usage (2).
    return allMet ? 0 : 3;
}
