#include "view/ui_layout.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "kits/shooter/weapon.h"
#include "kits/shooter/weapon_holder.h"
#include "view/component_lookup.h"
#include "view/hud_layout.h"
#include "view/palette.h"
#include "view/world_scene.h"

namespace pounce::view {

const char* widgetKindName(WidgetKind k) {
    switch (k) {
        case WidgetKind::Text:
            return "text";
        case WidgetKind::Image:
            return "image";
        case WidgetKind::Button:
            return "button";
        case WidgetKind::Toggle:
            return "toggle";
        case WidgetKind::Slider:
            return "slider";
        case WidgetKind::Drag:
            return "drag";
    }
    // Reached only for a value outside the enum. With no default case above, a compiler can warn
    // when a new kind is missing from the switch.
    return "?";
}

// Returns the first match in panel order. An object with both an image and a text gives two
// widgets with the same path, and the image, gathered first, is the one found. The pointer leads
// into the panels' vectors, so it ends with the next layoutUi on this layout.
const UiWidget* UiLayout::find(const std::string& path) const {
    for (const UiPanel& p : panels)
        for (const UiWidget& w : p.widgets)
            if (w.path == path) return &w;
    return nullptr;
}

// The strip is passed over as a panel because it stands for no object and has an empty path; its
// widgets are still found by find.
bool UiLayout::drawn(const std::string& path) const {
    for (const UiPanel& p : panels)
        if (!p.strip && p.path == path) return true;
    return find(path) != nullptr;
}

std::size_t UiLayout::widgetCount() const {
    std::size_t n = 0;
    for (const UiPanel& p : panels)
        n += p.widgets.size();
    return n;
}

namespace {

// A static of the game's by "Type.name", as a HUD text says it ("3", "14").
std::optional<std::string> staticText(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const TypeInfo* type = Registry::instance().find(name.substr(0, dot));
    if (!type) return std::nullopt;
    for (const StaticInfo& st : type->statics)
        if (st.name == name.substr(dot + 1)) return st.get().toString();
    return std::nullopt;
}

// The Nth (from 1) of the "/"-separated parts of a widget's own text: "{2} / {1}" says the
// game's "14/7" as "7 / 14".
std::optional<std::string> labelPart(const std::string& label, const std::string& n) {
    if (n.empty() || n.size() > 2 || !std::all_of(n.begin(), n.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    std::size_t index = static_cast<std::size_t>(std::stoi(n)), from = 0;
    if (index == 0) return std::nullopt;
    while (--index > 0) {
        from = label.find('/', from);
        if (from == std::string::npos) return std::nullopt;
        ++from;
    }
    const std::size_t to = label.find('/', from);
    std::string part = label.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (part.empty()) return std::nullopt;
    return part;
}

// Sizes at 1280x720; everything scales with the window.
constexpr float kPad = 14.0f;
constexpr float kGap = 8.0f;
constexpr float kPanelGap = 24.0f;
constexpr float kEdge = 12.0f;
constexpr float kButtonMinWidth = 180.0f;
constexpr glm::vec2 kButtonPadding{40.0f, 18.0f};  // around a button's label
constexpr glm::vec2 kTogglePadding{56.0f, 14.0f};  // around a toggle's label, its box included
constexpr float kSliderWidth = 260.0f;
constexpr float kBarWidth = 220.0f;
constexpr float kBarHeight = 20.0f;
constexpr float kCaptionGap = 10.0f;  // between a bar's caption and the bar
constexpr float kGlyphGap = 6.0f;     // between a glyph and the number it goes with
constexpr float kIconSize = 40.0f;
constexpr float kDragWidth = 720.0f;

// An object waiting for removal is still in the hierarchy, so it has to be left out explicitly.
bool shown(const GameObject& o) {
    return o.activeInHierarchy() && !o.pendingRemoval();
}

// The texts under a control, in hierarchy order: its label.
void labelTexts(const GameObject& o, std::string& out) {
    // Stops the whole branch: texts below a hidden object do not reach the label either.
    if (!shown(o)) return;
    if (const Text* t = firstEnabled<Text>(o); t && !t->text.empty()) {
        if (!out.empty()) out += ' ';
        out += t->text;
    }
    for (const auto& child : o.children())
        labelTexts(*child, out);
}

// Starts at the children, so a text on the control's own object is not part of its label. Several
// texts are joined by single spaces.
std::string childLabel(const GameObject& o) {
    std::string label;
    for (const auto& child : o.children())
        labelTexts(*child, label);
    return label;
}

// The words of an object's name: split at spaces and underscores, and where a capital starts a
// word ("FireRate", "HUDBar"); digits stay with what they follow ("M1911").
std::vector<std::string> nameWords(const std::string& name) {
    std::vector<std::string> words;
    std::string word;
    // The cast matters for bytes above 127: where char is signed they are negative, and the cctype
    // functions are undefined for such values.
    const auto isUpper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    const auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == ' ' || c == '_' || c == '-') {
            // A moved-from string has an unspecified value, hence the clear after each move. The
            // empty check keeps doubled or leading separators from giving empty words.
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
            continue;
        }
        // A capital starts a word after a small letter, or after another capital when a small
        // letter follows. In "HUDBar" the B has D before it and a after it, giving "HUD" and
        // "Bar", while the U and D stay put. A capital after a digit does not split: "Ammo2Bar" is
        // one word.
        const bool startsWord =
            !word.empty() && isUpper(c) &&
            (isLower(word.back()) ||
             (i + 1 < name.size() && isLower(name[i + 1]) && isUpper(word.back())));
        if (startsWord) {
            words.push_back(std::move(word));
            word.clear();
        }
        word += c;
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Looks at the last word alone: "LeftJoystick" matches, "StickBar" does not.
bool isStickPicture(const std::string& name) {
    const std::vector<std::string> words = nameWords(name);
    return !words.empty() && (lower(words.back()) == "joystick" || lower(words.back()) == "stick");
}

// What a bar says of itself: its name in words, less the words that only say it is a bar
// ("HealthBar" is "Health", "FireRate" "Fire Rate"); nothing when that is all it says.
std::string barCaption(const std::string& name) {
    // Compared in lower case and taken off the end repeatedly, so "HealthBarBg" loses "Bg", then
    // "Bar", and leaves "Health". A kind word at the front stays, as in "BarCount".
    static const char* const kKindWords[] = {"bar", "image", "img", "icon", "fill", "bk", "bg"};
    std::vector<std::string> words = nameWords(name);
    while (!words.empty() && std::find(std::begin(kKindWords), std::end(kKindWords),
                                       lower(words.back())) != std::end(kKindWords))
        words.pop_back();
    std::string caption;
    for (const std::string& w : words)
        caption += (caption.empty() ? "" : " ") + w;
    return caption;
}

bool wholeNumber(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool saysCoins(const std::string& name) {
    for (const std::string& w : nameWords(name)) {
        const std::string word = lower(w);
        if (word.starts_with("coin") || word == "price" || word == "money" || word == "cost")
            return true;
    }
    return false;
}

// Whether an object's number is a coin amount with no coin beside it: its name, or that of the
// text under it, says coins or a price, and no coin picture stands next to it already (the main
// menu's balance has one of its own).
bool bareCoinAmount(const GameObject& o, const std::string& label) {
    if (!wholeNumber(label)) return false;
    bool said = saysCoins(o.name());
    for (const auto& child : o.children())
        said = said || (firstEnabled<Text>(*child) && saysCoins(child->name()));
    if (!said) return false;
    if (const GameObject* parent = o.parent())
        for (const auto& sibling : parent->children())
            if (const Image* img = firstEnabled<Image>(*sibling);
                img && img->sprite && shown(*sibling) && saysCoins(img->sprite->name))
                return false;
    return true;
}

// Tests the object's own components, not whether it is shown. It is also wider than gather: an
// empty text or a stick's picture counts as a widget here, though gather makes none of it.
bool isWidget(const GameObject& o) {
    return firstEnabled<Button>(o) || firstEnabled<Toggle>(o) || firstEnabled<Slider>(o) ||
           firstEnabled<Text>(o) || firstEnabled<Image>(o) || firstEnabled<DragArea>(o);
}

class Builder {
  public:
    // Keeps a reference to the metrics, which therefore must outlive the builder.
    Builder(const UiMetrics& m) : m_(m), s_(m.scale) {}

    // The widgets of an object's subtree in hierarchy order.
    void gather(const GameObject& o, std::vector<UiWidget>& out) const {
        if (!shown(o)) return;
        if (Button* b = firstEnabled<Button>(o)) {
            UiWidget w = base(WidgetKind::Button, *b, o);
            w.label = childLabel(o);
            if (w.label.empty()) w.label = o.name();
            w.interactable = b->interactable;
            if (bareCoinAmount(o, w.label)) w.glyph = "coin";
            size(w, m_.textSize(w.label) + kButtonPadding * s_ + glyphRoom(w), kButtonMinWidth);
            out.push_back(std::move(w));
            return;  // its texts are its label
        }
        if (Toggle* t = firstEnabled<Toggle>(o)) {
            UiWidget w = base(WidgetKind::Toggle, *t, o);
            const std::string state = childLabel(o);
            w.label = state.empty() ? o.name() : o.name() + "  " + state;
            w.isOn = t->isOn();
            size(w, m_.textSize(w.label) + kTogglePadding * s_, 0);
            out.push_back(std::move(w));
            return;
        }
        if (DragArea* drag = firstEnabled<DragArea>(o)) {
            UiWidget w = base(WidgetKind::Drag, *drag, o);
            w.label = o.name();
            float height = kIconSize * s_;
            for (const auto& child : o.children())
                pieces(*child, glm::vec2(0.0f), glm::vec2(1.0f), w.pieces);
            for (const UiPiece& p : w.pieces)
                height = std::max(height, p.size.y + 2 * std::abs(p.offset.y));
            size(w, glm::vec2(kDragWidth * s_, height + 2 * kGap * s_), 0);
            out.push_back(std::move(w));
            return;  // what it holds is drawn inside it
        }
        if (Slider* sl = firstEnabled<Slider>(o)) {
            UiWidget w = base(WidgetKind::Slider, *sl, o);
            w.label = o.name();
            w.value = sl->value();
            w.minValue = sl->minValue;
            w.maxValue = sl->maxValue;
            w.wholeNumbers = sl->wholeNumbers;
            size(w, glm::vec2(kSliderWidth * s_, m_.textSize(w.label).y + 14.0f * s_), 0);
            out.push_back(std::move(w));
            return;
        }
        Image* img = firstEnabled<Image>(o);
        // A stick's picture: the window's own stick plays it where the game reads the stick.
        if (img && !img->sprite && isStickPicture(o.name())) img = nullptr;
        if (img) {
            UiWidget w = base(WidgetKind::Image, *img, o);
            w.fill = img->fillAmount();
            w.color = img->color;
            w.icon = img->sprite != nullptr;
            if (img->sprite) {
                w.color *= spriteColor(*img->sprite);
                w.picture = img->sprite->name;
            }
            w.label = w.icon ? "" : barCaption(o.name());
            if (w.icon) {
                size(w, glm::vec2(kIconSize * s_), 0);
            } else if (w.label.empty()) {
                size(w, glm::vec2(kBarWidth * s_, kBarHeight * s_), 0);
            } else {
                // The caption's own column, then the bar.
                const glm::vec2 text = m_.textSize(w.label);
                w.caption.w = text.x;
                w.caption.h = text.y;
                size(w,
                     glm::vec2(text.x + kCaptionGap * s_ + kBarWidth * s_,
                               std::max(kBarHeight * s_, text.y)),
                     0);
            }
            out.push_back(std::move(w));
        }
        if (Text* t = firstEnabled<Text>(o); t && !t->text.empty()) {
            UiWidget w = base(WidgetKind::Text, *t, o);
            w.label = t->text;
            if (bareCoinAmount(o, w.label)) w.glyph = "coin";
            size(w, m_.textSize(w.label) + glm::vec2(0.0f, 4.0f * s_) + glyphRoom(w), 0);
            out.push_back(std::move(w));
        }
        for (const auto& child : o.children())
            gather(*child, out);
    }

    // The images and texts under a drag area, offset by the positions down to them.
    void pieces(const GameObject& o, glm::vec2 at, glm::vec2 scale,
                std::vector<UiPiece>& out) const {
        if (!shown(o)) return;
        const glm::vec3 local = o.transform().localPosition();
        const glm::vec3 grow = o.transform().localScale();
        at += glm::vec2(local.x, -local.y) * scale * s_;
        scale *= glm::vec2(std::abs(grow.x), std::abs(grow.y));
        if (const Image* img = firstEnabled<Image>(o)) {
            UiPiece p;
            p.offset = at;
            p.size = glm::vec2(kIconSize * s_) * scale;
            p.color = img->color;
            if (img->sprite) {
                p.color *= spriteColor(*img->sprite);
                p.picture = img->sprite->name;
            }
            out.push_back(p);
        }
        if (const Text* t = firstEnabled<Text>(o); t && !t->text.empty()) {
            UiPiece p;
            p.offset = at;
            p.label = t->text;
            p.size = m_.textSize(t->text);
            out.push_back(p);
        }
        for (const auto& child : o.children())
            pieces(*child, at, scale, out);
    }

    // Stacks a panel's widgets in a column; returns its size. Captioned bars share one caption
    // column, so that their bars start and end together.
    glm::vec2 column(UiPanel& p) const {
        float captions = 0;
        for (const UiWidget& x : p.widgets)
            if (captioned(x)) captions = std::max(captions, x.caption.w);
        for (UiWidget& x : p.widgets)
            if (captioned(x)) {
                x.caption.w = captions;
                x.rect.w = captions + kCaptionGap * s_ + kBarWidth * s_;
            }
        float w = 0, h = 0;
        for (const UiWidget& x : p.widgets) {
            w = std::max(w, x.rect.w);
            h += x.rect.h;
        }
        h += kGap * s_ * static_cast<float>(std::max<std::size_t>(p.widgets.size(), 1) - 1);
        return {w + 2 * kPad * s_, h + 2 * kPad * s_};
    }

    void placeColumn(UiPanel& p, float x, float y, glm::vec2 size) const {
        p.rect = {x, y, size.x, size.y};
        float cy = y + kPad * s_;
        for (UiWidget& w : p.widgets) {
            w.rect.x = x + (size.x - w.rect.w) * 0.5f;
            w.rect.y = cy;
            cy += w.rect.h + kGap * s_;
            placeBarParts(w);
        }
    }

    static bool captioned(const UiWidget& w) {
        return w.kind == WidgetKind::Image && !w.icon && w.caption.w > 0.0f;
    }

    // A captioned bar's caption at its left, middle high, and the bar in the rest.
    void placeBarParts(UiWidget& w) const {
        if (!captioned(w)) return;
        const Rect& r = w.rect;
        w.caption = {r.x, r.y + (r.h - w.caption.h) * 0.5f, w.caption.w, w.caption.h};
        const float barX = r.x + w.caption.w + kCaptionGap * s_;
        const float barH = std::min(r.h, kBarHeight * s_);
        w.bar = {barX, r.y + (r.h - barH) * 0.5f, r.x + r.w - barX, barH};
    }

    // The strip along the top, as wide as the screen allows: where its widgets do not fit in one
    // row, its buttons give up width beyond their labels', evenly; what still does not fit goes
    // on to further rows.
    void placeStrip(UiPanel& p, float screenWidth) const {
        const float pad = kPad * s_;
        const float room = screenWidth - 2 * kEdge * s_;
        const auto rowWidth = [&](std::size_t from, std::size_t to) {
            float w = 0;
            for (std::size_t i = from; i < to; ++i)
                w += p.widgets[i].rect.w + 2 * pad;
            return w;
        };
        float excess = rowWidth(0, p.widgets.size()) - room;
        while (excess > 0.5f) {
            int giving = 0;
            for (const UiWidget& w : p.widgets)
                giving += slack(w) > 0.5f;
            if (giving == 0) break;
            const float share = excess / static_cast<float>(giving);
            for (UiWidget& w : p.widgets) {
                const float give = std::min(share, slack(w));
                w.rect.w -= give;
                excess -= give;
            }
        }
        float y = kEdge * s_ + pad, widest = 0;
        for (std::size_t first = 0; first < p.widgets.size();) {
            std::size_t end = first + 1;
            while (end < p.widgets.size() && rowWidth(first, end + 1) <= room)
                ++end;
            float h = 0, x = kEdge * s_ + pad;
            for (std::size_t i = first; i < end; ++i)
                h = std::max(h, p.widgets[i].rect.h);
            for (std::size_t i = first; i < end; ++i) {
                UiWidget& w = p.widgets[i];
                w.rect.x = x;
                w.rect.y = y + (h - w.rect.h) * 0.5f;
                placeBarParts(w);
                x += w.rect.w + 2 * pad;
            }
            widest = std::max(widest, rowWidth(first, end));
            y += h + pad;
            first = end;
        }
        p.rect = {kEdge * s_, kEdge * s_, widest, y - kEdge * s_};
    }

  private:
    static UiWidget base(WidgetKind k, Component& c, const GameObject& o) {
        UiWidget w;
        w.kind = k;
        w.component = Handle<Component>(&c);
        w.path = o.path();
        return w;
    }
    // The width a glyph before the label takes: a square of the text's height and a gap.
    glm::vec2 glyphRoom(const UiWidget& w) const {
        if (w.glyph.empty()) return glm::vec2(0.0f);
        return {m_.textSize(w.label).y + kGlyphGap * s_, 0.0f};
    }
    // How much narrower a control may get: down to its label's own width.
    float slack(const UiWidget& w) const {
        if (w.kind != WidgetKind::Button && w.kind != WidgetKind::Toggle) return 0.0f;
        return std::max(0.0f, w.rect.w - labelWidth(w));
    }
    float labelWidth(const UiWidget& w) const {
        const glm::vec2 padding = w.kind == WidgetKind::Button ? kButtonPadding : kTogglePadding;
        return m_.textSize(w.label).x + padding.x * s_ + glyphRoom(w).x;
    }
    void size(UiWidget& w, glm::vec2 s, float minWidth) const {
        w.rect.w = std::max(s.x, minWidth * s_);
        w.rect.h = s.y;
    }

    const UiMetrics& m_;
    float s_;
};

// Rows of panels as wide as the screen allows, centred across it; the rows together centred
// between `top` and the bottom, or ending at the bottom edge.
void placeRows(const Builder& b, std::vector<UiPanel>& panels, glm::vec2 screen, float s, float top,
               bool bottom, std::vector<UiPanel>& out) {
    // A run of neighbouring panels by index, so that a row can be measured before anything is
    // placed.
    struct Row {
        std::size_t first, count;
        float width, height;
    };
    std::vector<glm::vec2> sizes;
    for (UiPanel& p : panels)
        sizes.push_back(b.column(p));
    std::vector<Row> rows;
    const float maxWidth = screen.x - 2 * kEdge * s;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const float add = sizes[i].x + (rows.empty() || rows.back().count == 0 ? 0 : kPanelGap * s);
        // A new row starts empty and takes the current panel just below, so a panel wider than the
        // screen still gets a row to itself. At scale 1 on a 1280 wide screen the limit is 1256:
        // widths 600 and 400 share a row at 1024 with their gap, and a third of 300 would reach
        // 1348 and wraps.
        if (rows.empty() || (rows.back().width + add > maxWidth && rows.back().count > 0))
            rows.push_back({i, 0, 0, 0});
        Row& r = rows.back();
        r.width += r.count ? sizes[i].x + kPanelGap * s : sizes[i].x;
        r.height = std::max(r.height, sizes[i].y);
        ++r.count;
    }
    float total = 0;
    for (const Row& r : rows)
        total += r.height;
    total += kPanelGap * s * static_cast<float>(rows.empty() ? 0 : rows.size() - 1);
    // With a height of 720, `top` at 100, rows 200 high in total and scale 1, docked rows start at
    // 720 - 12 - 200 = 508 and centred ones at 100 + (620 - 200) / 2 = 310. The maximum keeps rows
    // that are too tall below the strip, letting them run past the bottom instead.
    float y = bottom ? std::max(top + kEdge * s, screen.y - kEdge * s - total)
                     : std::max(top + kEdge * s, top + (screen.y - top - total) * 0.5f);
    for (const Row& r : rows) {
        float x = (screen.x - r.width) * 0.5f;
        for (std::size_t i = r.first; i < r.first + r.count; ++i) {
            // Panels of a row share its bottom edge when docked, its middle when centred.
            const float dy = bottom ? r.height - sizes[i].y : (r.height - sizes[i].y) * 0.5f;
            b.placeColumn(panels[i], x, y + dy, sizes[i]);
            x += sizes[i].x + kPanelGap * s;
            // Moves the panel out, so the caller's vector holds emptied panels afterwards.
            out.push_back(std::move(panels[i]));
        }
        y += r.height + kPanelGap * s;
    }
}

// The name of the weapon the scene's hero holds (its weapon holder's, on an active object), or
// empty.
std::string heldWeapon(const Scene& scene) {
    std::string name;
    scene.forEachObject([&](const GameObject& o) {
        if (!name.empty()) return;
        if (const WeaponHolder* h = firstEnabled<WeaponHolder>(o))
            if (const Weapon* w = h->current(); w && w->gameObject().activeInHierarchy())
                name = w->gameObject().name();
    });
    return name;
}

}  // namespace

void layoutUi(const Scene& scene, glm::vec2 screen, const UiMetrics& metrics,
              const UiPlacement& placement, UiLayout& out) {
    out.panels.clear();
    out.scale = metrics.scale;
    const float s = metrics.scale;
    Builder b(metrics);
    UiPanel strip;
    strip.strip = true;
    std::vector<UiPanel> standing, dialogs;
    for (const auto& root : scene.roots()) {
        if (!shown(*root) || inWorld(*root)) continue;
        if (isWidget(*root)) {
            b.gather(*root, strip.widgets);
            continue;
        }
        // A root of nothing but widgets is a flat screen: its widgets make one panel. Next to
        // groups, they are loose and go to the strip.
        bool grouped = false;
        for (const auto& child : root->children())
            grouped = grouped || !isWidget(*child);
        UiPanel flat;
        flat.path = root->path();
        for (const auto& child : root->children()) {
            if (!shown(*child)) continue;
            if (isWidget(*child)) {
                b.gather(*child, grouped ? strip.widgets : flat.widgets);
                continue;
            }
            UiPanel p;
            p.path = child->path();
            b.gather(*child, p.widgets);
            if (p.widgets.empty()) continue;
            p.dialog = placement.standing && !placement.standing(p.path);
            (p.dialog ? dialogs : standing).push_back(std::move(p));
        }
        if (!flat.widgets.empty()) {
            flat.dialog = placement.standing && !placement.standing(flat.path);
            (flat.dialog ? dialogs : standing).push_back(std::move(flat));
        }
    }

    // The HUD's slots take their widgets out of the strip and the panels; a panel left with
    // nothing is gone.
    if (placement.hud && !placement.hud->slots.empty()) {
        UiPanel hud;
        hud.hud = true;
        hud.path = "hud";
        const auto take = [&](std::vector<UiWidget>& from) {
            for (auto it = from.begin(); it != from.end();) {
                if (const HudSlot* slot = placement.hud->find(it->path)) {
                    it->slot = slot;
                    it->rect = slot->place(screen, s);
                    it->caption = it->bar = Rect{};  // the HUD draws its bars its own way
                    hud.widgets.push_back(std::move(*it));
                    it = from.erase(it);
                } else {
                    ++it;
                }
            }
        };
        take(strip.widgets);
        // Dialogs too: a panel emptied by the slots on the scene's first frame is never told
        // as standing, and would come back as a dialog.
        for (auto* panels : {&standing, &dialogs}) {
            for (UiPanel& p : *panels)
                take(p.widgets);
            std::erase_if(*panels, [](const UiPanel& p) { return p.widgets.empty(); });
        }
        // A weapon in hand that has no icon object of its own still shows its picture in the
        // icons' slot, as one of them would: the fire button and the ammunition wear it too.
        const std::string held = heldWeapon(scene);
        for (const HudSlot& slot : placement.hud->slots) {
            if (held.empty() || slot.style != HudStyle::Icon || !slot.widget.ends_with("/*"))
                continue;
            const std::string parent = slot.widget.substr(0, slot.widget.size() - 1);
            const GameObject* icons = scene.find(parent.substr(0, parent.size() - 1));
            if (!icons || !shown(*icons) ||
                std::any_of(hud.widgets.begin(), hud.widgets.end(),
                            [&](const UiWidget& w) { return w.path.starts_with(parent); }))
                continue;
            UiWidget w;
            w.kind = WidgetKind::Image;
            w.path = parent + held;
            w.icon = true;
            w.picture = held;
            w.slot = &slot;
            w.rect = slot.place(screen, s);
            hud.widgets.push_back(std::move(w));
        }
        // The view's own slots: a text from the game's values, beside a widget the HUD shows.
        std::vector<UiWidget> own;
        for (const HudSlot& slot : placement.hud->slots)
            if (slot.widget.starts_with("view:") &&
                std::any_of(hud.widgets.begin(), hud.widgets.end(),
                            [&](const UiWidget& w) { return w.path == slot.with; })) {
                UiWidget w;
                w.path = slot.widget;
                w.slot = &slot;
                w.rect = slot.place(screen, s);
                own.push_back(std::move(w));
            }
        for (UiWidget& w : own)
            hud.widgets.push_back(std::move(w));
        for (UiWidget& w : hud.widgets)
            if (!w.slot->text.empty())
                if (auto said = formatHudText(w.slot->text, [&](const std::string& name) {
                        return name.find('.') == std::string::npos ? labelPart(w.label, name)
                                                                   : staticText(name);
                    }))
                    w.label = *said;
        // A chip is one line: a text broken over two ("Your Score:\n4200") reads on one.
        for (UiWidget& w : hud.widgets)
            if (w.slot->style == HudStyle::Chip)
                std::replace(w.label.begin(), w.label.end(), '\n', ' ');
        std::erase_if(hud.widgets, [](const UiWidget& w) {
            return w.path.starts_with("view:") && w.label.empty();
        });
        if (!hud.widgets.empty()) out.panels.push_back(std::move(hud));
    }

    float top = 0;
    if (!strip.widgets.empty()) {
        b.placeStrip(strip, screen.x);
        top = strip.rect.y + strip.rect.h;
        out.panels.push_back(std::move(strip));
    }
    placeRows(b, standing, screen, s, top, placement.worldShown, out.panels);
    // Dialogs last: drawn over the rest.
    placeRows(b, dialogs, screen, s, top, false, out.panels);
}

}  // namespace pounce::view
