/*
 * Turns a recipe into an indexed image in two stages: everything is read and checked first, then
 * each pixel is painted. Colours are read before patterns and shapes, because those turn colour
 * names into palette indices as they are read. Each pixel's centre is mapped onto the 64-unit
 * square and tested against the patterns, then the shapes, and the last one that claims it sets
 * its index. Nothing is blended, so edges are hard and the palette holds only the recipe's
 * colours, plus a transparent entry when there is no background.
 */
#include "textures/picture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kUnits = 64.0;  // the side of the recipe's square

// A hash of a position and a seed: the same speckle on every machine.
double hash01(std::uint64_t a, std::uint64_t b, std::uint64_t seed) {
    // The mixing steps below turn zero into zero, so the offset on b keeps an all-zero position
    // and seed from getting stuck there.
    std::uint64_t z = a * 0x9E3779B97F4A7C15ull ^
                      (b + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull ^
                      seed * 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly, giving 0 up to but not including 1. A density of 0
    // therefore paints nothing and 1 paints everything.
    return static_cast<double>(z >> 11) / 9007199254740992.0;
}

struct Palette {
    std::map<std::string, std::uint8_t> index;
    IndexedImage* image;

    std::uint8_t of(const RecipeNode& node, const std::string& key) const {
        const std::string name = node.text(key);
        auto it = index.find(name);
        // The return below relies on fail not coming back, since the iterator is then at the end.
        if (it == index.end()) node.fail(key, "no colour \"" + name + "\" in colors");
        return it->second;
    }
};

// A pattern: which points of the square it paints. Every pattern repeats across the picture's
// edges, so a texture tiles without a seam.
struct Pattern {
    std::string kind;
    std::uint8_t color = 0;
    // How many stripes, ripples or tiles fit along the side, or how many patches are scattered;
    // speckle doesn't use it.
    int count = 4;
    // Width is a share of one repeat, not units: 4 stripes repeat every 16 units, so 0.3 paints
    // 4.8 of them. Wave is also counted in repeats.
    double width = 0.3, wave = 0.0, radius = 10.0, density = 0.05;
    std::uint64_t seed = 1;
    std::vector<std::array<double, 3>> spots;  // patches: x, y, radius

    bool paints(double x, double y) const {
        const double u = x / kUnits, v = y / kUnits;
        if (kind == "stripes") {
            // A whole count across and two full waves down bring both sides back to the same value
            // at opposite edges, which is what makes it tile.
            const double s = count * u + wave * std::sin(kTau * 2.0 * v);
            return s - std::floor(s) < width;
        }
        if (kind == "ripples") {
            const double s =
                count * v + wave * std::sin(kTau * u) + 0.5 * wave * std::sin(kTau * 3 * u);
            return s - std::floor(s) < width;
        }
        if (kind == "tiles") {
            const double a = count * u, b = count * v;
            const double row = std::floor(b);
            // Odd rows move half a tile, as in brickwork, and what is painted is the joints, not
            // the tiles. An even count keeps the alternation going across the top and bottom
            // edges.
            const double shifted = a + (static_cast<int>(row) % 2 ? 0.5 : 0.0);
            return b - row < width || shifted - std::floor(shifted) < width;
        }
        // Dropping the fraction makes each speck one unit square, so at 128 pixels a speck covers
        // 2 by 2 pixels.
        if (kind == "speckle")
            return hash01(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y), seed) <
                   density;
        // patches, wrapped around the edges
        for (const auto& s : spots) {
            // Distance is taken the shorter way round: from x = 62 to a spot at 2 is 60 directly
            // but 4 across the edge.
            double dx = std::abs(x - s[0]), dy = std::abs(y - s[1]);
            dx = std::min(dx, kUnits - dx);
            dy = std::min(dy, kUnits - dy);
            // A wobble on the edge keeps patches from looking like coins.
            const double angle = std::atan2(dy, dx);
            const double r = s[2] * (1.0 + 0.18 * std::sin(5.0 * angle + s[0]));
            if (dx * dx + dy * dy < r * r) return true;
        }
        return false;
    }
};

