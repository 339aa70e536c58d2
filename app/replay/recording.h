#pragma once
// A recorded session: what the game read from the window, frame by frame, and what it started
// from, so that the session plays again headless exactly as it went.
//
// The file is text, one line each: the format's name and version, the start as one JSON object
// (content fingerprint, seed, frame step, first scene, tuning changes, the store's values, the
// frame the recording starts after), then the requests. A request line may begin with the frames
// gone by since the line before (none: the same frame); names and object paths are given a
// number by an `n` line the first time they are used, so a held stick or a drag costs a few
// bytes a frame:
//
//   3 k W 1          key W down, three frames on      m 1 0      mouse button 1 up
//   n 0 Mouse X      name 0 is "Mouse X"              a 0 0.3    axis 0 to 0.3
//   b 2 1            button 2 down                    p 5        press the button on object 5
//   t 5 1 / s 5 0.25 toggle on / slider to 0.25       g 5 / D 5 x y z / e 5   a drag's begin, move,
//   end q                the window asked the game to quit c 1f3a...        the run's fingerprint
//   so far (the trace's events), once a second end              the last frame of the session
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "engine/result.h"

namespace pounce::app::replay {

inline constexpr const char* kFormatName = "pounce-recording";
inline constexpr int kFormatVersion = 1;

// One change the window asked of the game at the end of a frame; the next frame samples it.
struct Request {
    enum class Kind {
        Key,        // `name` a key's name, `down`
        Mouse,      // `code` the engine's mouse button, `down`
        Axis,       // `name`, `value`: on the virtual input layer and the engine alike
        Button,     // `name`, `down`: the same
        Press,      // `name` an object's path: its button is pressed
        Toggle,     // `name`, `down` (on)
        Slide,      // `name`, `value`
        BeginDrag,  // `name`
        Drag,       // `name`, `by`
        EndDrag,    // `name`
        Quit,
    };
    Kind kind = Kind::Key;
    std::int64_t frame = 0;  // the engine's frame count at whose end it came
    std::string name;
    int code = 0;
    bool down = false;
    float value = 0.0f;
    float by[3] = {0.0f, 0.0f, 0.0f};
    bool operator==(const Request& o) const;
};

struct Start {
    int version = kFormatVersion;
    std::string contentFingerprint;
    std::uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;
    std::string scene;              // empty: build index 0
    std::vector<std::string> sets;  // --set TARGET=VALUE, as given
    std::vector<StoredValue> store;
    std::int64_t firstFrame = 0;  // the engine's frame count when the recording began
    std::string script;           // the script the window ran, if any (its name, for the summary)
};

struct Checkpoint {
    std::int64_t frame = 0;
    std::uint64_t fingerprint = 0;
};

struct Recording {
    Start start;
    std::vector<Request> requests;  // in the order they came
    std::vector<Checkpoint> checkpoints;
    std::optional<std::int64_t> lastFrame;  // none: the session ended without a word (a crash)
    int linesNotUnderstood = 0;             // read with `anyVersion`: lines passed over
};

// Reads a recording; a fault names the file and the line. A file of another format version
// fails, saying which version it is, unless `anyVersion`: then it is read as far as this
// version understands it, and the lines it does not are passed over and counted.
Result<Recording> readRecording(const std::string& file, bool anyVersion = false);

// Writes a recording as the session goes: every line is written at once (a crash keeps what
// came before it), the buffer given to the file at every checkpoint.
class RecordingWriter {
  public:
    // False with `error` when the file cannot be written.
    bool open(const std::string& file, const Start& start, std::string& error);
    void add(const Request& r);
    void checkpoint(const Checkpoint& c);
    // The session's last frame; the file is complete and closed. False when writing failed.
    bool finish(std::int64_t lastFrame);
    bool isOpen() const { return out_.is_open(); }

  private:
    void frameTo(std::int64_t frame);
    int idOf(const std::string& name);

    std::ofstream out_;
    std::int64_t frame_ = 0;
    std::map<std::string, int> ids_;
};

}  // namespace pounce::app::replay
