/*
 * Runs child processes: runChildren keeps up to a given number going and reports each end through
 * callbacks, and runCommand runs one and collects its output. Both start children through
 * SpawnSetup, which gives them clean signal settings and redirected streams. The pool is one loop
 * in the calling thread that starts, reaps, enforces deadlines, ticks and then sleeps until
 * something is due. SIGCHLD stays blocked throughout, so an end that comes before the sleep cuts
 * it short.
 */
#include "sweep/process_pool.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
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

// Returns only when no child it started is left. The callbacks run in this thread, so they need no
// locks, but a slow one delays the deadlines. jobs must be at least 1 for a child to start.
void runChildren(std::size_t count, int jobs, const PoolCallbacks& cb) {
    BlockChildSignal blocked;
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    auto lastTick = Clock::now();
    bool stopping = false;
    while (next < count || !running.empty()) {
        if (!stopping && cb.stop && cb.stop()) {
            stopping = true;
            // The children are only killed here; the loop goes on until waitpid has collected
            // them, so none stays a zombie.
            for (auto& [pid, r] : running)
                ::kill(pid, SIGKILL);
        }
        while (!stopping && next < count && running.size() < static_cast<std::size_t>(jobs)) {
            const std::size_t index = next++;
            const ChildLaunch child = cb.launch(index);
            SpawnSetup setup;
            setup.redirect(0, "");
            setup.redirect(1, child.stdoutFile);
            setup.redirect(2, child.stderrFile);
            auto argv = argvOf(child.argv);
            pid_t pid = 0;
            const auto started = Clock::now();
            const int rc =
                posix_spawn(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), environ);
            // posix_spawn returns the error number and does not use errno. The run is reported as
            // ended and takes up no slot, so the next one is tried at once.
            if (rc != 0) {
                ChildEnd end;
                end.startError =
                    std::string("cannot start ") + child.argv[0] + ": " + std::strerror(rc);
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
            // Takes any ended child of the process, so one started elsewhere at the same time
            // would lose its status here.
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
            // Tells our own kill at the deadline from a crash; the status alone shows SIGKILL for
            // both.
            end.timedOut = r.killed;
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
        // Goes back to fill the free slot first; sleeping now would leave it idle until the next
        // event.
        if (running.size() < static_cast<std::size_t>(jobs) && next < count && !stopping)
            continue;  // room for another child
        // Wait for a child's end, the next deadline or the next tick, whichever comes first.
        double wait = cb.tickSeconds;
        if (soonest) wait = std::min(wait, std::chrono::duration<double>(*soonest - now).count());
        // At least a millisecond, so a deadline about to pass does not make the loop spin.
        wait = std::max(wait, 0.001);
        timespec ts;
        // Whole seconds and the rest in nanoseconds: 1.25 becomes 1 and 250000000.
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
