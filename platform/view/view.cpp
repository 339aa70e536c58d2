#include "view/view.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/system.h"
#include "kits/shooter/mouse_look.h"
#include "kits/virtual_input/virtual_input.h"
#include "view/effects.h"
#include "view/frame_pacer.h"
#include "view/gl.h"
#include "view/hud_layout.h"
#include "view/imgui_platform.h"
#include "view/input_bridge.h"
#include "view/input_bridge_pad.h"
#include "view/menu_backdrop.h"
#include "view/models/library.h"
#include "view/models/recipe.h"
#include "view/pictures.h"
#include "view/request_listener.h"
#include "view/screenshot.h"
#include "view/sound_sign.h"
#include "view/touch_controls.h"
#include "view/ui_painter.h"
#include "view/world_renderer.h"

namespace pounce::view {

namespace {

// The font and the sizes the layout is drawn at, at 1280x720; they scale with the window.
constexpr float kFontPixels = 22.0f;
constexpr float kFirstLookSensitivity = 4.0f;
constexpr float kPadLookPixels = 12.0f;
// Tried in order; the first file that exists and loads is used, so the bold face wins when both
// are installed.
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// One layout for every screen, by its short side: 720 pixels of it are the layout's unit scale,
// in landscape and in portrait alike.
float uiScale(glm::vec2 screen) {
    return std::max(0.5f, std::min(screen.x, screen.y) / 720.0f);
}

// Mesa unloads its GL driver when the window's display connection closes. The driver's own
// bookkeeping, still referenced from the driver's globals, would then look unreachable to a leak
// checker at exit. Keeping the driver loaded until the process ends lets the checker see those
// references, so that nothing needs hiding.
void keepGlDriverLoaded() {
    // Has to run while the driver is loaded, hence after the GL context is created. RTLD_NOLOAD
    // means nothing new is loaded; the call just adds RTLD_NODELETE to a library already in the
    // process.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find("/dri/") != std::string::npos && path.ends_with("_dri.so"))
                dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        nullptr);
}

// Forwards the engine's end of frame to the view while there is one.
class ViewHook : public System {
  public:
    // Not owned. ~Impl sets it to null, because the engine keeps this system after the view is
    // gone and goes on calling it.
    View* view = nullptr;
    // Starts true so that a scene already running when the window opens is treated as new.
    bool sceneChanged = true;  // the panels shown now are the scene's standing ones
    void frameEnd() override {
        if (view) view->frameEnded();
    }
    // Just leaves a mark; the next uiFrame() with an active scene records the standing panels and
    // clears it.
    void sceneActivated(Scene&) override { sceneChanged = true; }
};

// Steady rather than system time, so setting the computer's clock cannot disturb the pacing. The
// value has no meaning by itself, just as a difference to another one.
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void styleImGui(float scale);

// The size a window was left at, when the file says one that makes sense.
void rememberedSize(const std::string& file, int& width, int& height) {
    std::ifstream in(file);
    if (!in) return;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("width") || !j.contains("height") ||
        !j["width"].is_number_integer() || !j["height"].is_number_integer())
        return;
    const int w = j["width"], h = j["height"];
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return;
    width = w;
    height = h;
}

// The font rasterised at the size the screen draws it, never stretched: built again when the
// window's scale changes.
void buildFont(glm::vec2 screen, float& builtAt) {
    ImGuiIO& io = ImGui::GetIO();
    builtAt = uiScale(screen);
    styleImGui(builtAt);
    io.Fonts->Clear();
    bool font = false;
    for (const char* f : kFontFiles)
        if (!font && std::filesystem::exists(f))
            font = io.Fonts->AddFontFromFileTTF(f, kFontPixels * builtAt) != nullptr;
    if (!font) {
        ImFontConfig cfg;
        cfg.SizePixels = kFontPixels * builtAt;
        io.Fonts->AddFontDefault(&cfg);
    }
    // The menus' title at its own large size: capitals, figures and signs are all it needs.
    static const ImWchar kTitleGlyphs[] = {0x20, 0x5A, 0};
    for (const char* f : kFontFiles)
        if (std::filesystem::exists(f) &&
            io.Fonts->AddFontFromFileTTF(f, kMenuTitlePixels * builtAt, nullptr, kTitleGlyphs))
            break;
}

// The title font buildFont made, or null without one.
ImFont* titleFont() {
    ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    return fonts->Fonts.Size > 1 ? fonts->Fonts[1] : nullptr;
}

