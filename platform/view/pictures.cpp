#include "view/pictures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "view/gl.h"

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace pounce::view {

namespace {
Pictures* active = nullptr;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool mostlyDark(const std::string& rgba) {
    double sum = 0, count = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(rgba[i + k]); };
        if (at(3) < 128) continue;
        sum += 0.299 * at(0) + 0.587 * at(1) + 0.114 * at(2);
        ++count;
    }
    return count > 0 && sum / count < 0.45 * 255;
}
}  // namespace

Pictures* activePictures() {
    return active;
}
void setActivePictures(Pictures* pictures) {
    active = pictures;
}

bool decodePng(const std::string& bytes, int& width, int& height, std::string& rgba,
               std::string& error) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0) {
        error = "is not a PNG file";
        return false;
    }
    int channels = 0;
    stbi_uc* px =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!px) {
        error = std::string("is a broken PNG file (") + stbi_failure_reason() + ")";
        return false;
    }
    // Icons are small; anything larger is not one of ours.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024) {
        stbi_image_free(px);
        error = "is a PNG larger than 1024 pixels a side";
        return false;
    }
    rgba.assign(reinterpret_cast<const char*>(px), static_cast<std::size_t>(width * height * 4));
    stbi_image_free(px);
    return true;
}

namespace {

// One folder of pictures: icons are drawn once each, clamped at their edges; textures repeat
// across a surface and may be seen from afar, so they keep smaller copies of themselves.
struct Folder {
    bool repeats = false;
    // The pictures the folder holds, by their lower-case names: a name the game asks for is only
    // ever matched against these, never made into a path of its own.
    std::map<std::string, std::string> files;
    std::map<std::string, std::optional<Picture>> cache;

    void list(const std::string& dir) {
        if (dir.empty()) return;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".png")
                files.emplace(lower(e.path().stem().string()), e.path().string());
    }

    std::optional<Picture> load(const std::string& name) const {
        const auto file = files.find(lower(name));
        if (file == files.end()) return std::nullopt;
        const std::string& path = file->second;
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        int w = 0, h = 0;
        std::string rgba, error;
        if (!decodePng(bytes, w, h, rgba, error)) {
            std::fprintf(stderr, "pounce window: content error: %s: %s\n", path.c_str(),
                         error.c_str());
            return std::nullopt;
        }
        Picture p{0, w, h, mostlyDark(rgba)};
        const GLint wrap = repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        // Smaller copies are made for a texture's user that wants them (a model's fur, through a
        // sampler of its own); plain reads of the picture itself cost a whole ground of pixels
        // less under software GL.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (repeats) glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        return p;
    }

    const Picture* find(const std::string& name) {
        const std::string key = lower(name);
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, load(name)).first;
        return it->second ? &*it->second : nullptr;
    }

    void release() {
        for (auto& [name, p] : cache)
            if (p) glDeleteTextures(1, &p->texture);
    }
};

}  // namespace

struct Pictures::Impl {
    Folder icons, textures;
};

Pictures::Pictures(std::string assetDir) : impl_(std::make_unique<Impl>()) {
    if (assetDir.empty()) return;
    impl_->icons.list(assetDir + "/icons");
    impl_->textures.repeats = true;
    impl_->textures.list(assetDir + "/textures");
}

Pictures::~Pictures() {
    if (active == this) active = nullptr;
    impl_->icons.release();
    impl_->textures.release();
}

const Picture* Pictures::icon(const std::string& name) {
    if (const Picture* p = impl_->icons.find(name)) return p;
    constexpr std::string_view kSuffix = "_icon";
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix))
        return impl_->icons.find(name.substr(0, name.size() - kSuffix.size()));
    return nullptr;
}

const Picture* Pictures::texture(const std::string& name) {
    return impl_->textures.find(name);
}

}  // namespace pounce::view
