/*
 * Turns scene JSON into a Scene, or into one error message. ReadFile and ReadText obtain a parsed
 * document and pass it to Read, which sets the asset folder and runs a Builder over the root. The
 * Builder creates the objects and components, then reads the component fields, then applies the
 * overrides. Problems with the content are thrown as SceneValueError with a JSON pointer, which
 * Read turns into a failed Result. ReadFile also keeps the last parsed document in a global, for
 * reuse while the file's text stays the same.
 */
#include "engine/scenefile/SceneReader.h"

#include "engine/core/FieldBinding.h"
#include "engine/scenefile/FieldCodec.h"
#include "engine/platform/JsonTree.h"
#include "engine/core/ProcessState.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/TextFile.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Engine {

namespace {
// The scene file read last, parsed: a reload of a file whose bytes are unchanged (the story's
// end above all) reads it without parsing it again.
struct LastParsedScene {
    std::filesystem::path File;
    std::shared_ptr<const JsonTree> Document;
};
LastParsedScene gLastParsed;
const bool kReset = ProcessState::OnReset([] { gLastParsed = {}; });

// Null means the caller has to parse: nothing is cached, the path differs, the file can't be read,
// or its text has changed. The tree stays owned by gLastParsed, so the pointer holds only until
// that is replaced or reset.
const JsonTree* ParsedScene(const std::filesystem::path& aFile) {
    std::string text;
    if (!gLastParsed.Document || gLastParsed.File != aFile || !ReadTextFile(aFile, text) ||
        text != gLastParsed.Document->Text()) {
        return nullptr;
    }
    return gLastParsed.Document.get();
}

// What a missing member reads as in messages.
const JsonValue kAbsent{};

const std::vector<std::string> kSceneKeys = {"name", "assets", "objects"};
// The order must match ObjectKey, since MembersOf uses a name's place here as the index: "layer"
// is at 1, which is LAYER.
const std::vector<std::string> kObjectKeys = {"name",     "layer", "active",     "position",
                                              "rotation", "scale", "components", "children"};
// Places in kObjectKeys.
enum ObjectKey : std::size_t {
    NAME,
    LAYER,
    ACTIVE,
    POSITION,
    ROTATION,
    SCALE,
    COMPONENTS,
    // Has to stay last, as ObjectMembers takes its size from it: 7 + 1 = 8 slots.
    CHILDREN
};
// An object's members by their place in kObjectKeys, null where absent.
using ObjectMembers = std::array<const JsonValue*, CHILDREN + 1>;

// A component whose fields are still to be read. Values points into the parsed document and Target
// into the scene, so both must outlive the Builder's work.
struct PendingValues {
    Component* Target;
    const ComponentRegistry::TypeEntry* Type;
    const JsonValue* Values;
    std::string_view Pointer; // kept by the read context
};

[[noreturn]] void FailUnknownMember(std::string_view aKey, const std::vector<std::string>& aKnown,
                                    const std::string& aPointer, const char* aWhat) {
    std::string key(aKey);
    throw SceneValueError(aPointer + "/" + JsonPointerSegment(key),
                          "unknown member \"" + key + "\" of " + aWhat + DidYouMean(key, aKnown));
}

void CheckKeys(const JsonValue& aObject, const std::vector<std::string>& aKnown,
               const std::string& aPointer, const char* aWhat) {
    for (const JsonValue& member : aObject.Children()) {
        if (std::find(aKnown.begin(), aKnown.end(), member.Key()) == aKnown.end()) {
            FailUnknownMember(member.Key(), aKnown, aPointer, aWhat);
        }
    }
}

// One walk over an object's members in place of a search for each: the first unknown one, in
// the order of their names, fails as CheckKeys would.
ObjectMembers MembersOf(const JsonValue& aObject, const std::string& aPointer) {
    // Value-initialised, so a member the walk doesn't meet stays null, which is how MakeObject and
    // ReadObjectValues tell that it is absent.
    ObjectMembers members{};
    for (const JsonValue& member : aObject.Children()) {
        auto known = std::find(kObjectKeys.begin(), kObjectKeys.end(), member.Key());
        if (known == kObjectKeys.end()) {
            FailUnknownMember(member.Key(), kObjectKeys, aPointer, "an object");
        }
        members[static_cast<std::size_t>(known - kObjectKeys.begin())] = &member;
    }
    return members;
}

std::vector<std::string> FieldNames(const ComponentRegistry::FieldList& aFields) {
    std::vector<std::string> names;
    for (const auto& field : aFields) {
        names.push_back(field->Name);
    }
    return names;
}

// Works in passes because a field may refer to an object or component that comes later in the
// file. Field values therefore wait in _pending until the whole tree exists. A failure is thrown
// and leaves the scene half built, for Read to discard.
class Builder {
public:
    Builder(Scene& aScene, const std::vector<SceneOverride>& aOverrides)
        : _scene(aScene), _overrides(aOverrides),
          _context{aScene, AssetCatalogue::Current(), FindComponentByType, {}, false, {}, nullptr,
                   0} {}

