#pragma once

#include "engine/core/Errors.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

// An opaque handle of a Java object (the current activity); equal when it names the same object.
struct JavaObject {
    std::string Name;
    bool operator==(const JavaObject&) const = default;
};

// A Java value crossing the bridge: nothing (void or null), boolean, int, long, float, double,
// String, or an object handle. A string literal becomes a std::string, a 64-bit integer a long.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double,
                               std::string, JavaObject>;
using JavaStaticMethod = std::function<JavaValue(const std::vector<JavaValue>& aArgs)>;

// "void", "boolean", "int", "long", "float", "double", "String" or "Object".
const char* JavaTypeName(const JavaValue& aValue);

// Stands in for calls into Android Java classes: a registry of native classes, by their fully
// qualified Java name, that answer static method calls and static field reads by name. Whoever
// plays a Java class (a test, the desktop download service) registers it and unregisters it when
// it goes. Everything runs on the main thread, synchronously; what a method throws reaches the
// caller unchanged. A process reset removes every class.
class JavaBridge {
public:
    // Throws ArgumentError when the class is already registered.
    static void RegisterClass(const std::string& aClassName,
                              std::map<std::string, JavaStaticMethod> aMethods,
                              std::map<std::string, JavaValue> aStaticFields = {});
    static void UnregisterClass(const std::string& aClassName); // absent: nothing happens
    static bool HasClass(const std::string& aClassName);

    // Throws MissingObjectError when the class or the method is not registered.
    static JavaValue CallStatic(const std::string& aClassName, const std::string& aMethod,
                                const std::vector<JavaValue>& aArgs = {});
    // Also throws InvalidCastError when the answer is not a T.
    template <class T>
    static T CallStatic(const std::string& aClassName, const std::string& aMethod,
                        const std::vector<JavaValue>& aArgs = {});

    // Throws MissingObjectError when the class or the field is not registered.
    static JavaValue GetStaticField(const std::string& aClassName, const std::string& aField);
    template <class T>
    static T GetStaticField(const std::string& aClassName, const std::string& aField);
    // Adds or replaces a field; throws MissingObjectError when the class is not registered.
    static void SetStaticField(const std::string& aClassName, const std::string& aField,
                               JavaValue aValue);

private:
    template <class T> static T As(JavaValue aValue, const std::string& aWhat);
    static std::string TypeMismatchMessage(const JavaValue& aValue, const std::string& aWhat,
                                           const JavaValue& aExpected);
};

template <class T> T JavaBridge::As(JavaValue aValue, const std::string& aWhat) {
    if (T* value = std::get_if<T>(&aValue)) {
        return std::move(*value);
    }
    throw InvalidCastError(TypeMismatchMessage(aValue, aWhat, JavaValue(T{})));
}

template <class T>
T JavaBridge::CallStatic(const std::string& aClassName, const std::string& aMethod,
                         const std::vector<JavaValue>& aArgs) {
    return As<T>(CallStatic(aClassName, aMethod, aArgs), aClassName + "." + aMethod + "()");
}

template <class T>
T JavaBridge::GetStaticField(const std::string& aClassName, const std::string& aField) {
    return As<T>(GetStaticField(aClassName, aField), aClassName + "." + aField);
}

} // namespace Engine
