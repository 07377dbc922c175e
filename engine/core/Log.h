#pragma once

#include <functional>
#include <string>

namespace Engine {

class Object;

enum class LogLevel { INFO, WARNING, ERROR };

const char* LogLevelName(LogLevel aLevel); // "info", "warning", "error"

// The engine's log. Every line goes to the registered sinks (the trace, test recorders) and,
// unless echo is off, to stderr as "[level] message" with the context object's name appended.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& aMessage, const Object* aContext)>;

    static void Info(const std::string& aMessage, const Object* aContext = nullptr);
    static void Warning(const std::string& aMessage, const Object* aContext = nullptr);
    static void Error(const std::string& aMessage, const Object* aContext = nullptr);
    static void Write(LogLevel aLevel, const std::string& aMessage, const Object* aContext);

    // Returns an id for RemoveSink.
    static int AddSink(Sink aSink);
    static void RemoveSink(int aId);
    static void SetEcho(bool aEcho);
};

} // namespace Engine
