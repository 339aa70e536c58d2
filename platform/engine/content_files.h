#pragma once
// How the loader finds and reads the files of the content folder. Content names its parts,
// templates and scenes, and tools name them on the command line: such a name is a file under
// the folder, never a way out of it. Reading refuses what could hang or exhaust the run before
// a byte is read: a FIFO, a device, a file larger than any content needs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pounce {

// The largest content file the loader reads (the whole game's scenes are a few hundred KB).
inline constexpr std::uintmax_t kMaxContentFileBytes = 64u << 20;

// Room the reader keeps past the end of a file's text: the quick parser reads up to this far
// ahead of the last byte, and with the room there it parses the text where it lies.
inline constexpr std::size_t kContentReadAhead = 64;

enum class FileRead { Ok, CannotOpen, Refused };

// Reads `file` whole into `text` (with kContentReadAhead bytes of room past its end). Refused (with
// `why` saying so) when it is not a regular file or is larger than kMaxContentFileBytes; CannotOpen
// when it does not exist or is unreadable.
FileRead readContentFile(const std::filesystem::path& file, std::string& text, std::string& why);

// The file DIR/FOLDER/NAME.json that content calls NAME, in `out`; or why NAME does not name
// a file inside DIR: an absolute path, a ".." step, an empty step or a NUL byte, or a symbolic
// link on the way that leads outside DIR.
std::optional<std::string> contentFileFor(const std::filesystem::path& dir, std::string_view folder,
                                          std::string_view name, std::filesystem::path& out);

}  // namespace pounce