Pattern readPattern(const RecipeNode& node, const Palette& palette) {
    Pattern p;
    p.kind = node.choice("pattern", {"stripes", "ripples", "tiles", "speckle", "patches"});
    p.color = palette.of(node, "color");
    p.count = static_cast<int>(node.numberIn("count", 1, 64, 4));
    p.width = node.numberIn("width", 0.01, 0.99, 0.3);
    p.wave = node.numberIn("wave", 0, 4, 0);
    p.radius = node.numberIn("radius", 0.5, 32, 10);
    p.density = node.numberIn("density", 0, 1, 0.05);
    p.seed = static_cast<std::uint64_t>(node.numberIn("seed", 0, 1e9, 1));
    // Spots are placed once here, as paints runs for every pixel. Each depends only on its number
    // and the seed, so raising the count adds patches without moving earlier ones. A radius of 10
    // gives sizes from 7 to 13.
    if (p.kind == "patches")
        for (int i = 0; i < p.count; ++i) {
            const auto k = static_cast<std::uint64_t>(i);
            p.spots.push_back({hash01(k, 1, p.seed) * kUnits, hash01(k, 2, p.seed) * kUnits,
                               p.radius * (0.7 + 0.6 * hash01(k, 3, p.seed))});
        }
    return p;
}

struct Shape {
    std::string kind;
    std::uint8_t color = 0;
    // Centre, full width and height, turn and ring thickness, for rect and ellipse only; a polygon
    // uses just its points.
    double cx = 32, cy = 32, w = 16, h = 16, cosT = 1, sinT = 0, ring = 0;
    std::vector<std::array<double, 2>> points;
    std::optional<Pattern> pattern;

    bool covers(double x, double y) const {
        if (kind == "polygon") {
            bool inside = false;  // even-odd rule
            // Starting j at the last point includes the edge that closes the outline.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const auto& a = points[i];
                const auto& b = points[j];
                // An edge counts only when its ends lie on different sides of y. That skips level
                // edges, so the division below can't be by zero, and a corner shared by two edges
                // isn't counted twice.
                if ((a[1] > y) != (b[1] > y) &&
                    x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                    inside = !inside;
            }
            return inside;
        }
        // Into the shape's own frame: turned about its centre.
        const double dx = x - cx, dy = y - cy;
        // The point is turned backwards instead of the shape forwards. As y grows downwards, a
        // positive turn looks clockwise.
        const double lx = dx * cosT + dy * sinT, ly = -dx * sinT + dy * cosT;
        const double hw = w * 0.5, hh = h * 0.5;
        if (kind == "rect") {
            if (std::abs(lx) > hw || std::abs(ly) > hh) return false;
            // The ring is measured inwards from the edge: with a width of 16 and a ring of 2,
            // points more than 6 from the centre line are painted.
            return ring <= 0 || std::abs(lx) > hw - ring || std::abs(ly) > hh - ring;
        }
        const double e = (lx * lx) / (hw * hw) + (ly * ly) / (hh * hh);
        if (e > 1.0) return false;
        // A ring as thick as the smaller half-axis leaves no hole, so the shape is filled; this
        // also keeps the inner axes below above zero.
        if (ring <= 0 || ring >= std::min(hw, hh)) return true;
        const double iw = hw - ring, ih = hh - ring;
        return (lx * lx) / (iw * iw) + (ly * ly) / (ih * ih) > 1.0;
    }
};

std::array<double, 2> pair(const RecipeNode& node, const std::string& key, double lo, double hi,
                           std::array<double, 2> fallback) {
    if (!node.has(key)) return fallback;
    const auto items = node.at(key).items();
    if (items.size() != 2) node.fail(key, "two numbers are wanted, [x, y]");
    std::array<double, 2> out{};
    for (std::size_t i = 0; i < 2; ++i) {
        out[i] = items[i].asNumber();
        if (out[i] < lo || out[i] > hi)
            items[i].fail("outside " + std::to_string(static_cast<int>(lo)) + " to " +
                          std::to_string(static_cast<int>(hi)));
    }
    return out;
}