// The font is built at the size it is drawn, so the nearest texel is the right one; without a
// GPU, filtering every UI pixel costs more than anything else in a picture.
void sharpenFontTexture() {
    ImGuiIO& io = ImGui::GetIO();
    glBindTexture(GL_TEXTURE_2D,
                  static_cast<GLuint>(reinterpret_cast<std::intptr_t>(io.Fonts->TexID)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// ScaleAllSizes multiplies the sizes already in the style, so it comes last: at scale 1.5 the
// window rounding of 10 becomes 15. Calling this twice on one context would scale the sizes not
// set here twice over.
void styleImGui(float scale) {
    ImGui::StyleColorsDark();
    ImGuiStyle& st = ImGui::GetStyle();
    st.WindowRounding = 10.0f;
    st.FrameRounding = 8.0f;
    st.GrabRounding = 6.0f;
    st.WindowBorderSize = 0.0f;
    st.WindowPadding = ImVec2(0, 0);
    st.Colors[ImGuiCol_WindowBg] = ImVec4(0.08f, 0.10f, 0.14f, 1.0f);
    st.Colors[ImGuiCol_Button] = ImVec4(0.93f, 0.55f, 0.16f, 1.0f);
    st.Colors[ImGuiCol_ButtonHovered] = ImVec4(1.0f, 0.66f, 0.28f, 1.0f);
    st.Colors[ImGuiCol_ButtonActive] = ImVec4(0.80f, 0.44f, 0.10f, 1.0f);
    st.Colors[ImGuiCol_Text] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    st.ScaleAllSizes(scale);
}

}  // namespace

struct View::Impl {
    Engine& engine;
    ViewOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    ImGuiContext* imgui = nullptr;
    bool imguiRenderer = false;
    ViewHook* hook = nullptr;
    std::unique_ptr<WorldRenderer> renderer;
    std::unique_ptr<Pictures> icons;
    ImGuiPlatform platform;
    InputBridge bridge;
    TouchControls touch;
    TouchFingers fingers;
    std::optional<Gamepad> pad{std::in_place};
    std::string focus;                                // the widget the pad's D-pad is on
    std::map<std::int64_t, glm::vec2> pushedFingers;  // where pushed fingers were left
    UiPainter painter;
    UiLayout layout;
    WorldFrame world;
    models::Library library;
    Effects effects;
    HudLayout hud;
    std::optional<Rect> mutedSign;          // where the sign went in the last picture, if it showed
    std::optional<MenuBackdrop> backdrop;   // what stood behind the menu in the last picture
    std::optional<ShowcaseStage> showcase;  // what the scene's display stood on in it
    float backdropTime = 0.0f;              // how long the backdrop's kitten has idled
    FramePacer pacer;
    std::vector<UiAction> actions;
    float fontScale = 1.0f;  // the scale the font was built at
    bool closed = false;
    VirtualInputSystem::Reads sceneReads;  // what the game read of the layer in this scene
    std::int64_t pictures = 0;
    std::int64_t framesSeen = 0;
    struct FrameShot {
        std::int64_t frame = -1;
        std::string file;
        bool thenQuit = false;
        bool taken = false;
        std::string error;
    } frameShot;
    std::optional<glm::vec2> pushedPointer;        // where pushed events left the pointer
    std::set<std::string> standing;                // panels the running scene showed from its start
    // Index 0 is the batch for the coming frame end; an empty batch is a frame without pushed
    // events.
    std::deque<std::vector<SDL_Event>> scheduled;  // pushed events, by the frame they arrive at

    void schedule(std::size_t frame, const SDL_Event& e);
    SDL_Event motionTo(glm::vec2 to);
    SDL_Event button(int sdlButton, bool down);
    const UiWidget* widget(const std::string& path, std::string& error) const;

    Impl(Engine& e, const ViewOptions& o, double refresh)
        : engine(e), options(o), bridge(e), pacer(e.time().frameTime, o.speed, refresh) {
        bridge.setListener(o.requests);
        if (!o.contentDir.empty()) library = models::Library::load(o.contentDir);
        for (const std::string& problem : library.errors())
            std::fprintf(stderr, "pounce window: content error: %s\n", problem.c_str());
        if (!o.contentDir.empty()) {
            std::string error;
            if (auto h = loadHudLayout(o.contentDir, error))
                hud = std::move(*h);
            else
                std::fprintf(stderr, "pounce window: content error: %s\n", error.c_str());
        }
    }

    ~Impl() {
        if (hook) hook->view = nullptr;
        if (window && !options.sizeFile.empty()) rememberSize();
        if (gl) SDL_GL_MakeCurrent(window, gl);
        renderer.reset();
        icons.reset();
        pad.reset();
        if (imguiRenderer) ImGui_ImplOpenGL3_Shutdown();
        if (imgui) ImGui::DestroyContext(imgui);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }

    // A button of the scene with one of these labels, or whose object has one of these names.
    const UiWidget* buttonNamed(std::initializer_list<const char*> names) const {
        for (const UiPanel& p : layout.panels)
            for (const UiWidget& w : p.widgets) {
                if (w.kind != WidgetKind::Button || !w.interactable) continue;
                // An arrow (the weapon screen's "<", named Back) steps a list; it is no way back.
                if (w.label == "<" || w.label == ">") continue;
                const std::string object = w.path.substr(w.path.rfind('/') + 1);
                for (const char* n : names)
                    if (w.label == n || object == n) return &w;
            }
        return nullptr;
    }
    void press(const UiWidget* w) {
        if (w) actions.push_back({UiAction::Kind::Press, w->component, false, 0.0f});
    }

    // The pad in play: the sticks, the triggers and the face buttons hold what the on-screen
    // controls would; Y switches the weapon and Start pauses, through the scene's own buttons.
    // Out of play (menus, dialogs, a paused level) the D-pad walks the focus over the scene's
    // buttons, A presses the one in focus and B the way back.
    void padFrame(bool playing, float lookScale, TouchState& held) {
        using B = SDL_GameControllerButton;
        Gamepad& p = *pad;
        if (p.takeDisconnected() && playing) press(buttonNamed({"Pause_button", "II", "PAUSE"}));
        const auto pressed = [&p](B b) { return p.takePressed(b); };
        if (!p.connected()) {
            focus.clear();
            return;
        }
        if (playing) {
            focus.clear();
            if (const glm::vec2 m = p.leftStick(); m != glm::vec2(0.0f)) {
                held.stickActive = true;
                held.stick = m;
            }
            // The right stick turns as a drag of this many pixels a frame would at full lean.
            const glm::vec2 look = p.rightStick();
            held.look += glm::vec2(look.x, -look.y) * kPadLookPixels * lookScale;
            held.fire = held.fire || p.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
            held.aim = held.aim || p.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
            held.jump = held.jump || p.held(SDL_CONTROLLER_BUTTON_A);
            held.attack = held.attack || p.held(SDL_CONTROLLER_BUTTON_X);
            if (pressed(SDL_CONTROLLER_BUTTON_Y)) press(buttonNamed({"SwitchWeapon", "SWITCH"}));
            if (pressed(SDL_CONTROLLER_BUTTON_START))
                press(buttonNamed({"Pause_button", "II", "PAUSE"}));
        } else {
            // A button under a panel drawn over it (a map's panel opened over the map screen)
            // is out of reach, as it is for a finger: the focus goes to the panel on top.
            const auto covered = [this](std::size_t panel, const UiWidget& w) {
                for (std::size_t above = panel + 1; above < layout.panels.size(); ++above) {
                    const UiPanel& q = layout.panels[above];
                    if (!q.strip && !q.hud && q.rect.contains(w.rect.center())) return true;
                }
                return false;
            };
            // The HUD's controls are for play: with a dialog or a menu up they stay out of the
            // ring, or the focus would start on the pause button behind a level's dialog.
            std::vector<const UiWidget*> buttons, hudButtons;
            for (std::size_t i = 0; i < layout.panels.size(); ++i)
                for (const UiWidget& w : layout.panels[i].widgets)
                    if (w.kind == WidgetKind::Button && w.interactable && !covered(i, w))
                        (layout.panels[i].hud ? hudButtons : buttons).push_back(&w);
            if (buttons.empty()) buttons = hudButtons;
            const UiWidget* at = nullptr;
            for (const UiWidget* w : buttons)
                if (w->path == focus) at = w;
            if (!at && !buttons.empty()) {
                // The first in reading order.
                at = *std::min_element(buttons.begin(), buttons.end(), [](auto* a, auto* b) {
                    return std::pair(a->rect.y, a->rect.x) < std::pair(b->rect.y, b->rect.x);
                });
            }
            const std::pair<B, glm::vec2> ways[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, {0, -1}},
                                                    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, 1}},
                                                    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {-1, 0}},
                                                    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {1, 0}}};
            for (const auto& [button, way] : ways) {
                if (!pressed(button) || !at) continue;
                // The nearest button that way, straight ahead counting more than aside.
                const UiWidget* best = nullptr;
                float bestScore = 0.0f;
                for (const UiWidget* w : buttons) {
                    const glm::vec2 d = w->rect.center() - at->rect.center();
                    const float ahead = d.x * way.x + d.y * way.y;
                    if (w == at || ahead <= 1.0f) continue;
                    const float aside = std::abs(d.x * way.y - d.y * way.x);
                    const float score = ahead + 2.0f * aside;
                    if (!best || score < bestScore) best = w, bestScore = score;
                }
                if (best) at = best;
            }
            focus = at ? at->path : "";
            if (pressed(SDL_CONTROLLER_BUTTON_A)) press(at);
            if (pressed(SDL_CONTROLLER_BUTTON_B))
                press(buttonNamed({"BACK", "Back", "CLOSE", "Close", "X", "NO", "CANCEL",
                                   "Back_btn", "Close_btn"}));
        }
        // What went down and was no use in this state is forgotten, not kept for the next.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            p.takePressed(static_cast<B>(b));
    }

    // The size the window was left at, for the next run; a store folder that cannot be written
    // only loses that.
    void rememberSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w <= 0 || h <= 0) return;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(options.sizeFile).parent_path(),
                                            ec);
        std::ofstream out(options.sizeFile);
        out << nlohmann::json{{"width", w}, {"height", h}}.dump() << "\n";
    }

    // Size in window units, the ones mouse events and widget rectangles use. It can differ from
    // drawable(), which is in pixels: a 1280x720 window on a display scaled by 2 has 2560x1440 of
    // them.
    glm::vec2 screen() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    glm::ivec2 drawable() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {w, h};
    }

    bool overPanel(glm::vec2 p) const {
        for (const UiPanel& panel : layout.panels) {
            if (panel.rect.contains(p)) return true;
            if (panel.hud)
                for (const UiWidget& w : panel.widgets)
                    if (w.rect.contains(p)) return true;
        }
        return false;
    }
    bool overUi(glm::vec2 p) const { return overPanel(p) || touch.covers(p); }

    void pollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            platform.handle(e);
            if (pad) pad->handle(e);
            glm::vec2 at = platform.pointer();
            if (options.interactive) bridge.handle(e, overUi(at));
            if (options.interactive && (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION ||
                                        e.type == SDL_FINGERUP)) {
                const glm::vec2 s = screen();
                fingers.handle(e, s, touch.drawn(), layout,
                               overPanel({e.tfinger.x * s.x, e.tfinger.y * s.y}));
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat && options.keyPressed)
                if (auto key = keyForScancode(e.key.keysym.scancode)) options.keyPressed(*key);
            if (e.type == SDL_QUIT ||
                (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
                closed = true;
                if (options.requests) options.requests->quit();
                engine.application().quit();
            }
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                options.debugShapes = !options.debugShapes;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                bridge.releaseAll();
                fingers.releaseAll();
            }
        }
    }

    // One UI frame: the layout of this frame's widgets, drawn into ImGui's lists. Input is taken
    // only when `takeInput` (frames of the game; a picture in between takes none).
    void uiFrame(bool takeInput) {
        const glm::vec2 s = screen();
        const glm::ivec2 d = drawable();
        const float scale = uiScale(s);
        if (std::abs(scale - fontScale) > 0.02f * fontScale) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            buildFont(s, fontScale);
            ImGui_ImplOpenGL3_CreateFontsTexture();
            sharpenFontTexture();
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.FontGlobalScale = scale / fontScale;
        const glm::vec2 fbScale(s.x > 0 ? static_cast<float>(d.x) / s.x : 1.0f,
                                s.y > 0 ? static_cast<float>(d.y) / s.y : 1.0f);
        if (takeInput)
            platform.newFrame(s, fbScale, static_cast<float>(engine.time().frameTime));
        else {
            io.DisplaySize = ImVec2(s.x, s.y);
            io.DisplayFramebufferScale = ImVec2(fbScale.x, fbScale.y);
        }
        ImGui::NewFrame();

        Scene* scene = engine.scenes().activeScene();
        if (scene)
            collectWorld(*scene, world, {&library, options.debugShapes});
        else
            world.clear();
        // The game's events seen once per game frame; a picture in between adds none.
        if (hook->sceneChanged) effects.clear();
        if (scene && takeInput) {
            effects.observe(*scene, static_cast<float>(engine.time().deltaTime));
            effects.weather(world, static_cast<float>(engine.time().deltaTime));
        }
        showcase = stageShowcase(world, library);
        const bool worldShown = world.camera && (!world.shapes.empty() || !world.models.empty());
        UiPlacement placement;
        placement.worldShown = worldShown;
        placement.hud = &hud;
        const bool first = hook->sceneChanged;
        if (first) {
            standing.clear();
            sceneReads = {};
        } else
            placement.standing = [this](const std::string& p) { return standing.count(p) != 0; };
        UiMetrics metrics;
        metrics.scale = scale;
        metrics.textSize = [](const std::string& t) {
            const ImVec2 v = ImGui::CalcTextSize(t.c_str());
            return glm::vec2(v.x, v.y);
        };
        if (scene)
            layoutUi(*scene, s, metrics, placement, layout);
        else
            layout.panels.clear();
        if (first && scene) {
            for (const UiPanel& p : layout.panels)
                if (!p.strip) standing.insert(p.path);
            hook->sceneChanged = false;
        }

        showBackdrop(worldShown, first, takeInput, s, scale);
        const bool input = takeInput && options.interactive;
        painter.drawWorldLabels(world, s, scale);
        TouchState held;
        // A new scene's first picture comes at the end of the old scene's last frame: what was
        // read then was the old scene's.
        if (const auto* layer = engine.system<VirtualInputSystem>(); layer && !first) {
            const VirtualInputSystem::Reads& now = layer->readsThisFrame();
            sceneReads.names.insert(now.names.begin(), now.names.end());
            sceneReads.keys.insert(now.keys.begin(), now.keys.end());
            sceneReads.mouseButtons.insert(now.mouseButtons.begin(), now.mouseButtons.end());
        }
        // Controls for what the scene's game reads, and none while the game stands still.
        const TouchSet controls = touchControlsFor(sceneReads, layout);
        if (worldShown && engine.time().timeScale > 0.0 && controls.any())
            held = touch.draw(s, scale, controls, input, &hud);
        else
            touch.hide();
        painter.draw(layout, input, actions);
        // A finger's drag turns the camera as far as the settings' look sensitivity says: at
        // its first value as far as the same drag of the mouse.
        // The pad's focus, for every picture.
        if (const UiWidget* w = focus.empty() ? nullptr : layout.find(focus)) {
            const Rect r = w->rect;
            const float t = 3.0f * scale;
            ImGui::GetForegroundDrawList()->AddRect(ImVec2(r.x - t, r.y - t),
                                                    ImVec2(r.x + r.w + t, r.y + r.h + t),
                                                    IM_COL32(255, 230, 60, 255), 8.0f, 0, t);
        }
        if (input) {
            const float lookScale = MouseLook::sensitivity / kFirstLookSensitivity;
            fingers.apply(held, touch.drawn(), actions, lookScale);
            const bool playing = worldShown && engine.time().timeScale > 0.0 && controls.stick;
            if (pad) padFrame(playing, lookScale, held);
        }
        mutedSign.reset();
        if (options.soundMuted && options.soundMuted()) mutedSign = drawMutedSign(hud, s, scale);
        ImGui::Render();
        if (input) bridge.flush(held);
    }

    // A menu without a world of its own stands in front of the backdrop.
    void showBackdrop(bool worldShown, bool sceneChanged, bool gameFrame, glm::vec2 s,
                      float scale) {
        backdrop.reset();
        if (worldShown || !engine.scenes().activeScene() || !wantsBackdrop(layout)) return;
        if (sceneChanged) backdropTime = 0.0f;
        if (gameFrame) backdropTime += static_cast<float>(engine.time().unscaledDeltaTime);
        std::string title = options.title;
        for (char& c : title)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ImFont* font = titleFont();
        const float size = kMenuTitlePixels * scale;
        glm::vec2 titleSize(0.0f);
        if (font) {
            const ImVec2 t = font->CalcTextSizeA(size, 1e9f, 0.0f, title.c_str());
            titleSize = {t.x, t.y};
        }
        world.clear();
        backdrop = fillMenuBackdrop(world, library, layout, s, titleSize, chosenKittenTexture(),
                                    backdropTime);
        drawMenuTitle(*backdrop, title, font, size);
    }

    void draw() {
        const glm::ivec2 d = drawable();
        renderer->draw(world, d, &effects.particles());
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        ++pictures;
    }

    void present() {
        draw();
        SDL_GL_SwapWindow(window);
    }
};

