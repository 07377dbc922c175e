/*
 * Writes each message to stderr while echo is on, then passes it to the sinks in ascending id
 * order. Info, Warning and Error only choose the level for Write. The sinks and the echo flag are
 * process-wide and return to their defaults on a process reset.
 */
#include "engine/core/Log.h"

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"

#include <iostream>
#include <map>

namespace Engine {

namespace {
std::map<int, Log::Sink> gSinks;
int gNextSinkId = 1;
bool gEcho = true;

// gNextSinkId is left alone, so an id from before the reset cannot match a later sink.
const bool kReset = ProcessState::OnReset([] {
    gSinks.clear();
    gEcho = true;
});
} // namespace

const char* LogLevelName(LogLevel aLevel) {
    switch (aLevel) {
    case LogLevel::INFO:
        return "info";
    case LogLevel::WARNING:
        return "warning";
    case LogLevel::ERROR:
        return "error";
    }
    return "info";
}

void Log::Info(const std::string& aMessage, const Object* aContext) {
    Write(LogLevel::INFO, aMessage, aContext);
}

void Log::Warning(const std::string& aMessage, const Object* aContext) {
    Write(LogLevel::WARNING, aMessage, aContext);
}

void Log::Error(const std::string& aMessage, const Object* aContext) {
    Write(LogLevel::ERROR, aMessage, aContext);
}

void Log::Write(LogLevel aLevel, const std::string& aMessage, const Object* aContext) {
    if (gEcho) {
        std::cerr << '[' << LogLevelName(aLevel) << "] " << aMessage;
        if (aContext) {
            std::cerr << " (" << aContext->Name() << ')';
        }
        std::cerr << '\n';
    }
    // A sink may add or remove sinks; iterate over a copy.
    auto sinks = gSinks;
    // A sink removed during this loop still gets the current message; one added waits for the
    // next.
    for (auto& [id, sink] : sinks) {
        sink(aLevel, aMessage, aContext);
    }
}

int Log::AddSink(Sink aSink) {
    gSinks.emplace(gNextSinkId, std::move(aSink));
    return gNextSinkId++;
}

void Log::RemoveSink(int aId) {
    gSinks.erase(aId);
}

void Log::SetEcho(bool aEcho) {
    gEcho = aEcho;
}

} // namespace Engine
