// What content may ask of the loader: how many objects a file builds, which files its names
// reach, and which files are read at all. Each case ends as a content error that says why.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/content.h"
#include "engine/content_files.h"
#include "engine/engine_types.h"
#include "engine/registry.h"

namespace pounce::testing {
namespace {

namespace fs = std::filesystem;

struct TemplateUser : Component {
    const Template* prefab = nullptr;
    static void describe(TypeBuilder<TemplateUser>& t) { t.field("prefab", &TemplateUser::prefab); }
};

// A content folder of its own, written file by file; `outside` is a folder beside it.
class ContentLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        registerEngineTypes();
        Registry::instance().add<TemplateUser>("ContentLimitsTemplateUser");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::path(::testing::TempDir()) / "content_limits" / info->name();
        fs::remove_all(base);
        dir = base / "content";
        outside = base / "outside";
        fs::create_directories(outside);
        for (const char* sub : {"scenes", "parts", "templates"})
            fs::create_directories(dir / sub);
        write("build.json", R"({"scenes": ["S"]})");
        write("parts/leaf.json", R"({"name": "Leaf"})");
        write("templates/Plain.json", R"({"name": "Plain"})");
        std::ofstream(outside / "evil.json") << R"({"name": "Evil"})";
    }
    void TearDown() override { fs::remove_all(base); }

    void write(const std::string& file, const std::string& text) {
        std::ofstream(dir / file) << text;
    }
    // The error of scene S with these objects, "" when it compiles.
    std::string sceneError(const std::string& objects) {
        write("scenes/S.json", R"({"objects": )" + objects + "}");
        AssetTable assets;
        pounce::Content content(dir, assets);
        if (auto e = content.loadIndex()) return e->message;
        auto loaded = content.scene("S");
        return loaded ? "" : loaded.error().message;
    }
    std::string templateUser(const std::string& name) {
        return R"([{"name": "U", "components": [{"type": "ContentLimitsTemplateUser", "prefab": ")" +
               name + R"("}]}])";
    }
    // Parts x0 ... xN-1 each include the next twice; xN is one object.
    void doublingParts(int levels) {
        for (int i = 0; i < levels; ++i)
            write(fmt::format("parts/x{}.json", i),
                  fmt::format(R"({{"name": "x", "children": [{{"include": "x{0}"}}, )"
                              R"({{"include": "x{0}"}}]}})",
                              i + 1));
        write(fmt::format("parts/x{}.json", levels), R"({"name": "x"})");
    }

    fs::path base, dir, outside;
};

