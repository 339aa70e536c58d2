// A recorded session played again headless (`pounce play --replay`): a minute in "Dry" of busy
// hands, the stick and the camera moving in every frame and the gun firing in bursts, written
// with the recorder's own writer. Beside it the same minute played live: the same requests
// handed to the game at the same frames, without reading a file, checkpoints or the command
// around it, which is what the replay costs on top of the game. `x_real_time` is seconds of play
// per second of the process's CPU time, start-up included, as the autoplay's benchmark counts
// it, so the three compare.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "folder_fingerprint.h"
#include "play.h"
#include "replay/recording.h"
#include "replay/replay_run.h"
#include "replay/session_requests.h"
#include "session.h"

namespace {

using namespace pounce;
using app::replay::Request;

double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr std::int64_t kFrames = 60 * 60;

std::string busyMinute() {
    const std::string file =
        (std::filesystem::temp_directory_path() / "pounce_replay_bench.rec").string();
    app::replay::Start start;
    start.contentFingerprint = app::folderFingerprint(POUNCE_CONTENT_DIR);
    start.scene = "Dry";
    app::replay::RecordingWriter w;
    std::string error;
    if (!w.open(file, start, error)) return "";
    const auto axis = [&](std::int64_t f, const char* name, float v) {
        Request r;
        r.kind = Request::Kind::Axis;
        r.frame = f;
        r.name = name;
        r.value = v;
        w.add(r);
    };
    for (std::int64_t f = 1; f <= kFrames; ++f) {
        axis(f, "Mouse X", 0.1f * static_cast<float>(f % 9 - 4));
        axis(f, "Mouse Y", 0.1f * static_cast<float>(f % 5 - 2));
        if (f % 20 == 0) axis(f, "Vertical", (f / 20) % 3 == 0 ? 0.0f : 1.0f);
        if (f % 45 == 0) axis(f, "Horizontal", static_cast<float>((f / 45) % 3) - 1.0f);
        if (f % 30 == 0) {
            Request r;
            r.kind = Request::Kind::Button;
            r.frame = f;
            r.name = "Fire1";
            r.down = (f / 30) % 2 == 1;
            w.add(r);
        }
    }
    return w.finish(kFrames) ? file : "";
}

void BM_ReplayBusyMinute(benchmark::State& state) {
    const std::string file = busyMinute();
    if (file.empty()) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    double played = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const double cpuStart = processSeconds();
        app::PlayOptions o;
        o.session.contentDir = POUNCE_CONTENT_DIR;
        o.replay = file;
        std::ostringstream out, err;
        if (app::replay::runReplay(o, out, err) != 0) {
            state.SkipWithError(("the replay failed: " + err.str()).c_str());
            return;
        }
        cpu += processSeconds() - cpuStart;
        played += static_cast<double>(kFrames) / 60.0;
    }
    std::remove(file.c_str());
    state.counters["x_real_time"] = played / cpu;
}
BENCHMARK(BM_ReplayBusyMinute)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Hands the requests to the game at their frames, as the window would.
class LiveHands : public System {
  public:
    LiveHands(Engine& engine, const std::vector<Request>& requests)
        : engine_(engine), requests_(requests) {}
    void frameEnd() override {
        const std::int64_t frame = engine_.time().frameCount;
        while (next_ < requests_.size() && requests_[next_].frame <= frame)
            app::replay::applyRequest(engine_, requests_[next_++]);
    }

  private:
    Engine& engine_;
    const std::vector<Request>& requests_;
    std::size_t next_ = 0;
};

void BM_PlayBusyMinuteLive(benchmark::State& state) {
    const std::string file = busyMinute();
    auto rec = app::replay::readRecording(file);
    std::remove(file.c_str());
    if (!rec) {
        state.SkipWithError(rec.error().c_str());
        return;
    }
    double played = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const double cpuStart = processSeconds();
        app::SessionOptions o;
        o.contentDir = POUNCE_CONTENT_DIR;
        o.prefsPath = ":memory:";
        o.scene = "Dry";
        std::string error;
        auto session = app::Session::start(o, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        Engine& engine = session->engine();
        engine.addSystem(std::make_unique<LiveHands>(engine, rec->requests));
        while (engine.time().frameCount < kFrames)
            engine.frame();
        session.reset();
        cpu += processSeconds() - cpuStart;
        played += static_cast<double>(kFrames) / 60.0;
    }
    state.counters["x_real_time"] = played / cpu;
}
BENCHMARK(BM_PlayBusyMinuteLive)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