    void Build(const JsonValue& aRoot) {
        if (!aRoot.IsObject()) {
            FailExpected("", "an object with \"name\" and \"objects\"", aRoot);
        }
        CheckKeys(aRoot, kSceneKeys, "", "a scene");
        const JsonValue* objects = aRoot.Find("objects");
        if (!objects || !objects->IsArray()) {
            FailExpected("/objects", "an array of objects", objects ? *objects : kAbsent);
        }
        for (std::size_t i = 0; i < objects->Size(); ++i) {
            // Restarted for each root; MakeObject extends it on the way down, as in
            // "/objects/2/children/0/components/1".
            _pointer.assign("/objects/").append(std::to_string(i));
            MakeObject((*objects)[i], nullptr, {});
        }
        // Must follow the loop above: only now has every object been noted in the context.
        for (const PendingValues& pending : _pending) {
            ApplyValues(pending);
        }
        // Last, so that an override wins over the value in the file.
        ApplyOverrides();
    }

private:
    // Gives the first component, in the object's own order, that IsA accepts for the type. Null
    // stands for an unregistered type as well as for no match.
    static Component* FindComponentByType(GameObject& aObject, const std::string& aType) {
        const ComponentRegistry::TypeEntry* entry = ComponentRegistry::Find(aType);
        if (!entry) {
            return nullptr;
        }
        for (Component* owned : aObject.Components()) {
            if (ComponentRegistry::IsA(*owned, *entry)) {
                return owned;
            }
        }
        return nullptr;
    }

    // Looks ahead at the component list because the kind of transform is chosen when the object is
    // created, before MakeComponent runs. A value that isn't an array gives false here, and
    // MakeObject reports it afterwards.
    static bool IsRectTransform(const JsonValue* aComponents) {
        if (!aComponents || !aComponents->IsArray()) {
            return false;
        }
        const auto all = aComponents->Children();
        return std::any_of(all.begin(), all.end(), [](const JsonValue& aComponent) {
            const JsonValue* type = aComponent.Find("type");
            return type && type->IsString() && type->String() == "RectTransform";
        });
    }

    // The object at the pointer in _pointer, which it leaves as it found it; aParentPath is
    // the parent's path, empty for a root.
    void MakeObject(const JsonValue& aObject, Transform* aParent, std::string_view aParentPath) {
        // An alias, not a copy: it grows and shrinks with _pointer in the loops below, so it names
        // this object only while the length is restored.
        const std::string& aPointer = _pointer;
        if (!aObject.IsObject()) {
            FailExpected(aPointer, "an object with a \"name\"", aObject);
        }
        const ObjectMembers members = MembersOf(aObject, aPointer);
        const JsonValue* name = members[NAME];
        if (!name || !name->IsString()) {
            FailExpected(aPointer + "/name", "the object's name as a string",
                         name ? *name : kAbsent);
        }
        GameObject& object = _scene.CreateObject(std::string(name->String()), aParent,
                                                 IsRectTransform(members[COMPONENTS]));
        // Held by the context rather than in _path, because the children use this view as their
        // parent path while _path is being rewritten.
        const std::string_view path = KeepPath(aParentPath, name->String());
        _context.NoteObject(object, path, _context.Keep(aPointer));
        ReadObjectValues(members, object, aPointer);
        const std::size_t pointerLength = _pointer.size();
        if (const JsonValue* components = members[COMPONENTS]) {
            if (!components->IsArray()) {
                FailExpected(aPointer + "/components", "an array of components", *components);
            }
            object.ReserveComponents(1 + components->Size());
            for (std::size_t i = 0; i < components->Size(); ++i) {
                _pointer.append("/components/").append(std::to_string(i));
                MakeComponent((*components)[i], object, _pointer);
                // Cuts "/objects/0/components/1" back to "/objects/0"; without it the next index
                // would be appended to this one.
                _pointer.resize(pointerLength);
            }
        }
        if (const JsonValue* children = members[CHILDREN]) {
            if (!children->IsArray()) {
                FailExpected(aPointer + "/children", "an array of objects", *children);
            }
            for (std::size_t i = 0; i < children->Size(); ++i) {
                _pointer.append("/children/").append(std::to_string(i));
                MakeObject((*children)[i], &object.GetTransform(), path);
                _pointer.resize(pointerLength);
            }
        }
    }

