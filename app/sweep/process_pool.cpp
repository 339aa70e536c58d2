#include "sweep/process_pool.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

extern char** environ;

namespace pounce::app::sweep {

namespace {

using Clock = std::chrono::steady_clock;

// posix_spawn's attributes and file actions, released however the start goes.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
        // The child starts with no signal blocked and the usual dispositions, whatever the
        // sweep does with SIGCHLD and SIGINT.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    // An empty name means /dev/null. Output files are created or emptied, so nothing from an
    // earlier run stays in them.
    void redirect(int fd, const std::string& file) {
        const char* path = file.empty() ? "/dev/null" : file.c_str();
        const int flags = fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
        posix_spawn_file_actions_addopen(&actions, fd, path, flags, 0644);
    }
};

// The pointers lead into the strings of args, which must outlive the result and stay unchanged.
// The closing null marks the end of the list for posix_spawn.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> out;
    for (const std::string& a : args)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Starts a child of the sweep. fork and exec rather than posix_spawn, for what the child sets up
// for itself between the two: it dies with the sweep (PR_SET_PDEATHSIG, then a look that the
// sweep did not die before that), and it carries its own time limit (an alarm, which exec keeps,
// a little past the sweep's deadline), so that no run outlives a sweep that was killed. Between
// fork and exec only async-signal-safe calls; everything is made ready before the fork.
pid_t startChild(const ChildLaunch& child, std::string& error) {
    auto argv = argvOf(child.argv);
    const char* out = child.stdoutFile.empty() ? "/dev/null" : child.stdoutFile.c_str();
    const char* err = child.stderrFile.empty() ? "/dev/null" : child.stderrFile.c_str();
    const pid_t parent = ::getpid();
    const unsigned alarmSeconds =
        child.timeLimit > 0 ? static_cast<unsigned>(std::min(std::ceil(child.timeLimit) + 1.0, 1e9))
                            : 0;
    int report[2];  // the child writes exec's errno here; closed on exec
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start ") + child.argv[0] + ": " + std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        // No signal blocked and the usual dispositions, whatever the sweep does with SIGCHLD
        // and SIGINT.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            ::sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        int failure = 0;
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) failure = errno;
        if (::getppid() != parent) ::_exit(127);  // the sweep is gone already
        auto onto = [&failure](const char* path, int flags, int fd) {
            const int opened = ::open(path, flags | O_CLOEXEC, 0644);
            if (opened < 0 || ::dup2(opened, fd) < 0) {
                if (failure == 0) failure = errno;
            }
            if (opened >= 0 && opened != fd) ::close(opened);
        };
        onto("/dev/null", O_RDONLY, 0);
        onto(out, O_WRONLY | O_CREAT | O_TRUNC, 1);
        onto(err, O_WRONLY | O_CREAT | O_TRUNC, 2);
        if (failure == 0) {
            if (alarmSeconds > 0) ::alarm(alarmSeconds);
            ::execve(argv[0], argv.data(), environ);
            failure = errno;
        }
        [[maybe_unused]] ssize_t wrote = ::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(report[1]);
    int failure = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        error = std::string("cannot start ") + child.argv[0] + ": " + std::strerror(failure);
        return -1;
    }
    return pid;
}

struct Running {
    std::size_t index;
    Clock::time_point started;
    std::optional<Clock::time_point> deadline;
    bool killed = false;
};

// SIGCHLD blocked for as long as children run, so that a child's end is never missed between
// a look for ended children and the wait for the next.
class BlockChildSignal {
  public:
    BlockChildSignal() {
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGCHLD);
        pthread_sigmask(SIG_BLOCK, &s, &old_);
    }
    ~BlockChildSignal() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

  private:
    sigset_t old_;
};

}  // namespace

