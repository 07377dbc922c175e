/*
 * Keeps one process-wide table from Java class name to native functions and field values, and
 * answers calls, reads and writes by looking names up in it. CallStatic, GetStaticField and
 * SetStaticField all go through FindClass, so a class has to be registered before any of them is
 * used. Each first composes a phrase for what is being attempted, which the error messages carry.
 * The table has no lock of its own.
 */
#include "engine/platform/JavaBridge.h"

#include "engine/core/ProcessState.h"

#include <iterator>

namespace Engine {

namespace {
struct JavaClass {
    std::map<std::string, JavaStaticMethod> Methods;
    std::map<std::string, JavaValue> StaticFields;
};

std::map<std::string, JavaClass> gClasses;

// The constant exists for its initialiser, which hooks the clearing of the table into process
// resets during static initialisation.
const bool kReset = ProcessState::OnReset([] { gClasses.clear(); });

template <class Value> std::string NameList(const std::map<std::string, Value>& aEntries) {
    if (aEntries.empty()) {
        return "none";
    }
    std::string names;
    for (const auto& [name, value] : aEntries) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

// The reference stays good while other classes come and go, as map entries do not move; erasing
// this class ends it.
JavaClass& FindClass(const std::string& aClassName, const std::string& aWhat) {
    auto found = gClasses.find(aClassName);
    if (found == gClasses.end()) {
        throw MissingObjectError("java bridge: " + aWhat + ": no class \"" + aClassName +
                                 "\" is registered; register it with JavaBridge::RegisterClass");
    }
    return found->second;
}
} // namespace

const char* JavaTypeName(const JavaValue& aValue) {
    static const char* const kNames[] = {"void",  "boolean", "int",    "long",
                                         "float", "double",  "String", "Object"};
    // A new JavaValue alternative without a name here fails to compile. The order is not checked:
    // the names must follow the variant's, as index 3, std::int64_t, gives "long".
    static_assert(std::size(kNames) == std::variant_size_v<JavaValue>);
    return kNames[aValue.index()];
}

void JavaBridge::RegisterClass(const std::string& aClassName,
                               std::map<std::string, JavaStaticMethod> aMethods,
                               std::map<std::string, JavaValue> aStaticFields) {
    auto [entry, isNew] =
        gClasses.try_emplace(aClassName, JavaClass{std::move(aMethods), std::move(aStaticFields)});
    // try_emplace leaves an existing entry as it was, so a refused registration changes nothing in
    // the table.
    if (!isNew) {
        throw ArgumentError("java bridge: class \"" + aClassName +
                            "\" is already registered; unregister it first");
    }
}

void JavaBridge::UnregisterClass(const std::string& aClassName) {
    gClasses.erase(aClassName);
}

bool JavaBridge::HasClass(const std::string& aClassName) {
    return gClasses.contains(aClassName);
}

JavaValue JavaBridge::CallStatic(const std::string& aClassName, const std::string& aMethod,
                                 const std::vector<JavaValue>& aArgs) {
    const std::string what = "calling " + aClassName + "." + aMethod + "()";
    JavaClass& javaClass = FindClass(aClassName, what);
    auto found = javaClass.Methods.find(aMethod);
    if (found == javaClass.Methods.end()) {
        throw MissingObjectError("java bridge: " + what + ": the class has no static method \"" +
                                 aMethod + "\" (it has: " + NameList(javaClass.Methods) + ")");
    }
    // The method may unregister its own class while it runs.
    JavaStaticMethod method = found->second;
    // Once the method has run, neither found nor javaClass may be touched: their entry can be
    // gone.
    return method(aArgs);
}

JavaValue JavaBridge::GetStaticField(const std::string& aClassName, const std::string& aField) {
    const std::string what = "reading " + aClassName + "." + aField;
    JavaClass& javaClass = FindClass(aClassName, what);
    auto found = javaClass.StaticFields.find(aField);
    if (found == javaClass.StaticFields.end()) {
        throw MissingObjectError("java bridge: " + what + ": the class has no static field \"" +
                                 aField + "\" (it has: " + NameList(javaClass.StaticFields) + ")");
    }
    return found->second;
}

void JavaBridge::SetStaticField(const std::string& aClassName, const std::string& aField,
                                JavaValue aValue) {
    // A replaced field may change its type, as nothing compares the new value with the old.
    FindClass(aClassName, "setting " + aClassName + "." + aField).StaticFields[aField] =
        std::move(aValue);
}

// Only the type of aExpected counts; As passes a default-made T for it.
std::string JavaBridge::TypeMismatchMessage(const JavaValue& aValue, const std::string& aWhat,
                                            const JavaValue& aExpected) {
    return "java bridge: " + aWhat + " gave a value of type " + JavaTypeName(aValue) + " where " +
           JavaTypeName(aExpected) + " was expected";
}

} // namespace Engine