Shape readShape(const RecipeNode& node, const Palette& palette) {
    Shape s;
    s.kind = node.choice("shape", {"rect", "ellipse", "polygon"});
    s.color = palette.of(node, "color");
    if (s.kind == "polygon") {
        for (const auto& point : node.list("points")) {
            const auto xy = point.items();
            if (xy.size() != 2) point.fail("two numbers are wanted, [x, y]");
            s.points.push_back({xy[0].asNumber(), xy[1].asNumber()});
        }
        if (s.points.size() < 3) node.fail("points", "a polygon needs at least three points");
    } else {
        const auto at = pair(node, "at", -64, 128, {32, 32});
        const auto size = pair(node, "size", 0.1, 256, {16, 16});
        s.cx = at[0];
        s.cy = at[1];
        s.w = size[0];
        s.h = size[1];
        // Degrees become radians, and sine and cosine are stored so that covers needn't compute
        // them for every pixel.
        const double turn = node.numberIn("turn", -360, 360, 0) * kTau / 360.0;
        s.cosT = std::cos(turn);
        s.sinT = std::sin(turn);
        s.ring = node.numberIn("ring", 0, 128, 0);
    }
    if (node.has("pattern")) s.pattern = readPattern(node.at("pattern"), palette);
    return s;
}

}  // namespace

IndexedImage paintPicture(const RecipeNode& root) {
    IndexedImage image;
    image.width = image.height = static_cast<int>(root.numberIn("size", 8, 256, 64));
    Palette palette{{}, &image};
    const std::string background = root.text("background", "none");
    // Without a background, index 0 is reserved as the transparent entry and named colours start
    // at 1; otherwise they start at 0.
    if (background == "none") {
        image.palette.push_back({0, 0, 0});
        image.firstTransparent = true;
    }
    const RecipeNode colors = root.at("colors");
    if (!colors.json().is_object() || colors.json().empty())
        root.fail("colors", "an object of named colours is wanted, {\"fur\": [r, g, b]}");
    for (const auto& [name, value] : colors.json().items()) {
        const RecipeNode c = colors.at(name);
        const auto rgb = c.items();
        if (rgb.size() != 3) c.fail("three numbers from 0 to 1 are wanted, [r, g, b]");
        std::array<std::uint8_t, 3> bytes{};
        for (std::size_t i = 0; i < 3; ++i) {
            const double v = rgb[i].asNumber();
            if (v < 0 || v > 1) rgb[i].fail("outside 0 to 1");
            // Rounds to the nearest byte: 0.5 gives 127.5 and is stored as 128.
            bytes[i] = static_cast<std::uint8_t>(std::lround(v * 255.0));
        }
        // Tested before adding, because the next index would be 256 and no longer fit in a byte.
        if (image.palette.size() >= 256) c.fail("more than 255 colours");
        palette.index[name] = static_cast<std::uint8_t>(image.palette.size());
        image.palette.push_back(bytes);
    }
    // With no background this stays 0, the transparent entry reserved above.
    std::uint8_t fill = 0;
    if (background != "none") fill = palette.of(root, "background");

    std::vector<Pattern> patterns;
    for (const auto& p : root.listOr("patterns"))
        patterns.push_back(readPattern(p, palette));
    std::vector<Shape> shapes;
    for (const auto& s : root.listOr("shapes"))
        shapes.push_back(readShape(s, palette));
    if (patterns.empty() && shapes.empty() && background == "none")
        root.fail("shapes", "the picture is empty: give a background, patterns or shapes");

    const double unit = kUnits / image.width;
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), fill);
    for (int py = 0; py < image.height; ++py)
        for (int px = 0; px < image.width; ++px) {
            // Sampling at pixel centres keeps points off the square's border: at 128 pixels, x
            // runs from 0.25 to 63.75.
            const double x = (px + 0.5) * unit, y = (py + 0.5) * unit;
            std::uint8_t& out = image.pixels[static_cast<std::size_t>(py * image.width + px)];
            for (const auto& p : patterns)
                if (p.paints(x, y)) out = p.color;
            // A shape's own pattern is tested at the picture's coordinates, not the shape's, so it
            // doesn't turn with the shape. Where the pattern leaves a gap, the shape's plain
            // colour shows.
            for (const auto& s : shapes)
                if (s.covers(x, y))
                    out = s.pattern && s.pattern->paints(x, y) ? s.pattern->color : s.color;
        }
    return image;
}

}  // namespace assetgen