void runChildren(std::size_t count, int jobs, const PoolCallbacks& cb) {
    BlockChildSignal blocked;
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    auto lastTick = Clock::now();
    bool stopping = false;
    while (next < count || !running.empty()) {
        if (!stopping && cb.stop && cb.stop()) {
            stopping = true;
            for (auto& [pid, r] : running)
                ::kill(pid, SIGKILL);
        }
        while (!stopping && next < count && running.size() < static_cast<std::size_t>(jobs)) {
            const std::size_t index = next++;
            const ChildLaunch child = cb.launch(index);
            const auto started = Clock::now();
            std::string startError;
            const pid_t pid = startChild(child, startError);
            if (pid < 0) {
                ChildEnd end;
                end.startError = startError;
                cb.done(index, end);
                continue;
            }
            Running r{index, started, std::nullopt};
            if (child.timeLimit > 0)
                r.deadline = started + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(child.timeLimit));
            running.emplace(pid, r);
        }
        // Children that ended.
        for (;;) {
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, WNOHANG);
            if (pid <= 0) break;
            auto it = running.find(pid);
            if (it == running.end()) continue;  // not one of ours
            const Running r = it->second;
            running.erase(it);
            if (stopping) continue;  // stopped by us: nothing to report
            ChildEnd end;
            end.wallSeconds = std::chrono::duration<double>(Clock::now() - r.started).count();
            if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
            // Its own alarm, when the sweep was too late to stop it at the deadline.
            end.timedOut = r.killed || (r.deadline && end.signal == SIGALRM);
            cb.done(r.index, end);
        }
        // Children past their limit.
        const auto now = Clock::now();
        std::optional<Clock::time_point> soonest;
        for (auto& [pid, r] : running) {
            if (!r.deadline || r.killed) continue;
            if (now >= *r.deadline) {
                ::kill(pid, SIGKILL);
                r.killed = true;
            } else if (!soonest || *r.deadline < *soonest) {
                soonest = r.deadline;
            }
        }
        if (cb.tick && now - lastTick >= std::chrono::duration<double>(cb.tickSeconds)) {
            cb.tick();
            lastTick = now;
        }
        if (running.empty() && (stopping || next >= count)) break;
        if (running.size() < static_cast<std::size_t>(jobs) && next < count && !stopping)
            continue;  // room for another child
        // Wait for a child's end, the next deadline or the next tick, whichever comes first.
        double wait = cb.tickSeconds;
        if (soonest) wait = std::min(wait, std::chrono::duration<double>(*soonest - now).count());
        wait = std::max(wait, 0.001);
        timespec ts;
        ts.tv_sec = static_cast<time_t>(wait);
        ts.tv_nsec = static_cast<long>((wait - std::floor(wait)) * 1e9);
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGCHLD);
        sigtimedwait(&s, nullptr, &ts);  // a signal, the time, or an interruption: look again
    }
}

// Looks the program up in PATH, unlike runChildren, which takes argv[0] as a path. There is no
// time limit: it waits as long as the command holds its output open.
CommandResult runCommand(const std::vector<std::string>& args, bool withErrors,
                         const std::string& workDir) {
    CommandResult result;
    int fds[2];
    // Close-on-exec keeps the pipe's own ends out of the child; the copies made by dup2 do not
    // carry the flag and stay open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        result.startError = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    SpawnSetup setup;
    setup.redirect(0, "");
    posix_spawn_file_actions_adddup2(&setup.actions, fds[1], 1);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&setup.actions, fds[1], 2);
    else
        setup.redirect(2, "");
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, workDir.c_str());
    auto argv = argvOf(args);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), environ);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        result.startError = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
        return result;
    }
    char buf[4096];
    // Read to the end before waiting: a child with more output than the pipe holds would block on
    // writing and never exit.
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // -1 stands for an end without an exit code, such as a signal.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Linux only, through /proc; an empty string means the link could not be read.
std::string selfPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

int availableCores() {
    // Counts the processors this process may run on, which can be fewer than the machine has. The
    // fallback may report 0 when unknown, hence the floor of 1.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace pounce::app::sweep
