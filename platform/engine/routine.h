#pragma once
// Timed routines as C++20 coroutines. A routine is a function returning Routine that waits
// with co_await NextFrame{}, WaitSeconds{s} (game time) or WaitRealtime{s} (unscaled time).
#include <coroutine>
#include <exception>
#include <utility>

namespace pounce {

enum class WaitKind { None, Frame, GameTime, Realtime };

struct RoutineState {
    WaitKind wait = WaitKind::None;
    double until = 0.0;        // game or unscaled time at which a timed wait ends
    long long sinceFrame = 0;  // frame in which the wait began; no resume within that frame
};

class Routine {
  public:
    struct promise_type {
        RoutineState state;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

// Awaitables. They record the wait in the promise; the scheduler resumes when it is over.
double routineGameTime();
double routineRealtime();
long long routineFrame();

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().state = {WaitKind::Frame, 0.0, routineFrame()};
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().state = {WaitKind::GameTime, routineGameTime() + seconds, routineFrame()};
    }
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().state = {WaitKind::Realtime, routineRealtime() + seconds, routineFrame()};
    }
    void await_resume() const noexcept {}
};

}  // namespace pounce