    // "Parent/Name" (what GameObject::Path gives), kept by the read context.
    std::string_view KeepPath(std::string_view aParentPath, std::string_view aName) {
        // A root's path is its bare name; below it, "Canvas" and "Title" give "Canvas/Title".
        if (aParentPath.empty()) {
            return _context.Keep(aName);
        }
        _path.assign(aParentPath).append(1, '/').append(aName);
        return _context.Keep(_path);
    }

    // These values are read at once, not queued like component fields. An absent member leaves
    // what the new object started with.
    void ReadObjectValues(const ObjectMembers& aMembers, GameObject& aTarget,
                          const std::string& aPointer) {
        Transform& transform = aTarget.GetTransform();
        if (const JsonValue* layer = aMembers[LAYER]) {
            FieldCodec<int>::Read(*layer, aTarget.Layer, _context, Below(aPointer, "/layer"));
            if (aTarget.Layer < 0 || aTarget.Layer > 31) {
                throw SceneValueError(aPointer + "/layer", "expected a layer from 0 to 31");
            }
        }
        if (const JsonValue* active = aMembers[ACTIVE]) {
            bool isActive = true;
            FieldCodec<bool>::Read(*active, isActive, _context, Below(aPointer, "/active"));
            aTarget.SetActive(isActive);
        }
        if (const JsonValue* position = aMembers[POSITION]) {
            FieldCodec<glm::vec3>::Read(*position, transform.LocalPosition, _context,
                                        Below(aPointer, "/position"));
        }
        if (const JsonValue* rotation = aMembers[ROTATION]) {
            FieldCodec<glm::quat>::Read(*rotation, transform.LocalRotation, _context,
                                        Below(aPointer, "/rotation"));
        }
        if (const JsonValue* scale = aMembers[SCALE]) {
            FieldCodec<glm::vec3>::Read(*scale, transform.LocalScale, _context,
                                        Below(aPointer, "/scale"));
        }
    }

    // The pointer to a member, in a buffer the next call reuses: for values read at once.
    const std::string& Below(const std::string& aPointer, const char* aMember) {
        return _memberPointer.assign(aPointer).append(aMember);
    }

    // Creates or finds the component but reads none of its fields: they are queued with the target
    // for ApplyValues.
    void MakeComponent(const JsonValue& aComponent, GameObject& aObject,
                       const std::string& aPointer) {
        if (!aComponent.IsObject()) {
            FailExpected(aPointer, "a component {\"type\": \"...\", ...}", aComponent);
        }
        const JsonValue* type = aComponent.Find("type");
        if (!type || !type->IsString()) {
            FailExpected(aPointer + "/type", "the component's type name as a string",
                         type ? *type : kAbsent);
        }
        std::string typeName(type->String());
        const ComponentRegistry::TypeEntry* entry = ComponentRegistry::Find(typeName);
        if (!entry) {
            throw SceneValueError(aPointer + "/type",
                                  "unknown component type \"" + typeName + "\"" +
                                      DidYouMean(typeName, ComponentRegistry::TypeNames()));
        }
        Component* target = nullptr;
        if (typeName == "RectTransform") {
            // CreateObject has already made it, since IsRectTransform saw this entry, so nothing
            // is attached. A second RectTransform entry would queue values for the same transform,
            // and for a field in both the later one stays.
            target = &aObject.GetTransform();
        } else {
            target = &aObject.AttachComponent(entry->Make());
        }
        // Goes through Keep because aPointer is _pointer, whose text changes after this returns,
        // while the entry is used once all objects are made.
        _pending.push_back({target, entry, &aComponent, _context.Keep(aPointer)});
    }

    // Fields the file doesn't mention keep what the component was made with. A name without a
    // matching field stops the whole load.
    void ApplyValues(const PendingValues& aPending) {
        const auto& fields = ComponentRegistry::FieldsOf(*aPending.Type);
        // One buffer for the pointers of all the fields.
        std::string& pointer = _fieldPointer;
        for (const JsonValue& value : aPending.Values->Children()) {
            if (value.Key() == "type") {
                continue;
            }
            pointer.assign(aPending.Pointer).append(1, '/');
            AppendPointerSegment(pointer, value.Key());
            const auto* field = FindField(fields, value.Key());
            if (!field) {
                std::string key(value.Key());
                throw SceneValueError(pointer, "unknown field \"" + key + "\" of " +
                                                   aPending.Type->Name +
                                                   DidYouMean(key, FieldNames(fields)));
            }
            ReadField(*field, *aPending.Target, value, pointer);
        }
    }

