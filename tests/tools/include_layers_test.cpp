// The include-layer check: which includes a row refuses, how rows narrow for subfolders, and a
// table that cannot be read as meant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/layers/include_layers.h"

namespace {

// Each row gives a folder, then the path prefixes its files may include; "!<SDL" refuses angle
// includes whose name starts with SDL, so both <SDL.h> and <SDL_mixer.h> fail under game but pass
// under desktop, whose row lacks it.
const char* kTable = R"(# comment
engine        engine                     !<SDL
engine/core   engine/core engine/math
game          engine game                !<SDL
desktop       engine game desktop
web           engine game web desktop/window
)";

// Uses EXPECT_EQ because gtest's ASSERT macros need a void function; after a parse error the test
// therefore carries on with whatever rows came back.
std::vector<layers::Rule> rules() {
    std::string error;
    auto r = layers::parse_rules(kTable, error);
    EXPECT_EQ(error, "");
    return r;
}

TEST(IncludeLayers, RefusesWhatRunsUpALayerAndAllowsTheRest) {
    struct Case {
        const char* file;
        const char* include_line;
        bool refused;
    };
    // "tools" is listed but has no row in kTable: game/menu/menu.cpp may not include from it,
    // while tools/gen_models.cpp is itself unrestricted.
    const std::vector<std::string> tree_folders = {"engine", "game", "desktop", "web", "tools"};
    for (const Case& c : {
             Case{"engine/render/mesh.cpp", "#include \"game/level/play_area.h\"", true},
             Case{"engine/render/mesh.cpp", "#include \"engine/core/log.h\"", false},
             Case{"engine/core/object.cpp", "#include \"engine/runtime/engine.h\"", true},  // the deeper row decides
             Case{"engine/core/object.cpp", "  #  include \"engine/math/math.h\"", false},
             Case{"engine/core/object.cpp", "#include \"log.h\"", false},  // beside the file
             Case{"engine/core/object.cpp", "#include \"../runtime/engine.h\"", true},
             Case{"engine/core/object.cpp", "#include <vector>", false},
             Case{"game/menu/menu.cpp", "#include <SDL.h>", true},
             Case{"game/menu/menu.cpp", "#include <SDL_mixer.h>", true},
             Case{"game/menu/menu.cpp", "#include \"desktop/window/ui_pass.h\"", true},
             Case{"game/menu/menu.cpp", "#include \"tools/scene_json.h\"", true},  // a folder of the tree without a row
             Case{"game/menu/menu.cpp", "// #include \"desktop/window/ui_pass.h\"", false},
             Case{"desktop/window/window_app.cpp", "#include <SDL.h>", false},
             Case{"desktop/main.cpp", "#include \"web/page.h\"", true},
             Case{"web/web_app.cpp", "#include \"desktop/window/gl_renderer.h\"", false},
             Case{"web/web_app.cpp", "#include \"desktop/main.h\"", true},
             Case{"gamekit/x.cpp", "#include \"desktop/window/ui_pass.h\"", false},  // no row holds it
             Case{"tools/gen_models.cpp", "#include \"desktop/window/ui_pass.h\"", false},
         }) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.include_line);
        // The source is a single line, so a refused include must give exactly one finding,
        // numbered from 1.
        const auto found = layers::check_source(c.file, std::string(c.include_line) + "\n", rules(), tree_folders);
        EXPECT_EQ(found.size(), c.refused ? 1u : 0u);
        // EXPECT_EQ does not stop the test, and front() on an empty vector is undefined.
        if (!found.empty()) {
            EXPECT_EQ(found.front().line, 1);
        }
    }
}

TEST(IncludeLayers, TablesThatCannotBeReadAsMeantAreErrors) {
    // In order: no text, no rows, two rows for the same folder, and a "!<" with no name after it.
    for (const char* text : {"", "# only a comment\n", "engine engine\nengine game\n", "engine engine !<\n"}) {
        SCOPED_TRACE(text);
        // Declared inside the loop so a message left by one text cannot satisfy the check for the
        // next.
        std::string error;
        EXPECT_TRUE(layers::parse_rules(text, error).empty());
        EXPECT_NE(error, "");
    }
}

}  // namespace
