#include "window/ShaderSources.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Testing {
namespace {

// Compiles aSource with glslangValidator; answers its output, empty when it compiled.
std::string Validate(const std::filesystem::path& aFile, const std::string& aSource) {
    std::ofstream(aFile) << aSource;
    std::string command = "glslangValidator " + aFile.string() + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    int status = pipe ? pclose(pipe) : -1;
    return status == 0 ? std::string() : output.empty() ? "glslangValidator failed" : output;
}

// What the browser build compiles: every program as GLSL ES 3.00, exactly as the desktop has it
// but for the preamble.
TEST(ShaderSourcesTest, EveryProgramCompilesAsGlslEs300) {
    if (std::system("glslangValidator --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "glslangValidator is not installed (Debian package glslang-tools)";
    }
    // A folder of its own: test runs at the same time must not remove each other's sources.
    const TempFolder folder;
    const std::string preamble =
        Desktop::ShaderSources::Preamble(Desktop::ShaderSources::Dialect::ES);
    ASSERT_EQ(preamble.rfind("#version 300 es\n", 0), 0u);
    for (const auto& program : Desktop::ShaderSources::All()) {
        SCOPED_TRACE(program.Name);
        EXPECT_EQ(Validate(folder / (program.Name + ".vert"), preamble + program.Vertex), "");
        EXPECT_EQ(Validate(folder / (program.Name + ".frag"), preamble + program.Fragment), "");
    }
}

} // namespace
} // namespace Testing