    // Field readers of other folders may use the JSON library directly: what it throws still
    // ends as a located message.
    void ReadField(const FieldBinding& aField, Component& aTarget, const JsonValue& aValue,
                   const std::string& aPointer) {
        try {
            // aField must belong to a type that aTarget is, since the value goes to the address
            // computed from it. A SceneValueError from the reader passes through with its own
            // pointer, which may be deeper.
            ReadFieldValue(*aField.Type, aField.Address(aTarget), aValue, _context, aPointer);
        } catch (const nlohmann::json::exception& error) {
            throw SceneValueError(aPointer, error.what());
        }
    }

    // Matches case exactly, while the hint for a miss ignores it: "speed" for a field "Speed" is
    // refused, with "Speed" suggested at distance 0.
    static const FieldBinding* FindField(const ComponentRegistry::FieldList& aFields,
                                         std::string_view aName) {
        for (const auto& field : aFields) {
            if (field->Name == aName) {
                return field.get();
            }
        }
        return nullptr;
    }

    // Each override has to find its type, its field and at least one component, or the scene fails
    // to load. They run in list order, so of two for the same field the later one stays.
    void ApplyOverrides() {
        for (const SceneOverride& override : _overrides) {
            // Looks like "--set Root/Player:Mover.Speed". Read recognises an override's error by
            // this beginning, so the two must change together.
            std::string label = "--set " +
                                (override.ObjectPath.empty() ? "" : override.ObjectPath + ":") +
                                override.Type + "." + override.Field;
            const ComponentRegistry::TypeEntry* entry = ComponentRegistry::Find(override.Type);
            if (!entry) {
                throw SceneValueError(
                    "", label + ": unknown component type \"" + override.Type + "\"" +
                            DidYouMean(override.Type, ComponentRegistry::TypeNames()));
            }
            const auto& fields = ComponentRegistry::FieldsOf(*entry);
            const auto* field = FindField(fields, override.Field);
            if (!field) {
                throw SceneValueError("", label + ": " + override.Type + " has no field \"" +
                                              override.Field + "\"" +
                                              DidYouMean(override.Field, FieldNames(fields)));
            }
            int applied = 0;
            // Walks the components the file lists, not everything in the scene, so one that isn't
            // listed can't be reached by an override.
            for (const PendingValues& pending : _pending) {
                // Holds only for the component the lookup finds first, so of two of this type on
                // one object just the first takes the value.
                bool sameType = FindComponentByType(pending.Target->GetGameObject(),
                                                    override.Type) == pending.Target;
                // Without a path the override goes to every object with the type; a path shared by
                // several objects reaches each of them.
                bool samePath = override.ObjectPath.empty() ||
                                pending.Target->GetGameObject().Path() == override.ObjectPath;
                if (sameType && samePath) {
                    try {
                        ReadField(*field, *pending.Target, override.Value->Root(),
                                  std::string(pending.Pointer));
                    } catch (const SceneValueError& error) {
                        // Keeps the place inside the value, such as a list's index.
                        std::string inside = error.Pointer.substr(
                            std::min(error.Pointer.size(), pending.Pointer.size()));
                        // With the component at "/objects/0/components/1" and the error at
                        // "/objects/0/components/1/2", inside is "/2". The pointer thrown on is
                        // empty because the text at fault is the option, not the scene file.
                        throw SceneValueError("", label + (inside.empty() ? "" : " at " + inside) +
                                                      ": " + error.what());
                    }
                    ++applied;
                }
            }
            if (applied == 0) {
                throw SceneValueError(
                    "",
                    label + ": no " + override.Type + " component" +
                        (override.ObjectPath.empty() ? "" : " on \"" + override.ObjectPath + "\"") +
                        " in the scene");
            }
        }
    }

    Scene& _scene;
    const std::vector<SceneOverride>& _overrides;
    SceneReadContext _context;
    std::vector<PendingValues> _pending;
    std::string _pointer; // of the object or component being made
    std::string _path;
    std::string _memberPointer;
    std::string _fieldPointer;
};
} // namespace

