/*
 * Converts mono float samples to the bytes of a 16-bit WAV and parses such bytes back into
 * samples. The writer emits a fixed 44-byte header and then the samples, byte by byte in
 * little-endian order, so the host's own byte order doesn't matter. The reader walks the chunks,
 * steps over kinds it doesn't use and returns as soon as it has the data chunk. Every failure, an
 * unopened file included, gives the same empty result.
 */
#include "wav.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace {
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}
std::uint32_t get32(const std::uint8_t* p) {
    // The top byte is widened to unsigned first, since shifting 0x80 or more by 24 would overflow
    // a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

std::vector<std::uint8_t> encodeWav(const std::vector<float>& mono, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(mono.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. Three samples
    // give 6 data bytes, a size of 42 and a file of 50.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate * 2));
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : mono) {
        // Clamping comes before the conversion, which would otherwise wrap loud samples to the
        // opposite sign. Full scale is 32767 both ways, so -32768 is not written.
        const float clamped = std::fmax(-1.0f, std::fmin(1.0f, s));
        put16(out, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(std::lround(clamped * 32767.0f))));
    }
    return out;
}

std::optional<PcmSound> decodeWav(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    PcmSound sound;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t size = get32(chunk + 4);
        const std::size_t body = at + 8;
        // The wave writer of a streaming mixer may leave the data size unset (0 or all ones)
        // until it closes; such a chunk runs to the end of the file.
        std::size_t available = bytes.size() - body;
        // A chunk that claims more than the file holds is cut to what is there, which keeps the
        // reads below within the buffer.
        std::size_t length = size <= available ? size : available;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return std::nullopt;
            const std::uint16_t format = get16(chunk + 8);
            sound.channels = get16(chunk + 10);
            sound.rate = static_cast<int>(get32(chunk + 12));
            const std::uint16_t bits = get16(chunk + 22);
            // 0xFFFE is the extensible form: still PCM when the bits say 16.
            if ((format != 1 && format != 0xFFFE) || bits != 16 || sound.channels < 1)
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            if (size == 0 || size == 0xFFFFFFFFu) length = available;
            // Two bytes make one sample; an odd last byte is dropped.
            sound.samples.resize(length / 2);
            for (std::size_t i = 0; i < sound.samples.size(); ++i)
                sound.samples[i] = static_cast<std::int16_t>(get16(bytes.data() + body + 2 * i));
            return sound;
        }
        // Chunks are padded to an even length: a 5-byte body at 44 puts the next chunk at 50, not
        // 49.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

std::optional<PcmSound> readWavFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return decodeWav(bytes);
}

}  // namespace assetgen