namespace {
// A variable set to an empty text counts as not set.
bool hasValue(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}
}  // namespace

std::unique_ptr<View> View::open(Engine& engine, const ViewOptions& options, std::string& error) {
    // Without a display SDL would settle for drawing off screen; a window needs a display, unless
    // a driver is asked for by name.
    const bool driverAsked = hasValue("SDL_VIDEODRIVER");
    if (!driverAsked && !hasValue("DISPLAY") && !hasValue("WAYLAND_DISPLAY")) {
        error = "no display to open a window on (DISPLAY is not set; try xvfb-run)";
        return nullptr;
    }
    if (!driverAsked)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, hasValue("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    // Ctrl-C and SIGTERM are the command's to handle (it ends the run after its frame and says
    // why); SDL would otherwise turn them into a quit event that reads as a closed window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        SDL_Quit();
        return nullptr;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
        error = "no display to open a window on (DISPLAY " +
                std::string(hasValue("DISPLAY") ? std::getenv("DISPLAY") : "") +
                " cannot be reached)";
        SDL_Quit();
        return nullptr;
    }
    // Pads are welcome, not needed: a machine without them plays on.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_DisplayMode mode{};
    double refresh = 60.0;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;

    auto impl = std::make_unique<Impl>(engine, options, refresh);
    int width = options.width, height = options.height;
    if (!options.sizeGiven && !options.sizeFile.empty())
        rememberedSize(options.sizeFile, width, height);
    impl->window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    impl->gl = SDL_GL_CreateContext(impl->window);
    if (!impl->gl) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->gl);
    SDL_GL_SetSwapInterval(0);  // the pacer keeps time
    keepGlDriverLoaded();

    IMGUI_CHECKVERSION();
    impl->imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    buildFont(impl->screen(), impl->fontScale);
    impl->imguiRenderer = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl->imguiRenderer) {
        error = "the UI renderer found no OpenGL 3.3";
        return nullptr;
    }
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    sharpenFontTexture();
    impl->renderer = std::make_unique<WorldRenderer>(options.shadows);
    impl->icons = std::make_unique<Pictures>(options.assetDir);
    setActivePictures(impl->icons.get());

    // The on-screen controls follow what the game reads of the input layer.
    if (auto* layer = engine.system<VirtualInputSystem>()) layer->recordReads(true);
    auto hook = std::make_unique<ViewHook>();
    impl->hook = hook.get();
    engine.addSystem(std::move(hook));
    auto view = std::unique_ptr<View>(new View(std::move(impl)));
    view->impl_->hook->view = view.get();
    return view;
}

