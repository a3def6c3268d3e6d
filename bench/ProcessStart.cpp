/*
 * Times one start of a program by spawning it with its standard output tied to a pipe and reading
 * the moment it reports there. The clock is read just before the spawn, the pipe is drained to its
 * end, and only then is the child reaped. A result is returned only when a nonzero moment was read
 * and the program exited with 0.
 */
#include "ProcessStart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QProcessEnvironment>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

// The clock is the same for the whole system, so a moment the child reads from it can be set
// against one read here; 2 s and 5 ns give 2000000005.
long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The pointers lead into the byte arrays of `texts`, which must outlive them unchanged; the
// closing null marks the end for posix_spawn.
std::vector<char*> Pointers(QByteArrayList& texts) {
    std::vector<char*> pointers;
    for (QByteArray& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessStart StartUntilShown(const QString& program, const QStringList& arguments) {
    QByteArrayList argv{program.toLocal8Bit()};
    for (const QString& argument : arguments) argv.append(argument.toLocal8Bit());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("TF_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    QByteArrayList envp;
    for (const QString& entry : environment.toStringList()) envp.append(entry.toLocal8Bit());

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe for the program's report");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args = Pointers(argv), env = Pointers(envp);
    pid_t pid = 0;
    const long long started = MonotonicNanoseconds();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read loop below would never meet the end of the
    // pipe.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("the program did not start: " + program.toStdString());
    }
    FILE* report = fdopen(out[0], "r");
    long long shown = 0, peak = 0;
    char line[256];
    while (std::fgets(line, sizeof line, report))  // to its end, so the program never blocks
        std::sscanf(line, "shown %lld %lld", &shown, &peak);
    std::fclose(report);
    int status = 0;
    waitpid(pid, &status, 0);
    if (shown == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the program did not show its window: " + program.toStdString());
    // Nanoseconds become microseconds and kibibytes become mebibytes: 2500000 gives 2500, and
    // 51200 gives 50.
    return {static_cast<double>(shown - started) / 1000.0, static_cast<double>(peak) / 1024.0};
}