// Splits by position. In "A/B:Mover.Speed=2" the colon is at 3, the dot at 9 and the equals sign
// at 15, giving path "A/B", type "Mover", field "Speed" and value 2. On failure aOut stays
// untouched.
bool SceneOverride::Parse(const std::string& aText, SceneOverride& aOut, std::string& aError) {
    // The first equals sign ends the target, so the value may hold more of them.
    std::size_t equals = aText.find('=');
    // The last colon before the equals sign, so the object path may contain colons and one inside
    // the value is ignored.
    std::size_t colon = aText.rfind(':', equals);
    std::size_t typeStart = colon == std::string::npos ? 0 : colon + 1;
    std::size_t dot = aText.find('.', typeStart);
    // dot == typeStart means an empty type name. A dot past the equals sign belongs to the value,
    // as in "Speed=2.5".
    if (equals == std::string::npos || dot == std::string::npos || dot > equals ||
        dot == typeStart) {
        aError = "\"" + aText + "\": expected [OBJECTPATH:]Type.Field=JSON";
        return false;
    }
    std::string valueError;
    auto value = JsonTree::Parse(aText.substr(equals + 1), valueError);
    if (!value) {
        aError = "\"" + aText + "\": the value is not JSON (" + valueError + ")";
        return false;
    }
    aOut.ObjectPath = colon == std::string::npos ? "" : aText.substr(0, colon);
    aOut.Type = aText.substr(typeStart, dot - typeStart);
    aOut.Field = aText.substr(dot + 1, equals - dot - 1);
    aOut.Value = std::move(value);
    return true;
}

SceneReader::Result SceneReader::ReadFile(const std::filesystem::path& aFile,
                                          const std::vector<SceneOverride>& aOverrides) {
    const JsonTree* document = ParsedScene(aFile);
    if (!document) {
        std::string syntaxError;
        auto parsed = JsonTree::ParseFile(aFile, syntaxError);
        if (!parsed) {
            return {nullptr, "scene " + aFile.string() + ": " + syntaxError};
        }
        // Stored before the scene is built, so a file that parses but fails in Read is still
        // reused. A syntax error returns above and leaves the earlier document in place.
        gLastParsed = {aFile, std::move(parsed)};
        document = gLastParsed.Document.get();
    }
    Result result = Read(*document, aFile.string(), aFile.parent_path(), aOverrides);
    if (result.LoadedScene) {
        result.LoadedScene->File = aFile;
    }
    return result;
}

SceneReader::Result SceneReader::ReadText(const std::string& aText, const std::string& aLabel,
                                          const std::filesystem::path& aBaseFolder,
                                          const std::vector<SceneOverride>& aOverrides) {
    std::string syntaxError;
    auto document = JsonTree::Parse(aText, syntaxError);
    if (!document) {
        return {nullptr, "scene " + aLabel + ": " + syntaxError};
    }
    return Read(*document, aLabel, aBaseFolder, aOverrides);
}

// Failures turn from exceptions into a Result here: the unfinished scene is freed with its
// unique_ptr, so the caller gets either a whole scene or an error.
SceneReader::Result SceneReader::Read(const JsonTree& aDocument, const std::string& aLabel,
                                      const std::filesystem::path& aBaseFolder,
                                      const std::vector<SceneOverride>& aOverrides) {
    const JsonValue& root = aDocument.Root();
    auto scene = std::make_unique<Scene>();
    try {
        const JsonValue* name = root.Find("name");
        if (!name || !name->IsString()) {
            throw SceneValueError("/name", "expected the scene's name as a string");
        }
        scene->Name = name->String();
        const JsonValue* assets = root.Find("assets");
        if (assets && !assets->IsString()) {
            FailExpected("/assets", "the asset folder as a string", *assets);
        }
        // Relative to aBaseFolder: "scenes" and "../art" give "scenes/../art". An absolute path
        // replaces the base, as std::filesystem does.
        scene->AssetFolder = aBaseFolder / (assets ? std::string(assets->String()) : "");
        std::string catalogueError;
        // Has to come before the Builder, whose context reads through the same current catalogue.
        if (!AssetCatalogue::Current().SetFolder(scene->AssetFolder, catalogueError)) {
            throw SceneValueError("/assets", catalogueError);
        }
        Builder(*scene, aOverrides).Build(root);
    } catch (const SceneValueError& error) {
        // The prefix test is needed because an empty pointer also stands for the document's root.
        // Override errors have no place in the file, so none is printed for them.
        bool isOverride = error.Pointer.empty() && std::string(error.what()).rfind("--set", 0) == 0;
        std::string where = isOverride ? "" : ":" + aDocument.Locate(error.Pointer);
        return {nullptr, "scene " + aLabel + where + ": " + error.what()};
    }
    return {std::move(scene), ""};
}

} // namespace Engine