View::View(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
View::~View() = default;

bool View::closed() const {
    return impl_->closed;
}

void View::frameEnded() {
    Impl& m = *impl_;
    if (!m.scheduled.empty()) {
        for (SDL_Event& e : m.scheduled.front())
            SDL_PushEvent(&e);
        m.scheduled.pop_front();
    }
    m.pollEvents();
    m.uiFrame(true);
    if (m.options.requests) {
        for (const UiAction& a : m.actions)
            if (Component* c = a.component.get())
                m.options.requests->widget(a, c->gameObject().path());
    }
    applyUiActions(m.actions);
    if (m.options.requests) m.options.requests->frameDone();
    const double now = wallSeconds();
    if (m.options.renderEveryFrame || m.pacer.renderDue(now)) {
        m.present();
        m.pacer.rendered(now);
    }
    ++m.framesSeen;
    if (m.frameShot.frame == m.framesSeen && !m.frameShot.taken) {
        m.frameShot.taken = true;
        if (!screenshot(m.frameShot.file, m.frameShot.error)) m.frameShot.taken = false;
        if (m.frameShot.thenQuit) {
            if (m.options.requests) m.options.requests->quit();
            m.engine.application().quit();
        }
        m.frameShot.frame = -1;
    }
    const double wait = m.pacer.waitAfterFrame(wallSeconds());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void View::screenshotAtFrame(std::int64_t frame, const std::string& file, bool thenQuit) {
    impl_->frameShot = {frame, file, thenQuit, false, {}};
}

bool View::frameShotTaken() const {
    return impl_->frameShot.taken;
}

const std::string& View::frameShotError() const {
    return impl_->frameShot.error;
}

std::int64_t View::framesSeen() const {
    return impl_->framesSeen;
}

bool View::screenshot(const std::string& file, std::string& error) {
    Impl& m = *impl_;
    m.uiFrame(false);
    m.draw();
    glFinish();
    const glm::ivec2 d = m.drawable();
    if (!writeScreenshot(file, d, error)) return false;
    SDL_GL_SwapWindow(m.window);

    nlohmann::json panels = nlohmann::json::array();
    for (const UiPanel& p : m.layout.panels) {
        nlohmann::json widgets = nlohmann::json::array();
        for (const UiWidget& w : p.widgets) {
            widgets.push_back({{"path", w.path},
                               {"kind", widgetKindName(w.kind)},
                               {"label", w.label},
                               {"rect", {w.rect.x, w.rect.y, w.rect.w, w.rect.h}}});
            if (w.slot) widgets.back()["style"] = hudStyleName(w.slot->style);
            if (!w.glyph.empty()) widgets.back()["glyph"] = w.glyph;
            if (w.bar.w > 0) {
                widgets.back()["caption"] = {w.caption.x, w.caption.y, w.caption.w, w.caption.h};
                widgets.back()["bar"] = {w.bar.x, w.bar.y, w.bar.w, w.bar.h};
                widgets.back()["fill"] = w.fill;
            }
        }
        panels.push_back({{"path", p.path},
                          {"strip", p.strip},
                          {"hud", p.hud},
                          {"rect", {p.rect.x, p.rect.y, p.rect.w, p.rect.h}},
                          {"widgets", widgets}});
    }
    nlohmann::json camera = nullptr;
    if (m.world.camera) {
        const CameraPose& c = *m.world.camera;
        camera = {{"position", {c.position.x, c.position.y, c.position.z}},
                  {"rotation", {c.rotation.w, c.rotation.x, c.rotation.y, c.rotation.z}},
                  {"fieldOfView", c.fieldOfView}};
    }
    const glm::vec2 s = m.screen();
    nlohmann::json touch = nlohmann::json::array();
    for (const auto& [name, r] : m.touch.drawn())
        touch.push_back({{"name", name}, {"rect", {r.x, r.y, r.w, r.h}}});
    nlohmann::json signs = nlohmann::json::array();
    if (const auto& r = m.mutedSign)
        signs.push_back({{"name", kMutedSign}, {"rect", {r->x, r->y, r->w, r->h}}});
    nlohmann::json models = nlohmann::json::array();
    for (const WorldModel& w : m.world.models)
        if (w.model && w.object)
            models.push_back({{"object", w.object->path()},
                              {"model", w.model->name},
                              {"skin", w.skin},
                              {"clip", w.clip ? w.clip->name : ""},
                              {"time", w.time}});
    nlohmann::json doc = {{"scene", m.engine.scenes().activeSceneName()},
                          {"frame", m.framesSeen},
                          {"size", {s.x, s.y}},
                          {"pixels", {d.x, d.y}},
                          {"camera", camera},
                          {"panels", panels},
                          {"touch", touch},
                          {"signs", signs},
                          {"models", models}};
    if (m.showcase) {
        doc["stage"] = {{"floor", m.showcase->floor}};
        if (const auto& t = m.showcase->plinthTop) doc["stage"]["plinth"] = {t->x, t->y, t->z};
    }
    if (m.backdrop) {
        const MenuBackdrop& b = *m.backdrop;
        doc["backdrop"] = {{"skin", b.skin}};
        if (!b.skin.empty()) doc["backdrop"]["kitten"] = {b.kitten.x, b.kitten.y, b.kitten.z};
        if (b.title) doc["backdrop"]["title"] = {b.title->x, b.title->y, b.title->w, b.title->h};
    }
    std::filesystem::path side(file);
    side.replace_extension();
    side += ".layout.json";
    std::ofstream out(side);
    out << doc.dump(1) << "\n";
    if (!out) {
        error = "cannot write " + side.string();
        return false;
    }
    return true;
}

// The object stays the same, but the next UI build, a screenshot's included, refills it.
const UiLayout& View::layout() const {
    return impl_->layout;
}
const WorldFrame& View::world() const {
    return impl_->world;
}
// Counts screenshots as well as presented frames.
std::int64_t View::picturesDrawn() const {
    return impl_->pictures;
}

// A window event pushed at the end of the `frame`-th frame from now, so that a gesture spreads
// over frames the way a hand's does.
void View::Impl::schedule(std::size_t frame, const SDL_Event& e) {
    // Fills the gap with empty batches: frame 3 on an empty queue makes four of them.
    if (scheduled.size() <= frame) scheduled.resize(frame + 1);
    scheduled[frame].push_back(e);
}

SDL_Event View::Impl::motionTo(glm::vec2 to) {
    // Motions queued earlier have not reached the platform yet, so the relative move is measured
    // from the last pushed position. Two motions to x = 250 and then 300 give the second an xrel
    // of 50.
    glm::vec2 from = pushedPointer.value_or(platform.pointer());
    // The far negative position would make the relative move too large for the integer fields.
    if (from.x < -1e8f) from = to;  // the pointer was outside the window
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = static_cast<Sint32>(to.x);
    e.motion.y = static_cast<Sint32>(to.y);
    e.motion.xrel = static_cast<Sint32>(to.x - from.x);
    e.motion.yrel = static_cast<Sint32>(to.y - from.y);
    pushedPointer = to;
    return e;
}

// Placed at the last pushed position, so a motion meant for this button has to be made first.
SDL_Event View::Impl::button(int sdlButton, bool down) {
    const glm::vec2 at = pushedPointer.value_or(platform.pointer());
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = static_cast<Uint8>(sdlButton);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    return e;
}

// Searches the layout of the last UI build; returns null with `error` set when the path is not in
// it.
const UiWidget* View::Impl::widget(const std::string& path, std::string& error) const {
    const UiWidget* w = layout.find(path);
    if (!w) error = "\"" + path + "\" is not drawn as a widget in the window";
    return w;
}

// The press and the release go to different frames so that a UI build sees the button down in
// between. The position is fixed now: a widget that moves before the events arrive is not
// followed.
bool View::pushClick(const std::string& path, std::string& error) {
    Impl& m = *impl_;
    const UiWidget* w = m.widget(path, error);
    if (!w) return false;
    m.schedule(0, m.motionTo(w->rect.center()));
    m.schedule(0, m.button(SDL_BUTTON_LEFT, true));
    m.schedule(1, m.button(SDL_BUTTON_LEFT, false));
    return true;
}

// For `by` = (100, 0) the frames get: the press at the middle, a move to +50, a move to +100, the
// release. The release has a frame of its own, so the full distance is seen with the button still
// down.
bool View::pushDrag(const std::string& path, glm::vec2 by, std::string& error) {
    Impl& m = *impl_;
    const UiWidget* w = m.widget(path, error);
    if (!w) return false;
    const glm::vec2 from = w->rect.center();
    m.schedule(0, m.motionTo(from));
    m.schedule(0, m.button(SDL_BUTTON_LEFT, true));
    m.schedule(1, m.motionTo(from + by * 0.5f));
    m.schedule(2, m.motionTo(from + by));
    m.schedule(3, m.button(SDL_BUTTON_LEFT, false));
    return true;
}

void View::pushKey(KeyCode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(impl_->window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancodeForKey(key);
    // The key code follows from the scancode under the current keyboard layout, so the two agree
    // as in a real event.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    impl_->schedule(0, e);
}

void View::pushMouseButton(int sdlButton, bool down) {
    impl_->schedule(0, impl_->button(sdlButton, down));
}

// Shares the next frame's batch with keys and buttons, in the order of the calls: pushPointer()
// and then pushMouseButton() presses at the new place.
void View::pushPointer(glm::vec2 to) {
    impl_->schedule(0, impl_->motionTo(to));
}

bool View::padAttach(std::string& error) {
    return impl_->pad && impl_->pad->attachVirtual(error);
}

bool View::padButton(const std::string& name, bool down) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID || !impl_->pad) return false;
    impl_->pad->setVirtualButton(b, down);
    return true;
}

bool View::padAxis(const std::string& name, float value) {
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    if (a == SDL_CONTROLLER_AXIS_INVALID || !impl_->pad) return false;
    impl_->pad->setVirtualAxis(a, value);
    return true;
}

void View::padDetach() {
    if (impl_->pad) impl_->pad->detachVirtual();
}

std::string View::padFocus() const {
    return impl_->focus;
}

void View::pushFinger(FingerMove move, std::int64_t finger, glm::vec2 at) {
    Impl& m = *impl_;
    const glm::vec2 s = m.screen();
    const glm::vec2 from = m.pushedFingers.count(finger) ? m.pushedFingers[finger] : at;
    SDL_Event e{};
    e.type = move == FingerMove::Down   ? SDL_FINGERDOWN
             : move == FingerMove::Move ? SDL_FINGERMOTION
                                        : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x / s.x;
    e.tfinger.y = at.y / s.y;
    e.tfinger.dx = (at.x - from.x) / s.x;
    e.tfinger.dy = (at.y - from.y) / s.y;
    e.tfinger.pressure = move == FingerMove::Up ? 0.0f : 1.0f;
    e.tfinger.windowID = SDL_GetWindowID(m.window);
    if (move == FingerMove::Up)
        m.pushedFingers.erase(finger);
    else
        m.pushedFingers[finger] = at;
    m.schedule(0, e);
}

}  // namespace pounce::view

#if defined(__SANITIZE_ADDRESS__)
// SDL opens a D-Bus connection for its video subsystem and, by design, leaves D-Bus running at
// exit (it cannot know whether anything else in the process still uses it): the connection's
// buffers are D-Bus's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// The GL driver is loaded at run time and keeps thread-local data of its own. This toolchain's
// AddressSanitizer guesses where such a block begins from a header that older C libraries put
// before it; with ours, a block that happens to start 16 bytes past a page boundary yields a
// made-up range, and the leak check at exit crashes reading it ("Tracer caught signal 11").
// Without the guess nothing is lost: those blocks are heap blocks the C library's own
// per-thread tables point to, so the leak check still follows them.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