TEST_F(ContentLimits, AFileBuildsAtMostItsObjectLimitCountedBeforeBuilding) {
    // 2^25 - 1 objects once took all the memory there was and aborted.
    doublingParts(24);
    const std::string file = (dir / "scenes/S.json").string();
    EXPECT_EQ(sceneError(R"([{"include": "x0"}])"),
              file +
                  ": the objects would number 33554431, more than the 100000 a file may "
                  "build: parts \"x0\" > \"x1\" > \"x2\" > \"x3\" > \"x4\" > \"x5\" > \"x6\" > "
                  "\"x7\" > \"x8\" > \"x9\" > \"x10\" > \"x11\" > \"x12\" > \"x13\" > \"x14\" > "
                  "\"x15\" > \"x16\" > \"x17\" > \"x18\" > \"x19\" > \"x20\" > \"x21\" > "
                  "\"x22\" > \"x23\" > \"x24\" grow them");
    struct Case {
        const char* objects;
        const char* error;  // its start after the file name; "" when the scene compiles
    };
    const Case cases[] = {
        // x8 holds 2^17 - 1 objects, x9 2^16 - 1; two of x9 pass the limit together.
        {R"([{"include": "x8"}])", ": the objects would number 131071, more than the 100000"},
        {R"([{"include": "x9"}])", ""},
        {R"([{"include": "x9"}, {"name": "G", "children": [{"include": "x9"}]}])",
         ": the objects would number 131071, more than the 100000 a file may build: parts "
         "\"x9\" > \"x10\""},
        {R"([{"include": "leaf", "name": "L", "children": [{"include": "x8"}]}])",
         ": the objects would number 131072, more than the 100000 a file may build: parts "
         "\"x8\" > \"x9\""},
        // An entry's own children replace the part's, so they are what counts.
        {R"([{"include": "x0", "children": [{"name": "only"}]}])", ""},
        // A chain of single includes counts once per level.
        {R"([{"include": "x24"}, {"include": "leaf"}])", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        const std::string e = sceneError(c.objects);
        if (*c.error == '\0')
            EXPECT_EQ(e, "");
        else
            EXPECT_EQ(e.rfind(file + c.error, 0), 0u) << e;
    }
    // A template is a file of its own and is held to the same limit.
    write("templates/Big.json", R"({"include": "x0"})");
    const std::string e = sceneError(templateUser("Big"));
    EXPECT_EQ(e.rfind((dir / "templates/Big.json").string() +
                          ": the objects would number 33554431, more than",
                      0),
              0u)
        << e;
}

TEST_F(ContentLimits, NamesResolveInsideTheContentFolderOnly) {
    fs::create_symlink(outside / "evil.json", dir / "parts/link.json");
    fs::create_symlink(outside, dir / "parts/away");
    fs::create_symlink(outside / "evil.json", dir / "templates/link.json");
    fs::create_symlink(dir / "parts/leaf.json", dir / "parts/alias.json");
    const std::string parts = (dir / "parts").string();
    const std::string templates = (dir / "templates").string();
    struct Case {
        std::string objects;
        std::string error;  // "" when the scene compiles
    };
    const Case cases[] = {
        {R"([{"include": "/etc/hostname"}])",
         parts + ": part \"/etc/hostname\" names a file outside the content folder"},
        {R"([{"include": "../../outside/evil"}])",
         parts + ": part \"../../outside/evil\" names a file outside the content folder"},
        {R"([{"include": "sub/../../x"}])",
         parts + ": part \"sub/../../x\" names a file outside the content folder"},
        {R"([{"include": ""}])", parts + ": part \"\" names a file outside the content folder"},
        {R"([{"include": "link"}])", parts + ": part \"link\" leads outside the content folder"},
        {R"([{"include": "away/evil"}])",
         parts + ": part \"away/evil\" leads outside the content folder"},
        {templateUser("/any/absolute/evil"),
         templates + ": template \"/any/absolute/evil\" names a file outside the content folder"},
        {templateUser("link"), templates + ": template \"link\" leads outside the content folder"},
        // A link that stays inside the folder is followed.
        {R"([{"include": "alias"}])", ""},
        {templateUser("Plain"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        EXPECT_EQ(sceneError(c.objects), c.error);
    }
    AssetTable assets;
    pounce::Content content(dir, assets);
    ASSERT_FALSE(content.loadIndex());
    EXPECT_EQ(content.scene("../outside/evil").error().message,
              (dir / "scenes").string() +
                  ": scene \"../outside/evil\" names a file outside the content folder");
}

TEST_F(ContentLimits, OnlyRegularFilesWithinTheSizeLimitAreRead) {
    // A FIFO once hung the run, and a device was read for gigabytes before it was refused.
    ASSERT_EQ(::mkfifo((dir / "parts/fifo.json").c_str(), 0600), 0);
    fs::create_directories(dir / "templates/folder.json");
    { std::ofstream big(dir / "parts/big.json"); }
    fs::resize_file(dir / "parts/big.json", kMaxContentFileBytes + 1);  // sparse: no disk used
    struct Case {
        std::string objects;
        std::string error;
    };
    const Case cases[] = {
        {R"([{"include": "fifo"}])", (dir / "parts/fifo.json").string() + ": not a regular file"},
        {templateUser("folder"), (dir / "templates/folder.json").string() + ": not a regular file"},
        {R"([{"include": "big"}])",
         (dir / "parts/big.json").string() +
             ": 67108865 bytes, larger than the 64 MB a content file may hold"},
        {R"([{"include": "missing"}])",
         (dir / "parts/missing.json").string() + ": cannot read the part file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        EXPECT_EQ(sceneError(c.objects), c.error);
    }
    // The folder's own lists are read the same way.
    fs::remove(dir / "build.json");
    ASSERT_EQ(::mkfifo((dir / "build.json").c_str(), 0600), 0);
    AssetTable assets;
    pounce::Content content(dir, assets);
    EXPECT_EQ(content.loadIndex()->message, (dir / "build.json").string() + ": not a regular file");
}

}  // namespace
}  // namespace pounce::testing
