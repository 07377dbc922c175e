/*
 * JSON scenes are read from text and from disk, and the tests check the objects that come out or
 * the exact place and reason given for a refusal. Probe, a component made for these tests, is
 * registered by name before main runs and has fields of many kinds, so that a scene can exercise
 * their conversion. Read() parses a string without making it the current scene, ReadFile() does
 * the same for a file, and LoadSceneText() and SceneLoader work on the current scene. Command-line
 * style overrides are parsed first and then applied while a scene is read.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Transform.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/scenefile/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum class Mood { CALM, ANGRY };

// A plain record with no identity of its own; scenes give it as a JSON object inside the Steps
// array.
struct Step {
    std::string Say;
    float After = 0.0f;
};

class Probe : public Engine::Behaviour {
public:
    float Speed = 1.5f;
    std::string Label = "default";
    std::vector<std::string> ShowStates;
    Mood Feeling = Mood::CALM;
    glm::vec4 Tint{1.0f};
    Engine::Ref<Engine::GameObject> Target;
    Engine::Ref<Engine::SpriteRenderer> Renderer;
    std::vector<Step> Steps;
    std::shared_ptr<Engine::Material> Look;
    // Set by Awake() when Speed already differs from its default of 1.5. A scene that leaves Speed
    // out, or sets it to 1.5, leaves this false, so a test of the order has to choose another
    // number.
    bool AwokenWithValues = false;

    void Awake() override { AwokenWithValues = Speed != 1.5f; }
};

// The constant exists so that its initialiser runs during start-up, before any test. The strings
// are the names scenes use, so renaming one here breaks the JSON in the tests as well as the
// expected messages. Mood and Step are registered ahead of Probe, whose fields use them.
const bool kRegistered = [] {
    Engine::RegisterEnum<Mood>({{"CALM", Mood::CALM}, {"ANGRY", Mood::ANGRY}});
    Engine::RegisterRecord<Step>("Step").Field("Say", &Step::Say).Field("After", &Step::After);
    Engine::ComponentRegistry::Register<Probe>("Probe")
        .Field("Speed", &Probe::Speed)
        .Field("Label", &Probe::Label)
        .Field("ShowStates", &Probe::ShowStates)
        .Field("Feeling", &Probe::Feeling)
        .Field("Tint", &Probe::Tint)
        .Field("Target", &Probe::Target)
        .Field("Renderer", &Probe::Renderer)
        .Field("Steps", &Probe::Steps)
        .Field("Look", &Probe::Look);
    return true;
}();

class SceneReaderTest : public Testing::EngineTest {
protected:
    // The file name is only a label for messages, nothing is opened under it; the syntax case
    // below looks for it in the error.
    Engine::SceneReader::Result Read(const std::string& aText,
                                     const std::vector<Engine::SceneOverride>& aOverrides = {}) {
        return Engine::SceneReader::ReadText(aText, "broken.scene.json", DataFolder(), aOverrides);
    }
};

TEST_F(SceneReaderTest, AppliesEveryKindOfValueBeforeTheCreationStep) {
    auto material = std::make_shared<Engine::Material>("Glow", "glow");
    // The scene refers to the material by name, so it has to be in the catalogue before the scene
    // is loaded.
    Engine::AssetCatalogue::Current().AddMaterial(material);
    LoadSceneText(R"({
      // comments and trailing commas are allowed
      "name": "values",
      "objects": [
        {"name": "Room", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": 8,
         "children": [{"name": "Lamp", "components": [{"type": "SpriteRenderer", "SortingOrder": 4}]}]},
        {"name": "Probe", "components": [{"type": "Probe", "Speed": 3, "Label": "x",
          "ShowStates": ["START", "STORY_END"], "Feeling": "ANGRY", "Tint": [0.5, 0.5, 0.5],
          "Target": {"ref": "Room/Lamp"}, "Renderer": {"ref": "Room/Lamp"},
          "Steps": [{"Say": "hello", "After": 2}], "Look": {"material": "Glow"},}]}
      ]})",
                  DataFolder());
    Engine::GameObject* room = CurrentScene().Find("Room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->Layer, 8);
    // A turn of 90 degrees about y points forward along +x.
    EXPECT_NEAR(room->GetTransform().Forward().x, 1.0f, 1e-5f);
    auto* probe = CurrentScene().Find("Probe")->GetComponent<Probe>();
    // The scene sets Speed to 3, so this holds only if the fields were filled in before Awake()
    // ran.
    EXPECT_TRUE(probe->AwokenWithValues);
    EXPECT_EQ(probe->Label, "x");
    EXPECT_EQ(probe->ShowStates, (std::vector<std::string>{"START", "STORY_END"}));
    EXPECT_EQ(probe->Feeling, Mood::ANGRY);
    // The scene gives three numbers for the colour, and alpha comes out as 1.
    EXPECT_EQ(probe->Tint, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(probe->Target.Get(), CurrentScene().Find("Room/Lamp"));
    // Target and Renderer hold the same reference text; the type of the field decides whether it
    // yields the object or a component on it.
    EXPECT_EQ(probe->Renderer->SortingOrder, 4);
    ASSERT_EQ(probe->Steps.size(), 1u);
    EXPECT_EQ(probe->Steps[0].Say, "hello");
    // Compares pointers: the field must share the catalogue's material, not hold an equal copy.
    EXPECT_EQ(probe->Look, material);
}

// The parts are substrings, and all of them must occur in the message, in no particular order.
struct BrokenCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> MessageParts;
};

// Paths in the messages are JSON pointers with indices from 0, while lines and columns count from
// 1 and mark where the value starts, not its key. In the unknown type case 64 characters come
// before "Prob", so it is reported at column 65. When an object has a misspelt member and no name,
// the misspelt member must be reported, since it is the likelier cause.
const BrokenCase kBrokenCases[] = {
    {"syntax",
     "{\"name\": \"s\",\n \"objects\": [}",
     {"broken.scene.json", "line 2, column 14", "expected"}},
    {"no name", R"({"objects": []})", {":/name", "scene's name"}},
    {"unknown type",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Prob"}]}]})",
     {":/objects/0/components/0/type", "line 1, column 65", "unknown component type \"Prob\"",
      "did you mean \"Probe\""}},
    {"unknown field",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe", "Sped": 2}]}]})",
     {":/objects/0/components/0/Sped", "unknown field \"Sped\"", "did you mean \"Speed\""}},
    {"wrong type",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe", "Speed": "fast"}]}]})",
     {":/objects/0/components/0/Speed", "expected a number", "found the string \"fast\""}},
    {"missing ref",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe", "Target": {"ref": "Nowhere"}}]}]})",
     {":/objects/0/components/0/Target/ref", "no object at path \"Nowhere\""}},
    {"ref without component",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe", "Renderer": {"ref": "A"}}]}]})",
     {":/objects/0/components/0/Renderer", "has no component of the expected type"}},
    {"unknown enum",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe", "Feeling": "ANGY"}]}]})",
     {"unknown value \"ANGY\"", "did you mean \"ANGRY\""}},
    {"enum number",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe", "Feeling": 7}]}]})",
     {":/objects/0/components/0/Feeling", "one of ANGRY, CALM or its number",
      "found the integer 7"}},
    {"record field",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe", "Steps": [{"Sya": "x"}]}]}]})",
     {":/objects/0/components/0/Steps/0/Sya", "unknown field \"Sya\" of Step",
      "did you mean \"Say\""}},
    {"unknown material",
     R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe", "Look": {"material": "Nope"}}]}]})",
     {":/objects/0/components/0/Look/material", "no material \"Nope\""}},
    {"object member",
     R"({"name": "s", "objects": [{"name": "A", "positon": [0, 0, 0]}]})",
     {":/objects/0/positon", "unknown member \"positon\" of an object",
      "did you mean \"position\""}},
    {"object member before a missing name",
     R"({"name": "s", "objects": [{"nme": "A", "zz": 1}]})",
     {":/objects/0/nme (line 1, column 35)", "unknown member \"nme\" of an object"}},
    {"scene member",
     R"({"name": "s", "objects": [], "asets": "."})",
     {":/asets (line 1, column 39)", "unknown member \"asets\" of a scene",
      "did you mean \"assets\""}},
    {"layer range",
     R"({"name": "s", "objects": [{"name": "A", "layer": 40}]})",
     {":/objects/0/layer", "0 to 31"}},
};

TEST_F(SceneReaderTest, BrokenFilesAreRejectedWithFilePointerPositionAndWhatWasExpected) {
    for (const BrokenCase& broken : kBrokenCases) {
        SCOPED_TRACE(broken.Name);
        auto result = Read(broken.Text);
        EXPECT_FALSE(result.LoadedScene);
        for (const auto& part : broken.MessageParts) {
            EXPECT_NE(result.Error.find(part), std::string::npos) << result.Error;
        }
    }
}

// Inputs that once aborted the reader or were read as another value, one file each.
struct KeptInput {
    const char* File;
    std::vector<std::string> MessageParts; // none: the scene loads
};

// The numbers that are too large each cross a different limit: 1e400 does not fit a double, while
// 1e+300 does but does not fit a float. The enum number 4294967297 is 2^32 + 1, which cut to 32
// bits would be 1 and pass for ANGRY. The last file begins with a byte order mark and must load.
const KeptInput kKeptInputs[] = {
    {"component-type-not-string.json",
     {":/objects/0/components/0/type (line 1, column 65)", "type name as a string",
      "found the integer 5"}},
    {"wrong-type-invalid-utf8.json", {"line 1, column 84", "valid UTF-8"}},
    {"wrong-type-lone-surrogate.json", {"line 1, column 84", "without a low surrogate"}},
    {"ref-component-not-string.json",
     {":/objects/0/components/0/Renderer/component (line 1, column 112)",
      "a component type name as a string"}},
    {"number-beyond-double.json", {"line 1, column 83", "within the range of a double", "1e400"}},
    {"number-beyond-float.json",
     {":/objects/0/components/0/Speed", "within the range of a float", "1e+300"}},
    {"integer-beyond-64-bits.json", {"line 1, column 50", "fits in 64 bits"}},
    {"integer-beyond-int.json", {":/objects/0/layer (line 1, column 50)", "an integer from"}},
    {"enum-number-beyond-int.json",
     {":/objects/0/components/0/Feeling", "one of ANGRY, CALM", "4294967297"}},
    {"surrogate-then-letter.json", {"line 1, column 84", "without a low surrogate"}},
    {"leading-zero.json", {"line 1, column 50", "without leading zeros"}},
    {"point-without-digits.json", {"line 1, column 85", "a digit after the decimal point"}},
    {"raw-control-character.json", {"line 1, column 85", "raw control character"}},
    {"invalid-utf8-name.json", {"line 1, column 37", "valid UTF-8"}},
    {"assets-not-string.json", {":/assets (line 1, column 25)", "the asset folder as a string"}},
    {"unclosed-comment.json", {"line 2, column 3", "comment opened here is not closed"}},
    {"ambiguous-reference.json",
     {":/objects/2/components/0/Target/ref (line 4", "\"A\" is ambiguous",
      "/objects/0 and /objects/1"}},
    {"byte-order-mark.json", {}},
};

// Built from the source folder fixed at compile time, so the tests find the files from any working
// directory.
std::filesystem::path KeptInputs(const char* aTarget) {
    return std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/regressions" / aTarget;
}

TEST_F(SceneReaderTest, KeptBadInputsGiveALocatedMessage) {
    for (const KeptInput& input : kKeptInputs) {
        SCOPED_TRACE(input.File);
        std::filesystem::path file = KeptInputs("Scene") / input.File;
        // A missing file would also produce an error, so its presence is settled first to keep the
        // two apart.
        ASSERT_TRUE(std::filesystem::exists(file));
        auto result = Engine::SceneReader::ReadFile(file);
        // A row without message parts must load, and a row with them must not.
        EXPECT_EQ(result.LoadedScene != nullptr, input.MessageParts.empty()) << result.Error;
        for (const auto& part : input.MessageParts) {
            EXPECT_NE(result.Error.find("scene " + file.string() + ":"), std::string::npos)
                << result.Error;
            EXPECT_NE(result.Error.find(part), std::string::npos) << result.Error;
        }
    }
}

// What the fuzz target finds lands in the same folder: each file loads or is refused with a
// message naming the file and a line.
TEST_F(SceneReaderTest, EveryKeptInputLoadsOrNamesTheFileAndALine) {
    for (const auto& entry : std::filesystem::directory_iterator(KeptInputs("Scene"))) {
        SCOPED_TRACE(entry.path().string());
        auto result = Engine::SceneReader::ReadFile(entry.path());
        if (!result.LoadedScene) {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the file's name.
            EXPECT_EQ(result.Error.rfind("scene " + entry.path().string() + ":", 0), 0u)
                << result.Error;
            EXPECT_NE(result.Error.find("line "), std::string::npos) << result.Error;
        }
    }
}

TEST_F(SceneReaderTest, DeepNestingStopsAtTheLimitWithItsPosition) {
    struct Row {
        const char* Name;
        std::string Text;
        const char* Where;
    };
    std::string children = R"({"name": "s", "objects": [)";
    // Each round opens an object and an array, two levels in 27 characters, after an opening of 26
    // characters that already holds two. The limit of 256 is reached after 127 rounds, at column
    // 26 + 127 * 27 = 3455, so the next brace, at 3456, is the one refused. With bare brackets it
    // is simply the 257th. Nothing is ever closed, so the limit has to be reported before the end
    // of the text is.
    for (int i = 0; i < 10000; ++i) {
        children += R"({"name": "A", "children": [)";
    }
    const Row rows[] = {
        {"10,000 nested children", children, "line 1, column 3456"},
        {"100,000 nested arrays", std::string(100000, '['), "line 1, column 257"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        auto result = Read(row.Text);
        EXPECT_FALSE(result.LoadedScene);
        EXPECT_NE(result.Error.find(row.Where), std::string::npos) << result.Error;
        EXPECT_NE(result.Error.find("nested too deeply (at most 256 levels)"), std::string::npos)
            << result.Error;
    }
}

TEST_F(SceneReaderTest, FilesThatAreNoTextSayWhy) {
    std::filesystem::path empty = DataFolder() / "empty.scene.json";
    // Opening and closing the stream is enough to create a file of zero bytes.
    std::ofstream(empty).close();
    std::filesystem::path markOnly = DataFolder() / "mark.scene.json";
    // These three bytes are the UTF-8 byte order mark; with nothing after them, the file counts as
    // empty.
    std::ofstream(markOnly) << "\xEF\xBB\xBF";
    std::filesystem::path folder = DataFolder() / "folder.scene.json";
    std::filesystem::create_directory(folder);
    struct Row {
        std::filesystem::path File;
        const char* Error;
    };
    const Row rows[] = {
        {empty, "the file is empty"},
        {markOnly, "the file is empty"},
        {folder, "the file is a directory"},
        {DataFolder() / "missing.scene.json", "cannot open the file (it does not exist)"},
        // Reports a size of 0 and still has text: read to its end, not by its size.
        {"/proc/self/status", "line 1, column 1: expected a value (object, array, string, number, "
                              "true, false or null)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.File.string());
        // The whole message is compared here, not a part of it, so any change of wording shows up.
        EXPECT_EQ(Engine::SceneReader::ReadFile(row.File).Error,
                  "scene " + row.File.string() + ": " + row.Error);
    }
}

TEST_F(SceneReaderTest, AReferenceFollowsThePathByNamesEvenWhenANameHoldsASlash) {
    struct Row {
        const char* Objects;
        const char* Found; // the name of the target's parent, or null: Error is expected
        const char* Error;
    };
    // The path is followed one name at a time. A second Room without a Lamp does no harm, as only
    // one way leads to the target. An object whose own name is "Room/Lamp" is not found by that
    // path, yet next to a real Lamp under Room it makes the text ambiguous, because both would be
    // written alike.
    const Row rows[] = {
        {R"({"name": "Room", "children": [{"name": "Lamp"}]})", "Room", ""},
        {R"({"name": "Room", "children": [{"name": "Lamp"}]}, {"name": "Room"})", "Room", ""},
        {R"({"name": "Hall", "children": [{"name": "Lamp"}]}, {"name": "Room/Lamp"})", nullptr,
         "no object at path \"Room/Lamp\""},
        {R"({"name": "Room/Lamp"}, {"name": "Room", "children": [{"name": "Lamp"}]})", nullptr,
         "the path \"Room/Lamp\" is ambiguous"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Objects);
        // The row's objects come first, and P, which holds the reference, is added after them.
        auto result = Read(std::string(R"({"name": "s", "objects": [)") + row.Objects +
                           R"(, {"name": "P", "components": [{"type": "Probe",
                                "Target": {"ref": "Room/Lamp"}}]}]})");
        if (!row.Found) {
            EXPECT_NE(result.Error.find(row.Error), std::string::npos) << result.Error;
            continue;
        }
        ASSERT_TRUE(result.LoadedScene) << result.Error;
        Engine::GameObject* target =
            result.LoadedScene->Find("P")->GetComponent<Probe>()->Target.Get();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetName(), "Lamp");
        // The target is called Lamp in every row that loads, so its parent's name shows which path
        // was followed.
        EXPECT_EQ(target->GetTransform().Parent()->GetGameObject().GetName(), row.Found);
    }
}

TEST_F(SceneReaderTest, ReadingAFileAgainFollowsWhatItHoldsNow) {
    auto file = DataFolder() / "again.scene.json";
    auto write = [&](const char* aSpeed) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the next read.
        std::ofstream(file) << R"({"name": "s", "objects": [{"name": "A", "components": [)"
                            << R"({"type": "Probe", "Speed": )" << aSpeed << "}]}]}";
    };
    auto speed = [&] {
        auto result = Engine::SceneReader::ReadFile(file);
        EXPECT_TRUE(result.LoadedScene) << result.Error;
        // A failed load gives -1, which matches none of the speeds expected below.
        return result.LoadedScene ? result.LoadedScene->Find("A")->GetComponent<Probe>()->Speed
                                  : -1.0f;
    };
    write("2");
    EXPECT_EQ(speed(), 2.0f);
    // Reading an unchanged file again must give the same value.
    EXPECT_EQ(speed(), 2.0f);
    write("3"); // the same size
    EXPECT_EQ(speed(), 3.0f);
    // A file that loaded before must be refused once its content is wrong, and again once it is
    // gone, without falling back on an earlier result.
    write("\"x\"");
    EXPECT_NE(Engine::SceneReader::ReadFile(file).Error.find("/objects/0/components/0/Speed"),
              std::string::npos);
    std::filesystem::remove(file);
    EXPECT_NE(Engine::SceneReader::ReadFile(file).Error.find("does not exist"), std::string::npos);
}

TEST_F(SceneReaderTest, AFailedLoadNeverRunsACreationStepAndKeepsTheCurrentScene) {
    LoadSceneText(R"({"name": "good", "objects": [{"name": "Keep"}]})");
    auto file = DataFolder() / "bad.scene.json";
    // The first Probe is valid and the second has a string for Speed, so reading fails when part
    // of the scene has already been understood. The index 1 in the expected path points to the
    // second.
    std::ofstream(file)
        << R"({"name": "bad", "objects": [{"name": "A", "components": [{"type": "Probe", "Speed": 9}, {"type": "Probe", "Speed": "x"}]}]})";
    std::string error;
    EXPECT_FALSE(Engine::SceneLoader::LoadFile(file, error));
    EXPECT_NE(error.find("bad.scene.json:/objects/0/components/1/Speed"), std::string::npos)
        << error;
    // The object from the earlier scene is still there, so the failed load did not replace the
    // current scene.
    EXPECT_NE(CurrentScene().Find("Keep"), nullptr);
}

TEST_F(SceneReaderTest, OverridesReplaceValuesOnAllOrOnOneObject) {
    const char* scene = R"({"name": "s", "objects": [
      {"name": "A", "components": [{"type": "Probe", "Speed": 2}]},
      {"name": "B", "components": [{"type": "Probe"}]}]})";
    Engine::SceneOverride all, one;
    std::string error;
    // Without an object name the override applies to every Probe, and it wins over the 2 that the
    // scene gives A.
    ASSERT_TRUE(Engine::SceneOverride::Parse("Probe.Speed=7", all, error)) << error;
    // The name before the colon limits the override to B. The value is written as JSON, so a
    // string needs its own quotes.
    ASSERT_TRUE(Engine::SceneOverride::Parse("B:Probe.Label=\"only b\"", one, error)) << error;
    auto result = Read(scene, {all, one});
    ASSERT_TRUE(result.LoadedScene) << result.Error;
    EXPECT_EQ(result.LoadedScene->Find("A")->GetComponent<Probe>()->Speed, 7.0f);
    EXPECT_EQ(result.LoadedScene->Find("A")->GetComponent<Probe>()->Label, "default");
    EXPECT_EQ(result.LoadedScene->Find("B")->GetComponent<Probe>()->Label, "only b");

    Engine::SceneOverride unknown;
    // Parsing checks the form alone, so a misspelt field passes here and is refused when the
    // override meets a scene. "Probe=1" names no field and already fails to parse.
    ASSERT_TRUE(Engine::SceneOverride::Parse("Probe.Sped=1", unknown, error));
    EXPECT_NE(Read(scene, {unknown}).Error.find("Probe has no field \"Sped\""), std::string::npos);
    EXPECT_FALSE(Engine::SceneOverride::Parse("Probe=1", unknown, error));
}

TEST_F(SceneReaderTest, OverrideErrorsKeepTheIndexAndSuggestANearName) {
    const char* scene =
        R"({"name": "s", "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})";
    struct Row {
        const char* Set;
        const char* Message;
    };
    // Positions in these messages are pointers within the override's value, not within the scene:
    // in ["a", 2] the faulty element is the second, hence /1.
    const Row rows[] = {
        {"Probe.ShowStates=[\"a\", 2]",
         "--set Probe.ShowStates at /1: expected a string, found the integer 2"},
        {"Prob.Speed=1", "unknown component type \"Prob\" (did you mean \"Probe\"?)"},
        {"Probe.Sped=1", "Probe has no field \"Sped\" (did you mean \"Speed\"?)"},
        {"Probe.Renderer={\"ref\": \"A\", \"component\": 5}",
         "--set Probe.Renderer at /component: expected a component type name as a string"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Set);
        Engine::SceneOverride override;
        std::string error;
        // Every row is well formed and must parse; the errors under test come from reading the
        // scene with the override.
        ASSERT_TRUE(Engine::SceneOverride::Parse(row.Set, override, error)) << error;
        auto result = Read(scene, {override});
        EXPECT_FALSE(result.LoadedScene);
        EXPECT_NE(result.Error.find(row.Message), std::string::npos) << result.Error;
    }
}

} // namespace
