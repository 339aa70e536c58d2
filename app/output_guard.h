#pragma once
// The files a run writes (its trace and its summary) must never be the files it reads or keeps:
// a `--summary prefs.db` would replace the player's saves with JSON before anyone noticed.
#include <string>
#include <vector>

namespace pounce::app {

struct OutputFile {
    std::string option;  // "--trace"
    std::string path;    // as given; "-" (standard output) and "" are never checked
};

// The files an output must not be: the preference file (and its -wal, -shm and -journal
// companions), the script, the recording played again and every file under the content folder.
struct GuardedFiles {
    std::string prefsPath;   // ":memory:" or "" for none
    std::string scriptPath;  // "" or "-" for none
    std::string contentDir;
    std::string replayPath;  // the recorded session played again (--replay); "" for none
};

// False with `error` (one line, naming the option and what the file is) when an output names a
// guarded file, by name or as the same file under another name (a link), or when two outputs
// name the same file. Nothing is opened for writing.
bool outputsAreSafe(const std::vector<OutputFile>& outputs, const GuardedFiles& guarded,
                    std::string& error);

}  // namespace pounce::app
