#pragma once
// The sound of each clip the content names, as OpenAL buffers: read from the generated WAV of
// the same name the first time a source plays it, kept until the bank goes.
#include <map>
#include <set>
#include <string>

namespace pounce::audio {

class ClipBank {
  public:
    explicit ClipBank(std::string soundDir) : dir_(std::move(soundDir)) {}
    ~ClipBank();
    ClipBank(const ClipBank&) = delete;
    ClipBank& operator=(const ClipBank&) = delete;

    // The buffer of that clip; 0 (silence) when its file is missing or unreadable, which is
    // logged once per clip.
    unsigned buffer(const std::string& clip);

  private:
    std::string dir_;
    std::map<std::string, unsigned> buffers_;
    std::set<std::string> missing_;
};

}  // namespace pounce::audio
